/*
 * Builds the list of hex attacks a unit can be offered, and tests a given order against that same
 * list. Generation first checks the unit as a whole, then the links of its operational ranged
 * weapons, then the hexes of the world, and appends an order for a hex that passes. The spawning
 * weapons come first; the smoke generator then extends the same output list under conditions of
 * its own. Checking an order runs the whole generation into a private list and looks for an equal
 * entry, so a rule changed in the generators also changes which orders are accepted.
 */
#include "orders/PossibleAttackHexOrders.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/CloseWeaponComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "orders/AttackHexOrder.h"
#include "simtypes/OrderType.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace orders
{

namespace
{

using staticmodel::HexTerrainType;

// Both generators compare a link's masm with this, so a value that is zero apart from rounding
// counts as zero.
constexpr float kEpsilon = 1.1920929e-7f;

const std::string& ammunitionName(const staticmodel::RangedWeaponSpec& weapon)
{
    // Weapons that name a shared ammunition use one common inventory key; a weapon with no shared
    // name is looked up under its own.
    return weapon.getSharedAmmo().empty() ? weapon.getName() : weapon.getSharedAmmo();
}

int32_t held(const components::InventoryComponent* inventory, const std::string& item)
{
    // A missing inventory and a missing entry both count as 0, so callers can compare the result
    // with 1 without checking either first.
    if (!inventory)
        return 0;
    const auto found = inventory->ammunition.find(item);
    return found == inventory->ammunition.end() ? 0 : found->second;
}

bool isLand(const staticmodel::Hex* hex)
{
    // A null hex, such as a neighbour beyond the map edge, is not land, so a bridge cannot rest on
    // it.
    if (!hex)
        return false;
    const HexTerrainType type = hex->getTerrain().getIndex();
    return type != HexTerrainType::Water && type != HexTerrainType::Impassable
        && type != HexTerrainType::Blocked;
}

bool acceptsHexAttacks(const components::BehaviourTreeComponent& tree)
{
    // A tree that lists the order type still yields nothing while its orders are disabled.
    return logic::acceptsOrderType(tree.tree, static_cast<int32_t>(OrderType::AttackHex))
        && !tree.ordersDisabled;
}

bool visible(const components::SideComponent& side, int32_t index)
{
    // The bounds are tested before the element is read, so a hex index outside the side's
    // visibility list counts as unseen.
    return index >= 0 && static_cast<size_t>(index) < side.visibility.size()
        && side.visibility[static_cast<size_t>(index)];
}

} // namespace

std::string smokeItemName(const staticmodel::RangedWeaponSpec& weapon)
{
    return ammunitionName(weapon) + "__s";
}

void addPossibleAttackHexOrders(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::CombatInfo& combat, const logic::EntityInfo& entityInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    // This return and the next also skip the smoke attacks, because those are added at the end of
    // this function.
    if (!entities.get<components::PositionComponent>(entity) || !allegiance || !tree)
        return;
    if (entityInfo.hasMorphedThisTurn(entity) || entityInfo.hasNoMoralePoints(entity))
        return;
    const uint32_t side = allegiance->side;
    const auto* inventory = entities.get<components::InventoryComponent>(entity);
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    const auto* sideRecord = entities.get<components::SideComponent>(side);
    const staticmodel::Hex* unitHex = positions.getHex(entity);

    std::vector<logic::RangedWeaponComponentRef> components;
    combat.getOperationalRangedWeaponComponents(entity, components);
    for (const logic::RangedWeaponComponentRef& ref : components) {
        // The fired test further down reads links.front(), so a component without links has to be
        // dropped here.
        if (!ref.component || ref.component->links.empty())
            continue;
        for (const components::RangedWeaponLink& link : ref.component->links) {
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (!spec)
                continue;
            // Lack of ammunition bars only a weapon that has an ammo level of at least 1 and
            // cannot fire without it. One with a maximum level of 0 passes even if the unit holds
            // nothing.
            if (spec->getMaxAmmoLevel() >= 1 && spec->noFireWithoutAmmo()
                && held(inventory, ammunitionName(*spec)) < 1)
                continue;
            if (!acceptsHexAttacks(*tree))
                continue;
            // With masm above the threshold only strategic movement bars the weapon; otherwise any
            // movement does. After a non-strategic move, a link with masm 0.5 passes and one with
            // masm 0 does not. A unit without a mobility component passes either way.
            if (mobility
                && (link.masm > kEpsilon ? mobility->movedThisTurn == components::MovedThisTurn::Strategic
                                         : mobility->movedThisTurn != components::MovedThisTurn::No))
                continue;
            if ((close && close->attacked) || !spec->isSpawning() || !sideRecord)
                continue;
            // Weapons other than air bombs are measured from the unit's hex below, so a unit that
            // is on no hex can use air bombs alone.
            if (!unitHex && !spec->isAirBomb())
                continue;
            if (ref.component->links.front().fired)
                continue;

            // The blueprint is needed only to tell a bridge from other effects. If it is missing,
            // the error is logged and bridge stays false, so the weapon is matched against open
            // and beach hexes.
            const components::Blueprint* spawned = blueprints.getInDirectory(
                spec->getName(), false, components::BlueprintManager::kWeaponSpawnOnly);
            if (!spawned)
                logger_log(3, "Missing spawnable '%s'", spec->getName().c_str());
            const bool bridge = spawned && spawned->hasComponent(components::ComponentType::Bridge);

            if (mod.usesActionPoints()) {
                // A side without an action point record is treated like one with 0 points.
                const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
                if (!points || points->points == 0)
                    continue;
            }

            for (int32_t index = 0; index < world.getHexCount(); ++index) {
                if (!visible(*sideRecord, index))
                    continue;
                const staticmodel::Hex* hex = world.getHex(index);
                if (!hex)
                    continue;
                const HexTerrainType type = hex->getTerrain().getIndex();
                if (bridge ? type != HexTerrainType::Water
                           : (type != HexTerrainType::Open && type != HexTerrainType::Beach))
                    continue;
                if (bridge && unitHex) {
                    // The span runs along the line from the unit: land on both of its ends.
                    const int facing
                        = staticmodel::facingFromVector(hex->getPosition() - unitHex->getPosition());
                    // Adding 3 modulo 6 turns a direction round: facing 4 has 1 as its opposite.
                    // Testing both neighbours rules out a span that ends in water or at the map
                    // edge.
                    if (!isLand(hex->getNeighbour(facing)) || !isLand(hex->getNeighbour((facing + 3) % 6)))
                        continue;
                }
                // Distance must be exactly 1, which excludes the unit's own hex as well as those
                // further off. Air bombs have no distance limit here.
                if (!spec->isAirBomb() && (!unitHex || unitHex->distanceTo(hex) != 1))
                    continue;
                std::vector<uint32_t> blockers;
                positions.getEntitiesInHex(
                    hex, components::componentMask(components::ComponentType::Obstruction), blockers);
                // One obstructing entity is enough to rule the hex out, whichever side it belongs
                // to.
                if (!blockers.empty())
                    continue;
                // The final false marks the weapon's own effect; the smoke generator passes true
                // for the same argument.
                out.push_back(std::make_shared<PossibleOrder>(
                    std::make_shared<AttackHexOrder>(entity, static_cast<uint32_t>(index), spec, false)));
            }
        }
    }
    addPossibleSmokeAttacks(entity, entities, mod, world, out, combat, positions);
}

void addPossibleSmokeAttacks(uint32_t entity, state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::World& world, std::vector<std::shared_ptr<PossibleOrder>>& out,
    logic::CombatInfo& combat, logic::PositionInfo& positions)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    const auto* inventory = entities.get<components::InventoryComponent>(entity);
    // The inventory is required here because a unit without one cannot hold a smoke item.
    if (!allegiance || !tree || !inventory || !acceptsHexAttacks(*tree))
        return;
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    if (mobility && mobility->movedThisTurn == components::MovedThisTurn::Strategic)
        return;
    const auto* sideRecord = entities.get<components::SideComponent>(allegiance->side);
    if (!sideRecord)
        return;
    const bool moved = mobility && mobility->movedThisTurn != components::MovedThisTurn::No;
    uint32_t level = 0;
    const staticmodel::Hex* unitHex = positions.getHexAndLevel(entity, level);
    // Elevation is signed and the level is not: without the clamp, -1 would wrap to 4294967295.
    // The target hex is clamped the same way below.
    if (unitHex)
        level = static_cast<uint32_t>(std::max(0, unitHex->getElevation()));
    const t2d::utils::Vec2 unitPosition = positions.getPosition2D(entity);
    gamerules::ScopedLineOfSightRule rule(mod, world, entities, positions, false, false);

    std::vector<logic::RangedWeaponComponentRef> components;
    combat.getOperationalRangedWeaponComponents(entity, components);
    for (const logic::RangedWeaponComponentRef& ref : components) {
        if (!ref.component)
            continue;
        for (const components::RangedWeaponLink& link : ref.component->links) {
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (!spec || link.fired || (moved && link.masm <= kEpsilon))
                continue;
            if (held(inventory, smokeItemName(*spec)) < 1)
                continue;
            const int32_t range = spec->getMaxRange();
            // Only OverEverything frees a weapon from the sight test; each other indirect fire
            // type is still handled as direct.
            const bool direct = spec->getIndirectFire() != staticmodel::IndirectFireType::OverEverything;
            for (int32_t index = 0; index < world.getHexCount(); ++index) {
                const staticmodel::Hex* hex = world.getHex(index);
                if (!hex || !visible(*sideRecord, index))
                    continue;
                // A unit on a hex is measured in hex steps. One without a hex is measured by the
                // distance between 2D positions, and it also skips the sight test, which needs a
                // hex to start from.
                if (unitHex) {
                    if (unitHex->distanceTo(hex) > range)
                        continue;
                } else if (unitPosition.distance(hex->getPosition()) > static_cast<float>(range)) {
                    continue;
                }
                if (unitHex && direct
                    && !gamerules::hasLineOfSight(unitHex->getIndex(), level, index,
                        static_cast<uint32_t>(std::max(0, hex->getElevation())), *rule))
                    continue;
                out.push_back(std::make_shared<PossibleOrder>(
                    std::make_shared<AttackHexOrder>(entity, static_cast<uint32_t>(index), spec, true)));
            }
        }
    }
}

bool checkAttackHexOrder(const AttackHexOrder& order, state::EntityManager& entities,
    const staticmodel::Mod& mod, const staticmodel::World& world, logic::CombatInfo& combat,
    const logic::EntityInfo& entityInfo, logic::PositionInfo& positions,
    components::BlueprintManager& blueprints)
{
    // Orders without a weapon or with an unknown hex are refused before the costlier generation
    // starts.
    if (!order.getWeapon() || !world.getHex(static_cast<int32_t>(order.getHex())))
        return false;
    std::vector<std::shared_ptr<PossibleOrder>> offered;
    addPossibleAttackHexOrders(
        order.entity(), entities, mod, world, offered, combat, entityInfo, positions, blueprints);
    return std::any_of(
        offered.begin(), offered.end(), [&order](const std::shared_ptr<PossibleOrder>& possible) {
            return possible->order && possible->order->equals(order);
        });
}

} // namespace orders
