/*
 * Works out which enemies a unit may fight hand to hand, either by melee from where it stands or
 * by a charge that first moves it to another hex, and attaches the expected losses of both sides.
 * Melee candidates are collected around the unit's own hex. Charges start with a path search; each
 * reached hex where the unit may stop is then examined for enemies within striking distance. The
 * length of each charge's path is kept by its index in the output list, so the optional filter
 * must run before that list is reordered. Received orders are checked by generating the offers
 * again and looking for an equal one.
 */
#include "orders/PossibleCloseAttacks.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/HexPathContext.h"
#include "gamerules/HexPathSearch.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "gamerules/StandardHexPath.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/MoveQuery.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <set>

namespace orders
{

namespace
{

using state::hasBuff;

using components::BuffType;
using components::ComponentType;
using staticmodel::Era;

bool isCeasefire(const state::EntityManager& entities)
{
    // Only the first turn counter is read. With no counter at all there is no ceasefire.
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    return !counters.empty()
        && static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get())->ceasefire;
}

bool acceptsOrder(const state::EntityManager& entities, uint32_t entity, OrderType type)
{
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    // True implies that the entity has a tree component, which addPossibleCharges relies on when
    // it reads ordersDisabled straight after this test.
    return tree && tree->tree && behaviours::acceptsOrderType(tree->tree->getRoot(), type);
}

bool isAttachedChild(const state::EntityManager& entities, uint32_t entity)
{
    const auto* parent = entities.get<components::ParentLinkComponent>(entity);
    // Having the link component is not enough: one whose parent is kNoEntity belongs to an
    // unattached unit.
    return parent && parent->parent != state::kNoEntity;
}

// Napoleonic (and ACW) infantry cannot use its close weapon in every formation.
bool formationAllowsCloseWeapon(const state::EntityManager& entities, uint32_t entity,
    const staticmodel::CloseWeaponSpec& weapon, Era era)
{
    if (era != Era::Napoleonic && era != Era::ACW)
        return true;
    const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
    // The formation matters for infantry only. Other troop types, and units without a Napoleonic
    // defence record, may use the weapon in any formation.
    return !defence || defence->troopType != staticmodel::NapoleonicTroopType::Infantry
        || weapon.isFormationAvailable(static_cast<int32_t>(defence->formation));
}

// The components that make an enemy a melee candidate.
uint64_t candidateMask(const staticmodel::Mod& mod)
{
    // The base components matter beyond the filtering: addPossibleMelees reads a target's
    // allegiance without a null check because this mask has already required it.
    const uint64_t base = components::componentMask(
        ComponentType::Allegiance, ComponentType::Obstruction, ComponentType::HitPoints);
    // Action points are tested before the era, so a mod that uses them asks for morale points even
    // if its era is Space or Modern.
    if (mod.usesActionPoints())
        return base | components::componentMask(ComponentType::MoralePoints);
    if (mod.getEra() == Era::Space || mod.getEra() == Era::Modern)
        return base | components::componentMask(ComponentType::SpaceDefence);
    return base;
}

bool isCandidate(const state::EntityManager& entities, const staticmodel::Mod& mod, uint32_t entity)
{
    if (!entities.hasComponents(entity, candidateMask(mod)))
        return false;
    // For these mods the mask already says everything. The others need one of two defence
    // components, an either-or that is tested separately below.
    if (mod.usesActionPoints() || mod.getEra() == Era::Space || mod.getEra() == Era::Modern)
        return true;
    // Napoleonic units are fought in melee as ancient ones are.
    return entities.get<components::AncientDefenceComponent>(entity)
        || entities.get<components::NapoleonicDefenceComponent>(entity);
}

// The hexes a unit strikes into from a hex: its neighbours, or the ring at
// distance two for a unit that spreads over its neighbours.
void strikeHexes(const staticmodel::Hex& from, bool wide, std::vector<const staticmodel::Hex*>& out)
{
    // Callers can reuse one vector, since whatever it held before is dropped.
    out.clear();
    if (!wide) {
        for (int d = 0; d < 6; ++d)
            if (const staticmodel::Hex* hex = from.getNeighbour(d))
                out.push_back(hex);
        return;
    }
    // Walks the twelve hexes of the ring, two for each direction d. An even k goes two steps
    // straight on; an odd k turns by one on the second step, giving the hex between two straight
    // ones. For example, k = 4 steps 2 then 2, k = 5 steps 2 then 3, and k = 11 steps 5 then wraps
    // to 0.
    for (int k = 0; k < 12; ++k) {
        const int d = k / 2;
        const staticmodel::Hex* near = from.getNeighbour(d);
        if (!near)
            continue;
        if (const staticmodel::Hex* hex = near->getNeighbour(k % 2 == 0 ? d : (d + 1) % 6))
            out.push_back(hex);
    }
}

int32_t pathLength(const gamerules::StandardHexPath& node)
{
    // Counts the nodes, not the steps, so the start is included: a path of three steps has length
    // 4. The restricted charge filter adds 1 to its distances to match.
    int32_t length = 0;
    for (const gamerules::StandardHexPath* at = &node; at; at = at->getPrevious())
        ++length;
    return length;
}

// The path query of a charge: the unit's own with its whole allowance and the
// charge flag, no strategic allowance, close assault and child links left out.
std::optional<gamerules::HexPathQuery> buildChargeQuery(
    uint32_t entity, const CloseAttackContext& c, ai::EnemyDistanceCache& enemies, bool keepEdgeMask)
{
    const auto* mobility = c.entities.get<components::MobilityComponent>(entity);
    if (!mobility)
        return std::nullopt;
    // The allowance passed is the full one from the mobility component, and the overrides below
    // then turn this ordinary move query into a charge query.
    std::optional<gamerules::HexPathQuery> query = buildMoveQuery(
        entity, mobility->allowance, c.entities, c.world, enemies, c.entityInfo, c.moveInfo, c.mod);
    if (!query)
        return std::nullopt;
    query->mover.charge = 1;
    // Takes the default from a fresh MoverRecord, so this stays right if that default is ever
    // changed.
    query->mover.closeAssaultMode = gamerules::MoverRecord {}.closeAssaultMode;
    query->mover.childLinks = nullptr;
    // The search for possible charges keeps the edge mask and the loadable flag as the move query
    // set them; computeChargePath has them cleared.
    if (!keepEdgeMask) {
        query->mover.edgeMask = 0;
        query->mover.loadable = false;
    }
    query->strategicAllowance = 0.0f;
    return query;
}

} // namespace

