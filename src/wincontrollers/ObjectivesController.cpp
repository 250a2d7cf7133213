/*
 * Shows the local player's objectives with an icon for each state, and leads from this window back
 * to the map or on to the score screen. The turn counter component steers both parts: its stage
 * decides which buttons show and what continue does, and its winner settles objectives still open
 * at the end. When the game is over, continue claims the battle report, builds and logs it,
 * records survivors after a victory and passes the report to the score screen. The report and
 * survivors are read from the entities, so both steps come before a local game is unloaded.
 */
#include "wincontrollers/ObjectivesController.h"

#include "armies/ArmyHistory.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "drawing/ResourceManager.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "replay/GameLog.h"
#include "scores/BattleReport.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/EndOfGameSession.h"
#include "wincontrollers/ScoreScreenController.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers
{

namespace
{

// Takes the first counter in the table, or null when there is none. The pointer refers to the
// entity manager's own component and is good only while that component exists.
const components::TurnCounterComponent* objectivesTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return nullptr;
    return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
}

// Only the letters A to Z change, whatever the locale, so the result suits frame and window names:
// "Victory" becomes "victory".
std::string lowerCaseName(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

} // namespace

ObjectivesController::ObjectivesController(engine::ui::Widget* root, const Collaborators& collaborators)
    : root_(root)
    , c_(collaborators)
{
    using t2d::utils::findOptionalControl;
    viewReplayButton_ = findOptionalControl<engine::ui::Button>(root_.get(), "viewReplayButton");
    skipReplayButton_ = findOptionalControl<engine::ui::Button>(root_.get(), "skipReplayButton");
    c_.commands.addCommand(
        "objectivesContinue", [this] { objectivesContinue(); }, {}, this);
    // Without a turn counter the rows and buttons keep the state the layout gave them.
    if (const components::TurnCounterComponent* counter = objectivesTurnCounter(c_.entities)) {
        fillObjectives();
        setUpButtons(counter->stage == components::TurnCounterStage::Over);
    }
}

// Rows are numbered by the local side's objectives alone. If ids 4, 7 and 9 are objectives and 7
// belongs to another side, 4 fills "objective0" and 9 fills "objective1".
void ObjectivesController::fillObjectives()
{
    using t2d::utils::findOptionalControl;
    const uint32_t local = c_.players.getLocalPlayerId();
    const components::TurnCounterComponent* counter = objectivesTurnCounter(c_.entities);
    const bool over = counter && counter->stage == components::TurnCounterStage::Over;
    int n = 0;
    // The component table walks ids in ascending order.
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::Objective)) {
        // An objective without an allegiance is skipped like one of another side, and neither uses
        // up a row number.
        const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id);
        if (!allegiance || allegiance->side != local)
            continue;
        const auto& objective = static_cast<const components::ObjectiveComponent&>(*component);
        const std::string number = std::to_string(n);
        auto* text = findOptionalControl<engine::ui::Text>(root_.get(), "objective" + number);
        if (text) {
            text->setString(objective.text);
            text->setVisible(true);
        }
        if (auto* image = findOptionalControl<engine::Sprite>(root_.get(), "objective_image" + number)) {
            // The frame is chosen by the state as shown, not as stored; a state named "Failed"
            // leads to "core-ingame/objective-failed.png".
            const std::string frameName = "core-ingame/objective-"
                + lowerCaseName(components::objectiveStateName(shownState(objective.state, over, counter, local)))
                + ".png";
            if (engine::SpriteFrame* frame
                = c_.frames.getSpriteFrameCache().getSpriteFrameByName(frameName)) {
                image->setSpriteFrame(frame);
                image->setVisible(true);
                // The scaling has to come before the text is moved, because the move is worked out
                // from the icon's scaled width.
                c_.frames.multiplyScale(*image);
                if (text)
                    keepTextBesideIcon(*image, *text);
            } else {
                logger_log(3, "Missing frame '%s'", frameName.c_str());
            }
        }
        // The number advances even when the layout lacks the row's controls, so the count covers
        // every objective of the local side.
        ++n;
    }
    shown_ = n;
    hideRemainingRows(n);
}

components::ObjectiveState ObjectivesController::shownState(components::ObjectiveState state, bool over,
    const components::TurnCounterComponent* counter, uint32_t local)
{
    // An objective the script left open ends with the game: won with it, or lost with it; a
    // draw leaves it open.
    if (!over || !counter || state != components::ObjectiveState::Blank || counter->winner == components::kNoSide)
        return state;
    // The winner is compared with the one local side, so a win by any other side shows the open
    // objective as failed.
    return counter->winner == local ? components::ObjectiveState::Attained : components::ObjectiveState::Failed;
}

// The text only ever moves to the right. An icon at x 20, 32 wide with anchor 0.5 and scale 1,
// ends at 36; a text starting at 40 is moved by 36 + 8 - 40 = 4 to start at 44. Both positions are
// compared as they stand, so icon and text need the same parent coordinates.
void ObjectivesController::keepTextBesideIcon(const engine::Node& icon, engine::Node& text)
{
    // The icon's size follows the art scale, which the layout cannot know: the text starts
    // after the icon's right edge, a small gap away, wherever the layout put it.
    constexpr float kGap = 8.0f;
    const float iconRight = icon.getPositionX()
        + icon.getContentSize().width * icon.getScaleX() * (1.0f - icon.getAnchorPoint().x);
    const float textLeft = text.getPositionX() - text.getContentSize().width * text.getScaleX() * text.getAnchorPoint().x;
    if (textLeft < iconRight + kGap)
        text.setPositionX(text.getPositionX() + iconRight + kGap - textLeft);
}

