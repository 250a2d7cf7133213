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
{
    specList_.getSidesByEra(sidesByEra_);
    using t2d::utils::findOptionalControl;
    nationList_ = std::make_unique<t2d::utils::SelectableList>(
        root, "listNation", "panelNation", "selectedBackgroundNation");
    mainScrollView_ = findOptionalControl<engine::ui::ScrollView>(root, "mainScrollView");
    eraSelectedImage_ = findOptionalControl<engine::ui::ImageView>(root, "eraSelectedImage");
    maxPointsSelectedImage_ = findOptionalControl<engine::ui::ImageView>(root, "maxPointsSelectedImage");
    titleLabel_ = findOptionalControl<engine::ui::Text>(root, "titleLabel");
    pointsScrollView_ = findOptionalControl<engine::ui::ScrollView>(root, "pointsScrollView");
    eraScrollView_ = findOptionalControl<engine::ui::ScrollView>(root, "eraScrollView");
    maxPointsLabel_ = findOptionalControl<engine::ui::Text>(root, "maxPointsLabel");
    eraLabel_ = findOptionalControl<engine::ui::Text>(root, "eraLabel");
    if (!nationList_->isValid() || !mainScrollView_ || !eraSelectedImage_ || !maxPointsSelectedImage_ || !titleLabel_)
        logger_log(3, "ChooseAIArmyController: Missing UI elements");
    commands_.addCommand(
        "backFromChooseAIArmy", [this] { backFromChooseAIArmy(); }, {}, this);
    // Opened by the launcher for two computer sides nobody hands it choices: it starts
    // empty, and the armies play window fills it again with the player's army.
    setPlayerChoices({}, {});
}

ChooseAIArmyController::~ChooseAIArmyController()
{
    commands_.removeCommands(this);
}

std::vector<std::string> ChooseAIArmyController::listedEras()
{
    std::vector<std::string> eras;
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
    keptPoints_ = restrictions.maxPoints;

    if (maxPointsLabel_ && pointsScrollView_ && maxPointsLabel_->getParent() != pointsScrollView_->getInnerContainer()) {
        engine::RefPtr<engine::ui::Text> keep(maxPointsLabel_);
        const engine::Vec2 at = maxPointsLabel_->getPosition();
        maxPointsLabel_->removeFromParentAndCleanup(false);
        pointsScrollView_->addChild(maxPointsLabel_);
        maxPointsLabel_->setPosition(at);
    }
    int selected = 0;
    pointsValues_ = armySizeChoices(mod_, restrictions.maxPoints, selected);
    std::vector<std::string> texts;
    for (int value : pointsValues_)
        texts.push_back(std::to_string(value));
    pointsEntries_ = stackEntries(pointsScrollView_, maxPointsLabel_, pointsClones_, texts);
    for (size_t i = 0; i < pointsEntries_.size(); ++i)
        callOnTouchEnd(pointsEntries_[i], [this, i] { selectPoints(static_cast<int>(i)); });
    selectedPoints_ = selected;
    placeHighlight(maxPointsSelectedImage_,
        static_cast<size_t>(selected) < pointsEntries_.size() ? pointsEntries_[static_cast<size_t>(selected)] : nullptr);
    if (pointsScrollView_ && !pointsEntries_.empty()) {
        const float view = pointsScrollView_->getContentSize().height;
        const float inner = pointsScrollView_->getInnerContainerSize().height;
        if (inner > view) {
            const float h = inner / static_cast<float>(pointsEntries_.size());
            const float fromTop = h * (static_cast<float>(selectedPoints_) + 0.5f) - view / 2;
            pointsScrollView_->jumpToPercentVertical(std::clamp(fromTop / (inner - view), 0.0f, 1.0f) * 100);
        }
    }

    eras_ = listedEras();
    if (eras_.empty()) {
        logger_log(3, "No eras");
        return;
    }
    texts.clear();
    for (const std::string& era : eras_)
        texts.push_back(specList_.getEraTitle(era));
    if (eraLabel_ && eraScrollView_ && eraLabel_->getParent() != eraScrollView_->getInnerContainer()) {
        engine::RefPtr<engine::ui::Text> keep(eraLabel_);
        const engine::Vec2 at = eraLabel_->getPosition();
        eraLabel_->removeFromParentAndCleanup(false);
        eraScrollView_->addChild(eraLabel_);
        eraLabel_->setPosition(at);
    }
    eraEntries_ = stackEntries(eraScrollView_, eraLabel_, eraClones_, texts);
    for (size_t i = 0; i < eraEntries_.size(); ++i)
        callOnTouchEnd(eraEntries_[i], [this, i] {
            if (!secondForce_)
                selectEra(static_cast<int>(i));
        });
    selectedEra_ = 0;
    placeHighlight(eraSelectedImage_, eraEntries_.empty() ? nullptr : eraEntries_[0]);
    updateNationList();
    updateSpecsList();
}

void ChooseAIArmyController::selectPoints(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= pointsEntries_.size())
        return;
    selectedPoints_ = index;
    placeHighlight(maxPointsSelectedImage_, pointsEntries_[static_cast<size_t>(index)]);
}

void ChooseAIArmyController::selectEra(int index)
{
    if (secondForce_ || index < 0 || static_cast<size_t>(index) >= eras_.size())
        return;
    selectedEra_ = index;
    placeHighlight(eraSelectedImage_,
        static_cast<size_t>(index) < eraEntries_.size() ? eraEntries_[static_cast<size_t>(index)] : nullptr);
    updateNationList();
    updateSpecsList();
}

void ChooseAIArmyController::selectNation(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= nations_.size())
        return;
    if (nationList_)
        nationList_->setSelection(index);
    selectedSide_ = nations_[static_cast<size_t>(index)];
    updateSpecsList();
}

