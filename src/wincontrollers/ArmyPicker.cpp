/*
 * Keeps the choice of army size, era and nation in step with the lists that show it, and collects
 * the army specs for the chosen era and nation. readSides must come before fillEras, since
 * choosing an era looks up its nations in sidesByEra. A change of era rebuilds the nations and
 * settles selectedNation; the specs follow only when the caller runs readSpecs and then
 * layoutSpecButtons. A touch on an entry merely reports its index to a handler, which has to call
 * the matching select method.
 */
#include "wincontrollers/ArmyPicker.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecList.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/NewArmyController.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{

// A null owner switches to the optional lookup; otherwise the owner's name goes along with the
// request.
template <typename T> T* find(engine::Node* root, const char* name, const char* owner)
{
    return owner ? t2d::utils::findControl<T>(root, name, owner) : t2d::utils::findOptionalControl<T>(root, name);
}

// Clones of an entry go into the scroll view's content: so must the entry.
void moveIntoList(engine::ui::Widget* label, engine::ui::ScrollView* view)
{
    // A label already in the content stays put, so filling the list again doesn't move it twice.
    if (!label || !view || label->getParent() == view->getInnerContainer())
        return;
    // Holds a reference while the label has no parent; without it, removal could destroy the label
    // before it is added again.
    engine::RefPtr<engine::ui::Widget> keep(label);
    const engine::Vec2 at = label->getPosition();
    label->removeFromParentAndCleanup(false);
    view->addChild(label);
    label->setPosition(at);
}

// Also covers the empty list: index 0 is then invalid, which is how a selectedEra of 0 with no
// eras leads to no nations and no specs.
template <typename T> bool validIndex(int index, const std::vector<T>& values)
{
    return index >= 0 && static_cast<size_t>(index) < values.size();
}

} // namespace

ArmyPicker::ArmyPicker(armies::ArmySpecList& specs)
    : specList_(specs)
{
}

ArmyPicker::~ArmyPicker() = default;

void ArmyPicker::findControls(engine::Node* root, const char* owner)
{
    nationList = std::make_unique<t2d::utils::SelectableList>(
        root, "listNation", "panelNation", "selectedBackgroundNation");
    eraSelectedImage = find<engine::ui::ImageView>(root, "eraSelectedImage", owner);
    maxPointsSelectedImage = find<engine::ui::ImageView>(root, "maxPointsSelectedImage", owner);
    mainScrollView = find<engine::ui::ScrollView>(root, "mainScrollView", owner);
    pointsScrollView = find<engine::ui::ScrollView>(root, "pointsScrollView", owner);
    eraScrollView = find<engine::ui::ScrollView>(root, "eraScrollView", owner);
    maxPointsLabel = find<engine::ui::Text>(root, "maxPointsLabel", owner);
    eraLabel = find<engine::ui::Text>(root, "eraLabel", owner);
}

// An empty nation code keeps all sides. With a code, the other sides are dropped but their eras
// stay as keys, so an era may end up with an empty list. The nation list itself changes only at
// the next updateNationList.
void ArmyPicker::readSides(const std::string& nation)
{
    sidesByEra.clear();
    specList_.getSidesByEra(sidesByEra);
    if (!nation.empty())
        for (auto& [era, sides] : sidesByEra)
            std::erase_if(sides, [&nation](const staticmodel::SideSpec* side) { return side->getCode() != nation; });
}

