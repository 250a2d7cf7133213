/*
 * Shows each configurable binding as a row, and stores a newly pressed key as text in the config.
 * A touch on a row sets editedKey_ and opens the prompt; the next usable key press arrives through
 * the key handler's capture, is written to the config, and the key map is reloaded before the rows
 * are drawn again. Row i, primaryTexts_[i], alternateTexts_[i] and configurableKeys_[i] belong to
 * the same binding, so their order must not change while the window lives. The slider and the list
 * drive each other: a slider event scrolls the list, and update copies the list's position back.
 */
#include "wincontrollers/KeyboardSettingsController.h"

#include "core/Config.h"
#include "engine/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace wincontrollers
{

namespace
{

constexpr uint8_t kKeyboardStripeOpacity = 26;

engine::RefPtr<engine::ui::Text> makeKeyboardRowText(engine::ui::WidgetResources& resources,
    const staticmodel::Mod& mod, float fontSize, const engine::Vec2& position, float width)
{
    engine::RefPtr<engine::ui::Text> text
        = engine::ui::Text::create(resources, "", mod.getGeneralUIFont(), fontSize);
    text->setAnchorPoint(engine::Vec2(0, 0));
    text->setPosition(position);
    // A fixed box: the column keeps its width whatever the key's name.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(engine::Size(width, fontSize));
    text->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    text->setTextColor(engine::Color4B(mod.getGeneralUIFontColour(), 255));
    // Touches are left to the row, whose listener opens the prompt.
    text->setTouchEnabled(false);
    return text;
}

// Shows a key in its column on one line: a name too long for the column ("[backspace]" at
// a large font) gets a smaller font rather than a second line the row has no room for.
void setKeyboardKeyText(engine::ui::Text& text, const std::string& shown, float fontSize)
{
    // Sets a font size and returns the width of the widest line with wrapping off, or 0 when the
    // text has no label to measure.
    const auto fitOneLine = [&text](float size) {
        text.setFontSize(size);
        engine::Label* label = text.getLabel();
        if (!label)
            return 0;
        label->setLineWrap(false);
        int width = 0;
        for (int line : label->getLineWidths())
            width = std::max(width, line);
        return width;
    };
    text.setString(shown);
    // Measuring starts from the full size each time, so a short name that replaces a long one gets
    // the normal font back.
    const int width = fitOneLine(fontSize);
    const float column = text.getContentSize().width;
    // The font shrinks in proportion and is rounded down, but not below 1: size 20 with a name 120
    // wide in a column of 90 gives 20 * 90 / 120 = 15. A width above a positive column is never
    // zero, so the division holds.
    if (static_cast<float>(width) > column && column > 0)
        fitOneLine(std::max(1.0f, std::floor(fontSize * column / static_cast<float>(width))));
}

} // namespace

KeyboardSettingsController::KeyboardSettingsController(engine::ui::Widget* root,
    scripting::CommandManager& commands, const staticmodel::Mod& mod, core::Config& config,
    menuui::KeyHandler& keyHandler, const t2d::utils::KeyDescriptions& keyDescriptions,
    menuui::KeyMap& keyMap, const menuui::ConfigurableKeys& configurableKeys)
    : root_(root)
    , commands_(commands)
    , mod_(mod)
    , config_(config)
    , keyHandler_(keyHandler)
    , keyDescriptions_(keyDescriptions)
    , keyMap_(keyMap)
    , configurableKeys_(configurableKeys)
{
    list_ = t2d::utils::findOptionalControl<engine::ui::ListView>(root, "listShortcuts");
    slider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root, "mainSlider");
    typeKeyPanel_ = t2d::utils::findOptionalControl<engine::ui::Widget>(root, "typeKeyPanel");
    typeKeyText_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "typeKeyText");
    // Keys are captured only when there are both rows to edit and a prompt to show. Otherwise the
    // text vectors stay empty and refreshList has nothing to do, while resetShortcuts still works.
    if (list_ && typeKeyPanel_) {
        keyHandler_.setKeyCapture(
            [this](int key, bool ctrl, bool command) { onKeyCaptured(key, ctrl, command); });
        capturing_ = true;
        typeKeyPanel_->setVisible(false);
        buildRows();
    }
    refreshList();
    commands_.addCommand(
        "resetShortcuts", [this] { resetShortcuts(); }, {}, this);
    if (slider_ && list_) {
        // A drag across the list scrolls it too; update keeps the slider in step.
        list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        list_->setTouchEnabled(true);
        // When all rows fit there is nothing to scroll. The hidden slider also turns update off.
        // This test needs the rows to be in place already, so it comes after buildRows.
        if (list_->getContentSize().height >= list_->getInnerContainerSize().height) {
            slider_->setVisible(false);
        } else {
            slider_->setPercent(0);
            slider_->addEventListener([this](engine::Ref*, engine::ui::Slider::EventType type) {
                if (type == engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
                    onSliderChanged();
            });
        }
    }
}

