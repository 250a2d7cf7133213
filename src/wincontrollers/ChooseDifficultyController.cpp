/*
 * Stands between choosing a scenario and its briefing: it gathers the scenario, any fixed forces
 * and the loss smoothing switch, then passes them on with the chosen difficulty. setScenario and
 * setFixedArmies store their parts independently, so they may come in either order, but both
 * belong before chooseDifficulty. The completion note is worked out in setScenario from the
 * current player's scores and has no effect on what the briefing receives.
 */
#include "wincontrollers/ChooseDifficultyController.h"

#include "core/Config.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScoreCollection.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Campaign.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ScenarioBriefingController.h"


namespace wincontrollers
{

namespace
{

// Read once to tick the box and written back when a difficulty is chosen, so a tick alone does not
// change the setting.
const char* const kLossSmoothingSetting = "disable-loss-smoothing";

// The translated name of a recorded difficulty; empty for a value that names none.
std::string completedDifficultyName(int difficulty)
{
    switch (difficulty) {
    case 0:
        return t2d::utils::translate("Casual");
    case 1:
        return t2d::utils::translate("Standard");
    case 2:
        return t2d::utils::translate("Hard");
    default:
        return {};
    }
}

} // namespace

ChooseDifficultyController::ChooseDifficultyController(engine::ui::Widget* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows,
    scores::LocalPlayerCollection& localPlayers, core::Config& config, scripting::Timer&)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , localPlayers_(localPlayers)
    , config_(config)
{
    lossSmoothingBox_
        = t2d::utils::findOptionalControl<engine::ui::CheckBox>(root, "check-disable-loss-smoothing");
    completedText_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "alreadyCompletedText");
    commands_.addCommand(
        "chooseDifficulty", [this](unsigned index) { chooseDifficulty(index); }, {}, this);
    if (lossSmoothingBox_)
        lossSmoothingBox_->setSelected(config_.getBool(kLossSmoothingSetting));
}

// The path and campaign are stored before anything can return, so chooseDifficulty has them even
// in a layout without the note. A scenario that belongs to no campaign gets an empty note.
void ChooseDifficultyController::setScenario(const std::string& path, const staticmodel::Campaign* campaign)
{
    path_ = path;
    campaign_ = campaign;
    if (!completedText_)
        return;
    const staticmodel::CampaignScenario* entry = campaign ? campaign->findScenarioByPath(path) : nullptr;
    if (!entry) {
        completedText_->setString("");
        return;
    }
    const scores::LocalPlayer* player = localPlayers_.getCurrent();
    // Scores are filed under the full path, so the prefix the caller left off is put back for the
    // lookup.
    const scores::ScenarioScoreCollection* scores
        = player ? player->getScenarioScores("data/" + path) : nullptr;
    // Without a player or any record of the scenario the layout's own text stays.
    if (!scores)
        return;
    // The record is looked up for the side the campaign gives the player, so a result with the
    // other side does not count here.
    const scores::ScenarioScore* record = scores->get(static_cast<unsigned>(entry->humanSide), true);
    if (!record) {
        completedText_->setString("");
        return;
    }
    // Untranslated, a record of difficulty 2 with score 250 reads "Already completed: Hard" and
    // "Score: 250" on the next line. A difficulty outside 0 to 2 leaves the name blank but still
    // shows the score.
    completedText_->setString(t2d::utils::formatPrintf(t2d::utils::translateFormat("Already completed: %s"),
                                  completedDifficultyName(record->getGreatestDifficulty()).c_str())
        + "\n" + t2d::utils::formatPrintf(t2d::utils::translateFormat("Score: %i"), record->getScore()));
}

void ChooseDifficultyController::setFixedArmies(std::unique_ptr<armies::UnitRoster> core,
    std::unique_ptr<armies::UnitRoster> support, const std::string& saveName)
{
    coreUnits_ = std::move(core);
    supportUnits_ = std::move(support);
    saveName_ = saveName;
}

// A refused index changes nothing: neither the setting nor the window. A layout without the box
// plays with loss smoothing left on and does not touch the stored setting.
void ChooseDifficultyController::chooseDifficulty(unsigned index)
{
    if (index > 2) {
        logger_log(3, "Invalid difficulty index %d", static_cast<int>(index));
        return;
    }
    bool disableLossSmoothing = false;
    if (lossSmoothingBox_) {
        disableLossSmoothing = lossSmoothingBox_->isSelected();
        config_.setBool(kLossSmoothingSetting, disableLossSmoothing);
    }
    windows_.showWindow("scenario-briefing");
    auto* briefing = windows_.getWindowController<ScenarioBriefingController>("scenario-briefing");
    // Returning here leaves the forces with this controller, as they have not been moved yet.
    if (!briefing)
        return;
    briefing->showScenario(path_, campaign_, index, disableLossSmoothing);
    // Whichever force is held goes on: a campaign scenario must not start without the
    // player's army because its support force was empty.
    if (coreUnits_ || supportUnits_)
        briefing->setFixedArmies(std::move(coreUnits_), std::move(supportUnits_), saveName_);
}

} // namespace wincontrollers