void ArmyPicker::fillPoints(const staticmodel::Mod& mod, int maxPoints, const Handler& onTouch)
{
    moveIntoList(maxPointsLabel, pointsScrollView);
    int selected = 0;
    pointsValues = armySizeChoices(mod, maxPoints, selected);
    std::vector<std::string> texts;
    for (int value : pointsValues)
        texts.push_back(std::to_string(value));
    pointsEntries = stackEntries(pointsScrollView, maxPointsLabel, pointsClones_, texts);
    // Entries and pointsValues share their indexes, so the index is enough to find the value. The
    // handler is copied into each callback because the callbacks outlive this call.
    for (size_t i = 0; i < pointsEntries.size(); ++i)
        callOnTouchEnd(pointsEntries[i], [onTouch, i] { onTouch(static_cast<int>(i)); });
    // Sets selectedPoints, which the scroll position below is worked out from.
    selectPoints(selected);
    if (!pointsScrollView || pointsEntries.empty())
        return;
    const float view = pointsScrollView->getContentSize().height;
    const float inner = pointsScrollView->getInnerContainerSize().height;
    // Content that fits needs no scrolling, and the test also keeps the divisor below above zero.
    if (inner > view) {
        // The selected size in the middle of the view, as far as the content allows.
        const float h = inner / static_cast<float>(pointsEntries.size());
        // With 10 entries in 400 of content and a view of 200, h is 40; entry 6 gives 40 * 6.5 -
        // 100 = 160, and 160 / 200 jumps to 80 percent. Entry 0 gives -80, which is clamped to the
        // top.
        const float fromTop = h * (static_cast<float>(selectedPoints) + 0.5f) - view / 2;
        pointsScrollView->jumpToPercentVertical(std::clamp(fromTop / (inner - view), 0.0f, 1.0f) * 100);
    }
}

void ArmyPicker::fillEras(std::vector<std::string> listed, const Handler& onTouch)
{
    eras = std::move(listed);
    // Cleared ahead of the test, so an empty era list doesn't keep entries from an earlier fill.
    eraEntries.clear();
    if (!eras.empty()) {
        moveIntoList(eraLabel, eraScrollView);
        std::vector<std::string> texts;
        for (const std::string& era : eras)
            texts.push_back(specList_.getEraTitle(era));
        eraEntries = stackEntries(eraScrollView, eraLabel, eraClones_, texts);
        for (size_t i = 0; i < eraEntries.size(); ++i)
            callOnTouchEnd(eraEntries[i], [onTouch, i] { onTouch(static_cast<int>(i)); });
    }
    // Done here rather than through selectEra(0), which refuses an empty list and would leave the
    // former nations standing.
    selectedEra = 0;
    placeHighlight(eraSelectedImage, eraEntries.empty() ? nullptr : eraEntries[0]);
    updateNationList();
}

// An index outside pointsValues returns false and changes nothing. A valid value without an entry
// is still selected, with no entry to highlight.
bool ArmyPicker::selectPoints(int index)
{
    if (!validIndex(index, pointsValues))
        return false;
    selectedPoints = index;
    placeHighlight(maxPointsSelectedImage,
        validIndex(index, pointsEntries) ? pointsEntries[static_cast<size_t>(index)] : nullptr);
    return true;
}

// Rebuilding the nations may replace selectedNation, so specs read earlier no longer match until
// readSpecs runs again.
bool ArmyPicker::selectEra(int index)
{
    if (!validIndex(index, eras))
        return false;
    selectedEra = index;
    placeHighlight(eraSelectedImage, validIndex(index, eraEntries) ? eraEntries[static_cast<size_t>(index)] : nullptr);
    updateNationList();
    return true;
}

// Leaves specs as they are; the caller reads them again for the new nation.
bool ArmyPicker::selectNation(int index)
{
    if (!validIndex(index, nations))
        return false;
    if (nationList)
        nationList->setSelection(index);
    selectedNation = nations[static_cast<size_t>(index)];
    return true;
}

