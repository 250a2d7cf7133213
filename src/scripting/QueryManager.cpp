#include "scripting/QueryManager.h"

namespace scripting
{

QueryManager::QueryManager(state::EntityManager& entities, core::Config& settings, logic::PositionInfo& positions,
    gamerules::Die& die, logic::CombatInfo& combat, const staticmodel::Mod& mod)
    : entities_(entities)
    , settings_(settings)
    , positions_(positions)
    , die_(die)
    , combat_(combat)
    , mod_(mod)
{
}

} // namespace scripting
