// The movement rules of ships, which keep to water.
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

class SeaMovementAbility : public MovementAbility
{
public:
    SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions);

    MovePermission canEnterHex(const UnitMoveData& mover, int32_t hexIndex, const staticmodel::World& world,
        logic::PositionInfo& positions, int& entryCode) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Sea; }

private:
    // What the movement rules will read.
    state::EntityManager& entities_;
    [[maybe_unused]] logic::PositionInfo& positions_;
};

} // namespace gamerules
