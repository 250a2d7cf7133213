/*
 * Connects the mouse settings' check boxes and sliders to the config. Check boxes are stored when
 * their command runs, while sliders are stored only in onClose. showSettings fills the controls
 * and remembers the slider positions it showed, which onClose compares with to find out what the
 * player moved.
 */
#include "wincontrollers/MouseSettingsController.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "wincontrollers/StoredSetting.h"

namespace wincontrollers
{

namespace
{

// Used when the config gives no usable value; it appears on the slider as 39 percent.
constexpr float kMouseDefaultSensitivity = 40.0f;

} // namespace

MouseSettingsController::MouseSettingsController(
    engine::ui::Widget* root, scripting::CommandManager& commands, core::Config& config)
    : root_(root)
    , commands_(commands)
    , config_(config)
{
    invertX_ = t2d::utils::findOptionalControl<engine::ui::CheckBox>(root, "check-invert-x-scroll");
    invertY_ = t2d::utils::findOptionalControl<engine::ui::CheckBox>(root, "check-invert-y-scroll");
    wheelZoom_ = t2d::utils::findOptionalControl<engine::ui::CheckBox>(root, "check-mouse-wheel-zoom");
    sliderX_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root, "slider-x-scroll");
    sliderY_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root, "slider-y-scroll");
    // One of a pair alone does nothing.
    if (!invertX_ || !invertY_)
        invertX_ = invertY_ = nullptr;
    if (!sliderX_ || !sliderY_)
        sliderX_ = sliderY_ = nullptr;
    commands_.addCommand(
        "mouseSettingsCheckBox", [this] { storeCheckBoxes(); }, {}, this);
    commands_.addCommand(
        "mouseSettingsReset", [this] { reset(); }, {}, this);
    // Comes after the lookups and the pairing above, since it relies on each pair being complete
    // or null.
    showSettings();
}

MouseSettingsController::~MouseSettingsController()
{
    // The command callbacks capture this controller, so they must not outlast it.
    commands_.removeCommands(this);
}

void MouseSettingsController::onClose()
{
    // The sliders are kept as a pair, so testing one covers both.
    if (!sliderX_)
        return;
    // Only a moved slider is written, because whole percents lose precision: a stored 40 shows as
    // 39, which would convert back to 39.61.
    if (sliderX_->getPercent() != shownX_)
        config_.setFloat(core::SETTING_SCROLL_SENSITIVITY_X, percentToSensitivity(sliderX_->getPercent()));
    if (sliderY_->getPercent() != shownY_)
        config_.setFloat(core::SETTING_SCROLL_SENSITIVITY_Y, percentToSensitivity(sliderY_->getPercent()));
    // Remembering the positions just handled keeps a second call from writing them again.
    shownX_ = sliderX_->getPercent();
    shownY_ = sliderY_->getPercent();
}

void MouseSettingsController::storeCheckBoxes()
{
    // A box that still shows what is stored leaves the value alone (one of the wrong kind
    // included, which it shows as the default).
    const auto store = [this](engine::ui::CheckBox* box, const char* key, bool fallback) {
        if (box->isSelected() != StoredSetting::readBool(config_, key, fallback))
            config_.setBool(key, box->isSelected());
    };
    if (invertX_) {
        store(invertX_, core::SETTING_INVERT_SCROLL_X, false);
        store(invertY_, core::SETTING_INVERT_SCROLL_Y, false);
    }
    if (wheelZoom_)
        store(wheelZoom_, core::SETTING_MOUSE_WHEEL_ZOOM, true);
}

void MouseSettingsController::reset()
{
    config_.resetToDefault(core::SETTING_INVERT_SCROLL_X);
    config_.resetToDefault(core::SETTING_INVERT_SCROLL_Y);
    config_.resetToDefault(core::SETTING_SCROLL_SENSITIVITY_X);
    config_.resetToDefault(core::SETTING_SCROLL_SENSITIVITY_Y);
    // Also renews the remembered slider positions. Without this, a slider moved before the reset
    // would still differ in onClose, and its old value would overwrite the default.
    showSettings();
}

void MouseSettingsController::showSettings()
{
    if (invertX_) {
        invertX_->setSelected(StoredSetting::readBool(config_, core::SETTING_INVERT_SCROLL_X, false));
        invertY_->setSelected(StoredSetting::readBool(config_, core::SETTING_INVERT_SCROLL_Y, false));
    }
    if (wheelZoom_)
        wheelZoom_->setSelected(StoredSetting::readBool(config_, core::SETTING_MOUSE_WHEEL_ZOOM, true));
    if (sliderX_) {
        shownX_ = sensitivityToPercent(
            StoredSetting::readFloat(config_, core::SETTING_SCROLL_SENSITIVITY_X, kMouseDefaultSensitivity));
        shownY_ = sensitivityToPercent(
            StoredSetting::readFloat(config_, core::SETTING_SCROLL_SENSITIVITY_Y, kMouseDefaultSensitivity));
        sliderX_->setPercent(shownX_);
        sliderY_->setPercent(shownY_);
    }
}

int MouseSettingsController::sensitivityToPercent(float sensitivity)
{
    // Not-a-number counts as the lowest.
    if (!(sensitivity >= 1.0f))
        sensitivity = 1.0f;
    if (sensitivity > 100.0f)
        return 100;
    return t2d::utils::roundToInt((sensitivity - 1.0f) / 99.0f * 100.0f);
}

// The inverse of sensitivityToPercent apart from its rounding: 0 gives 1, 50 gives 50.5 and 100
// gives 100, so the lowest slider position never stores zero.
float MouseSettingsController::percentToSensitivity(int percent)
{
    return static_cast<float>(percent) / 100.0f * 99.0f + 1.0f;
}

} // namespace wincontrollers
