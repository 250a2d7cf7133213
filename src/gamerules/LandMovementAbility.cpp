#include "gamerules/LandMovementAbility.h"

namespace gamerules
{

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

} // namespace gamerules