KeyboardSettingsController::~KeyboardSettingsController()
{
    // Only a controller that took the capture gives it back; one built without a list or a prompt
    // leaves the handler's capture as it is.
    if (capturing_)
        keyHandler_.setKeyCapture({});
    commands_.removeCommands(this);
}

void KeyboardSettingsController::buildRows()
{
    engine::ui::WidgetResources& resources = list_->getResources();
    const int fs = mod_.getGeneralUIFontSize();
    const float fontSize = static_cast<float>(fs);
    const float width = list_->getContentSize().width;
    // All measures follow from the font size and list width. With size 20 and width 500, h is 36,
    // c is 100 and m is 8, so the text sits 8 above the row's bottom edge with 8 left over it. The
    // primary key's box starts at 32 + 8 = 40, the alternate's at 140, each 100 - 16 = 84 wide,
    // and the description starts at 232.
    const int h = t2d::utils::roundToInt(static_cast<double>(fs) * 1.8);
    const int c = t2d::utils::roundToInt(static_cast<double>(width) * 0.2);
    const int m = t2d::utils::roundToInt((h - fs) * 0.5);
    const float x0 = static_cast<float>(4 * m);
    const float column = static_cast<float>(c);
    const float y = static_cast<float>(m);
    for (const menuui::ConfigurableKey& key : configurableKeys_) {
        const int index = static_cast<int>(primaryTexts_.size());
        engine::RefPtr<engine::ui::Layout> row = engine::ui::Layout::create(resources);
        row->setContentSize(engine::Size(width, static_cast<float>(h)));
        if (index % 2 == 0) {
            row->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
            row->setBackGroundColor(engine::Color3B(0, 0, 0));
            row->setBackGroundColorOpacity(kKeyboardStripeOpacity);
        }
        // A key's name keeps a gap of m on each side, so that a long one ("[left arrow]"), shrunk
        // to its box, never touches the next column.
        const float gap = static_cast<float>(m);
        // On a very narrow list the two gaps could exceed the column; the floor of 1 keeps the box
        // width positive.
        const float keyWidth = std::max(column - 2 * gap, 1.0f);
        auto primary = makeKeyboardRowText(resources, mod_, fontSize, engine::Vec2(x0 + gap, y), keyWidth);
        primary->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        auto alternate
            = makeKeyboardRowText(resources, mod_, fontSize, engine::Vec2(x0 + column + gap, y), keyWidth);
        alternate->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        auto label = makeKeyboardRowText(
            resources, mod_, fontSize, engine::Vec2(x0 + 2 * column, y), width - 2 * column);
        label->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
        // onRowTouched finds this child by its name and looks the binding up by its text, so both
        // the name and the unaltered description matter.
        label->setName("label");
        label->setString(key.description);
        row->addChild(primary.get());
        row->addChild(alternate.get());
        row->addChild(label.get());
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onRowTouched(sender, type);
        });
        row->setTouchEnabled(true);
        list_->pushBackCustomItem(row.get());
        // The vectors keep bare pointers while the local RefPtrs end with each turn of the loop,
        // so these texts are valid only as long as their rows stay in the list.
        primaryTexts_.push_back(primary.get());
        alternateTexts_.push_back(alternate.get());
        // Should two bindings share a description, findRow gives the later row.
        rowByDescription_[key.description] = index;
    }
    list_->refreshView();
}

