// What the scenario script keeps in a saved game: the texts and visibility it
// has set on window controls, and its trigger variables. Exactly one entity of
// a state holds it.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>
#include <map>
#include <string>

namespace components
{

enum class ScriptUIProperty : int32_t { Text, Visible };

class ScriptComponent : public AlwaysWrittenComponent<ScriptComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ScriptUI;

    using Properties = std::map<ScriptUIProperty, std::string>;
    using Controls = std::map<std::string, Properties>;

    // ui, var: what is saved, each an object of names (NameMap).
    static const FieldTable<ScriptComponent> kFields;

    // window name -> control name -> property -> text ("visible": "1" shows the
    // control).
    std::map<std::string, Controls> controls;
    // scope -> variable name -> text.
    std::map<std::string, std::map<std::string, std::string>> variables;
};

} // namespace components
