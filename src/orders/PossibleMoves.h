// The moves a unit may make now: the hexes it can reach this turn, offered as
// possible moves with their cost in action points; the units of the phasing
// side that can still move; and whether a carried unit could land from a hex.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ai
{
class EnemyDistanceCache;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace orders
{

class MoveOrder;

// Appends one possible move per hex the entity may move to; nothing when it may not move.
void addPossibleMoves(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    std::vector<std::shared_ptr<PossibleOrder>>& out, logic::EntityInfo& entityInfo,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod, state::ReplayRecords& replay);

// Sets the order's cost (1 or 2) and whether it relies on the attached leader,
// from the distance to the hex and the unit's troop type.
void assignMoveActionPoints(uint32_t entity, uint32_t hex, bool leaderAvailable, MoveOrder& order,
    logic::PositionInfo& positionInfo, const staticmodel::World& world, state::EntityManager& entities);

// Inserts the ids of the phasing side's units that can still move.
void collectMovableEntities(std::set<uint32_t>& out, state::EntityManager& entities,
    const staticmodel::World& world, logic::CombatInfo& combatInfo, logic::EntityInfo& entityInfo,
    state::ReplayRecords& replay, const staticmodel::Mod& mod);
// Whether collectMovableEntities would insert the entity: one unit's check, so a
// caller walking its units does not gather the whole side for each.
bool isMovableEntity(uint32_t entity, state::EntityManager& entities, logic::CombatInfo& combatInfo,
    logic::EntityInfo& entityInfo, state::ReplayRecords& replay, const staticmodel::Mod& mod);

// The carried unit could move on from the hex (it would land there).
bool canCarriedUnitLand(uint32_t carried, int32_t hex, state::EntityManager& entities,
    const staticmodel::World& world, ai::EnemyDistanceCache& enemyDistances, logic::EntityInfo& entityInfo,
    logic::MoveInfo& moveInfo, const staticmodel::Mod& mod);

// In action-point games: the unit's attached leader has not moved and may lend
// it his extra hex (not to a unit of the second interpenetration type).
bool isMoveLeaderAvailable(uint32_t entity, state::EntityManager& entities, logic::EntityInfo& entityInfo,
    const staticmodel::Mod& mod);

// Whether a move order from outside may be carried out as it stands: its hex lies
// on the map and its cost is one the rules give for that move. Logs why not.
bool checkMoveOrder(const MoveOrder& order, const staticmodel::World& world, state::EntityManager& entities,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo, state::ReplayRecords& replay,
    const staticmodel::Mod& mod);

} // namespace orders
