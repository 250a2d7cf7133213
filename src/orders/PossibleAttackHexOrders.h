// Which hexes a unit may attack with a weapon that puts something on a hex:
// a spawning weapon's own attack (a bridge, a minefield, a bomb's effect) and
// a smoke round of a weapon whose ammunition has a smoke item in the unit's
// inventory. The generators keep no state; every call reads the store anew.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace logic
{
class CombatInfo;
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
class RangedWeaponSpec;
class World;
} // namespace staticmodel

namespace orders
{

class AttackHexOrder;

// The inventory item of a weapon's smoke rounds: its ammunition name with "__s".
std::string smokeItemName(const staticmodel::RangedWeaponSpec& weapon);

// Appends the spawning weapons' hex attacks of the unit, then its smoke attacks.
void addPossibleAttackHexOrders(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::CombatInfo& combat, const logic::EntityInfo& entityInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints);

// Appends a smoke attack for every visible hex in reach of each unfired weapon
// whose smoke item the unit holds; a unit firing directly needs line of sight.
void addPossibleSmokeAttacks(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::CombatInfo& combat, logic::PositionInfo& positions);

// Whether an attack-hex order from another device or a replay is one the unit
// is offered now: the same hex, weapon and kind of round. Its cost is the
// order kind's own, never the message's.
bool checkAttackHexOrder(const AttackHexOrder& order, state::EntityManager& entities,
    const staticmodel::Mod& mod, const staticmodel::World& world, logic::CombatInfo& combat,
    const logic::EntityInfo& entityInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints);

} // namespace orders
