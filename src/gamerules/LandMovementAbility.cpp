#include "gamerules/LandMovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <vector>

namespace gamerules
{

using staticmodel::HexTerrainType;

namespace
{

bool isClosed(const staticmodel::Hex* hex)
{
    if (!hex)
        return true;
    auto type = static_cast<HexTerrainType>(hex->getTerrainIndex());
    return type == HexTerrainType::Impassable || type == HexTerrainType::Blocked;
}

} // namespace

MovePermission interpenetrationPermission(
    const staticmodel::InterpenetrationType* thing, const staticmodel::InterpenetrationType* mover)
{
    if (!thing || !mover)
        return MovePermission::Allowed;
    switch (thing->getRelation(mover->getIndex())) {
    case staticmodel::InterpenetrationRelation::MovingNoStop:
        return MovePermission::Allowed;
    case staticmodel::InterpenetrationRelation::Moving:
        return MovePermission::AllowedEndsMove;
    case staticmodel::InterpenetrationRelation::MovingCannotStop:
        return MovePermission::PassThroughOnly;
    default:
        return MovePermission::Blocked;
    }
}

LandMovementAbility::LandMovementAbility(state::EntityManager& entities,
    const staticmodel::SecondaryHexTerrainList& secondaryTerrains,
    const staticmodel::HexSideTerrainList& sideTerrains, logic::PositionInfo& positions,
    const staticmodel::Mod& mod)
    : entities_(entities)
    , secondaryTerrains_(secondaryTerrains)
    , sideTerrains_(sideTerrains)
    , positions_(positions)
    , mod_(mod)
{
}

bool LandMovementAbility::canBoard(const UnitMoveData& mover, uint32_t transporter) const
{
    const auto* links = entities_.get<components::ChildLinksComponent>(transporter);
    if (!mover.canBoard || !links || !links->transporter)
        return false;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(transporter);
    if (allegiance && allegiance->side != mover.side)
        return false;
    for (const components::ChildLink& link : links->links)
        if (!link.permanent && link.entity == state::kNoEntity)
            return true;
    return false;
}

MovePermission LandMovementAbility::canEnterHex(const UnitMoveData& mover, int32_t hexIndex,
    const staticmodel::World& world, logic::PositionInfo& positions, int& entryCode) const
{
    entryCode = 0;
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex || isClosed(hex))
        return MovePermission::Blocked;
    // A unit that covers the hexes around it needs all of them on open ground.
    if (mover.hasEdges)
        for (int d = 0; d < 6; ++d)
            if (isClosed(hex->getNeighbour(d)))
                return MovePermission::Blocked;
    bool water = static_cast<HexTerrainType>(hex->getTerrainIndex()) == HexTerrainType::Water;

    MovePermission enter = MovePermission::Allowed;
    std::vector<uint32_t> here;
    positions.getEntitiesInHexIndex(hexIndex, 0, here);
    for (uint32_t other : here) {
        if (entryCode == 0 && canBoard(mover, other)) {
            // Boarding ends the move and carries the unit over water.
            entryCode = kEntryBoardTransport;
            enter = combineMovePermission(enter, MovePermission::AllowedEndsMove);
            water = false;
            continue;
        }
        const auto* obstruction = entities_.get<components::ObstructionComponent>(other);
        if (!obstruction || !obstruction->interpenetrationType)
            continue;
        const auto* parent = entities_.get<components::ParentLinkComponent>(other);
        if (parent && parent->parent != state::kNoEntity)
            continue;
        const auto* allegiance = entities_.get<components::AllegianceComponent>(other);
        if (allegiance && allegiance->side != components::kNoSide && allegiance->side != mover.side)
            return MovePermission::Blocked;
        MovePermission p
            = interpenetrationPermission(obstruction->interpenetrationType, mover.interpenetrationType);
        if (p != MovePermission::Blocked && p != MovePermission::PassThroughOnly
            && obstruction->endsMovement != staticmodel::TerrainEndsMovement::None)
            p = MovePermission::AllowedEndsMove;
        enter = combineMovePermission(enter, p);
    }
    if (water || enter == MovePermission::Blocked)
        return MovePermission::Blocked;

    const staticmodel::SecondaryHexTerrain& secondary = hex->getSecondaryTerrain();
    if (secondary.getType() == staticmodel::SecondaryHexTerrainType::Impassable)
        return MovePermission::Blocked;
    MovePermission terrain = secondary.getEndsMovement() != staticmodel::TerrainEndsMovement::None
        ? MovePermission::AllowedEndsMove
        : MovePermission::Allowed;
    terrain = combineMovePermission(
        terrain, interpenetrationPermission(secondary.getInterpenetrationType(), mover.interpenetrationType));
    return combineMovePermission(enter, terrain);
}

} // namespace gamerules
