/*
 * Fills a settings window's optional controls from the stored configuration and writes the
 * player's changes back to it. The constructor looks the controls up, registers the commands with
 * this object as their owner, then sets captions and ticks from what is stored. Later the commands
 * run the handlers, which work on the stored value and not on a copy kept here, so the
 * configuration stays the one source of truth. The two numeric settings share a four-step cycle,
 * while the texture resolution goes through a row table that ties stored value, caption and box
 * name together.
 */
#include "wincontrollers/SettingsController.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/StoredSetting.h"

namespace wincontrollers
{

namespace
{

struct SettingsGraphicsRow {
    const char* value;
    const char* caption;
    const char* boxSuffix;
};

// The row order is the button's cycle, and a row's index is also the index of its box in
// graphicsBoxes_ and the argument of "graphicsCheckBox". That array has three places, so a row
// added here needs it enlarged too.
constexpr SettingsGraphicsRow kSettingsGraphicsRows[] = {
    { "high", "HD", "hd-enabled" },
    { "auto", "auto", "auto" },
    { "standard", "SD", "sd" },
};

// The defaults a value of the wrong kind is shown as.
constexpr bool kSettingsSwitchDefaults[] = { true, true, true, false, false, false };
// Both numbers are positions in the caption tables below: speed 2 shows as "Fast" and threshold 1
// as "Standard".
constexpr int kSettingsDefaultGameSpeed = 2;
constexpr int kSettingsDefaultDetailThreshold = 1;

} // namespace

// Only direct children are searched and the first text wins. getCaption searches in the same way,
// so the two agree on where a caption lives.
void SettingsController::setCaption(engine::ui::Button* button, const char* caption)
{
    // The layouts caption their buttons with a text inside; a button without one takes a title.
    for (const engine::RefPtr<engine::Node>& child : button->getChildren())
        if (auto* text = dynamic_cast<engine::ui::Text*>(child.get())) {
            text->setString(caption);
            return;
        }
    button->setTitleText(caption);
}

std::string SettingsController::getCaption(engine::ui::Button* button)
{
    for (const engine::RefPtr<engine::Node>& child : button->getChildren())
        if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()))
            return text->getString();
    return button->getTitleText();
}

SettingsController::SettingsController(
    engine::ui::Widget* root, scripting::CommandManager& commands, core::Config& config)
    : root_(root)
    , commands_(commands)
    , config_(config)
{
    // kSettingsSwitchDefaults runs parallel to kSwitchKeys and must keep its order and length:
    // index 3 pairs "confirm-end-turn-enabled" with false.
    for (size_t i = 0; i < kSwitchKeys.size(); ++i) {
        switchBoxes_[i] = t2d::utils::findOptionalControl<engine::ui::CheckBox>(
            root, std::string("check-") + kSwitchKeys[i]);
        if (switchBoxes_[i])
            switchBoxes_[i]->setSelected(
                StoredSetting::readBool(config_, kSwitchKeys[i], kSettingsSwitchDefaults[i]));
    }
    graphicsButton_ = t2d::utils::findOptionalControl<engine::ui::Button>(root, "btnGraphicsSize");
    speedButton_ = t2d::utils::findOptionalControl<engine::ui::Button>(root, "btnGameSpeed");
    thresholdButton_ = t2d::utils::findOptionalControl<engine::ui::Button>(root, "btnDetailThreshold");
    graphicsPanel_ = t2d::utils::findOptionalControl<engine::ui::Widget>(root, "panelGraphics");
    // The boxes are looked up inside the panel, so without a panel they all stay null and the
    // loops over them skip every one.
    if (graphicsPanel_)
        for (size_t i = 0; i < graphicsBoxes_.size(); ++i)
            graphicsBoxes_[i] = t2d::utils::findOptionalControl<engine::ui::CheckBox>(
                graphicsPanel_, std::string("check-graphics-") + kSettingsGraphicsRows[i].boxSuffix);

    // The lambdas capture this, and the last argument is the pointer the destructor hands to
    // removeCommands. A command added without it could be left behind and call into a destroyed
    // controller.
    commands_.addCommand(
        "settingsCheckBox", [this] { storeCheckBoxes(); }, {}, this);
    commands_.addCommand(
        "changeGraphicsSize", [this] { changeGraphicsSize(); }, {}, this);
    commands_.addCommand(
        "changeGameSpeed", [this] { changeGameSpeed(); }, {}, this);
    commands_.addCommand(
        "graphicsCheckBox", [this](unsigned index) { selectGraphicsRow(index); }, {}, this);
    commands_.addCommand(
        "changeDetailThreshold", [this] { changeDetailThreshold(); }, {}, this);

    // For an unlisted value the row is -1: the button keeps the caption from its layout, and no
    // box is ticked because no index equals -1.
    const int row = graphicsRow();
    if (graphicsButton_ && row >= 0)
        setCaption(graphicsButton_, kSettingsGraphicsRows[row].caption);
    if (speedButton_)
        if (const char* caption = speedCaption(
                StoredSetting::readInt(config_, core::SETTING_GAME_SPEED, kSettingsDefaultGameSpeed)))
            setCaption(speedButton_, caption);
    for (size_t i = 0; i < graphicsBoxes_.size(); ++i)
        if (graphicsBoxes_[i])
            graphicsBoxes_[i]->setSelected(static_cast<int>(i) == row);
    if (thresholdButton_)
        if (const char* caption = thresholdCaption(StoredSetting::readInt(
                config_, core::SETTING_DETAILED_VIEW_THRESHOLD, kSettingsDefaultDetailThreshold)))
            setCaption(thresholdButton_, caption);
}

