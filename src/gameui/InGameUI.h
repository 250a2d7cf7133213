// The in-game interface around the map: the heads-up display, built from the
// "map-overlay" window, and its reactions to loads and sent turns. Until the HUD is
// drawn it only records what the session told it, so the session's order of calls
// can be followed and tested.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace staticmodel
{
class World;
}
namespace staticview
{
class WorldRepresentation;
}

namespace gameui
{

class InGameUI
{
public:
    InGameUI() = default;
    InGameUI(const InGameUI&) = delete;
    InGameUI& operator=(const InGameUI&) = delete;

    // Adds the HUD's sprite sheets to a load's set.
    void collectSpriteSheets(std::set<std::string>& sheets);
    void scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation* representation);
    void setupHud();
    // The view after a load that replaced only the state.
    void gameStarted();
    void turnSent(bool gameOver);
    void unload();

    // The world of the loaded scenario; null when none.
    const staticmodel::World* getWorld() const { return world_; }
    // Every call, oldest first, as "InGameUI::setupHud", "InGameUI::turnSent 1", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    void record(std::string call);

    const staticmodel::World* world_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace gameui
