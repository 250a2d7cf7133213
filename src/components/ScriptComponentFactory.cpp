#include "components/ScriptComponentFactory.h"

#include "components/ComponentValues.h"
#include "t2d/utils/logger.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void ScriptComponentFactory::beginValue()
{
    current_.reset();
    state_ = State::Start;
    strayDepth_ = 0;
    propertyAwaited_ = false;
}

std::unique_ptr<Component> ScriptComponentFactory::component()
{
    return std::move(current_);
}

bool ScriptComponentFactory::unique() const
{
    return true;
}

void ScriptComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& script = static_cast<const ScriptComponent&>(component);
    writer.StartObject();
    writer.Key("ui");
    writer.StartObject();
    for (const auto& [window, controls] : script.controls) {
        writeString(writer, window);
        writer.StartObject();
        for (const auto& [control, properties] : controls) {
            writeString(writer, control);
            writer.StartObject();
            for (const auto& [property, text] : properties) {
                if (property == ScriptUIProperty::Text)
                    writer.Key("text");
                else if (property == ScriptUIProperty::Visible)
                    writer.Key("visible");
                else {
                    logger_log(3, "Unknown ScriptUI property %d", static_cast<int>(property));
                    continue;
                }
                writeString(writer, text);
            }
            writer.EndObject();
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.Key("var");
    writer.StartObject();
    for (const auto& [scope, variables] : script.variables) {
        writeString(writer, scope);
        writer.StartObject();
        for (const auto& [name, text] : variables) {
            writeString(writer, name);
            writeString(writer, text);
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
}

bool ScriptComponentFactory::String(const char* text, size_t length, bool)
{
    // Inside an object that stands where none belongs: passed over whole.
    if (strayDepth_ > 0)
        return true;
    std::string_view value(text, length);
    switch (state_) {
    case State::Start:
        return fail("Did not expect a string while in start state.");
    case State::TopLevel:
        if (value == "ui")
            state_ = State::UiExpected;
        else if (value == "var")
            state_ = State::VarExpected;
        else
            return fail("Did not expect '" + std::string(value) + "' in TopLevel state.");
        return true;
    case State::Windows:
        window_.assign(value);
        current_->controls[window_];
        state_ = State::WindowExpected;
        return true;
    case State::Controls:
        control_.assign(value);
        current_->controls[window_][control_];
        state_ = State::ControlExpected;
        return true;
    case State::Properties:
        if (propertyAwaited_) {
            current_->controls[window_][control_][property_].assign(value);
            propertyAwaited_ = false;
        } else if (value == "text" || value == "visible") {
            property_ = value == "text" ? ScriptUIProperty::Text : ScriptUIProperty::Visible;
            propertyAwaited_ = true;
        }
        // Any other property name is passed over.
        return true;
    case State::Scopes:
        scope_.assign(value);
        current_->variables[scope_];
        state_ = State::ScopeExpected;
        return true;
    case State::Variables:
        variable_.assign(value);
        state_ = State::VariableValue;
        return true;
    case State::VariableValue:
        // The first value read for a name wins.
        current_->variables[scope_].try_emplace(variable_, value);
        state_ = State::Variables;
        return true;
    case State::UiExpected:
    case State::WindowExpected:
    case State::ControlExpected:
    case State::VarExpected:
    case State::ScopeExpected:
        // A text where an object belongs changes nothing.
        return true;
    }
    return true;
}

bool ScriptComponentFactory::StartObject()
{
    switch (state_) {
    case State::Start:
        current_ = std::make_unique<ScriptComponent>();
        strayDepth_ = 0;
        state_ = State::TopLevel;
        return true;
    case State::UiExpected:
        state_ = State::Windows;
        return true;
    case State::WindowExpected:
        state_ = State::Controls;
        return true;
    case State::ControlExpected:
        propertyAwaited_ = false;
        state_ = State::Properties;
        return true;
    case State::VarExpected:
        state_ = State::Scopes;
        return true;
    case State::ScopeExpected:
        state_ = State::Variables;
        return true;
    default:
        ++strayDepth_;
        return true;
    }
}

bool ScriptComponentFactory::EndObject(size_t)
{
    if (strayDepth_ > 0) {
        // An object in the place of a text is that value, passed over.
        if (--strayDepth_ == 0) {
            propertyAwaited_ = false;
            if (state_ == State::VariableValue)
                state_ = State::Variables;
        }
        return true;
    }
    switch (state_) {
    case State::TopLevel:
        state_ = State::Start;
        finish();
        return true;
    case State::Windows:
    case State::Scopes:
        state_ = State::TopLevel;
        return true;
    case State::Controls:
        state_ = State::Windows;
        return true;
    case State::Properties:
        state_ = State::Controls;
        return true;
    case State::Variables:
        state_ = State::Scopes;
        return true;
    default:
        return true;
    }
}

} // namespace components
