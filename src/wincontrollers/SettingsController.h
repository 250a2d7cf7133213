// The controller of the windows "settings", "settings-general" and "confirm-end-turn":
// on/off settings as "check-<key>" boxes, the texture resolution, game speed and detail
// threshold cycled on buttons, the texture resolution also as a row of boxes. Every change
// goes straight into the settings store, which saves it and tells its listeners. Every
// control is optional, so the three windows share the class. The buttons that open the
// screen-resolution, mouse and keyboard windows stay visible: the desktop has all three.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <array>
#include <string>

namespace core
{
class Config;
}
namespace engine::ui
{
class Button;
class CheckBox;
} // namespace engine::ui
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class SettingsController : public menuui::WindowController
{
public:
    // The on/off settings, in the order their boxes are filled.
    static constexpr std::array<const char*, 6> kSwitchKeys
        = { "sound-enabled", "music-enabled", "combat-analysis-enabled", "confirm-end-turn-enabled",
              "unlock-all-scenarios", "disable-loss-smoothing" };

    // Fills the controls from the settings and registers "settingsCheckBox",
    // "changeGraphicsSize", "changeGameSpeed", "graphicsCheckBox" and "changeDetailThreshold".
    SettingsController(engine::ui::Widget* root, scripting::CommandManager& commands, core::Config& config);
    ~SettingsController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }

    // Stores every on/off setting whose box the layout has.
    void storeCheckBoxes();
    // The next texture resolution after the stored one; nothing for a value off the list.
    void changeGraphicsSize();
    // The next game speed (after "Fast 4X" comes "Slow"); nothing for a negative one.
    void changeGameSpeed();
    // Ticks only that row's box and stores its value; 3 or more unticks all, storing nothing.
    void selectGraphicsRow(unsigned index);
    void changeDetailThreshold();

    // A cycled button's caption: the text inside it, else its title.
    static std::string getCaption(engine::ui::Button* button);

private:
    static void setCaption(engine::ui::Button* button, const char* caption);
    // The caption of a cycled value, or null outside 0 to 3.
    static const char* speedCaption(int value);
    static const char* thresholdCaption(int value);
    // -1 when the stored texture resolution is none of the three.
    int graphicsRow() const;
    // s + 1 below 4, else 0; -1 (nothing to do) for a negative s.
    static int nextCycled(int value);

    engine::RefPtr<engine::ui::Widget> root_;
    scripting::CommandManager& commands_;
    core::Config& config_;
    std::array<engine::ui::CheckBox*, kSwitchKeys.size()> switchBoxes_ {};
    engine::ui::Button* graphicsButton_ = nullptr;
    engine::ui::Button* speedButton_ = nullptr;
    engine::ui::Button* thresholdButton_ = nullptr;
    engine::ui::Widget* graphicsPanel_ = nullptr;
    std::array<engine::ui::CheckBox*, 3> graphicsBoxes_ {};
};

} // namespace wincontrollers
