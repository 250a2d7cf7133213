// One entry of the scenario's objectives list that the in-game panels show:
// its state (with the matching image) and its text.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>
#include <string>

namespace components
{

enum class ObjectiveState : uint32_t { Blank, Attained, Failed, Info, COUNT };

// "COUNT" just past the table, "[Unknown ObjectiveState]" beyond.
std::string objectiveStateName(ObjectiveState state);

class ObjectiveComponent : public AlwaysWrittenComponent<ObjectiveComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Objective;

    // s, t: what is saved.
    static const FieldTable<ObjectiveComponent> kFields;

    ObjectiveState state = ObjectiveState::Blank;
    std::string text;
};

} // namespace components
