/*
 * Lets the player choose the army of a computer side, or of both sides when no player choice was
 * handed in. The picker holds the points, era, nation and spec lists; touches on them come back
 * here, and a change of era or nation rebuilds the spec buttons. pickSpec appends to
 * playerChoices_: a first entry keeps the window open for the second force, a second one opens the
 * scenario window. secondForce_ marks the state between these two picks, which the back command
 * undoes before it leaves the window.
 */
#include "wincontrollers/ChooseAIArmyController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecList.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/LauncherHandler.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/NewArmyController.h"

#include <algorithm>

namespace wincontrollers
{

ChooseAIArmyController::ChooseAIArmyController(engine::ui::Widget* root, armies::ArmySpecList& specs,
    menuui::WindowManager& windows, const staticmodel::Mod& mod, scripting::CommandManager& commands,
    net::LauncherHandler& launcher)
    : root_(root)
    , specList_(specs)
    , windows_(windows)
    , mod_(mod)
    , commands_(commands)
    , launcher_(launcher)
    , picker_(specs)
{
    picker_.readSides("");
    picker_.findControls(root, nullptr);
    picker_.onNationTouch = [this](int index) { selectNation(index); };
    using t2d::utils::findOptionalControl;
    titleLabel_ = findOptionalControl<engine::ui::Text>(root, "titleLabel");
    // Missing controls are logged but do not stop the set-up.
    if (!picker_.nationList->isValid() || !picker_.mainScrollView || !picker_.eraSelectedImage
        || !picker_.maxPointsSelectedImage || !titleLabel_)
        logger_log(3, "ChooseAIArmyController: Missing UI elements");
    commands_.addCommand(
        "backFromChooseAIArmy", [this] { backFromChooseAIArmy(); }, {}, this);
    // Opened by the launcher for two computer sides nobody hands it choices: it starts
    // empty, and the armies play window fills it again with the player's army.
    setPlayerChoices({}, {});
}

ChooseAIArmyController::~ChooseAIArmyController()
{
    // The command's lambda captures this, so it must be gone before the object is.
    commands_.removeCommands(this);
}

std::vector<std::string> ChooseAIArmyController::listedEras()
{
    std::vector<std::string> eras;
    // A restricted era is offered alone; otherwise the eras come from the spec list.
    if (!restrictions_.era.empty())
        eras.push_back(restrictions_.era);
    else
        specList_.getEras(eras);
    return eras;
}

void ChooseAIArmyController::setPlayerChoices(
    const std::vector<armies::PlayerChoice>& choices, const armies::ForceBuilderRestrictions& restrictions)
{
    playerChoices_ = choices;
    restrictions_ = restrictions;
    // A value below 1 sets no points here, and pickSpec then takes the size selected in the
    // picker.
    keptPoints_ = restrictions.maxPoints;

    picker_.fillPoints(mod_, restrictions.maxPoints, [this](int index) { selectPoints(index); });
    std::vector<std::string> eras = listedEras();
    if (eras.empty()) {
        logger_log(3, "No eras");
        return;
    }
    // Points and eras have to be filled before updateSpecsList, which gives up when the picker has
    // no eras.
    picker_.fillEras(std::move(eras), [this](int index) {
        if (!secondForce_)
            selectEra(index);
    });
    updateSpecsList();
}

void ChooseAIArmyController::selectPoints(int index) { picker_.selectPoints(index); }

void ChooseAIArmyController::selectEra(int index)
{
    // The second computer army keeps the first one's era.
    if (!secondForce_ && picker_.selectEra(index))
        updateSpecsList();
}

void ChooseAIArmyController::selectNation(int index)
{
    if (picker_.selectNation(index))
        updateSpecsList();
}

void ChooseAIArmyController::updateNationList() { picker_.updateNationList(); }

void ChooseAIArmyController::updateSpecsList()
{
    // Runs once: the layout's own button becomes the first in the pool and gets its touch handler
    // here. The flag is set before the checks, so a missing button is logged a single time rather
    // than at each update.
    if (!buttonsStarted_) {
        buttonsStarted_ = true;
        auto* first = t2d::utils::findOptionalControl<engine::ui::Button>(root_.get(), "selectArmyButton");
        if (!first) {
            logger_log(3, "No first select army button");
        } else if (!first->getTitleRenderer()) {
            logger_log(3, "First select army button missing its label");
        } else {
            picker_.specButtonPool().emplace_back(first);
            callOnTouchEnd(first, [this] { pickSpec(0); });
        }
    }
    // Emptied before the early returns, so that a button left from an earlier list finds no spec
    // and pickSpec ignores its index.
    picker_.specs.clear();
    std::vector<const staticmodel::SideSpec*> sides;
    specList_.getSides(sides);
    if (sides.empty()) {
        logger_log(3, "No sides");
        return;
    }
    if (picker_.eras.empty()) {
        logger_log(3, "No eras");
        return;
    }
    picker_.readSpecs();
    picker_.layoutSpecButtons([this](int index) { pickSpec(index); });
}

// With no choices handed in, the first pick takes the selected size, say 1000 points, and waits;
// the second pick reuses those 1000 and opens the scenario window. With the player's army already
// in the list, a single pick makes two choices and goes straight on.
void ChooseAIArmyController::pickSpec(int index)
{
    const auto& specs = picker_.specs;
    if (index < 0 || static_cast<size_t>(index) >= specs.size())
        return;
    int points = keptPoints_;
    // An empty list means this is the first force, whose size comes from the picker even if a
    // points limit was given.
    if (playerChoices_.empty() || points < 1) {
        const int size = picker_.selectedPoints;
        // Without a valid size selected the pick does nothing, and the choices stay as they were.
        if (size < 0 || static_cast<size_t>(size) >= picker_.pointsValues.size())
            return;
        points = picker_.pointsValues[static_cast<size_t>(size)];
    }
    playerChoices_.push_back(armies::PlayerChoice { "", specs[static_cast<size_t>(index)]->getCode(), points });
    // One entry after the push means the list was empty, so this was the first of two computer
    // armies.
    if (playerChoices_.size() == 1) {
        if (titleLabel_) {
            // Kept so that going back can restore the title.
            savedTitle_ = titleLabel_->getString();
            titleLabel_->setString("Choose 2nd AI Force");
        }
        // From now on selectEra ignores touches, while nation and spec can still be changed.
        secondForce_ = true;
        keptPoints_ = points;
        return;
    }
    windows_.showWindow("choose-army-builder-scenario");
    // Looked up after showWindow, so that the choices go to the controller of the window just
    // opened.
    if (auto* next
        = windows_.getWindowController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario"))
        next->setPlayerChoices(playerChoices_);
}

void ChooseAIArmyController::backFromChooseAIArmy()
{
    // Going back takes two steps: the first drops the first force and returns to its choice.
    // Clearing the whole list loses no army of the player, because secondForce_ is set only when
    // the list started empty.
    if (secondForce_) {
        playerChoices_.clear();
        secondForce_ = false;
        keptPoints_ = restrictions_.maxPoints;
        if (titleLabel_)
            titleLabel_->setString(savedTitle_);
        return;
    }
    // After an external launch, leaving this window ends the program instead of closing the
    // window.
    if (!launcher_.isExternalLaunch())
        windows_.closeCurrentWindow();
    else
        commands_.run("exit();");
}

bool ChooseAIArmyController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return picker_.scroll(position, delta);
}

} // namespace wincontrollers