void KeyboardSettingsController::refreshList()
{
    for (size_t i = 0; i < primaryTexts_.size() && i < configurableKeys_.size(); ++i) {
        const menuui::ConfigurableKey& key = configurableKeys_[i];
        // Code 0 means that no key is bound, and the column is then left blank instead of showing
        // empty brackets.
        const int primary = currentCode(key, false);
        const int alternate = currentCode(key, true);
        const float fontSize = static_cast<float>(mod_.getGeneralUIFontSize());
        setKeyboardKeyText(
            *primaryTexts_[i], primary != 0 ? "[" + describeKey(primary) + "]" : std::string(), fontSize);
        setKeyboardKeyText(*alternateTexts_[i],
            alternate != 0 ? "[" + describeKey(alternate) + "]" : std::string(), fontSize);
    }
}

// Takes a code apart in the reverse of how onKeyCaptured adds it up: the command offset comes off
// first, then ctrl, and what remains is the plain key. The prefixes are put in front in the same
// order, so with both held the ctrl prefix ends up first. A key without a name yields just its
// prefixes.
std::string KeyboardSettingsController::describeKey(int code) const
{
    const bool command = code >= menuui::KeyMap::kCommand;
    if (command)
        code -= menuui::KeyMap::kCommand;
    const bool ctrl = code >= menuui::KeyMap::kCtrl;
    if (ctrl)
        code -= menuui::KeyMap::kCtrl;
    const std::string* name = keyDescriptions_.findKeyName(code);
    std::string text = name ? *name : std::string();
    if (command)
        text = t2d::utils::KeyDescriptions::kCommandPrefix + text;
    if (ctrl)
        text = t2d::utils::KeyDescriptions::kCtrlPrefix + text;
    return text;
}

int KeyboardSettingsController::findRow(const std::string& description) const
{
    const auto found = rowByDescription_.find(description);
    return found == rowByDescription_.end() ? -1 : found->second;
}

void KeyboardSettingsController::onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    if (type != engine::ui::Widget::TouchEventType::ENDED || !typeKeyPanel_ || !typeKeyText_)
        return;
    auto* row = dynamic_cast<engine::Node*>(sender);
    auto* label = row ? dynamic_cast<engine::ui::Text*>(row->getChildByName("label")) : nullptr;
    if (!label)
        return;
    const menuui::ConfigurableKey* key = configurableKeys_.findByDescription(label->getString());
    if (!key)
        return;
    // A non-null editedKey_ is what lets onKeyCaptured act; until then captured presses are
    // dropped. It points into configurableKeys_, which must therefore outlive the edit.
    editedKey_ = key;
    typeKeyPanel_->setVisible(true);
    typeKeyPanel_->setPosition(engine::Vec2(0, 0));
    typeKeyText_->setString(t2d::utils::formatPrintf(
        t2d::utils::translateFormat("Press the new key for '%s'"), key->description.c_str()));
}

