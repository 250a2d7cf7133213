// The HUD button that opens the objectives, with its blinking highlight that goes once the
// player has looked at them.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}

namespace gameui
{

class PulseValue;

class ObjectivesButton
{
public:
    static constexpr const char* kWindow = "objectives";

    // Registers "showObjectives"; the highlight keeps the visibility the layout gave it.
    ObjectivesButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse,
        scripting::CommandManager& commands, menuui::WindowManager& windows);
    ~ObjectivesButton();
    ObjectivesButton(const ObjectivesButton&) = delete;
    ObjectivesButton& operator=(const ObjectivesButton&) = delete;

    // The body of "showObjectives".
    void showObjectives();
    void updatePulse();

    engine::ui::Button& getButton() const { return *button_; }
    engine::Sprite& getHighlight() const { return *highlight_; }

private:
    scripting::CommandManager& commands_;
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    PulseValue& pulse_;
    menuui::WindowManager& windows_;
};

} // namespace gameui
