// The movement rules of aircraft, which fly over terrain and ground units.
// Until the movement rules are built it answers its kind and whether it may be
// placed in a hex.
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

    MovePermission canEnterHex(const UnitMoveData& mover, int32_t hexIndex, const staticmodel::World& world,
        logic::PositionInfo& positions, int& entryCode) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Air; }

private:
    // What the movement rules will read.
    [[maybe_unused]] logic::PositionInfo& positions_;
    [[maybe_unused]] state::EntityManager& entities_;
};

} // namespace gamerules
