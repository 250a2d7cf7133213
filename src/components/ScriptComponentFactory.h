// Reads and writes the ScriptUI component: {"ui": {window: {control:
// {"text": text, "visible": text}}}, "var": {scope: {name: text}}}, as its
// field table says; the nested maps are read here. Unique: one entity of a
// state holds it.
#pragma once

#include "components/ScriptComponent.h"
#include "components/TableComponentFactory.h"

#include <string>

namespace components
{

class ScriptComponentFactory : public TableComponentFactory<ScriptComponent>
{
public:
    void beginValue() override;
    bool unique() const override;

    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    // Where the reader stands inside the two maps; Top outside them.
    enum class Level {
        Top,
        Windows,
        WindowExpected,
        Controls,
        ControlExpected,
        Properties,
        Scopes,
        ScopeExpected,
        Variables,
        VariableValue
    };

    Level level_ = Level::Top;
    // Objects opened where a text belongs are passed over whole: their ends
    // are theirs, so the value never ends before its own closing brace.
    int strayDepth_ = 0;
    std::string window_;
    std::string control_;
    std::string scope_;
    std::string variable_;
    bool propertyAwaited_ = false;
    ScriptUIProperty property_ = ScriptUIProperty::Text;
};

} // namespace components