uint32_t meleeActionPoints(uint32_t entity, const CloseAttackContext& c)
{
    if (!c.mod.usesActionPoints())
        return 0;
    // A melee costs 2 points, or 3 with an attached leader. Mods without action points returned 0
    // above.
    return c.entityInfo.hasAttachedLeader(entity) ? 3u : 2u;
}

void addPossibleMelees(
    uint32_t entity, const CloseAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    state::EntityManager& entities = c.entities;
    const staticmodel::Hex* own = c.positionInfo.getHex(entity);
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    // Everything read from these pointers further down depends on this test, including the weapon
    // spec handed to the combat calculations.
    if (!own || !allegiance || !close || !close->weaponSpec || !obstruction)
        return;
    if (!acceptsOrder(entities, entity, OrderType::Melee))
        return;
    // A unit gets one fight per turn: an earlier close attack or any fired weapon rules out a
    // melee.
    if (hasBuff(entities, entity, BuffType::Immobilised) || isCeasefire(entities)
        || c.entityInfo.hasNoMoralePoints(entity) || close->attacked
        || c.combatInfo.hasAnyWeaponFired(entity))
        return;
    if (!formationAllowsCloseWeapon(entities, entity, *close->weaponSpec, c.mod.getEra()))
        return;
    if (c.mod.usesActionPoints()) {
        const auto* points = entities.getSideActionPoints(allegiance->side);
        const auto* mobility = entities.get<components::MobilityComponent>(entity);
        if (!points || points->points <= 1 || c.entityInfo.isMoraleBlocked(entity)
            || (mobility && mobility->movedThisTurn != components::MovedThisTurn::No))
            return;
    }

    const uint64_t mask = candidateMask(c.mod);
    std::set<uint32_t> candidates;
    // A unit that also occupies its neighbouring hexes meets its enemies one ring further out, so
    // its candidates come from distance two. The set keeps each id once and in ascending order,
    // which fixes the order of the offers.
    if (obstruction->occupiedNeighbours == 0)
        c.positionInfo.collectEntitiesInNeighbours(own, mask, candidates);
    else
        c.positionInfo.collectEntitiesAtDistanceTwo(own, mask, candidates);
    const uint32_t cost = meleeActionPoints(entity, c);
    for (uint32_t target : candidates) {
        if (!isCandidate(entities, c.mod, target))
            continue;
        const auto* quality = entities.get<components::QualityComponent>(target);
        if (c.mod.usesActionPoints() && quality && quality->leader) {
            // A lone leader is taken by moving onto him, not fought.
            const staticmodel::Hex* at = c.positionInfo.getHex(target);
            std::vector<uint32_t> stacked;
            if (at)
                c.positionInfo.getEntitiesInHex(at, mask, stacked);
            // The count includes the leader himself, who has already passed isCandidate. A result
            // of 1 therefore means he is alone, and 2 or more means that others share his hex.
            const size_t others = static_cast<size_t>(std::count_if(stacked.begin(), stacked.end(),
                [&](uint32_t id) { return isCandidate(entities, c.mod, id); }));
            // Looks for a move onto the leader's hex among the orders already in the list, so the
            // unit's moves have to be appended before its melees for this to find them.
            const bool movedOnto = at && std::any_of(out.begin(), out.end(), [&](const auto& possible) {
                const auto* move = dynamic_cast<const MoveOrder*>(possible->order.get());
                return move && static_cast<int32_t>(move->getHex()) == at->getIndex();
            });
            if (others > 1 || movedOnto)
                continue;
        }
        const auto* targetSide = entities.get<components::AllegianceComponent>(target);
        // Attached children are left out as targets of their own.
        if (targetSide->side == allegiance->side || isAttachedChild(entities, target))
            continue;
        float defenderLosses = 0;
        float attackerLosses = 0;
        // The target's defence components choose the combat rules. A space defence excludes both
        // other kinds, and an ancient one takes precedence over a Napoleonic one. If no branch
        // applies, as for a space defence under fire team combat, the melee is still offered with
        // both losses at 0.
        if (entities.get<components::NapoleonicDefenceComponent>(target)
            && !entities.get<components::SpaceDefenceComponent>(target)
            && !entities.get<components::AncientDefenceComponent>(target)) {
            const gamerules::NapoleonicCloseCombat fight(
                entity, target, close->weaponSpec, c.world, entities, c.combatInfo, c.positionInfo, c.mod);
            defenderLosses = fight.getExpectedDefenderLosses();
            attackerLosses = fight.getExpectedAttackerLosses();
        } else if (entities.get<components::SpaceDefenceComponent>(target) && !c.mod.fireTeamCombat()) {
            const gamerules::SpaceCloseCombat fight(entity, target, close->weaponSpec, false, entities);
            defenderLosses = fight.getExpectedDefenderLosses();
            attackerLosses = fight.getExpectedAttackerLosses();
        } else if (entities.get<components::AncientDefenceComponent>(target)
            && !entities.get<components::SpaceDefenceComponent>(target)) {
            // The last argument is false for a melee and true for a charge, and the hex passed is
            // the one the attacker fights from: its own here, the charge hex in addChargesFromHex.
            const gamerules::AncientCloseCombat fight(entity, target, close->weaponSpec, entities, own,
                c.mod.getAncientCloseModifiers(), c.combatInfo, c.positionInfo, c.mod.getAncientTroopList(),
                false);
            defenderLosses = fight.getExpectedDefenderLosses();
            attackerLosses = fight.getExpectedAttackerLosses();
        }
        out.push_back(std::make_shared<PossibleMelee>(
            std::make_shared<MeleeOrder>(entity, target, cost), defenderLosses, attackerLosses));
    }
}

