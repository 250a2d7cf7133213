/*
 * Decides whether a ship may step into a hex. evaluateMove checks terrain under the ship's whole
 * footprint first, then the units in the target hex, then those under the covered edges, and last
 * the shore rule for transports. Hard refusals return at once, while milder verdicts are combined
 * along the way. evaluateTerrainStep answers from terrain and the shore rule alone.
 */
#include "gamerules/SeaMovementAbility.h"

#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

namespace gamerules
{

using components::ComponentType;
using staticmodel::HexTerrainType;

namespace
{

// The hex must not be null; callers test that first.
HexTerrainType terrainOf(const staticmodel::Hex* hex)
{
    return static_cast<HexTerrainType>(hex->getTerrainIndex());
}

bool isTransport(const components::ChildLinksComponent* links)
{
    return links && links->transporter;
}

// Some existing neighbour of the hex is neither water nor blocked.
bool touchesShore(const staticmodel::Hex& hex)
{
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = hex.getNeighbour(d);
        // Impassable ground still counts as shore, since only Water and Blocked are left out.
        if (next && terrainOf(next) != HexTerrainType::Water && terrainOf(next) != HexTerrainType::Blocked)
            return true;
    }
    return false;
}

} // namespace

SeaMovementAbility::SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

MovePermission SeaMovementAbility::evaluateMove(const MoverRecord& mover, int32_t, int32_t to,
    const staticmodel::World& world, int facing, MoveKind& kind) const
{
    // Set before any return, so the caller gets a defined kind even when the step is refused.
    kind = MoveKind::Normal;
    const staticmodel::Hex* target = world.getHex(to);
    if (!target)
        return MovePermission::Blocked;
    // A facing outside 0 to 5 is treated as 0.
    const int m = facing >= 0 && facing < 6 ? facing : 0;
    // Mask bits are relative to the facing: at facing 2, bit 5 means neighbour (5 + 2) % 6 = 1.
    auto covered = [&](int bit) { return target->getNeighbour((bit + m) % 6); };
    if (mover.edgeMask != 0)
        for (int bit = 0; bit < 6; ++bit) {
            if (!(mover.edgeMask & (1u << bit)))
                continue;
            const staticmodel::Hex* hex = covered(bit);
            // Each covered edge needs an existing hex. Land that is neither Impassable nor Blocked
            // is accepted here, while the target hex below must be water.
            if (!hex || terrainOf(hex) == HexTerrainType::Impassable
                || terrainOf(hex) == HexTerrainType::Blocked)
                return MovePermission::Blocked;
        }
    if (terrainOf(target) != HexTerrainType::Water
        || target->getSecondaryTerrainType() == staticmodel::SecondaryHexTerrainType::Impassable)
        return MovePermission::Blocked;

    // The ship does not obstruct itself, and an entity linked to a parent is not counted on its
    // own.
    auto skipped = [&](uint32_t id) {
        if (id == mover.entity)
            return true;
        const auto* parent = entities_.get<components::ParentLinkComponent>(id);
        return parent && parent->parent != state::kNoEntity;
    };
    const uint64_t obstruction = components::componentMask(ComponentType::Obstruction);
    MovePermission result = MovePermission::Allowed;
    scratch_.clear();
    positions_.getEntitiesInHex(target, obstruction, scratch_);
    for (uint32_t id : scratch_) {
        if (skipped(id))
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        // A living unit in the target hex refuses the step outright. One with no points left is
        // passed over, and an obstruction without hit points is judged by the two interpenetration
        // types.
        if (hitPoints && hitPoints->current > 0)
            return MovePermission::Blocked;
        if (!hitPoints)
            result = combineMovePermission(result,
                interpenetrationPermission(
                    entities_.get<components::ObstructionComponent>(id)->interpenetrationType,
                    mover.interpenetrationType));
    }
    // A verdict that is already Blocked or PassThroughOnly skips the edges.
    if (mover.edgeMask != 0 && result != MovePermission::Blocked && result != MovePermission::PassThroughOnly)
        for (int bit = 0; bit < 6; ++bit) {
            if (!(mover.edgeMask & (1u << bit)))
                continue;
            scratch_.clear();
            // covered(bit) cannot be null here, because the terrain loop above has already refused
            // any footprint with a missing hex.
            positions_.getEntitiesInHex(covered(bit), obstruction, scratch_);
            for (uint32_t id : scratch_) {
                if (skipped(id))
                    continue;
                const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
                // A living unit under an edge is milder than one in the target: the ship may pass
                // but not stop. The break leaves this hex only, and the other edges are still
                // examined.
                if (hitPoints && hitPoints->current > 0) {
                    result = combineMovePermission(result, MovePermission::PassThroughOnly);
                    break;
                }
                result = combineMovePermission(result,
                    interpenetrationPermission(
                        entities_.get<components::ObstructionComponent>(id)->interpenetrationType,
                        mover.interpenetrationType));
            }
        }
    // Transports are kept out of water that touches the shore. Verdicts other than plain Allowed
    // are returned as they are.
    if (result == MovePermission::Allowed && isTransport(mover.childLinks) && touchesShore(*target))
        return MovePermission::Blocked;
    return result;
}

// Units, the origin hex, the mover's type and the edge flag have no influence on this answer.
MovePermission SeaMovementAbility::evaluateTerrainStep(const staticmodel::InterpenetrationType*, int32_t,
    int32_t to, const staticmodel::World& world, bool,
    const components::ChildLinksComponent* childLinks) const
{
    const staticmodel::Hex* target = world.getHex(to);
    if (!target || terrainOf(target) != HexTerrainType::Water)
        return MovePermission::Blocked;
    return isTransport(childLinks) && touchesShore(*target) ? MovePermission::Blocked
                                                            : MovePermission::Allowed;
}

} // namespace gamerules
