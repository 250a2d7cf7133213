#include "gamerules/SeaMovementAbility.h"

namespace gamerules
{

SeaMovementAbility::SeaMovementAbility(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

} // namespace gamerules