void ChooseAIArmyController::updateNationList()
{
    nations_.clear();
    nationList_->clear();
    if (selectedEra_ >= 0 && static_cast<size_t>(selectedEra_) < eras_.size()) {
        const auto found = sidesByEra_.find(eras_[static_cast<size_t>(selectedEra_)]);
        if (found != sidesByEra_.end())
            nations_ = found->second;
    }
    int keep = 0;
    for (size_t i = 0; i < nations_.size(); ++i) {
        if (nations_[i] == selectedSide_)
            keep = static_cast<int>(i);
        engine::ui::Widget* item = nationList_->getItem(static_cast<int>(i));
        if (!item)
            continue;
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(item, "textNation"))
            text->setString(nations_[i]->getDisplayName());
        callOnTouchEnd(item, [this, i] { selectNation(static_cast<int>(i)); });
    }
    if (nations_.empty()) {
        selectedSide_ = nullptr;
        nationList_->setSelection(-1);
        return;
    }
    selectedSide_ = nations_[static_cast<size_t>(keep)];
    nationList_->setSelection(keep);
}

void ChooseAIArmyController::updateSpecsList()
{
    if (!buttonsStarted_) {
        buttonsStarted_ = true;
        auto* first = t2d::utils::findOptionalControl<engine::ui::Button>(root_.get(), "selectArmyButton");
        if (!first) {
            logger_log(3, "No first select army button");
        } else if (!first->getTitleRenderer()) {
            logger_log(3, "First select army button missing its label");
        } else {
            specButtons_.emplace_back(first);
            callOnTouchEnd(first, [this] { pickSpec(0); });
        }
    }
    specs_.clear();
    std::vector<const staticmodel::SideSpec*> sides;
    specList_.getSides(sides);
    if (sides.empty()) {
        logger_log(3, "No sides");
        return;
    }
    if (eras_.empty()) {
        logger_log(3, "No eras");
        return;
    }
    if (selectedSide_ && selectedEra_ >= 0 && static_cast<size_t>(selectedEra_) < eras_.size())
        specList_.getSpecs(specs_, *selectedSide_, eras_[static_cast<size_t>(selectedEra_)]);
    if (specButtons_.empty() || !mainScrollView_)
        return;
    engine::ui::Button* first = specButtons_.front().get();
    const float c = first->getContentSize().height * first->getScaleY();
    const float d = mainScrollView_->getContentSize().height;
    const float inner = std::max(c * static_cast<float>(specs_.size()), d);
    mainScrollView_->setInnerContainerSize(engine::Size(mainScrollView_->getContentSize().width, inner));
    while (specButtons_.size() < specs_.size()) {
        engine::RefPtr<engine::ui::Widget> clone = first->clone();
        auto* button = dynamic_cast<engine::ui::Button*>(clone.get());
        if (!button)
            break;
        if (first->getParent())
            first->getParent()->addChild(button, first->getLocalZOrder());
        const int index = static_cast<int>(specButtons_.size());
        callOnTouchEnd(button, [this, index] { pickSpec(index); });
        specButtons_.emplace_back(button);
    }
    for (size_t i = 0; i < specButtons_.size(); ++i) {
        engine::ui::Button* button = specButtons_[i].get();
        button->setVisible(i < specs_.size());
        if (i >= specs_.size())
            continue;
        button->setPosition(
            engine::Vec2(first->getPosition().x, yForBoxBottom(*button, inner - c * static_cast<float>(i + 1))));
        button->setTitleText(specs_[i]->getTitle());
    }
    mainScrollView_->jumpToTop();
}

void ChooseAIArmyController::pickSpec(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= specs_.size())
        return;
    int points = keptPoints_;
    if (playerChoices_.empty() || points < 1) {
        if (selectedPoints_ < 0 || static_cast<size_t>(selectedPoints_) >= pointsValues_.size())
            return;
        points = pointsValues_[static_cast<size_t>(selectedPoints_)];
    }
    playerChoices_.push_back(armies::PlayerChoice { "", specs_[static_cast<size_t>(index)]->getCode(), points });
    if (playerChoices_.size() == 1) {
        if (titleLabel_) {
            savedTitle_ = titleLabel_->getString();
            titleLabel_->setString("Choose 2nd AI Force");
        }
        secondForce_ = true;
        keptPoints_ = points;
        return;
    }
    windows_.showWindow("choose-army-builder-scenario");
    if (auto* next
        = windows_.getWindowController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario"))
        next->setPlayerChoices(playerChoices_);
}

void ChooseAIArmyController::backFromChooseAIArmy()
{
    if (secondForce_) {
        playerChoices_.clear();
        secondForce_ = false;
        keptPoints_ = restrictions_.maxPoints;
        if (titleLabel_)
            titleLabel_->setString(savedTitle_);
        return;
    }
    if (!launcher_.isExternalLaunch())
        windows_.closeCurrentWindow();
    else
        commands_.run("exit();");
}

std::vector<engine::ui::Button*> ChooseAIArmyController::getSpecButtons() const
{
    std::vector<engine::ui::Button*> used;
    for (size_t i = 0; i < specs_.size() && i < specButtons_.size(); ++i)
        used.push_back(specButtons_[i].get());
    return used;
}

bool ChooseAIArmyController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    if (t2d::utils::scrollListByWheel(mainScrollView_, position, delta.y))
        return true;
    if (pointsEntries_.size() > 1 && t2d::utils::scrollListByWheel(pointsScrollView_, position, delta.y))
        return true;
    if (t2d::utils::scrollListByWheel(eraScrollView_, position, delta.y))
        return true;
    return nationList_ && nationList_->handleScroll(position, delta);
}

} // namespace wincontrollers
