/*
 * Turns a finished game's battle report into the contents of a score screen and picks the window
 * that follows it. setBattleReport is the entry: it plays music, branches on AI game or other game
 * to record a score, fill the side labels and look for an outcome picture, and last sets the
 * button panels. The AI branch also leaves the campaign or pack, the scenario's index and the
 * recorded flag in members. scoreScreenContinue reads these later, so the report has to be set
 * first; without a campaign or pack a local game continues to the start menu.
 */
#include "wincontrollers/ScoreScreenController.h"

#include "art/Frames.h"
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "drawing/ResourceManager.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/LauncherHandler.h"
#include "scores/AchievementManager.h"
#include "scores/BattleReport.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "sound/MusicPlayer.h"
#include "state/EntityManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/EndOfGameSession.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include <utility>

namespace wincontrollers
{

namespace
{

// "victory", "draw", "defeat".
std::string outcomeWord(scores::GameOutcome outcome)
{
    switch (outcome) {
    case scores::GameOutcome::Victory:
        return "victory";
    case scores::GameOutcome::Draw:
        return "draw";
    case scores::GameOutcome::Defeat:
        return "defeat";
    }
    // Reached only by a value outside the three cases above. It counts as a defeat, so callers
    // still get a word they can build a frame name from.
    return "defeat";
}

// The separator is left out before the first name: "a" and "b" give "a, b", and an empty list
// gives an empty text.
std::string joinTriedFrames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace

ScoreScreenController::ScoreScreenController(engine::ui::Widget* root, const Collaborators& collaborators)
    : root_(root)
    , c_(collaborators)
{
    c_.commands.addCommand(
        "scoreScreenContinue", [this] { scoreScreenContinue(); }, {}, this);
    c_.commands.addCommand(
        "scoreScreenViewMap", [this] { scoreScreenViewMap(); }, {}, this);
}

ScoreScreenController::~ScoreScreenController() = default;

void ScoreScreenController::setBattleReport(std::unique_ptr<scores::BattleReport> report)
{
    // Without a report the screen stays as it was loaded: no music, no score, no labels and no
    // change to the button panels.
    if (!report) {
        logger_log(3, "ScoreScreenController: no battle report");
        return;
    }
    playMusic(*report);
    // Kept in a member because the report is destroyed when this method returns, while
    // scoreScreenContinue still needs the answer later. For the same reason no member may point
    // into the report; the campaign and pack pointers come from the mod instead.
    isNetworkGame_ = report->isNetworkGame();
    if (report->isAIGame())
        showAIGameReport(*report);
    else
        showOtherGameReport(*report);
    showButtonPanels();
}

const staticmodel::SideSpec* ScoreScreenController::localSideSpec(const scores::BattleReport& report)
{
    // A report without a local side gives null. playMusic then falls back to the general victory
    // playlist, and the picture methods leave the sprite alone.
    const scores::SideReport* local = report.getLocalUserSide();
    return local ? local->getSide().sideSpec : nullptr;
}

void ScoreScreenController::playMusic(const scores::BattleReport& report)
{
    if (!c_.music)
        return;
    // A draw plays the defeat playlist too; only a victory goes on to look for a playlist of the
    // side's own.
    if (report.getLocalUserOutcome() != scores::GameOutcome::Victory) {
        c_.music->playPlaylist("defeat");
        return;
    }
    const staticmodel::SideSpec* spec = localSideSpec(report);
    // The code comes from the state: only a plain name may name a music file.
    if (spec && t2d::utils::isPlainFileName(spec->getCode())
        && c_.music->hasPlaylist("victory-" + spec->getCode()))
        c_.music->playPlaylist("victory-" + spec->getCode());
    else
        c_.music->playPlaylist("victory");
}

void ScoreScreenController::showAIGameReport(const scores::BattleReport& report)
{
    // Becomes true only for a victory whose score was created and handed to a current player.
    // scoreScreenContinue needs it before it treats a campaign as completed, so a draw or defeat
    // in the last scenario does not count.
    scoreRecorded_ = false;
    if (report.getLocalUserOutcome() == scores::GameOutcome::Victory) {
        std::unique_ptr<scores::ScenarioScore> score = report.createScenarioScore();
        scores::LocalPlayer* player = c_.localPlayers.getCurrent();
        if (score && player) {
            player->addScenarioScore(std::move(score));
            scoreRecorded_ = true;
        } else if (!score) {
            logger_log(3, "Could not create local user score.");
        }
    }
    showSideLabels(report);
    showAIGameOutcomePicture(report);
    const std::string& path = report.getScenarioPath();
    // An unknown campaign uid means the game is treated as a single scenario, and its pack is
    // looked up by path. At most one of the campaign and the pack is set here.
    campaign_ = c_.mod.getCampaignList().findByUid(c_.session.getFinishedCampaignUid());
    if (campaign_) {
        // The loop runs on after a match, so a path listed twice yields its last position. With no
        // match the index keeps its initial 0.
        for (size_t i = 0; i < campaign_->getScenarioCount(); ++i)
            if (campaign_->getScenarioPathAt(i) == path)
                campaignScenarioIndex_ = i;
    } else {
        scenarioPack_ = c_.mod.getScenarioPackList().findPackOfScenario(path);
    }
    // Comes after the score has been added to the player, so that a check of the stored scores can
    // take this game into account.
    if (c_.achievements)
        c_.achievements->checkCompletedScenariosHard();
}

// Unlike the AI branch, this one records a score whatever the outcome. It sets neither campaign,
// pack nor recorded flag, so a local game that comes through here continues to the start menu.
void ScoreScreenController::showOtherGameReport(const scores::BattleReport& report)
{
    if (std::unique_ptr<scores::ScenarioScore> score = report.createScenarioScore()) {
        if (scores::LocalPlayer* player = c_.localPlayers.getCurrent())
            player->addScenarioScore(std::move(score));
    } else {
        logger_log(3, "Could not create local user score.");
    }
    showSideLabels(report);
    showOtherGameOutcomePicture(report);
}

void ScoreScreenController::showSideLabels(const scores::BattleReport& report)
{
    // Labels are matched by number: three sides look for "scoreSide0" to "scoreSide2". A side
    // without a label or a specification is skipped and the others are still filled.
    for (int i = 0; i < report.getSideCount(); ++i) {
        auto* label = t2d::utils::findControl<engine::ui::Text>(
            root_.get(), "scoreSide" + std::to_string(i), "ScoreScreen");
        const scores::SideReport& side = *report.getSide(i);
        if (!label || !side.getSide().sideSpec)
            continue;
        // The name and the format are translated separately, so a translated format must keep both
        // placeholders in this order. The cast supplies the floating-point value "%.0f" expects; a
        // score of 1250 shows as "1250", without decimals.
        const std::string name = t2d::utils::translate(side.getSide().sideSpec->getDisplayName().c_str());
        label->setString(t2d::utils::formatPrintf(t2d::utils::translateFormat("%s Score: %.0f"), name.c_str(),
            static_cast<double>(side.getScore())));
    }
}

bool ScoreScreenController::tryOutcomeFrame(
    engine::Sprite& sprite, const std::string& name, const std::string& frame, bool checkSheetExists)
{
    engine::SpriteFrameCache& cache = c_.frames.getSpriteFrameCache();
    // The sheet sits in a folder of its own name: "score-screen-victory-x" gives
    // "score-screen-victory-x/score-screen-victory-x.plist".
    const std::string sheet = name + "/" + name + ".plist";
    if (!checkSheetExists || c_.files.isFileExist(sheet))
        cache.addSpriteFramesWithFile(sheet);
    triedFrames_.push_back(frame);
    // The lookup runs even if no sheet was added just now, since the frame may already be in the
    // cache. If it is not found, the sprite keeps the frame it had.
    engine::SpriteFrame* found = cache.getSpriteFrameByName(frame);
    if (found)
        sprite.setSpriteFrame(found);
    return found != nullptr;
}

void ScoreScreenController::showAIGameOutcomePicture(const scores::BattleReport& report)
{
    using t2d::utils::findOptionalControl;
    bool foreground = false;
    // A screen may offer either of two sprites. The background one wins if both exist, and the
    // foreground flag is set only when the other is the one used, because it changes both the
    // sheet's name and the frame's.
    engine::Sprite* sprite = findOptionalControl<engine::Sprite>(root_.get(), "sideSpecificOutcomeSprite");
    if (!sprite) {
        sprite = findOptionalControl<engine::Sprite>(root_.get(), "sideSpecificOutcomeSpriteForeground");
        foreground = sprite != nullptr;
    }
    const staticmodel::SideSpec* spec = localSideSpec(report);
    if (!sprite || !spec)
        return;
    const std::string outcome = outcomeWord(report.getLocalUserOutcome());
    // A missing picture is expected while names are tried, so the warnings go off and the earlier
    // setting is put back below. A return added between the two places would leave them off for
    // the rest of the program.
    const bool popups = c_.files.isPopupNotify();
    c_.files.setPopupNotify(false);
    bool found = false;
    // Codes come from the state: a name that is not plain reaches no sheet.
    if (t2d::utils::checkPlainFileName("ScoreScreen", spec->getCode())) {
        // For a victory with code "x" the frame is "score-screen-victory-x/foreground.png" or
        // "score-screen-background-victory-x/background.png".
        const std::string& code = spec->getCode();
        const std::string name = foreground ? "score-screen-" + outcome + "-" + code
                                            : "score-screen-background-" + outcome + "-" + code;
        found = tryOutcomeFrame(
            *sprite, name, name + (foreground ? "/foreground.png" : "/background.png"), true);
    }
    // A second attempt, made only when the side's own code gave no frame and a fallback code is
    // set. Both attempts join triedFrames_, so the log entry lists them in order.
    const std::string& fallback = spec->getFallbackCode();
    if (!found && !fallback.empty() && t2d::utils::checkPlainFileName("ScoreScreen", fallback)) {
        const std::string name = "score-screen-background-" + outcome + "-" + fallback;
        found = tryOutcomeFrame(*sprite, name, name + "/background.png", true);
    }
    c_.files.setPopupNotify(popups);
    if (found)
        c_.frames.multiplyScale(*sprite);
    else
        logger_log(3, "Did not find a side-specific outcome image. Tried: %s",
            joinTriedFrames(triedFrames_).c_str());
}

void ScoreScreenController::showOtherGameOutcomePicture(const scores::BattleReport& report)
{
    auto* sprite = t2d::utils::findOptionalControl<engine::Sprite>(root_.get(), "sideSpecificOutcomeSprite");
    const staticmodel::SideSpec* spec = localSideSpec(report);
    if (!sprite || !spec || !t2d::utils::checkPlainFileName("ScoreScreen", spec->getCode()))
        return;
    // There is a single attempt here, without a fallback code or a foreground variant, and the
    // sheet is requested without checking first that it exists.
    const std::string name
        = "score-screen-background-" + outcomeWord(report.getLocalUserOutcome()) + "-" + spec->getCode();
    const std::string frame = name + "/background.png";
    if (tryOutcomeFrame(*sprite, name, frame, false))
        c_.frames.applyScale(*sprite);
    else
        logger_log(3, "Missing side-specific outcome image: '%s'", frame.c_str());
}

void ScoreScreenController::showButtonPanels()
{
    using t2d::utils::findOptionalControl;
    // The two panels are switched as a pair, so a screen that lacks either one keeps its layout.
    // That is worth a log entry only for a network game, which needs the second panel.
    auto* single = findOptionalControl<engine::ui::Widget>(root_.get(), "buttonsPanel");
    auto* multiplayer = findOptionalControl<engine::ui::Widget>(root_.get(), "buttonsPanelMultiplayer");
    if (!single || !multiplayer) {
        if (isNetworkGame_)
            logger_log(
                3, "This is a network game, but the score screen does not have the necessary UI elements.");
        return;
    }
    bool over = false;
    const auto& counters = c_.entities.getComponents(components::ComponentType::TurnCounter);
    // Only the first turn counter is looked at; with none the game counts as not over. The cast
    // relies on components filed under TurnCounter being of that class.
    if (counters.begin() != counters.end())
        over = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stage
            == components::TurnCounterStage::Over;
    // A network game that is still running, for example when the local side is out early, keeps
    // the single-player panel.
    const bool showMultiplayer = isNetworkGame_ && over;
    single->setVisible(!showMultiplayer);
    multiplayer->setVisible(showMultiplayer);
}

void ScoreScreenController::scoreScreenContinue()
{
    // Everything is taken before the windows close: this controller is one of them.
    const Collaborators c = c_;
    const staticmodel::Campaign* campaign = campaign_;
    const staticmodel::ScenarioPack* pack = scenarioPack_;
    const size_t index = campaignScenarioIndex_;
    const bool recorded = scoreRecorded_;
    // Asked before anything is unloaded or closed, so when the launcher takes over, the game's
    // state is left untouched.
    if (c.launcher.exitIfLaunchedExternally())
        return;
    if (isNetworkGame_) {
        c.session.unload();
        if (c.resources)
            c.resources->freeResources(core::ResourceManager::OnRequest);
        c.windows.showWindowClosingOthers("multiplayer");
        return;
    }
    if (campaign) {
        c.windows.closeAllWindows();
        // In a campaign of five scenarios index 4 is the last, as 4 + 1 >= 5; index 3 leads back
        // to the campaign's menu. So does the last scenario when no victory was recorded.
        if (index + 1 >= campaign->getScenarioCount() && recorded) {
            if (c.achievements)
                c.achievements->awardCampaignCompleted(*campaign);
            // The window has to be shown first, because its controller is fetched by the window's
            // name and only then given the campaign.
            c.windows.showWindow(campaign->getVictoryWindow());
            if (auto* victory
                = c.windows.getWindowController<CampaignVictoryController>(campaign->getVictoryWindow()))
                victory->setCampaign(campaign);
            else
                logger_log(3, "ScoreScreen: Did not get a CampaignVictoryController");
            return;
        }
        c.windows.showWindow(campaign->getWindow());
        if (campaign->hasOptionalForces())
            if (auto* menu = c.windows.getWindowController<CampaignMenuController>(campaign->getWindow()))
                menu->setArmySaveName("autosave.json");
        return;
    }
    c.windows.closeAllWindows();
    // Also taken when the scenario belongs to no known pack, as there is nothing to preselect.
    if (!pack) {
        c.windows.showWindow("start-menu");
    } else if (c.mod.usesCombinedNewGameWindow()) {
        c.windows.showWindow("new-game");
    } else {
        // The pack can only be selected through the window's controller; if that is not of the
        // expected type, the start menu is shown instead.
        c.windows.showWindow("choose-scenario");
        if (auto* choose
            = c.windows.getWindowController<SingleWindowChooseScenarioController>("choose-scenario"))
            choose->selectPack(pack);
        else
            c.windows.showWindow("start-menu");
    }
}

void ScoreScreenController::scoreScreenViewMap()
{
    // A single-player game was unloaded before the score screen opened: there is no map.
    if (c_.session.getScenarioPath().empty()) {
        logger_log(2, "ScoreScreen: no game is loaded; there is no map to view");
        return;
    }
    // Held in a local so that the second call does not go through this controller, which closing a
    // window may destroy. "objectives" is closed by name first, because closeCurrentWindow acts on
    // whichever window is current.
    menuui::WindowManager& windows = c_.windows;
    windows.closeWindow("objectives");
    windows.closeCurrentWindow();
}

} // namespace wincontrollers
