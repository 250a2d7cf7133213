// The leader orders on offer for the selected entity: a rally of a shaken unit
// by a leader in its hex, a leader joining a unit there, and a leader and his
// unit parting. The possible-order list calls them through its hooks.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace logic
{
class EntityInfo;
class PositionInfo;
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

using PossibleOrderRecords = std::vector<std::shared_ptr<PossibleOrder>>;

// A leader free to rally this turn.
bool canLeaderRally(uint32_t entity, state::EntityManager& entities);
// An unmoved, unfired, shaken unit that is not a gun.
bool canBeRallied(uint32_t entity, state::EntityManager& entities);
// The first unit of the entity's side in the hex, by id, that can rally (a
// leader) or be rallied; 4294967295 for none.
uint32_t findRallyPartner(bool lookForLeader, int32_t hexIndex, uint32_t entity,
    state::EntityManager& entities, logic::PositionInfo& positionInfo);

void addPossibleRallies(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, PossibleOrderRecords& out, logic::PositionInfo& positionInfo);
void addPossibleJoins(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, PossibleOrderRecords& out, logic::EntityInfo& entityInfo,
    logic::PositionInfo& positionInfo);
void addPossibleUnjoins(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, PossibleOrderRecords& out, logic::EntityInfo& entityInfo,
    logic::PositionInfo& positionInfo);

} // namespace orders
