// The controller of the window "settings-mouse": inverted scrolling per axis and zooming
// with the wheel as check boxes (stored by "mouseSettingsCheckBox"), the scroll
// sensitivity per axis as sliders (stored when the window closes, and only a slider the
// player moved, so an untouched one never drifts the stored value), and
// "mouseSettingsReset". The invert boxes and the sliders each work only as a pair.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

namespace core
{
class Config;
}
namespace engine::ui
{
class CheckBox;
class Slider;
} // namespace engine::ui
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class MouseSettingsController : public menuui::WindowController
{
public:
    MouseSettingsController(
        engine::ui::Widget* root, scripting::CommandManager& commands, core::Config& config);
    ~MouseSettingsController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Stores the sensitivity of each slider the player moved.
    void onClose() override;

    void storeCheckBoxes();
    // The invert settings and sensitivities back to their defaults (not the wheel zoom).
    void reset();

    // Sensitivity 1 to 100 to a slider percentage and back.
    static int sensitivityToPercent(float sensitivity);
    static float percentToSensitivity(int percent);

private:
    void showSettings();

    engine::RefPtr<engine::ui::Widget> root_;
    scripting::CommandManager& commands_;
    core::Config& config_;
    engine::ui::CheckBox* invertX_ = nullptr;
    engine::ui::CheckBox* invertY_ = nullptr;
    engine::ui::CheckBox* wheelZoom_ = nullptr;
    engine::ui::Slider* sliderX_ = nullptr;
    engine::ui::Slider* sliderY_ = nullptr;
    // What the sliders showed last, to tell a moved slider from an untouched one.
    int shownX_ = -1;
    int shownY_ = -1;
};

} // namespace wincontrollers
