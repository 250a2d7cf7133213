/*
 * Sets up a campaign's menu window once, in the constructor, from the player's scores and, where
 * the campaign has optional forces, from an army history on disk. The chooseCampaignScenario
 * command then tests progress and recorded army for itself before it opens the next window, so a
 * call that does not come from an enabled button is held to them too. Both progress_ and
 * armyRecorded_ are read only at construction: a result gained later shows in a newly built
 * controller, not in this one.
 */
#include "wincontrollers/CampaignMenuController.h"

#include "armies/ArmyHistory.h"
#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "scores/CampaignProgress.h"
#include "scores/LocalPlayer.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "scores/ScenarioScoreCollection.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

const char* const kUnlockAllScenariosSetting = "unlock-all-scenarios";

// The medals the player won in the campaign's scenario against the computer; 0 without a record.
int campaignMenuMedalCount(
    const scores::LocalPlayer* player, const staticmodel::Campaign& campaign, size_t index)
{
    const staticmodel::CampaignScenario* scenario = campaign.getScenario(index);
    if (!player || !scenario)
        return 0;
    const scores::ScenarioScoreCollection* scores
        = player->getScenarioScores(campaign.getScenarioPathAt(index));
    if (!scores)
        return 0;
    const scores::ScenarioScore* record = scores->get(static_cast<unsigned>(scenario->humanSide), true);
    return record ? record->getMedalCount() : 0;
}

} // namespace

CampaignMenuController::CampaignMenuController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const staticmodel::Mod& mod, const std::string& windowName,
    scores::LocalPlayerCollection& localPlayers, core::Config& config,
    components::BlueprintManager& blueprints, armies::ArmySession& armySession)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , config_(config)
{
    campaign_ = mod.getCampaignList().findByWindow(windowName);
    // Returning here also leaves the command unregistered, and chooseCampaignScenario has its own
    // test for a null campaign_.
    if (!campaign_) {
        logger_log(3, "No campaign for window named '%s'", windowName.c_str());
        return;
    }
    const size_t count = campaign_->getScenarioCount();
    // Everything counts as unrecorded until a history is read, so without a save only the first
    // scenario of an optional-forces campaign can open.
    armyRecorded_.assign(count, false);
    if (campaign_->hasOptionalForces()) {
        // The name comes from saved games and the settings: only a plain file name is read.
        std::string name = armySession.getHistorySaveName();
        if (!name.empty() && !t2d::utils::checkPlainFileName("CampaignMenuController", name))
            name.clear();
        // The autosave takes the place of a name that has no save. If there is no autosave either,
        // no history is read and historySaveName_ stays empty.
        if (!core::campaignSaveExists(name))
            name = core::getAutosaveFileName();
        if (core::campaignSaveExists(name)) {
            const armies::ArmyHistory history(armies::ArmyHistory::getPath(name), blueprints);
            for (size_t i = 0; i < count; ++i)
                armyRecorded_[i] = history.find(campaign_->getScenarioPathAt(i)) != nullptr;
            historySaveName_ = name;
        }
    }

    const scores::LocalPlayer* player = localPlayers.getCurrent();
    // Without a player progress_ keeps its -1, which makes index 0 the only scenario reached by
    // progress.
    if (player)
        progress_ = scores::CampaignProgress(*campaign_, *player).getLastCompletedIndex();
    // Campaigns with optional forces are left out of the unlocking, because their later scenarios
    // need the army recorded in the earlier ones.
    const bool unlock = (config_.getBool(kUnlockAllScenariosSetting) || campaign_->isUnordered())
        && !campaign_->hasOptionalForces();

    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        // One scenario past the last completed one is open: with progress_ at 1, indexes 0 to 2
        // are reachable and 3 is not.
        const bool reachable = unlock || index <= progress_ + 1;
        // In a campaign with optional forces the army carries over: a scenario opens only
        // once the history holds the one before.
        const bool enabled = reachable && (!campaign_->hasOptionalForces() || isArmyRecordedBefore(i));
        // Control names count from 1 and indexes from 0: index 0 belongs to scenarioButton1 and
        // the medals s1m1 to s1m3. A scenario without its button is logged and skipped together
        // with its medals, and the loop goes on with the next.
        const std::string buttonName = fmt::format("scenarioButton{}", i + 1);
        auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(root, buttonName);
        if (!button) {
            logger_log(3, "Window '%s': Missing button '%s'", windowName.c_str(), buttonName.c_str());
            continue;
        }
        button->setEnabled(enabled);
        // A scenario not yet completed gets 0 here, which hides all three medals below. A count of
        // 2 shows the first two and hides the third.
        const int medals = (index <= progress_ || unlock) ? campaignMenuMedalCount(player, *campaign_, i) : 0;
        for (int j = 1; j <= 3; ++j)
            if (auto* medal = t2d::utils::findOptionalControl<engine::ui::ImageView>(
                    root, fmt::format("s{}m{}", i + 1, j)))
                medal->setVisible(j <= medals);
    }

    commands_.addCommand(
        "chooseCampaignScenario", [this](const std::string& path) { chooseCampaignScenario(path); }, {},
        this);
}

