/*
 * Lets the player pick one of the scenario types on offer and carries the pick, with the army
 * choices, to the map window. The constructor reads the types and has buildChooserList make one
 * row per type; types, titles and list items share one index, which a touched row stores in
 * selected_ before showSelection moves the highlight and shows the description. setPlayerChoices
 * or setSingleArmy supplies the armies, the later call replacing the earlier, and
 * confirmScenarioChoice passes them on. The two free functions hold no state, so another chooser
 * window can use them as well.
 */
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"

#include "armies/ArmyBuilderScenarioList.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "wincontrollers/ChooseMapController.h"

#include <algorithm>

namespace wincontrollers
{

namespace
{
constexpr const char* kArmyBuilderScenarioOwner = "ChooseArmyBuilderScenario";
}

// Returns 0 when the list or the template is missing, without touching either. The template serves
// as row 0 and each further title gets a clone; with no titles at all the template stays as it
// was. Each row's listener holds its own copy of onTouched, so the caller's function object need
// not outlive the call.
float buildChooserList(engine::ui::ListView* list, engine::ui::Layout* entry,
    const std::vector<std::string>& titles, const std::function<void(int)>& onTouched)
{
    if (!list || !entry)
        return 0;
    const float e = entry->getContentSize().height;
    // The rows start from the template's place in its own row: the list has already laid
    // the template out at the top of its inner container, which the rows are measured from.
    const engine::Vec2 origin(entry->getPosition().x, 0.0f);
    const float listWidth = list->getContentSize().width;
    const float listHeight = list->getContentSize().height;
    const int count = static_cast<int>(titles.size());
    // The rows span at least the height of the list, so a few rows still start at its top. With
    // rows 40 high and a list of 300, 12 titles give 440, while 3 titles give 300 instead of 80.
    const float body = std::max(e * static_cast<float>(count - 1), listHeight);

    // Clones first: adding an item lays the list out again, so the places come after.
    std::vector<engine::ui::Widget*> entries;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            entries.push_back(entry);
            continue;
        }
        // This reference ends with each pass, so the raw pointer kept in entries relies on the
        // list holding the item.
        engine::RefPtr<engine::ui::Widget> clone = entry->clone();
        list->pushBackCustomItem(clone.get());
        entries.push_back(clone.get());
    }
    // One row height is added above and one below the span. In the example of 12 titles the inner
    // height is 520, the first row stands at y 480 and the last at 480 - 11 * 40 = 40.
    list->setInnerContainerSize(engine::Size(listWidth, body + 2 * e));
    float y = origin.y + e + body;
    for (int i = 0; i < count; ++i) {
        engine::ui::Widget* item = entries[static_cast<size_t>(i)];
        item->setPosition(engine::Vec2(origin.x, y));
        if (auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(item, "lblTitle")) {
            title->setString(titles[static_cast<size_t>(i)]);
            // Above the selection picture, which moveSelectionInto puts at 5; a lower value would
            // let the highlight cover the title.
            title->setLocalZOrder(10);
        }
        item->setTouchEnabled(true);
        item->addTouchEventListener([onTouched, i, count](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED && i >= 0 && i < count)
                onTouched(i);
        });
        y -= e;
    }
    return e;
}

void moveSelectionInto(engine::ui::ImageView* selection, engine::Node* entry)
{
    if (!selection || !entry)
        return;
    // Leaving the old parent may drop the last reference to the picture, so this one keeps it
    // alive until the new entry has taken it.
    engine::RefPtr<engine::ui::ImageView> keep(selection);
    if (selection->getParent() != entry) {
        selection->removeFromParentAndCleanup(false);
        entry->addChild(selection);
    }
    selection->setVisible(true);
    selection->setAnchorPoint(engine::Vec2(0, 0));
    selection->setLocalZOrder(5);
    selection->setPosition(engine::Vec2(0, 5));
}

ChooseArmyBuilderScenarioController::ChooseArmyBuilderScenarioController(engine::ui::Widget* root,
    armies::ArmyBuilderScenarioList& scenarios, scripting::CommandManager& commands,
    menuui::WindowManager& windows)
    : menuui::StandardWindowController(root)
    , scenarios_(scenarios)
    , commands_(commands)
    , windows_(windows)
{
    using t2d::utils::findControl;
    const std::string owner = kArmyBuilderScenarioOwner;
    selectedBackground_ = findControl<engine::ui::ImageView>(root, "selectedBackground", owner);
    // Without this picture the window stays inert: types_ is empty, list_ is null and no command
    // is registered, so showSelection returns at its first test.
    if (!selectedBackground_)
        return;
    scenarios_.getScenarioTypes(types_);
    list_ = findControl<engine::ui::ListView>(root, "listScenario", owner);
    descLabel_ = findControl<engine::ui::Text>(root, "lblDesc", owner);
    auto* entry = list_ ? findControl<engine::ui::Layout>(list_, "entry0", owner) : nullptr;
    std::vector<std::string> titles;
    // Type titles are the packs' own words: not translated.
    for (const armies::ArmyBuilderScenarioType* type : types_)
        titles.push_back(type->title);
    const float e = buildChooserList(list_, entry, titles, [this](int i) {
        selected_ = i;
        showSelection();
    });
    // The highlight takes the size of one row here, once; later moves from row to row change only
    // its parent and place.
    if (list_)
        selectedBackground_->setContentSize(engine::Size(list_->getContentSize().width, e));
    showSelection();
    commands_.addCommand(
        "confirmScenarioChoice", [this] { confirmScenarioChoice(); }, {}, this);
}

