// The close attacks a unit may make now: melees on adjacent enemies and charges
// along a charge path to a hex next to an enemy, each offered with the expected
// losses of both sides by the defender's era rules; the charge path the
// interface draws; and the checks that a melee or charge from outside is one
// the rules would offer now.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace components
{
class CloseWeaponComponent;
class SideComponent;
} // namespace components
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
}
namespace staticmodel
{
class Hex;
class Mod;
class World;
} // namespace staticmodel

namespace orders
{

class ChargeOrder;
class MeleeOrder;

// The collaborators every close-attack generator reads.
struct CloseAttackContext {
    state::EntityManager& entities;
    const staticmodel::Mod& mod;
    const staticmodel::World& world;
    logic::CombatInfo& combatInfo;
    logic::EntityInfo& entityInfo;
    logic::PositionInfo& positionInfo;
    logic::MoveInfo& moveInfo;
};

// Record index -> the number of hexes (start included) of the path to its charge hex.
using ChargePathLengths = std::map<size_t, int32_t>;

// Appends one possible melee per enemy the unit may attack where it stands.
void addPossibleMelees(
    uint32_t entity, const CloseAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& out);
// The cost of a melee: 0 without action points, else 3 with an attached leader and 2 without.
uint32_t meleeActionPoints(uint32_t entity, const CloseAttackContext& c);

// Appends one possible charge per reachable charge hex and enemy next to it,
// then applies the restricted-charge filter when the mod asks for it.
void addPossibleCharges(
    uint32_t entity, const CloseAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& out);
// The charges from one reachable hex, whose path has pathLength hexes.
void addChargesFromHex(uint32_t entity, const staticmodel::Hex& chargeHex, const CloseAttackContext& c,
    const components::SideComponent& sideRecord, const components::CloseWeaponComponent& close, uint32_t side,
    int32_t pathLength, ChargePathLengths& pathLengths, std::vector<std::shared_ptr<PossibleOrder>>& out);
// Against each enemy, keeps only the charges whose path is no longer than the
// straight distance to the nearest charge hex plus one; other records stay.
void applyRestrictedChargeFilter(uint32_t entity, const CloseAttackContext& c,
    const ChargePathLengths& pathLengths, std::vector<std::shared_ptr<PossibleOrder>>& out);

// The hexes by which the unit would charge to the hex, start first; empty when it cannot reach it.
void computeChargePath(std::vector<const staticmodel::Hex*>& out, uint32_t entity, int32_t chargeHex,
    const CloseAttackContext& c);

// A melee or charge from outside must be one the rules offer now, at the cost they give.
bool checkMeleeOrder(const MeleeOrder& order, const CloseAttackContext& c);
bool checkChargeOrder(const ChargeOrder& order, const CloseAttackContext& c);

} // namespace orders
