// Which ranged attacks a unit may be ordered to make now, which units of the
// phasing side can still fire, and the range and sight overlays of the in-game
// interface. The generators keep no state; every call reads the store anew.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace gamerules
{
class CombatFactory;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class OffMapVisibility;
class PositionInfo;
class VisionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
class World;
} // namespace staticmodel
namespace orders
{

class RangedAttackOrder;

// Everything the ranged-attack generators read.
struct RangedAttackContext {
    state::EntityManager& entities;
    const staticmodel::Mod& mod;
    const staticmodel::World& world;
    gamerules::CombatFactory& combatFactory;
    logic::CombatInfo& combat;
    const logic::EntityInfo& entityInfo;
    logic::PositionInfo& positions;
    state::ReplayRecords& replay;
    const logic::OffMapVisibility& offMap;
    logic::VisionInfo& vision;
};

// Appends one PossibleRangedAttack per weapon and target the unit may fire at
// now, component by component, weapon by weapon, target by target; nothing
// when the unit cannot fire.
void addPossibleRangedAttacks(
    uint32_t entity, const RangedAttackContext& context, std::vector<std::shared_ptr<PossibleOrder>>& out);

// Adds each unit of the phasing side with at least one attack that is expected
// to cause a loss.
void collectRangedAttackers(std::set<uint32_t>& out, const RangedAttackContext& context);
// Whether collectRangedAttackers would add the entity (were it not in yet).
bool isRangedAttacker(uint32_t entity, const RangedAttackContext& context);

// Whether the order is one the generator offers now: the unit or an attached
// child holding the weapon at that index, at a target it may fire at.
bool checkRangedAttackOrder(const RangedAttackOrder& order, const RangedAttackContext& context);

// The hexes the unit's weapon with this specification reaches and sees.
void collectWeaponRangeHexes(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    const staticmodel::RangedWeaponSpec& weapon, logic::CombatInfo& combat, logic::PositionInfo& positions,
    std::set<int32_t>& out, const staticmodel::Mod& mod);
// The hexes any of the unit's working weapons reaches and sees.
void collectRangeHexes(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    logic::CombatInfo& combat, logic::PositionInfo& positions, std::set<int32_t>& out,
    const staticmodel::Mod& mod);
// The hexes within the turn counter's sight range that can be seen from the hex.
void collectSightHexes(int32_t hexIndex, state::EntityManager& entities, const staticmodel::World& world,
    logic::PositionInfo& positions, std::set<int32_t>& out, const staticmodel::Mod& mod);

} // namespace orders
