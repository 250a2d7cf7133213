/*
 * Runs the army choice window on top of an ArmyPicker, which holds the lists and the current
 * selection, and supplies layout helpers for scroll entries, highlights and points sizes. Set-up
 * settles the restrictions first, then fills nations, points and eras, and lists the
 * specifications last because they depend on the earlier choices. A touch on an era or nation
 * comes back through the select methods, which rebuild the specification buttons when the picker
 * reports true. Picking a specification combines its index with the selected points index and
 * hands both values to the edit-army window.
 */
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

// The entry's real type decides where the text goes; an entry that is neither a text nor a button,
// or is null, is left as it is.
void setEntryText(engine::ui::Widget* entry, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(entry))
        label->setString(text);
    else if (auto* button = dynamic_cast<engine::ui::Button*>(entry))
        button->setTitleText(text);
}

} // namespace

// The handler is stored in the widget's listener, so whatever it captures has to live as long as
// the widget can be touched. A cancelled touch does not call it, and a null widget is ignored.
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

// The anchor's share of the scaled height is added to the bottom: with anchor 0.5, height 40,
// scale 2 and bottom 10 the result is 10 + 0.5 * 40 * 2 = 50.
float yForBoxBottom(const engine::Node& node, float bottom)
{
    return bottom + node.getAnchorPoint().y * node.getContentSize().height * node.getScaleY();
}

std::vector<int> armySizeChoices(const staticmodel::Mod& mod, int maxPoints, int& selected)
{
    selected = 0;
    // A fixed size leaves one choice at index 0, and the mod's sizes are not consulted.
    if (maxPoints >= 1)
        return { maxPoints };
    std::vector<int> values;
    // The mod keeps the step at 1 or more and the largest size at least the smallest.
    const int step = std::max(1, mod.getArmySizeIncrement());
    // Sizes 500 to 2000 in steps of 500 give four values, and a default of 1500 selects index 2.
    // The 64-bit counter keeps the last addition from overflowing when the largest size is near
    // the int limit.
    for (int64_t points = mod.getMinArmySize(); points <= mod.getMaxArmySize(); points += step)
        values.push_back(static_cast<int>(points));
    // A default that falls between two steps is not found, and the smallest size stays selected.
    const auto found = std::find(values.begin(), values.end(), mod.getDefaultArmySize());
    if (found != values.end())
        selected = static_cast<int>(found - values.begin());
    return values;
}

// The clones are kept by the caller and reused by later calls, so the list grows only when more
// texts arrive than ever before. The returned pointers are borrowed from the template and the
// clones.
std::vector<engine::ui::Widget*> stackEntries(engine::ui::ScrollView* view, engine::ui::Widget* entryTemplate,
    std::vector<engine::RefPtr<engine::ui::Widget>>& clones, const std::vector<std::string>& texts)
{
    std::vector<engine::ui::Widget*> entries;
    if (!view || !entryTemplate)
        return entries;
    const float h = entryTemplate->getContentSize().height * entryTemplate->getScaleY();
    const size_t count = texts.size();
    // The template is entry 0, so one clone fewer than the texts is needed. Adding 1 on the left
    // avoids count - 1, which would wrap around for an empty list.
    while (clones.size() + 1 < count) {
        engine::RefPtr<engine::ui::Widget> clone = entryTemplate->clone();
        view->addChild(clone.get());
        clones.push_back(clone);
    }
    const float viewHeight = view->getContentSize().height;
    // The inner height never drops below the view's, so a short list still starts at the top.
    // Three entries of height 30 in a view of 60 give 90, with bottoms at 60, 30 and 0.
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
    // Clones left over from a longer list are hidden, not removed. With no texts the hiding starts
    // at clone 0, and the template is hidden too.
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
    // Removing the highlight from its parent drops the parent's reference; this one keeps it alive
    // until it is added to the new parent.
    engine::RefPtr<engine::ui::Widget> keep(highlight);
    if (highlight->getParent() != entry->getParent()) {
        highlight->removeFromParentAndCleanup(false);
        entry->getParent()->addChild(highlight, entry->getLocalZOrder() - 1);
    }
    // The two middles are aligned, so the heights may differ: an entry with bottom 60 and height
    // 30 has its middle at 75, and a highlight of height 40 gets its bottom at 55. The x stays
    // unchanged.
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
    , picker_(specs)
{
}

NewArmyController::~NewArmyController() = default;

void NewArmyController::setup(const armies::ForceBuilderRestrictions& restrictions)
{
    if (setUp_) {
        logger_log(3, "NewArmyController already set up");
        return;
    }
    setUp_ = true;
    restrictions_ = restrictions;
    // The session is asked only when nation, era and points are all unset; a single one given by
    // the caller keeps the caller's whole set.
    if (restrictions_.nation.empty() && restrictions_.era.empty() && restrictions_.maxPoints == 0
        && sessionRestrictions_)
        restrictions_ = sessionRestrictions_();

    engine::Node* root = root_.get();
    picker_.findControls(root, kNewArmyOwner);
    if (auto* first = t2d::utils::findControl<engine::ui::Button>(root, "selectArmyButton", kNewArmyOwner)) {
        // The layout's own button becomes entry 0 of the pool, which is why its handler picks
        // specification 0.
        picker_.specButtonPool().emplace_back(first);
        callOnTouchEnd(first, [this] { pickSpec(0); });
    }
    picker_.onNationTouch = [this](int index) { selectNation(index); };
    picker_.readSides(restrictions_.nation);
    picker_.fillPoints(mod_, restrictions_.maxPoints, [this](int index) { selectPoints(index); });

    std::vector<std::string> eras;
    // A fixed era is offered alone, without asking the specification list for its eras.
    if (!restrictions_.era.empty())
        eras = { restrictions_.era };
    else
        specList_.getEras(eras);
    if (eras.empty())
        logger_log(3, "No eras");
    picker_.fillEras(std::move(eras), [this](int index) { selectEra(index); });
    updateSpecsList();
}

void NewArmyController::updateNationList() { picker_.updateNationList(); }

void NewArmyController::selectPoints(int index) { picker_.selectPoints(index); }

void NewArmyController::selectEra(int index)
{
    if (picker_.selectEra(index))
        updateSpecsList();
}

void NewArmyController::selectNation(int index)
{
    if (picker_.selectNation(index))
        updateSpecsList();
}

void NewArmyController::updateSpecsList()
{
    // Reading comes before the layout, since the index a button passes to pickSpec refers to the
    // list just read.
    picker_.readSpecs();
    picker_.layoutSpecButtons([this](int index) { pickSpec(index); });
}

void NewArmyController::pickSpec(int index)
{
    windows_.showWindow("edit-army");
    auto* edit = windows_.getWindowController<EditArmyController>("edit-army");
    const auto& specs = picker_.specs;
    const auto& points = picker_.pointsValues;
    const int size = picker_.selectedPoints;
    // Both lists may be empty, so both indices are checked before the dereference below; a failed
    // check leaves edit-army without a new army.
    if (!edit || index < 0 || static_cast<size_t>(index) >= specs.size() || size < 0
        || static_cast<size_t>(size) >= points.size())
        return;
    edit->newArmy(*specs[static_cast<size_t>(index)], points[static_cast<size_t>(size)]);
}

bool NewArmyController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return picker_.scroll(position, delta);
}

} // namespace wincontrollers
