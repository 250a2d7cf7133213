// The movement rules of ships, which keep to water.
#pragma once

#include "gamerules/MovementAbility.h"

#include <vector>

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
    // Both references are kept, so the two objects must outlive this one.
    SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions);

    // The full verdict, with units and the ship's footprint counted; kind comes back as Normal.
    MovePermission evaluateMove(const MoverRecord& mover, int32_t from, int32_t to,
        const staticmodel::World& world, int facing, MoveKind& kind) const override;
    // The answer is either Allowed or Blocked.
    MovePermission evaluateTerrainStep(const staticmodel::InterpenetrationType* moverType, int32_t from,
        int32_t to, const staticmodel::World& world, bool hasEdges,
        const components::ChildLinksComponent* childLinks) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Sea; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    // Refilled during the const evaluateMove, so calls on one object must not overlap.
    mutable std::vector<uint32_t> scratch_;
};

} // namespace gamerules
