#include "gamerules/AirMovementAbility.h"

namespace gamerules
{

AirMovementAbility::AirMovementAbility(logic::PositionInfo& positions, state::EntityManager& entities)
    : positions_(positions)
    , entities_(entities)
{
}

} // namespace gamerules
