// The movement rules of aircraft, which fly over terrain and ground units.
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

class AirMovementAbility : public MovementAbility
{
public:
    AirMovementAbility(logic::PositionInfo& positions, state::EntityManager& entities);

    MovePermission evaluateMove(const MoverRecord& mover, int32_t from, int32_t to,
        const staticmodel::World& world, int facing, MoveKind& kind) const override;
    // Flight is never stopped by terrain.
    MovePermission evaluateTerrainStep(const staticmodel::InterpenetrationType* moverType, int32_t from,
        int32_t to, const staticmodel::World& world, bool hasEdges,
        const components::ChildLinksComponent* childLinks) const override;
    components::MovementAbilityType getKind() const override { return components::MovementAbilityType::Air; }

private:
    logic::PositionInfo& positions_;
    state::EntityManager& entities_;
    mutable std::vector<uint32_t> scratch_;
};

} // namespace gamerules
