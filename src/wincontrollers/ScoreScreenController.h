// The controller of the score screens "score-screen-victory", "-draw" and "-defeat": given
// the finished game's battle report it plays the outcome music, records the local user's
// result, shows each side's score and the side's outcome picture, checks the score
// achievements, and its continue command leads to the next window (campaign victory, the
// campaign's menu, the scenario choice, the multiplayer window or the start menu).
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <memory>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace core
{
class PlayerManager;
class ResourceManager;
} // namespace core
namespace engine
{
class FileUtils;
class Sprite;
} // namespace engine
namespace menuui
{
class WindowManager;
}
namespace net
{
class LauncherHandler;
}
namespace scores
{
class AchievementManager;
class BattleReport;
class LocalPlayerCollection;
} // namespace scores
namespace scripting
{
class CommandManager;
}
namespace sound
{
class MusicPlayer;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Campaign;
class Mod;
class ScenarioPack;
class SideSpec;
} // namespace staticmodel

namespace wincontrollers
{

class EndOfGameSession;

class ScoreScreenController : public menuui::WindowController
{
public:
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        scores::LocalPlayerCollection& localPlayers;
        const staticmodel::Mod& mod;
        // Null: no music.
        sound::MusicPlayer* music;
        // Null: no achievements are checked.
        scores::AchievementManager* achievements;
        const art::Frames& frames;
        // Its missing-file warnings are off while outcome pictures are tried.
        engine::FileUtils& files;
        EndOfGameSession& session;
        core::PlayerManager& players;
        state::EntityManager& entities;
        // Null: nothing is freed after an unload.
        core::ResourceManager* resources;
        net::LauncherHandler& launcher;
    };

    // Registers "scoreScreenContinue" and "scoreScreenViewMap".
    ScoreScreenController(engine::ui::Widget* root, const Collaborators& collaborators);
    ~ScoreScreenController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }

    // Called once, right after the window opened, with the finished game's report.
    void setBattleReport(std::unique_ptr<scores::BattleReport> report);
    void scoreScreenContinue();
    void scoreScreenViewMap();

    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    const staticmodel::ScenarioPack* getScenarioPack() const { return scenarioPack_; }
    size_t getCampaignScenarioIndex() const { return campaignScenarioIndex_; }
    bool isScoreRecorded() const { return scoreRecorded_; }
    // The frame names the outcome picture tried, in order.
    const std::vector<std::string>& getTriedFrames() const { return triedFrames_; }

private:
    void playMusic(const scores::BattleReport& report);
    void showAIGameReport(const scores::BattleReport& report);
    void showOtherGameReport(const scores::BattleReport& report);
    void showSideLabels(const scores::BattleReport& report);
    void showButtonPanels();
    // The local side's specification, or null.
    static const staticmodel::SideSpec* localSideSpec(const scores::BattleReport& report);
    void showAIGameOutcomePicture(const scores::BattleReport& report);
    void showOtherGameOutcomePicture(const scores::BattleReport& report);
    // Adds the sheet of the picture named after the outcome and code (when it exists, or
    // always) and looks the frame up; the frame name joins the tried list either way.
    bool tryOutcomeFrame(
        engine::Sprite& sprite, const std::string& name, const std::string& frame, bool checkSheetExists);

    engine::RefPtr<engine::ui::Widget> root_;
    Collaborators c_;
    const staticmodel::Campaign* campaign_ = nullptr;
    const staticmodel::ScenarioPack* scenarioPack_ = nullptr;
    size_t campaignScenarioIndex_ = 0;
    bool scoreRecorded_ = false;
    bool isNetworkGame_ = false;
    std::vector<std::string> triedFrames_;
};

} // namespace wincontrollers
