// The HUD panel through which the local player places units not yet on the map; not
// drawn yet, so no deployment can be ended through it.
#pragma once

#include <set>
#include <string>

#include <string>

namespace core
{
class PlayerManager;
}
namespace engine
{
class Node;
namespace ui
{
class ListView;
}
} // namespace engine
namespace logic
{
class PositionInfo;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class InGameUI;

class DeploymentView
{
public:
    DeploymentView(state::EntityManager&, scripting::EventManager&, logic::PositionInfo&, const std::string&,
        core::PlayerManager&)
    {
    }
    DeploymentView(const DeploymentView&) = delete;
    DeploymentView& operator=(const DeploymentView&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
    }

    void setInGameUI(InGameUI* ui) { inGameUI_ = ui; }
    InGameUI* getInGameUI() const { return inGameUI_; }
    bool canEndDeployment() const { return false; }
    void endDeployment() { }
    void toggleReinforcements() { }
    void reset() { }
    // The deployment list (or none) and the HUD root; the panel is not drawn yet.
    void init(engine::ui::ListView*, engine::Node*) { }
    bool isPanelVisible() const { return false; }
    float getPanelBottom() const { return 0; }

private:
    InGameUI* inGameUI_ = nullptr;
};

} // namespace gameui
