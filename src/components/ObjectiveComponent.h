// One entry of the scenario's objectives list that the in-game panels show:
// its state (with the matching image) and its text.
#pragma once

#include "components/Component.h"

#include <cstdint>
#include <string>

namespace components
{

enum class ObjectiveState : uint32_t { Blank, Attained, Failed, Info, COUNT };

// "COUNT" just past the table, "[Unknown ObjectiveState]" beyond.
std::string objectiveStateName(ObjectiveState state);

class ObjectiveComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Objective;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Always false: an objective is written in every saved state. The
    // table's equality (kFields.equal) still compares every saved field.
    bool equals(const Component& other) const override;

    // s, t: what is saved.
    static const FieldTable<ObjectiveComponent> kFields;

    ObjectiveState state = ObjectiveState::Blank;
    std::string text;
};

} // namespace components
