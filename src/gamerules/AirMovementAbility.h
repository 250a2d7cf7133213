// The movement rules of aircraft, which fly over terrain and ground units.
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

class AirMovementAbility : public MovementAbility
{
public:
    AirMovementAbility(logic::PositionInfo& positions, state::EntityManager& entities);

    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Air; }

private:
    // What the movement rules will read.
    [[maybe_unused]] logic::PositionInfo& positions_;
    [[maybe_unused]] state::EntityManager& entities_;
};

} // namespace gamerules
