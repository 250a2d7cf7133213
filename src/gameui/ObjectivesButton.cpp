/*
 * Ties the objectives window to a script command and to the blinking highlight. Running the
 * command opens the window and hides the highlight, while updatePulse only changes opacity from
 * the shared pulse value and so cannot bring a hidden highlight back.
 */
#include "gameui/ObjectivesButton.h"

#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "wincontrollers/ObjectivesController.h"

namespace gameui
{

ObjectivesButton::ObjectivesButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse,
    scripting::CommandManager& commands, menuui::WindowManager& windows)
    : commands_(commands)
    , button_(&button)
    , highlight_(&highlight)
    , pulse_(pulse)
    , windows_(windows)
{
    commands_.addCommand(
        "showObjectives", [this] { showObjectives(); }, {}, this);
}

// The registered command captures this object, so it must be gone before the object is.
ObjectivesButton::~ObjectivesButton()
{
    commands_.removeCommand("showObjectives");
}

void ObjectivesButton::showObjectives()
{
    windows_.showWindow(kWindow);
    // Opened from the HUD the window can be closed again.
    if (auto* objectives = windows_.getWindowController<wincontrollers::ObjectivesController>(kWindow))
        objectives->bindButtons();
    highlight_->setVisible(false);
}

void ObjectivesButton::updatePulse()
{
    highlight_->setOpacity(PulseValue::toOpacity(pulse_.value));
}

} // namespace gameui
