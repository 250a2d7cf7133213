#include "wincontrollers/NewArmyController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecList.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/EditArmyController.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{

constexpr const char* kNewArmyOwner = "NewArmy";

void setEntryText(engine::ui::Widget* entry, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(entry))
        label->setString(text);
    else if (auto* button = dynamic_cast<engine::ui::Button*>(entry))
        button->setTitleText(text);
}

} // namespace

void callOnTouchEnd(engine::ui::Widget* widget, std::function<void()> handler)
{
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([handler = std::move(handler)](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED)
            handler();
    });
}

float yForBoxBottom(const engine::Node& node, float bottom)
{
    return bottom + node.getAnchorPoint().y * node.getContentSize().height * node.getScaleY();
}

std::vector<int> armySizeChoices(const staticmodel::Mod& mod, int maxPoints, int& selected)
{
    selected = 0;
    if (maxPoints >= 1)
        return { maxPoints };
    std::vector<int> values;
    // The mod keeps the step at 1 or more and the largest size at least the smallest.
    const int step = std::max(1, mod.getArmySizeIncrement());
    for (int64_t points = mod.getMinArmySize(); points <= mod.getMaxArmySize(); points += step)
        values.push_back(static_cast<int>(points));
    const auto found = std::find(values.begin(), values.end(), mod.getDefaultArmySize());
    if (found != values.end())
        selected = static_cast<int>(found - values.begin());
    return values;
}

std::vector<engine::ui::Widget*> stackEntries(engine::ui::ScrollView* view, engine::ui::Widget* entryTemplate,
    std::vector<engine::RefPtr<engine::ui::Widget>>& clones, const std::vector<std::string>& texts)
{
    std::vector<engine::ui::Widget*> entries;
    if (!view || !entryTemplate)
        return entries;
    const float h = entryTemplate->getContentSize().height * entryTemplate->getScaleY();
    const size_t count = texts.size();
    while (clones.size() + 1 < count) {
        engine::RefPtr<engine::ui::Widget> clone = entryTemplate->clone();
        view->addChild(clone.get());
        clones.push_back(clone);
    }
    const float viewHeight = view->getContentSize().height;
    const float inner = std::max(h * static_cast<float>(count), viewHeight);
    view->setInnerContainerSize(engine::Size(view->getContentSize().width, inner));
    for (size_t i = 0; i < count; ++i) {
        engine::ui::Widget* entry = i == 0 ? entryTemplate : clones[i - 1].get();
        entry->setVisible(true);
        entry->setPosition(engine::Vec2(entryTemplate->getPosition().x,
            yForBoxBottom(*entry, inner - h * static_cast<float>(i + 1))));
        setEntryText(entry, texts[i]);
        entries.push_back(entry);
    }
    entryTemplate->setVisible(count != 0);
    for (size_t i = count == 0 ? 0 : count - 1; i < clones.size(); ++i)
        clones[i]->setVisible(false);
    view->jumpToTop();
    return entries;
}

void placeHighlight(engine::ui::Widget* highlight, engine::ui::Widget* entry)
{
    if (!highlight)
        return;
    if (!entry || !entry->getParent()) {
        highlight->setVisible(false);
        return;
    }
    engine::RefPtr<engine::ui::Widget> keep(highlight);
    if (highlight->getParent() != entry->getParent()) {
        highlight->removeFromParentAndCleanup(false);
        entry->getParent()->addChild(highlight, entry->getLocalZOrder() - 1);
    }
    const engine::Size size = entry->getContentSize();
    const float bottom = entry->getPosition().y - entry->getAnchorPoint().y * size.height * entry->getScaleY();
    const float entryMiddle = bottom + size.height * entry->getScaleY() / 2;
    const float highlightHeight = highlight->getContentSize().height * highlight->getScaleY();
    highlight->setPosition(engine::Vec2(highlight->getPosition().x,
        yForBoxBottom(*highlight, entryMiddle - highlightHeight / 2)));
    highlight->setVisible(true);
}

NewArmyController::NewArmyController(engine::ui::Widget* root, scripting::CommandManager&,
    armies::ArmySpecList& specs, menuui::WindowManager& windows, const staticmodel::Mod& mod,
    SessionRestrictions sessionRestrictions)
    : root_(root)
    , specList_(specs)
    , windows_(windows)
    , mod_(mod)
    , sessionRestrictions_(std::move(sessionRestrictions))
{
}