void KeyboardSettingsController::onKeyCaptured(int key, bool ctrl, bool command)
{
    if (!editedKey_ || !typeKeyPanel_)
        return;
    // The modifiers' own presses come before the key they modify: wait for that key.
    if (key == menuui::KeyHandler::kCtrlKey || key == menuui::KeyHandler::kCommandKey)
        return;
    // Bindings are stored by name, so a nameless key could not be told apart later. The edit stays
    // open for another press.
    if (!keyDescriptions_.findKeyName(key)) {
        logger_log(2, "KeyboardSettings: key %d has no name to store; press another", key);
        return;
    }
    const int code = key + (ctrl ? menuui::KeyMap::kCtrl : 0) + (command ? menuui::KeyMap::kCommand : 0);
    const menuui::ConfigurableKey& edited = *editedKey_;
    // The code is freed in the rows before it is stored below; clearing afterwards could wipe out
    // the new binding itself.
    clearKeyFromBindings(code);
    const int old = keyMap_.getBoundKey(&edited, false);
    // A key equal to the default drops the stored setting instead of writing the same key as text.
    if (code == edited.defaultKey)
        config_.resetToDefault(settingsKey(edited, false));
    else
        config_.setString(settingsKey(edited, false), describeKey(code));
    // The old primary pushes out the old alternate: with A and B bound, pressing C leaves C and A.
    // If there was no primary, the alternate stays as it is.
    if (old != 0) {
        if (old == edited.defaultAlternateKey)
            config_.resetToDefault(settingsKey(edited, true));
        else
            config_.setString(settingsKey(edited, true), describeKey(old));
    }
    // The reload must come before refreshList, which reads the codes back through the key map.
    keyMap_.reload();
    typeKeyPanel_->setVisible(false);
    editedKey_ = nullptr;
    refreshList();
}

void KeyboardSettingsController::clearKeyFromBindings(int code)
{
    // The name of key 0 is stored as an explicit "no key". Resetting the setting instead would
    // bring back its default, which may be the very key being freed.
    const std::string none = t2d::utils::KeyDescriptions::getKeyName(0);
    for (size_t i = 0; i < primaryTexts_.size() && i < configurableKeys_.size(); ++i) {
        const menuui::ConfigurableKey& key = configurableKeys_[i];
        if (currentCode(key, false) == code)
            config_.setString(settingsKey(key, false), none);
        if (currentCode(key, true) == code)
            config_.setString(settingsKey(key, true), none);
    }
}

void KeyboardSettingsController::resetShortcuts()
{
    // Goes through every configurable key, whether or not rows were built for them.
    for (const menuui::ConfigurableKey& key : configurableKeys_) {
        config_.resetToDefault(settingsKey(key, false));
        config_.resetToDefault(settingsKey(key, true));
    }
    keyMap_.reload();
    refreshList();
}

bool KeyboardSettingsController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    // The pointer's position is not looked at: a vertical turn anywhere it is passed on from
    // scrolls the list.
    if (delta.y == 0 || !list_)
        return false;
    return t2d::utils::scrollContentByWheel(list_, slider_, delta.y);
}

void KeyboardSettingsController::update(float)
{
    if (!list_ || !slider_ || !slider_->isVisible())
        return;
    // The position is cut to a whole percent, 42.9 becoming 42, so smaller movements leave the
    // slider alone.
    const int percent = static_cast<int>(list_->getScrolledPercentVertical());
    if (percent != slider_->getPercent())
        slider_->setPercent(percent);
}

void KeyboardSettingsController::onSliderChanged()
{
    // A time of 0 without easing makes the list jump along with the slider instead of trailing
    // behind it.
    if (list_ && slider_)
        list_->scrollToPercentVertical(static_cast<float>(slider_->getPercent()), 0, false);
}

int KeyboardSettingsController::currentCode(const menuui::ConfigurableKey& key, bool alternate) const
{
    return keyMap_.getBoundKey(&key, alternate);
}

std::string KeyboardSettingsController::settingsKey(const menuui::ConfigurableKey& key, bool alternate) const
{
    // The description is part of the setting's name, so rewording it makes the binding use a
    // different setting.
    return (alternate ? keyMap_.getAlternatePrefix() : keyMap_.getPrefix()) + key.description;
}

} // namespace wincontrollers