void addChargesFromHex(uint32_t entity, const staticmodel::Hex& chargeHex, const CloseAttackContext& c,
    const components::SideComponent& sideRecord, const components::CloseWeaponComponent& close, uint32_t side,
    int32_t length, ChargePathLengths& pathLengths, std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    state::EntityManager& entities = c.entities;
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    // Used without a null check below, so callers must pass a unit that stands on a hex.
    // addPossibleCharges makes sure of it before its path search.
    const staticmodel::Hex* own = c.positionInfo.getHex(entity);
    std::vector<const staticmodel::Hex*> enemyHexes;
    // Striking distance is taken from the charge hex, not from the unit's present position; a unit
    // spread over its neighbours strikes at distance two.
    strikeHexes(chargeHex, obstruction && obstruction->occupiedNeighbours != 0, enemyHexes);
    std::vector<uint32_t> inHex;
    for (const staticmodel::Hex* hex : enemyHexes) {
        const auto index = static_cast<size_t>(hex->getIndex());
        // An enemy already adjacent is meleed, not charged.
        if (own->distanceTo(hex) <= 1 || index >= sideRecord.visibility.size()
            || !sideRecord.visibility[index])
            continue;
        inHex.clear();
        // Asking for allegiance and hit points here is what allows both to be read from each
        // target without a null check.
        c.positionInfo.getEntitiesInHex(
            hex, components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints), inHex);
        // Sorting by id makes the order of the offers independent of the order in which the hex
        // returns its entities.
        std::sort(inHex.begin(), inHex.end());
        for (uint32_t target : inHex) {
            if (entities.get<components::AllegianceComponent>(target)->side == side)
                continue;
            const auto* mobility = entities.get<components::MobilityComponent>(target);
            // Sea units, attached children and targets with no hit points left cannot be charged.
            if ((mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Sea)
                || isAttachedChild(entities, target)
                || entities.get<components::HitPointsComponent>(target)->current <= 0)
                continue;
            const bool napoleonic = entities.get<components::NapoleonicDefenceComponent>(target) != nullptr;
            // A target with none of the three defence kinds has no combat rules to be resolved by,
            // so it is passed over.
            if (!napoleonic && !entities.get<components::SpaceDefenceComponent>(target)
                && !entities.get<components::AncientDefenceComponent>(target))
                continue;
            float defenderLosses = 0;
            float attackerLosses = 0;
            bool reacts = false;
            // The Napoleonic record is looked at first and decides the rules even if the target
            // has another defence as well.
            if (napoleonic) {
                const gamerules::NapoleonicCloseCombat fight(entity, target, close.weaponSpec, c.world,
                    entities, &chargeHex, c.combatInfo, c.positionInfo, c.mod);
                // Whether the target can be attacked may depend on the charge hex given to the
                // fight, so a refusal drops this combination only; the same target can still be
                // offered from another hex.
                if (!fight.isTargetAttackable())
                    continue;
                defenderLosses = fight.getExpectedDefenderLosses();
                attackerLosses = fight.getExpectedChargerLosses();
                reacts = fight.getDefenderReaction() != 0;
            } else if (entities.get<components::SpaceDefenceComponent>(target)) {
                // Under fire team combat no losses are worked out: the charge is offered with
                // zeros and without a reaction.
                if (!c.mod.fireTeamCombat()) {
                    const gamerules::SpaceCloseCombat fight(entity, target, close.weaponSpec, true, entities);
                    defenderLosses = fight.getExpectedDefenderLosses();
                    attackerLosses = fight.getExpectedAttackerLosses();
                }
            } else {
                const gamerules::AncientCloseCombat fight(entity, target, close.weaponSpec, entities,
                    &chargeHex, c.mod.getAncientCloseModifiers(), c.combatInfo, c.positionInfo,
                    c.mod.getAncientTroopList(), true);
                if (!fight.isTargetAttackable())
                    continue;
                defenderLosses = fight.getExpectedDefenderLosses();
                attackerLosses = fight.getExpectedAttackerLosses();
                reacts = fight.getDefenderReaction() != 0;
            }
            // out.size() is the index the new charge is about to receive, so the length has to be
            // stored before push_back.
            pathLengths[out.size()] = length;
            out.push_back(std::make_shared<PossibleCharge>(
                std::make_shared<ChargeOrder>(entity, static_cast<uint32_t>(chargeHex.getIndex()),
                    static_cast<uint32_t>(hex->getIndex()), target),
                defenderLosses, attackerLosses, reacts));
        }
    }
}