NewArmyController::~NewArmyController() = default;

void NewArmyController::setup(const armies::ForceBuilderRestrictions& restrictions)
{
    if (nationList_) {
        logger_log(3, "NewArmyController already set up");
        return;
    }
    restrictions_ = restrictions;
    if (restrictions_.nation.empty() && restrictions_.era.empty() && restrictions_.maxPoints == 0
        && sessionRestrictions_)
        restrictions_ = sessionRestrictions_();

    engine::Node* root = root_.get();
    using t2d::utils::findControl;
    nationList_ = std::make_unique<t2d::utils::SelectableList>(
        root, "listNation", "panelNation", "selectedBackgroundNation");
    eraSelectedImage_ = findControl<engine::ui::ImageView>(root, "eraSelectedImage", kNewArmyOwner);
    maxPointsSelectedImage_ = findControl<engine::ui::ImageView>(root, "maxPointsSelectedImage", kNewArmyOwner);
    mainScrollView_ = findControl<engine::ui::ScrollView>(root, "mainScrollView", kNewArmyOwner);
    pointsScrollView_ = findControl<engine::ui::ScrollView>(root, "pointsScrollView", kNewArmyOwner);
    eraScrollView_ = findControl<engine::ui::ScrollView>(root, "eraScrollView", kNewArmyOwner);
    selectArmyButton_ = findControl<engine::ui::Button>(root, "selectArmyButton", kNewArmyOwner);
    maxPointsLabel_ = findControl<engine::ui::Text>(root, "maxPointsLabel", kNewArmyOwner);
    eraLabel_ = findControl<engine::ui::Text>(root, "eraLabel", kNewArmyOwner);
    if (selectArmyButton_)
        specButtons_.emplace_back(selectArmyButton_);

    specList_.getSidesByEra(sidesByEra_);
    if (!restrictions_.nation.empty())
        for (auto& [era, sides] : sidesByEra_)
            std::erase_if(sides, [this](const staticmodel::SideSpec* side) {
                return side->getCode() != restrictions_.nation;
            });

    int selected = 0;
    pointsValues_ = armySizeChoices(mod_, restrictions_.maxPoints, selected);
    std::vector<std::string> texts;
    for (int value : pointsValues_)
        texts.push_back(std::to_string(value));
    pointsEntries_ = stackEntries(pointsScrollView_, maxPointsLabel_, pointsClones_, texts);
    for (size_t i = 0; i < pointsEntries_.size(); ++i)
        callOnTouchEnd(pointsEntries_[i], [this, i] { selectPoints(static_cast<int>(i)); });
    selectPoints(selected);
    if (pointsScrollView_ && !pointsEntries_.empty()) {
        const float view = pointsScrollView_->getContentSize().height;
        const float inner = pointsScrollView_->getInnerContainerSize().height;
        if (inner > view) {
            // The selected size in the middle of the view, as far as the content allows.
            const float h = inner / static_cast<float>(pointsEntries_.size());
            const float fromTop = h * (static_cast<float>(selectedPoints_) + 0.5f) - view / 2;
            pointsScrollView_->jumpToPercentVertical(std::clamp(fromTop / (inner - view), 0.0f, 1.0f) * 100);
        }
    }

    if (!restrictions_.era.empty())
        eras_ = { restrictions_.era };
    else
        specList_.getEras(eras_);
    if (eras_.empty()) {
        logger_log(3, "No eras");
    } else {
        texts.clear();
        for (const std::string& era : eras_)
            texts.push_back(specList_.getEraTitle(era));
        eraEntries_ = stackEntries(eraScrollView_, eraLabel_, eraClones_, texts);
        for (size_t i = 0; i < eraEntries_.size(); ++i)
            callOnTouchEnd(eraEntries_[i], [this, i] { selectEra(static_cast<int>(i)); });
    }
    selectedEra_ = 0;
    placeHighlight(eraSelectedImage_, eraEntries_.empty() ? nullptr : eraEntries_[0]);
    updateNationList();
    updateSpecsList();
}

void NewArmyController::selectPoints(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= pointsValues_.size())
        return;
    selectedPoints_ = index;
    placeHighlight(maxPointsSelectedImage_,
        static_cast<size_t>(index) < pointsEntries_.size() ? pointsEntries_[static_cast<size_t>(index)] : nullptr);
}

