// Reads and writes the ScriptUI component: {"ui": {window: {control:
// {"text": text, "visible": text}}}, "var": {scope: {name: text}}}. Unique:
// one entity of a state holds it.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ScriptComponent.h"

#include <memory>
#include <string>

namespace components
{

class ScriptComponentFactory : public ComponentFactory
{
public:
    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return ScriptComponent::kType; }
    bool unique() const override;
    void write(const Component& component, state::JsonWriter& writer) override;

    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

    enum class State {
        Start,
        TopLevel,
        UiExpected,
        Windows,
        WindowExpected,
        Controls,
        ControlExpected,
        Properties,
        VarExpected,
        Scopes,
        ScopeExpected,
        Variables,
        VariableValue
    };

private:
    std::unique_ptr<ScriptComponent> current_;
    State state_ = State::Start;
    // Objects opened where none was expected are passed over whole: their ends
    // are theirs, not the state machine's, so the value never ends before its
    // own closing brace.
    int strayDepth_ = 0;
    std::string window_;
    std::string control_;
    std::string scope_;
    std::string variable_;
    bool propertyAwaited_ = false;
    ScriptUIProperty property_ = ScriptUIProperty::Text;
};

} // namespace components
