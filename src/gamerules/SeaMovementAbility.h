// The movement rules of ships, which keep to water.
// Until the movement rules are built it answers only its kind.
#pragma once

#include "gamerules/MovementAbility.h"

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}

namespace gamerules
{

class SeaMovementAbility : public MovementAbility
{
public:
    SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions);

    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Sea; }

private:
    // What the movement rules will read.
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] logic::PositionInfo& positions_;
};

} // namespace gamerules
