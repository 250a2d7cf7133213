// The hexes a unit may be deployed to now, before the game or as a
// reinforcement, and the same test for a deployment order that arrives from
// a replay or a peer.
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

class DeploymentOrder;

// Appends one deployment order per hex the unit may be deployed to now, in
// ascending hex index, each costing the unit's Deployment cost.
void addPossibleDeployments(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo);

// The order names a hex the unit may be deployed to now, at the unit's own cost.
bool checkDeploymentOrder(const DeploymentOrder& order, state::EntityManager& entities,
    const staticmodel::Mod& mod, const staticmodel::World& world, logic::PositionInfo& positionInfo,
    logic::EntityInfo& entityInfo);

} // namespace orders