SettingsController::~SettingsController()
{
    commands_.removeCommands(this);
}

void SettingsController::storeCheckBoxes()
{
    // A box that still shows what is stored leaves the value alone, so a value of the wrong
    // kind (shown as its default) stays until the player changes that box.
    for (size_t i = 0; i < kSwitchKeys.size(); ++i)
        if (switchBoxes_[i]
            && switchBoxes_[i]->isSelected()
                != StoredSetting::readBool(config_, kSwitchKeys[i], kSettingsSwitchDefaults[i]))
            config_.setBool(kSwitchKeys[i], switchBoxes_[i]->isSelected());
}

void SettingsController::changeGraphicsSize()
{
    if (!graphicsButton_)
        return;
    const int row = graphicsRow();
    // An unlisted value has no successor, so the button leaves it alone; ticking a box can still
    // replace it through selectGraphicsRow.
    if (row < 0)
        return;
    // From "standard" in row 2 the next row is (2 + 1) % 3 = 0, which is "high" again.
    const SettingsGraphicsRow& next
        = kSettingsGraphicsRows[(static_cast<size_t>(row) + 1) % std::size(kSettingsGraphicsRows)];
    config_.setString(core::SETTING_TEXTURE_RES, next.value);
    setCaption(graphicsButton_, next.caption);
}

void SettingsController::changeGameSpeed()
{
    if (!speedButton_)
        return;
    const int next
        = nextCycled(StoredSetting::readInt(config_, core::SETTING_GAME_SPEED, kSettingsDefaultGameSpeed));
    if (next < 0)
        return;
    config_.setInt(core::SETTING_GAME_SPEED, next);
    // nextCycled gives -1 or 0 to 3, and -1 has already returned, so the caption cannot be null
    // here.
    setCaption(speedButton_, speedCaption(next));
}

void SettingsController::selectGraphicsRow(unsigned index)
{
    if (!graphicsPanel_)
        return;
    for (size_t i = 0; i < graphicsBoxes_.size(); ++i) {
        if (!graphicsBoxes_[i])
            continue;
        // The chosen box is ticked as well as the others cleared, so clicking a box that is
        // already on does not leave the row without a tick.
        graphicsBoxes_[i]->setSelected(i == index);
        if (i == index)
            config_.setString(core::SETTING_TEXTURE_RES, kSettingsGraphicsRows[i].value);
    }
}

void SettingsController::changeDetailThreshold()
{
    if (!thresholdButton_)
        return;
    const int next = nextCycled(StoredSetting::readInt(
        config_, core::SETTING_DETAILED_VIEW_THRESHOLD, kSettingsDefaultDetailThreshold));
    if (next < 0)
        return;
    config_.setInt(core::SETTING_DETAILED_VIEW_THRESHOLD, next);
    setCaption(thresholdButton_, thresholdCaption(next));
}

const char* SettingsController::speedCaption(int value)
{
    // The stored number is the index, so reordering the captions would change the meaning of
    // settings already saved. The bound 4 here, in thresholdCaption and in nextCycled must change
    // together.
    static constexpr const char* kCaptions[] = { "Slow", "Standard", "Fast", "Fast 4X" };
    return value >= 0 && value < 4 ? kCaptions[value] : nullptr;
}

const char* SettingsController::thresholdCaption(int value)
{
    static constexpr const char* kCaptions[] = { "Close", "Standard", "Far", "Never" };
    return value >= 0 && value < 4 ? kCaptions[value] : nullptr;
}

int SettingsController::graphicsRow() const
{
    const std::string value = config_.getString(core::SETTING_TEXTURE_RES);
    for (size_t i = 0; i < std::size(kSettingsGraphicsRows); ++i)
        if (value == kSettingsGraphicsRows[i].value)
            return static_cast<int>(i);
    return -1;
}

int SettingsController::nextCycled(int value)
{
    if (value < 0)
        return -1;
    // A 3 wraps to 0, and so does a stored 9, which brings a value above the range back into the
    // cycle.
    return value + 1 < 4 ? value + 1 : 0;
}

} // namespace wincontrollers