void ChooseArmyBuilderScenarioController::setPlayerChoices(const std::vector<armies::PlayerChoice>& choices)
{
    choices_ = choices;
    singleArmy_ = false;
}

// Replaces whatever choices were held by exactly one, whose choiceName carries the name of the
// saved army. The flag goes to the map window along with the choices.
void ChooseArmyBuilderScenarioController::setSingleArmy(const std::string& savedArmyName)
{
    armies::PlayerChoice choice;
    choice.choiceName = savedArmyName;
    choice.aiPoints = 100;
    choices_.assign(1, choice);
    singleArmy_ = true;
}

// Needs selected_ to be valid both as a list item and as a type, since the two are counted
// separately. Leaves everything as it was when it is not, for instance when there are no types.
void ChooseArmyBuilderScenarioController::showSelection()
{
    if (!list_ || !selectedBackground_ || selected_ < 0
        || static_cast<size_t>(selected_) >= list_->getItems().size()
        || static_cast<size_t>(selected_) >= types_.size())
        return;
    moveSelectionInto(selectedBackground_, list_->getItems()[static_cast<size_t>(selected_)]);
    if (!descLabel_)
        return;
    const std::string text = t2d::utils::translate(types_[static_cast<size_t>(selected_)]->description.c_str());
    auto* scroll = t2d::utils::findOptionalControl<engine::ui::ScrollView>(getRootNode(), "descriptionScrollView");
    if (!scroll) {
        descLabel_->setString(text);
        return;
    }
    const engine::Size view = scroll->getContentSize();
    // To measure the text, the width is fixed, the height left open and the label allowed to take
    // its own size. The larger of that height and the view's then becomes the fixed area. In a
    // view 300 high, a text of 480 gives a label and inner container of 480 that scroll, while a
    // text of 120 gives 300 and goes on to be centred.
    descLabel_->setTextAreaSize(engine::Size(view.width, 0));
    descLabel_->ignoreContentAdaptWithSize(true);
    descLabel_->setString(text);
    const float height = std::max(descLabel_->getContentSize().height, view.height);
    descLabel_->ignoreContentAdaptWithSize(false);
    descLabel_->setTextAreaSize(engine::Size(view.width, height));
    scroll->setInnerContainerSize(engine::Size(view.width, height));
    scroll->jumpToTop();
    if (scroll->getInnerContainerSize().height <= view.height) {
        // A short text sits in the middle of the view rather than at its top.
        descLabel_->setTextAreaSize(view);
        descLabel_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    }
}

void ChooseArmyBuilderScenarioController::confirmScenarioChoice()
{
    windows_.showWindow("choose-map");
    auto* map = windows_.getWindowController<ChooseMapController>("choose-map");
    if (!map || selected_ < 0 || static_cast<size_t>(selected_) >= types_.size())
        return;
    map->setup(choices_, types_[static_cast<size_t>(selected_)]->dir, singleArmy_);
}

// True only when the list itself moved. Otherwise the wheel goes to the description and the result
// is false, also when the list is too short to scroll.
bool ChooseArmyBuilderScenarioController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    if (delta.y != 0 && list_) {
        const float listHeight = list_->getContentSize().height;
        const float innerHeight = list_->getInnerContainerSize().height;
        const float left = list_->getPosition().x;
        // Only the horizontal position decides whether the pointer counts as over the list. The
        // height test also keeps the divisor of the percentage below from being zero.
        if (innerHeight > listHeight && position.x >= left && position.x <= left + list_->getContentSize().width) {
            const float newY
                = std::max(list_->getInnerContainerPosition().y + delta.y, listHeight - innerHeight);
            // The inner container's y runs from listHeight - innerHeight, the top of the list, up
            // to 0, its end. With heights 300 and 520 the lowest y is -220: that gives 0 percent,
            // -55 gives 100 - 25 = 75, and anything above 0 is held at 100.
            const float percent = newY > 0 ? 100.0f : 100.0f + 100.0f * (-newY) / (listHeight - innerHeight);
            list_->jumpToPercentVertical(percent);
            return true;
        }
    }
    auto* scroll = t2d::utils::findOptionalControl<engine::ui::ScrollView>(getRootNode(), "descriptionScrollView");
    t2d::utils::scrollListByWheel(scroll, position, delta.y);
    return false;
}

} // namespace wincontrollers
