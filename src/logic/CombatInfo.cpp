#include "logic/CombatInfo.h"

namespace logic
{

CombatInfo::CombatInfo(state::EntityManager& entities, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, PositionInfo& positions)
    : entities_(entities)
    , blueprints_(blueprints)
    , mod_(mod)
    , positions_(positions)
{
}

} // namespace logic