// The first number without a text control ends the loop, so the layout has to number its texts
// without gaps. With texts 0 to 4 and from at 2, rows 2, 3 and 4 are hidden and the search stops
// at 5.
void ObjectivesController::hideRemainingRows(int from)
{
    using t2d::utils::findOptionalControl;
    for (int n = from;; ++n) {
        const std::string number = std::to_string(n);
        auto* text = findOptionalControl<engine::Node>(root_.get(), "objective" + number);
        if (text)
            text->setVisible(false);
        // The image is looked up before the loop may end, so an icon whose number has no text is
        // still hidden once.
        if (auto* image = findOptionalControl<engine::Node>(root_.get(), "objective_image" + number))
            image->setVisible(false);
        if (!text)
            break;
    }
}

void ObjectivesController::setUpButtons(bool over)
{
    using t2d::utils::findControl;
    auto* continueButton
        = findControl<engine::ui::Button>(root_.get(), "continueButton", "ObjectivesController");
    auto* backButton = findControl<engine::ui::Button>(root_.get(), "backButton", "ObjectivesController");
    if (!continueButton || !backButton)
        return;
    // Exactly one of the two shows at this point: continue after the game, back during it.
    continueButton->setVisible(over);
    backButton->setVisible(!over);
    // In any replay mode other than 0, or without both replay buttons, the choice just made
    // stands.
    if (!viewReplayButton_ || !skipReplayButton_ || c_.replay.getReplayMode() != 0)
        return;
    // A session that is shutting down offers no replay, whatever the replay system could still
    // show.
    const bool replay = !c_.session.isShuttingDown() && c_.replay.canReplayRemoteTurn();
    // The replay buttons take continue's place; during play back stays the only way out.
    continueButton->setVisible(over && !replay);
    viewReplayButton_->setVisible(replay);
    skipReplayButton_->setVisible(replay);
    if (replay) {
        // Only the height is taken from the continue button; each replay button keeps the x of its
        // layout, so the two stay side by side.
        const float y = continueButton->getPosition().y;
        viewReplayButton_->setPosition(engine::Vec2(viewReplayButton_->getPosition().x, y));
        skipReplayButton_->setPosition(engine::Vec2(skipReplayButton_->getPosition().x, y));
    }
}

// Switches to the continue button without looking at the turn counter. If either button is
// missing, it changes neither and returns false.
bool ObjectivesController::bindButtons()
{
    using t2d::utils::findControl;
    auto* continueButton
        = findControl<engine::ui::Button>(root_.get(), "continueButton", "ObjectivesController");
    auto* backButton = findControl<engine::ui::Button>(root_.get(), "backButton", "ObjectivesController");
    if (!continueButton || !backButton)
        return false;
    continueButton->setVisible(true);
    backButton->setVisible(false);
    return true;
}

void ObjectivesController::objectivesContinue()
{
    // Everything is taken before the windows close: this controller is one of them.
    const Collaborators c = c_;
    const components::TurnCounterComponent* counter = objectivesTurnCounter(c.entities);
    // Without a finished game, continue only returns to the map; no report is claimed, so the
    // claim is still open when the game does end.
    if (!counter || counter->stage != components::TurnCounterStage::Over) {
        c.windows.showWindowClosingOthers("map-overlay");
        return;
    }
    // This is read before the unload below, because the window to open afterwards depends on it.
    const bool network = c.players.isNetworkGame();
    // The claim lets a report be made once per game. When it is refused, the game is unloaded and
    // the player goes straight to the menu, so survivors are not recorded twice.
    if (!c.session.claimBattleReport()) {
        // Only a network game stays loaded behind its score screen; its report was made.
        logger_log(1, "ObjectivesController: the battle report of this game was made already");
        c.session.unload();
        if (c.resources)
            c.resources->freeResources(core::ResourceManager::OnRequest);
        c.windows.showWindowClosingOthers(network ? "multiplayer" : "start-menu");
        return;
    }
    // The path is copied while the session is still loaded; both the report and the survivors'
    // record need it.
    const std::string scenarioPath = c.session.getScenarioPath();
    auto report = std::make_unique<scores::BattleReport>(c.entities, c.players, scenarioPath, c.mod);
    c.gameLog.logBattleReport(*report);
    logger_log(2, "%s", report->toText().c_str());
    // Survivors are collected from the live entities and only after the local player's victory, so
    // this has to stay ahead of the unload.
    if (report->getLocalUserOutcome() == scores::GameOutcome::Victory)
        c.armySession.recordSurvivors(
            armies::collectSurvivors(c.entities, c.players.getLocalPlayerId()), scenarioPath);
    // A local game is finished with once the report exists and is unloaded here, while a network
    // game stays loaded. Closing the windows can destroy this controller, so the lines after it
    // use only locals.
    if (!report->isNetworkGame()) {
        c.session.unload();
        c.windows.closeAllWindows();
        if (c.resources)
            c.resources->freeResources(core::ResourceManager::OnRequest);
    }
    // Each outcome has its own window, so an outcome named "Victory" opens "score-screen-victory".
    const std::string name
        = "score-screen-" + lowerCaseName(scores::gameOutcomeName(report->getLocalUserOutcome()));
    c.windows.showWindow(name);
    // The controller is looked up after its window is shown, and it takes over ownership of the
    // report. Without one, the report is destroyed when this method returns.
    if (auto* scoreScreen = c.windows.getWindowController<ScoreScreenController>(name))
        scoreScreen->setBattleReport(std::move(report));
    else
        logger_log(
            3, "ObjectivesController: window '%s' has no score screen; the report is dropped", name.c_str());
}

} // namespace wincontrollers
