// The path query of one unit, as the possible moves, the landing test of carried
// units and the pathfind action build it: the unit's ability, record, road costs,
// strategic allowance and the enemy distances of its side. The query refers to
// the enemy-distance cache and the unit's components, which must outlive it.
#pragma once

#include "gamerules/HexPathQuery.h"

#include <cstdint>
#include <optional>

namespace ai
{
class EnemyDistanceCache;
}
namespace logic
{
class EntityInfo;
class MoveInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace orders
{

// Null when the unit has no Mobility component or no movement ability.
std::optional<gamerules::HexPathQuery> buildMoveQuery(uint32_t entity, float allowance,
    state::EntityManager& entities, const staticmodel::World& world, ai::EnemyDistanceCache& enemyDistances,
    logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo, const staticmodel::Mod& mod);

} // namespace orders
