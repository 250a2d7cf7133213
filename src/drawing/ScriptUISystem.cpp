/*
 * Turns the scripts' window commands into changes of the open windows and into entries of the
 * script component, keyed by window, control and property. A command ends in a public method here,
 * which writes the entry and then calls the window interface. A load only raises a flag; the next
 * update replays the recorded entries straight to the windows and lowers it.
 */
#include "drawing/ScriptUISystem.h"

#include "components/ScriptComponent.h"
#include "drawing/ScriptWindowControls.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptState.h"
#include "t2d/utils/logger.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace drawing
{

namespace
{

using components::ScriptUIProperty;

// The recorded visibility: a decimal integer, shown when it is 1. Anything else is an error
// (its text in error) and hides the control.
bool parseVisible(const std::string& value, std::string& error)
{
    // strtol sets errno on overflow but never resets it, so a value left by an earlier call would
    // look like a failure here.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str()) {
        error = "no number in '" + value + "'";
        return false;
    }
    // Both checks are needed because the width of long differs by platform: 3000000000 fits a
    // 64-bit long and fails the INT32_MAX test, while a 32-bit long reports it through ERANGE.
    if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        error = "'" + value + "' is out of range";
        return false;
    }
    // A number such as 0 or 7 hides the control without counting as an error.
    return number == 1;
}

} // namespace

ScriptUISystem::ScriptUISystem(
    state::EntityManager& entities, ScriptWindowControls& windows, scripting::CommandManager& commands)
    : entities_(entities)
    , windows_(windows)
    , commands_(commands)
{
    // The last argument, this, marks the owner: the destructor removes the commands by it, so no
    // lambda is left holding a dangling pointer.
    commands.addCommand(
        "setControlText",
        [this](const std::string& window, const std::string& control, const std::string& text) {
            setControlText(window, control, text);
        },
        {}, this);
    commands.addCommand(
        "showControl",
        [this](const std::string& window, const std::string& control) { showControl(window, control); }, {},
        this);
    commands.addCommand(
        "hideControl",
        [this](const std::string& window, const std::string& control) { hideControl(window, control); }, {},
        this);
}

ScriptUISystem::~ScriptUISystem()
{
    commands_.removeCommands(this);
}

void ScriptUISystem::setControlText(
    const std::string& window, const std::string& control, const std::string& text)
{
    components::ScriptComponent* script = scripting::findScriptComponent(entities_);
    if (!script)
        return;
    // The lookup creates the window and control levels on first use; a repeated command overwrites
    // the entry, so only the latest text is kept.
    script->controls[window][control][ScriptUIProperty::Text] = text;
    windows_.setControlText(window, control, text);
}

void ScriptUISystem::setVisibility(const std::string& window, const std::string& control, bool visible)
{
    // "1" and "0" are the forms that parseVisible reads back after a load.
    if (components::ScriptComponent* script = scripting::findScriptComponent(entities_))
        script->controls[window][control][ScriptUIProperty::Visible] = visible ? "1" : "0";
    windows_.setControlVisibility(window, control, visible);
}

void ScriptUISystem::showControl(const std::string& window, const std::string& control)
{
    setVisibility(window, control, true);
}

void ScriptUISystem::hideControl(const std::string& window, const std::string& control)
{
    setVisibility(window, control, false);
}

void ScriptUISystem::update(bool, float)
{
    if (!uiStateDirty_)
        return;
    // Lowered before the component is looked up: a load that brings no script component is not
    // tried again in later steps.
    uiStateDirty_ = false;
    const components::ScriptComponent* script = scripting::findScriptComponent(entities_);
    if (!script)
        return;
    // The replay calls the windows directly and not the methods above, which would write to the
    // map being walked.
    for (const auto& [window, controls] : script->controls)
        for (const auto& [control, properties] : controls)
            for (const auto& [property, value] : properties) {
                if (property == ScriptUIProperty::Visible) {
                    std::string error;
                    const bool visible = parseVisible(value, error);
                    if (!error.empty())
                        logger_log(3, "Can't parse UI state: %s", error.c_str());
                    // Also reached after a parse error, with visible false: the bad entry is
                    // logged and the control hidden.
                    windows_.setControlVisibility(window, control, visible);
                } else if (property == ScriptUIProperty::Text) {
                    windows_.setControlText(window, control, value);
                }
            }
}

} // namespace drawing
