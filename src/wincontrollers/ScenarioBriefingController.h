// The controller of "scenario-briefing", the last window before a single-player or network
// scenario starts: shows the title, the briefing of the player's side and the map's
// preview; "playScenario" closes every window and starts the scenario with the choices
// made before, "backFromScenarioBriefing" returns to the window beneath. It holds the
// fixed forces of the coming game until the start, or hands them back to the army-builder
// difficulty window when it closes without starting.
#pragma once

#include "armies/UnitRoster.h"
#include "menuui/StandardWindowController.h"
#include "staticmodel/ScenarioDetails.h"

#include <cstdint>
#include <memory>
#include <string>

namespace armies
{
class ArmySession;
}
namespace art
{
class Frames;
}
namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
}
namespace engine::ui
{
class ScrollView;
class Slider;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace net
{
class LauncherHandler;
class ScenarioStarter;
} // namespace net
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace state
{
class ChallengeStatus;
}
namespace staticmodel
{
class Campaign;
class CampaignList;
class ScenarioPackList;
} // namespace staticmodel

namespace wincontrollers
{

class ScenarioBriefingController : public menuui::StandardWindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        components::BlueprintManager& blueprints;
        // Starts the scenario (the session).
        net::ScenarioStarter& session;
        core::Config& config;
        scripting::Timer& timer;
        const staticmodel::CampaignList& campaigns;
        const staticmodel::ScenarioPackList& packs;
        armies::ArmySession& armySession;
        const art::Frames& frames;
        net::LauncherHandler& launcher;
        const engine::FileUtils& files;
    };

    // Registers "playScenario" and "backFromScenarioBriefing".
    ScenarioBriefingController(engine::ui::Widget* root, const Collaborators& with);
    ~ScenarioBriefingController() override;

    // path: the scenario's path without the leading "data/"; difficulty: 0 Casual,
    // 1 Standard, 2 Hard. Replaces everything an earlier call set.
    void showScenario(const std::string& path, const staticmodel::Campaign* campaign, uint32_t difficulty,
        bool disableLossSmoothing);
    // Takes both forces (either may be none), dropping any held before.
    void setFixedArmies(std::unique_ptr<armies::UnitRoster> core, std::unique_ptr<armies::UnitRoster> support,
        const std::string& saveName);
    // The network game the scenario is started for; none for a local game.
    void setChallenge(const state::ChallengeStatus* challenge) { challenge_ = challenge; }
    void playScenario();
    void backFromScenarioBriefing();

    // Closed without starting: the forces go back to the open army-builder difficulty window.
    void onClose() override;
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    const std::string& getScenarioPath() const { return path_; }
    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    uint32_t getDifficulty() const { return difficulty_; }
    bool isLossSmoothingDisabled() const { return disableLossSmoothing_; }
    const staticmodel::ScenarioDetails& getDetails() const { return details_; }
    // The side whose briefing is shown.
    uint32_t getBriefingSide() const { return briefingSide_; }
    const armies::UnitRoster* getCoreUnits() const { return coreUnits_.get(); }
    const armies::UnitRoster* getSupportUnits() const { return supportUnits_.get(); }

private:
    void showDescription(const std::string& text);
    void showPreview();

    Collaborators with_;
    std::string path_;
    staticmodel::ScenarioDetails details_;
    const staticmodel::Campaign* campaign_ = nullptr;
    uint32_t difficulty_ = staticmodel::ScenarioDetails::Standard;
    bool disableLossSmoothing_ = false;
    uint32_t briefingSide_ = 0;
    std::unique_ptr<armies::UnitRoster> coreUnits_;
    std::unique_ptr<armies::UnitRoster> supportUnits_;
    std::string saveName_;
    const state::ChallengeStatus* challenge_ = nullptr;
    engine::ui::ScrollView* descriptionScroll_ = nullptr;
    engine::ui::Slider* mainSlider_ = nullptr;
};

} // namespace wincontrollers
