/*
 * Fills the window's rows with the chosen armies and passes those armies on to the next window.
 * The constructor finds the controls and registers three commands and a log-in listener under its
 * own pointer; onClose takes them back by that same key. setPlayerChoices stores the list, picks
 * the visible button by its length and writes one row per army. The three actions show the next
 * window first, then fetch its controller and give it the stored list or just the first name. With
 * a control missing, nothing is registered and no choices are stored.
 */
#include "wincontrollers/ArmiesPlayController.h"
#include "net/PlayerContent.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "armies/ForceBuilderRestrictions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/LauncherHandler.h"
#include "net/NetSession.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ChooseAIArmyController.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"

namespace wincontrollers
{

namespace
{
constexpr const char* kArmiesPlayOwner = "ArmiesPlay";
}

ArmiesPlayController::ArmiesPlayController(
    engine::ui::Widget* root, const Collaborators& with, const net::Client& client)
    : root_(root)
    , with_(with)
{
    using t2d::utils::findControl;
    flagImage_ = findControl<engine::ui::ImageView>(root, "imgArmyNation", kArmiesPlayOwner);
    eraText_ = findControl<engine::ui::Text>(root, "armyEraText", kArmiesPlayOwner);
    pointsText_ = findControl<engine::ui::Text>(root, "armyPointsText", kArmiesPlayOwner);
    nameText_ = findControl<engine::ui::Text>(root, "armyNameText", kArmiesPlayOwner);
    issueChallengeButton_ = findControl<engine::ui::Button>(root, "issueChallengeButton", kArmiesPlayOwner);
    playAIButton_ = findControl<engine::ui::Button>(root, "playAIButton", kArmiesPlayOwner);
    playHotSeatButton_ = findControl<engine::ui::Button>(root, "playHotSeatButton", kArmiesPlayOwner);
    // All seven or nothing: later code uses these pointers without testing them, so complete_
    // stands in for the null checks, and the early return keeps commands from being registered on
    // a partial layout.
    complete_ = flagImage_ && eraText_ && pointsText_ && nameText_ && issueChallengeButton_ && playAIButton_
        && playHotSeatButton_;
    if (!complete_)
        return;
    with_.commands.addCommand(
        "playAI", [this] { playAI(); }, {}, this);
    with_.commands.addCommand(
        "playHotSeat", [this] { playHotSeat(); }, {}, this);
    with_.commands.addCommand(
        "issueChallenge", [this] { issueChallenge(); }, {}, this);
    const bool external = with_.launcher.isExternalLaunch();
    issueChallengeButton_->setVisible(client.isLoggedIn() && !external);
    engine::ui::Button* button = issueChallengeButton_;
    net::LauncherHandler& launcher = with_.launcher;
    // Runs on log-ins while the window is open: success shows the button, failure hides it, and
    // the launch state is asked afresh each time. It captures the button itself, so it must be
    // removed before that widget goes.
    with_.netSession.addAuthenticationListener(
        [button, &launcher](bool success, const std::string&, int32_t) {
            button->setVisible(success && !launcher.isExternalLaunch());
        },
        this);
}

ArmiesPlayController::~ArmiesPlayController() = default;

// Has to run before the controller is destroyed: the commands capture this, and the defaulted
// destructor unregisters nothing.
void ArmiesPlayController::onClose()
{
    with_.commands.removeCommands(this);
    with_.netSession.removeAuthenticationListeners(this);
}

void ArmiesPlayController::setPlayerChoices(const std::vector<armies::PlayerChoice>& choices)
{
    if (!complete_)
        return;
    playerChoices_ = choices;
    // Exactly one army offers the computer game; any other count, zero included, offers hot seat.
    playAIButton_->setVisible(choices.size() == 1);
    playHotSeatButton_->setVisible(choices.size() != 1);
    for (size_t j = 0; j < choices.size(); ++j) {
        if (j > 0) {
            // Each later row is cloned from the one before it and moved down by the name's height:
            // with a name at y 200 and a height of 30, the next two rows lie at 170 and 140.
            const float down = nameText_->getContentSize().height;
            engine::ui::Widget* previous[4] = { flagImage_, eraText_, pointsText_, nameText_ };
            engine::ui::Widget* next[4] = {};
            for (int k = 0; k < 4; ++k) {
                engine::RefPtr<engine::ui::Widget> clone = previous[k]->clone();
                clone->setPosition(previous[k]->getPosition() - engine::Vec2(0, down));
                if (previous[k]->getParent())
                    previous[k]->getParent()->addChild(clone.get(), previous[k]->getLocalZOrder());
                next[k] = clone.get();
            }
            // The members move on to the new row, so the writes below fill it and the next pass
            // clones from it. A failed cast ends the filling before a null is used.
            flagImage_ = dynamic_cast<engine::ui::ImageView*>(next[0]);
            eraText_ = dynamic_cast<engine::ui::Text*>(next[1]);
            pointsText_ = dynamic_cast<engine::ui::Text*>(next[2]);
            nameText_ = dynamic_cast<engine::ui::Text*>(next[3]);
            if (!flagImage_ || !eraText_ || !pointsText_ || !nameText_)
                return;
        }
        const std::string& name = choices[j].choiceName;
        int32_t points = 0;
        int32_t maxPointsSize = 0;
        const armies::ArmySpec* spec
            = armies::ArmySpecChoice::readSummary(name, points, maxPointsSize, with_.specs, with_.playerContent);
        // Without a spec or its side only the name is written. Otherwise 287 points in an army of
        // size 300 read "287/300".
        if (spec && spec->getSide()) {
            showSideFlag(flagImage_, *spec->getSide(), with_.mod, with_.spriteFrames);
            eraText_->setString(with_.specs.getEraTitle(spec->getEra()));
            pointsText_->setString(std::to_string(points) + "/" + std::to_string(maxPointsSize));
        }
        nameText_->setString(name);
    }
}

void ArmiesPlayController::playAI()
{
    // The controller is looked up only once its window is shown, so the window opens even when one
    // of the returns below leaves it without choices.
    with_.windows.showWindow("choose-ai-army");
    auto* chooser = with_.windows.getWindowController<ChooseAIArmyController>("choose-ai-army");
    if (!chooser || playerChoices_.empty())
        return;
    auto army = armies::ArmySpecChoice::load(playerChoices_.front().choiceName, with_.specs, with_.playerContent);
    if (!army)
        return;
    // Taken from the first player's army: its era, and its size limit rather than the points
    // spent, so 287 points in a 300 army give maxPoints 300.
    armies::ForceBuilderRestrictions restrictions;
    restrictions.era = army->getSpec().getEra();
    restrictions.maxPoints = army->getMaxPointsSize();
    chooser->setPlayerChoices(playerChoices_, restrictions);
}

// Hands over the whole list, so both players' armies reach the scenario window.
void ArmiesPlayController::playHotSeat()
{
    with_.windows.showWindow("choose-army-builder-scenario");
    auto* next = with_.windows.getWindowController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    if (next && !playerChoices_.empty())
        next->setPlayerChoices(playerChoices_);
}

// Opens the same scenario window as hot seat but passes only the first army's name, through
// setSingleArmy.
void ArmiesPlayController::issueChallenge()
{
    with_.windows.showWindow("choose-army-builder-scenario");
    auto* next = with_.windows.getWindowController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    if (next && !playerChoices_.empty())
        next->setSingleArmy(playerChoices_.front().choiceName);
}

} // namespace wincontrollers