void applyRestrictedChargeFilter(uint32_t entity, const CloseAttackContext& c,
    const ChargePathLengths& pathLengths, std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    const staticmodel::Hex* own = c.positionInfo.getHex(entity);
    if (!own)
        return;
    // For each target, the smallest straight distance from the unit to any of its charge hexes,
    // plus 1 so that it counts hexes as pathLength does.
    std::map<uint32_t, int32_t> nearest;
    for (const auto& possible : out) {
        const auto* charge = dynamic_cast<const ChargeOrder*>(possible->order.get());
        if (!charge)
            continue;
        const int32_t d = own->distanceTo(c.world.getHex(static_cast<int32_t>(charge->getChargeHex()))) + 1;
        const auto found = nearest.find(charge->getTarget());
        if (found == nearest.end() || d < found->second)
            nearest[charge->getTarget()] = d;
    }
    // Drops charges whose path is longer than the shortest possible one to that target. If the
    // nearest charge hex is 3 away, the limit is 4: a path of 4 nodes stays and one of 5 goes.
    // Running backwards keeps the lower indices valid after an erase, so they still match the keys
    // of pathLengths. Entries without a recorded length are left alone.
    for (size_t i = out.size(); i-- > 0;) {
        const auto* charge = dynamic_cast<const ChargeOrder*>(out[i]->order.get());
        const auto length = pathLengths.find(i);
        if (charge && length != pathLengths.end() && length->second > nearest[charge->getTarget()])
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void addPossibleCharges(
    uint32_t entity, const CloseAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    state::EntityManager& entities = c.entities;
    if (c.mod.usesSuppressed() && hasBuff(entities, entity, BuffType::Suppressed))
        return;
    // The tree, mobility and allegiance are read without null checks further down, which this test
    // makes possible.
    if (!entities.hasComponents(entity,
            components::componentMask(ComponentType::Position, ComponentType::Allegiance,
                ComponentType::BehaviourTree, ComponentType::Mobility)))
        return;
    // A unit already inside an enemy zone of control cannot begin a charge.
    if (c.entityInfo.hasMorphedThisTurn(entity) || c.moveInfo.isEntityInEnemyZoneOfControl(entity))
        return;
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    if (!acceptsOrder(entities, entity, OrderType::Charge) || tree->ordersDisabled)
        return;
    // Charges belong to the games without action points.
    if (c.mod.usesActionPoints() || c.entityInfo.hasNoMoralePoints(entity) || isCeasefire(entities))
        return;
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    if (close && close->weaponSpec
        && !formationAllowsCloseWeapon(entities, entity, *close->weaponSpec, c.mod.getEra()))
        return;
    const staticmodel::Hex* own = c.positionInfo.getHex(entity);
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const components::RangedWeaponComponent* ranged = c.combatInfo.getRangedWeaponComponent(entity);
    // The charge must be the unit's first action: it may not have moved, fired its first ranged
    // link or attacked at close quarters.
    if (!own || mobility->movedThisTurn != components::MovedThisTurn::No
        || (ranged && !ranged->links.empty() && ranged->links.front().fired) || !close || close->attacked
        || hasBuff(entities, entity, BuffType::Immobilised)
        || hasBuff(entities, entity, BuffType::CrewStunned))
        return;
    const uint32_t side = entities.get<components::AllegianceComponent>(entity)->side;
    const auto* sideRecord = entities.get<components::SideComponent>(side);
    if (!sideRecord)
        return;

    ai::EnemyDistanceCache enemies(entities, c.world, side, false);
    std::optional<gamerules::HexPathQuery> query = buildChargeQuery(entity, c, enemies, true);
    if (!query)
        return;
    gamerules::StandardHexPathContext context;
    const gamerules::StandardHexPath start(own->getIndex(), *query);
    gamerules::findAllHexPaths(context, start, c.world);
    ChargePathLengths pathLengths;
    // The search also reaches hexes that can only be passed through; canEndHere leaves those out
    // as places to strike from.
    for (int32_t hex : context.getReachedHexes()) {
        const gamerules::StandardHexPath* node = context.getPath(hex);
        const staticmodel::Hex* at = c.world.getHex(hex);
        if (!node || !node->canEndHere() || !at)
            continue;
        addChargesFromHex(entity, *at, c, *sideRecord, *close, side, pathLength(*node), pathLengths, out);
    }
    // Comes after the loop because the shortest distance to a target is known only once all its
    // charges are in the list.
    if (c.mod.restrictedChargeMoves())
        applyRestrictedChargeFilter(entity, c, pathLengths, out);
}

void computeChargePath(std::vector<const staticmodel::Hex*>& out, uint32_t entity, int32_t chargeHex,
    const CloseAttackContext& c)
{
    // When a component, the hex, the query or the path is missing, the function returns with out
    // unchanged.
    if (!c.entities.hasComponents(entity,
            components::componentMask(ComponentType::Position, ComponentType::Allegiance,
                ComponentType::Mobility, ComponentType::Obstruction)))
        return;
    const staticmodel::Hex* own = c.positionInfo.getHex(entity);
    if (!own)
        return;
    const uint32_t side = c.entities.get<components::AllegianceComponent>(entity)->side;
    ai::EnemyDistanceCache enemies(c.entities, c.world, side, false);
    std::optional<gamerules::HexPathQuery> query = buildChargeQuery(entity, c, enemies, false);
    if (!query)
        return;
    gamerules::StandardHexPathContext context;
    const gamerules::StandardHexPath start(own->getIndex(), *query);
    gamerules::findAllHexPaths(context, start, c.world);
    const gamerules::StandardHexPath* node = context.getPath(chargeHex);
    if (!node)
        return;
    // The nodes link back towards the start, so the path is gathered from its end and appended in
    // reverse. The result runs from the unit's own hex to the charge hex, both included, after
    // anything out already held.
    std::vector<const staticmodel::Hex*> reversed;
    for (const gamerules::StandardHexPath* at = node; at; at = at->getPrevious())
        reversed.push_back(c.world.getHex(at->getHex()));
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

bool checkMeleeOrder(const MeleeOrder& order, const CloseAttackContext& c)
{
    // Starts from an empty list, so the comparison sees nothing but the melees that can be offered
    // now. Since the cost is set during generation, it comes from the rules and not from the
    // received order.
    std::vector<std::shared_ptr<PossibleOrder>> offered;
    addPossibleMelees(order.entity(), c, offered);
    return std::any_of(offered.begin(), offered.end(),
        [&](const std::shared_ptr<PossibleOrder>& possible) { return possible->order->equals(order); });
}

bool checkChargeOrder(const ChargeOrder& order, const CloseAttackContext& c)
{
    // Repeats the full path search and filter for the unit, so a charge that the restricted rule
    // removes is refused here too.
    std::vector<std::shared_ptr<PossibleOrder>> offered;
    addPossibleCharges(order.entity(), c, offered);
    return std::any_of(offered.begin(), offered.end(),
        [&](const std::shared_ptr<PossibleOrder>& possible) { return possible->order->equals(order); });
}

} // namespace orders
