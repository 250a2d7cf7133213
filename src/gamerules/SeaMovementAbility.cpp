#include "gamerules/SeaMovementAbility.h"

#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <vector>

namespace gamerules
{

SeaMovementAbility::SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

// Ships keep to open water and never share a hex with a living obstruction.
MovePermission SeaMovementAbility::canEnterHex(const UnitMoveData&, int32_t hexIndex,
    const staticmodel::World& world, logic::PositionInfo& positions, int& entryCode) const
{
    entryCode = 0;
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex
        || static_cast<staticmodel::HexTerrainType>(hex->getTerrainIndex())
            != staticmodel::HexTerrainType::Water
        || hex->getSecondaryTerrainType() == staticmodel::SecondaryHexTerrainType::Impassable)
        return MovePermission::Blocked;
    std::vector<uint32_t> here;
    positions.getEntitiesInHexIndex(
        hexIndex, components::componentMask(components::ComponentType::Obstruction), here);
    for (uint32_t other : here) {
        const auto* parent = entities_.get<components::ParentLinkComponent>(other);
        if (parent && parent->parent != state::kNoEntity)
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(other);
        if (hitPoints && hitPoints->current > 0)
            return MovePermission::Blocked;
    }
    return MovePermission::Allowed;
}

} // namespace gamerules