void NewArmyController::selectEra(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= eras_.size())
        return;
    selectedEra_ = index;
    placeHighlight(eraSelectedImage_,
        static_cast<size_t>(index) < eraEntries_.size() ? eraEntries_[static_cast<size_t>(index)] : nullptr);
    updateNationList();
    updateSpecsList();
}

void NewArmyController::selectNation(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= nations_.size())
        return;
    if (nationList_)
        nationList_->setSelection(index);
    selectedNation_ = nations_[static_cast<size_t>(index)];
    updateSpecsList();
}

void NewArmyController::updateNationList()
{
    nations_.clear();
    if (nationList_)
        nationList_->clear();
    if (selectedEra_ >= 0 && static_cast<size_t>(selectedEra_) < eras_.size()) {
        const auto found = sidesByEra_.find(eras_[static_cast<size_t>(selectedEra_)]);
        if (found != sidesByEra_.end())
            nations_ = found->second;
    }
    int keep = 0;
    for (size_t i = 0; i < nations_.size(); ++i) {
        if (nations_[i] == selectedNation_)
            keep = static_cast<int>(i);
        engine::ui::Widget* item = nationList_ ? nationList_->getItem(static_cast<int>(i)) : nullptr;
        if (!item)
            continue;
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(item, "textNation"))
            text->setString(nations_[i]->getDisplayName());
        callOnTouchEnd(item, [this, i] { selectNation(static_cast<int>(i)); });
    }
    if (nations_.empty()) {
        selectedNation_ = nullptr;
        if (nationList_)
            nationList_->setSelection(-1);
        return;
    }
    selectedNation_ = nations_[static_cast<size_t>(keep)];
    if (nationList_)
        nationList_->setSelection(keep);
}

void NewArmyController::updateSpecsList()
{
    specs_.clear();
    if (selectedNation_ && selectedEra_ >= 0 && static_cast<size_t>(selectedEra_) < eras_.size())
        specList_.getSpecs(specs_, *selectedNation_, eras_[static_cast<size_t>(selectedEra_)]);
    if (specButtons_.empty() || !mainScrollView_)
        return;
    engine::ui::Button* first = specButtons_.front().get();
    const float c = first->getContentSize().height * first->getScaleY();
    const float view = mainScrollView_->getContentSize().height;
    const float inner = std::max(c * static_cast<float>(specs_.size()), view);
    mainScrollView_->setInnerContainerSize(engine::Size(mainScrollView_->getContentSize().width, inner));
    while (specButtons_.size() < specs_.size()) {
        engine::RefPtr<engine::ui::Widget> clone = first->clone();
        auto* button = dynamic_cast<engine::ui::Button*>(clone.get());
        if (!button)
            break;
        mainScrollView_->addChild(button);
        const int index = static_cast<int>(specButtons_.size());
        callOnTouchEnd(button, [this, index] { pickSpec(index); });
        specButtons_.emplace_back(button);
    }
    if (!firstButtonWired_) {
        callOnTouchEnd(first, [this] { pickSpec(0); });
        firstButtonWired_ = true;
    }
    for (size_t i = 0; i < specButtons_.size(); ++i) {
        engine::ui::Button* button = specButtons_[i].get();
        const bool used = i < specs_.size();
        button->setVisible(used);
        if (!used)
            continue;
        button->setPosition(
            engine::Vec2(first->getPosition().x, yForBoxBottom(*button, inner - c * static_cast<float>(i + 1))));
        button->setTitleText(specs_[i]->getTitle());
    }
    mainScrollView_->jumpToTop();
}

void NewArmyController::pickSpec(int index)
{
    windows_.showWindow("edit-army");
    auto* edit = windows_.getWindowController<EditArmyController>("edit-army");
    if (!edit || index < 0 || static_cast<size_t>(index) >= specs_.size() || selectedPoints_ < 0
        || static_cast<size_t>(selectedPoints_) >= pointsValues_.size())
        return;
    edit->newArmy(*specs_[static_cast<size_t>(index)], pointsValues_[static_cast<size_t>(selectedPoints_)]);
}

std::vector<engine::ui::Button*> NewArmyController::getSpecButtons() const
{
    std::vector<engine::ui::Button*> used;
    for (size_t i = 0; i < specs_.size() && i < specButtons_.size(); ++i)
        used.push_back(specButtons_[i].get());
    return used;
}

bool NewArmyController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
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