const std::string& CampaignMenuController::getArmySaveName() const
{
    return armySaveName_.empty() ? historySaveName_ : armySaveName_;
}

bool CampaignMenuController::isArmyRecordedBefore(size_t index) const
{
    // Looks only at the scenario directly before: index 3 asks for armyRecorded_[2], and index 0
    // has nothing to wait for. The size test makes an index too far past the end count as not
    // recorded instead of reading outside the vector.
    return index == 0 || (index - 1 < armyRecorded_.size() && armyRecorded_[index - 1]);
}

void CampaignMenuController::chooseCampaignScenario(const std::string& path)
{
    if (!campaign_)
        return;
    const staticmodel::CampaignScenario* scenario = campaign_->findScenarioByPath(path);
    if (!scenario) {
        logger_log(3, "Campaign for window '%s' does not contain scenario with relative path '%s'",
            campaign_->getWindow().c_str(), path.c_str());
        return;
    }
    // The position is recovered by comparing pointers, since findScenarioByPath gives the scenario
    // without its index and both rules below go by index.
    size_t index = 0;
    while (index < campaign_->getScenarioCount() && campaign_->getScenario(index) != scenario)
        ++index;
    const bool ordered = !config_.getBool(kUnlockAllScenariosSetting) && !campaign_->isUnordered();
    // With progress_ at 1, index 2 passes because 2 < 2 is false, while index 3 is refused. The
    // cast keeps the comparison signed, as progress_ can be negative.
    if (ordered && progress_ + 1 < static_cast<int>(index)) {
        logger_log(3, "Have not yet got as far as scenario '%s' in campaign window '%s'", path.c_str(),
            campaign_->getWindow().c_str());
        return;
    }
    // The buttons' rule holds for scripts too: without the army of the scenario before, the
    // scenario would start without the player's army.
    if (campaign_->hasOptionalForces() && !isArmyRecordedBefore(index)) {
        logger_log(3, "No army recorded before scenario '%s' in campaign window '%s'", path.c_str(),
            campaign_->getWindow().c_str());
        return;
    }
    // The choice goes by the scenario's own forces, not by the campaign's flag, so a scenario
    // without any goes on to the difficulty choice even in a campaign that has optional forces.
    // Each branch shows its window first and then asks for that window's controller to hand over
    // the scenario; the test covers a lookup that gives null.
    if (!scenario->optionalForces.empty()) {
        windows_.showWindow("choose-campaign-force");
        if (auto* force = windows_.getWindowController<ChooseForceController>("choose-campaign-force"))
            force->setCampaign(campaign_, scenario, getArmySaveName());
    } else if (campaign_->isTutorial()) {
        // A tutorial is played at Standard, without a difficulty choice.
        windows_.showWindow("scenario-briefing");
        if (auto* briefing = windows_.getWindowController<ScenarioBriefingController>("scenario-briefing"))
            briefing->showScenario(path, campaign_, 1, false);
    } else {
        windows_.showWindow("choose-difficulty-level");
        if (auto* difficulty
            = windows_.getWindowController<ChooseDifficultyController>("choose-difficulty-level"))
            difficulty->setScenario(path, campaign_);
    }
}

} // namespace wincontrollers
