/*
 * Judges whether an aircraft may enter a hex. A missing hex or blocked terrain refuses the move
 * outright; after that, other units and impassable terrain can only reduce it to passing through.
 * Units are weighed by their interpenetration types, and a terrain step is allowed in every case.
 */
#include "gamerules/AirMovementAbility.h"

#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/World.h"

namespace gamerules
{

using components::ComponentType;
using staticmodel::HexTerrainType;

AirMovementAbility::AirMovementAbility(logic::PositionInfo& positions, state::EntityManager& entities)
    : positions_(positions)
    , entities_(entities)
{
}

MovePermission AirMovementAbility::evaluateMove(
    const MoverRecord& mover, int32_t, int32_t to, const staticmodel::World& world, int, MoveKind& kind) const
{
    kind = MoveKind::Normal;
    const staticmodel::Hex* target = world.getHex(to);
    if (!target)
        return MovePermission::Blocked;
    const auto terrain = static_cast<HexTerrainType>(target->getTerrainIndex());
    if (terrain == HexTerrainType::Blocked)
        return MovePermission::Blocked;
    // A mover without an interpenetration type skips all checks against other units and is judged
    // by terrain alone.
    if (mover.interpenetrationType) {
        MovePermission c = MovePermission::Allowed;
        scratch_.clear();
        positions_.getEntitiesInHex(target, components::componentMask(ComponentType::Obstruction), scratch_);
        bool any = false;
        for (uint32_t id : scratch_) {
            if (id == mover.entity)
                continue;
            any = true;
            const MovePermission p = interpenetrationPermission(
                entities_.get<components::ObstructionComponent>(id)->interpenetrationType,
                mover.interpenetrationType);
            // Only units known to the mover count, and the results of several are combined into
            // one permission.
            if (p != MovePermission::Allowed && isKnownTo(mover, entities_, id, to))
                c = combineMovePermission(c, p);
        }
        // This applies only when no other unit with an obstruction is in the target hex. The same
        // buffer is refilled here, so the loop above must have finished with it.
        if (!any && mover.edgeMask != 0) {
            // Wide aircraft keep a hex between each other.
            scratch_.clear();
            positions_.getEntitiesInNeighbours(target,
                components::componentMask(ComponentType::Mobility, ComponentType::Obstruction), scratch_);
            for (uint32_t id : scratch_)
                if (id != mover.entity
                    && entities_.get<components::MobilityComponent>(id)->getMovementAbilityType()
                        == components::MovementAbilityType::Air)
                    c = MovePermission::Blocked;
        }
        // Units never block an aircraft outright: even a combined Blocked is softened, so it may
        // fly over the hex without stopping there.
        if (c == MovePermission::Blocked || c == MovePermission::PassThroughOnly)
            return MovePermission::PassThroughOnly;
    }
    return terrain == HexTerrainType::Impassable ? MovePermission::PassThroughOnly : MovePermission::Allowed;
}

MovePermission AirMovementAbility::evaluateTerrainStep(const staticmodel::InterpenetrationType*, int32_t,
    int32_t, const staticmodel::World&, bool, const components::ChildLinksComponent*) const
{
    return MovePermission::Allowed;
}

} // namespace gamerules