void ArmyPicker::updateNationList()
{
    nations.clear();
    if (nationList)
        nationList->clear();
    if (validIndex(selectedEra, eras)) {
        const auto found = sidesByEra.find(eras[static_cast<size_t>(selectedEra)]);
        if (found != sidesByEra.end())
            nations = found->second;
    }
    // The earlier nation stays selected if the new era has it, compared by pointer; otherwise the
    // first is taken. With C selected, an era listing B and C gives keep 1, one listing A and B
    // gives 0.
    int keep = 0;
    for (size_t i = 0; i < nations.size(); ++i) {
        if (nations[i] == selectedNation)
            keep = static_cast<int>(i);
        engine::ui::Widget* item = nationList ? nationList->getItem(static_cast<int>(i)) : nullptr;
        if (!item)
            continue;
        if (auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(item, "textNation"))
            text->setString(nations[i]->getDisplayName());
        // onNationTouch is looked up at the touch, not copied now, so it can be set or replaced
        // later. The captured this means the picker must outlive these callbacks.
        callOnTouchEnd(item, [this, i] {
            if (onNationTouch)
                onNationTouch(static_cast<int>(i));
        });
    }
    // A null selectedNation makes readSpecs return an empty list.
    if (nations.empty()) {
        selectedNation = nullptr;
        if (nationList)
            nationList->setSelection(-1);
        return;
    }
    selectedNation = nations[static_cast<size_t>(keep)];
    if (nationList)
        nationList->setSelection(keep);
}

// Takes the nation and era only; the chosen size plays no part. Clearing first means a missing
// nation or era leaves no specs.
void ArmyPicker::readSpecs()
{
    specs.clear();
    if (selectedNation && validIndex(selectedEra, eras))
        specList_.getSpecs(specs, *selectedNation, eras[static_cast<size_t>(selectedEra)]);
}

// Needs a first button in specButtons to serve as the pattern for clones. Buttons are added but
// not removed: spare ones are hidden and used again when the list grows. onPick is bound only to
// clones made in this call; buttons already there keep their handlers.
void ArmyPicker::layoutSpecButtons(const Handler& onPick)
{
    if (specButtons.empty() || !mainScrollView)
        return;
    engine::ui::Button* first = specButtons.front().get();
    const float c = first->getContentSize().height * first->getScaleY();
    const float view = mainScrollView->getContentSize().height;
    // At least the view's height, so a short list hangs from the top: 3 buttons of 50 in a view of
    // 400 get bottoms at 350, 300 and 250, while 10 make the content 500 high and end at 0.
    const float inner = std::max(c * static_cast<float>(specs.size()), view);
    mainScrollView->setInnerContainerSize(engine::Size(mainScrollView->getContentSize().width, inner));
    while (specButtons.size() < specs.size()) {
        engine::RefPtr<engine::ui::Widget> clone = first->clone();
        auto* button = dynamic_cast<engine::ui::Button*>(clone.get());
        if (!button)
            break;
        if (first->getParent())
            first->getParent()->addChild(button, first->getLocalZOrder());
        else
            mainScrollView->addChild(button);
        // Taken before the button is stored, so it equals the button's place in specButtons and
        // thus its spec's index.
        const int index = static_cast<int>(specButtons.size());
        callOnTouchEnd(button, [onPick, index] { onPick(index); });
        specButtons.emplace_back(button);
    }
    for (size_t i = 0; i < specButtons.size(); ++i) {
        engine::ui::Button* button = specButtons[i].get();
        const bool used = i < specs.size();
        button->setVisible(used);
        if (!used)
            continue;
        button->setPosition(
            engine::Vec2(first->getPosition().x, yForBoxBottom(*button, inner - c * static_cast<float>(i + 1))));
        button->setTitleText(specs[i]->getTitle());
    }
    mainScrollView->jumpToTop();
}

// The first list to take the wheel ends the search, and a points list with a single entry is
// passed over.
bool ArmyPicker::scroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    if (t2d::utils::scrollListByWheel(mainScrollView, position, delta.y))
        return true;
    if (pointsEntries.size() > 1 && t2d::utils::scrollListByWheel(pointsScrollView, position, delta.y))
        return true;
    if (t2d::utils::scrollListByWheel(eraScrollView, position, delta.y))
        return true;
    return nationList && nationList->handleScroll(position, delta);
}

std::vector<engine::ui::Button*> ArmyPicker::usedSpecButtons() const
{
    std::vector<engine::ui::Button*> used;
    // Stops at the shorter list: there may be hidden spare buttons, or too few if cloning broke
    // off.
    for (size_t i = 0; i < specs.size() && i < specButtons.size(); ++i)
        used.push_back(specButtons[i].get());
    return used;
}

} // namespace wincontrollers
