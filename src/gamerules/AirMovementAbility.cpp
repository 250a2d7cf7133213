#include "gamerules/AirMovementAbility.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace gamerules
{

AirMovementAbility::AirMovementAbility(logic::PositionInfo& positions, state::EntityManager& entities)
    : positions_(positions)
    , entities_(entities)
{
}

// Aircraft fly over everything but the blocked edge of the map; over impassable
// ground they may pass but not stay.
MovePermission AirMovementAbility::canEnterHex(const UnitMoveData&, int32_t hexIndex,
    const staticmodel::World& world, logic::PositionInfo&, int& entryCode) const
{
    entryCode = 0;
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex)
        return MovePermission::Blocked;
    switch (static_cast<staticmodel::HexTerrainType>(hex->getTerrainIndex())) {
    case staticmodel::HexTerrainType::Blocked:
        return MovePermission::Blocked;
    case staticmodel::HexTerrainType::Impassable:
        return MovePermission::PassThroughOnly;
    default:
        return MovePermission::Allowed;
    }
}

} // namespace gamerules
