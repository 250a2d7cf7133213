/*
 * Works out which ranged attacks a unit may make now, which units of the phasing side can attack
 * at all, and which hexes a weapon can reach. Control centres on addPossibleRangedAttacks, which
 * tests the unit, then its weapons, then the targets, and appends an evaluated order for each pair
 * that passes. The attacker queries and the order check run that same function and inspect its
 * list, so a rule changed there changes them too. The hex collectors repeat its range, arc and
 * sight tests separately for whole areas of the map, and need changing alongside it.
 */
#include "orders/PossibleRangedAttacks.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SightBlockComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/CombatFactory.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/VisionInfo.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/OffMapVisibility.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>

namespace orders
{

namespace
{

using components::ComponentType;
using staticmodel::Era;
using staticmodel::IndirectFireType;

// Serves as the zero threshold for masm and for an attack's effectiveness, so that a rounding
// residue does not count as a positive value.
constexpr float kRangeEpsilon = 1.1920929e-7f;
// Lies a hair under two pi, so an arc stored as a full circle still counts as full after rounding.
constexpr double kFullArc = 6.283185187970297;
// Doubles as the empty value for targets, carriers and parents in this code, so entity id 0
// remains usable.
constexpr uint32_t kNoAttacker = 0xFFFFFFFFu;
constexpr int32_t kNoGroup = -1;

// Reads the first entry of the turn counter table and ignores further ones. The result is null
// when the table is empty, and callers treat that like a ceasefire: nobody attacks.
const components::TurnCounterComponent* turnCounterOf(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

bool targetHasBuff(const state::EntityManager& entities, uint32_t entity, components::BuffType type)
{
    const auto* buffs = entities.get<components::BuffComponent>(entity);
    return buffs && buffs->hasBuff(static_cast<int32_t>(type));
}

bool isArcLimited(float arc)
{
    // The comparison is made in double. Two pi held as a float is about 6.2831855, which is not
    // below the limit, so it gives no arc limit; a half circle of 3.14 does.
    return static_cast<double>(arc) < kFullArc;
}

// The target lies within half the arc of the facing, seen from the shooter's hex.
bool insideArc(
    const t2d::utils::Vec2& facing, const staticmodel::Hex& from, const staticmodel::Hex& to, float arc)
{
    const t2d::utils::Vec2 direction = staticmodel::normalised(to.getPosition() - from.getPosition());
    // The arc is the full width in radians and is split evenly around the facing: an arc of 1.57
    // admits targets up to 0.785 to either side, with the edge itself included.
    return staticmodel::angleBetween(facing, direction) <= arc * 0.5f;
}

// The Mobility rule: a weapon that may fire after a move forbids only the long
// moves; one that may not forbids any move.
bool mobilityAllows(const components::MobilityComponent* mobility, float masm)
{
    if (!mobility)
        return true;
    using components::MovedThisTurn;
    // With masm at 0 a unit must not have moved at all. With masm at 0.5 it may have made any move
    // except Strategic or Charge. A unit without a mobility component is never held back here.
    if (masm > kRangeEpsilon)
        return mobility->movedThisTurn != MovedThisTurn::Strategic
            && mobility->movedThisTurn != MovedThisTurn::Charge;
    return mobility->movedThisTurn == MovedThisTurn::No;
}

bool hasAmmunitionFor(
    const state::EntityManager& entities, uint32_t shooter, const staticmodel::RangedWeaponSpec& spec)
{
    // Ammunition matters only to a weapon that has an ammunition level and is barred from firing
    // without it; other weapons pass before the inventory is looked at.
    if (spec.getMaxAmmoLevel() < 1 || !spec.noFireWithoutAmmo())
        return true;
    const auto* inventory = entities.get<components::InventoryComponent>(shooter);
    if (!inventory)
        return false;
    // Weapons that name a shared ammunition draw on one common inventory entry; the rest are
    // looked up under their own weapon name. Binding a reference avoids copying the string, and it
    // stays valid for as long as the spec does.
    const std::string& key = spec.getSharedAmmo().empty() ? spec.getName() : spec.getSharedAmmo();
    const auto found = inventory->ammunition.find(key);
    // A negative count is unlimited.
    return found != inventory->ammunition.end() && (found->second >= 1 || found->second < 0);
}

// The restrictions of step-by-step group fire: which group may fire, at which target.
struct Restriction {
    int32_t group = kNoGroup;
    // While this holds kNoAttacker, any target is allowed, just as kNoGroup lifts the limit on
    // groups. The two limits are tested independently by the caller.
    uint32_t target = kNoAttacker;
};

// Limits apply to a space unit that was also the last ranged attacker; for others the default,
// unrestricted value is returned. While the last group still has unfired weapons, both group and
// target stay fixed. Once that group is spent the target is released, and ogpt decides whether the
// other groups may follow.
Restriction findRestriction(
    uint32_t shooter, const components::RangedWeaponComponent& found, const RangedAttackContext& c)
{
    Restriction restriction;
    if (c.replay.getLastRangedAttacker() != shooter
        || !c.entities.get<components::SpaceDefenceComponent>(shooter))
        return restriction;
    restriction.target = c.replay.getLastRangedDefender();
    // With fewer than two groups there is nothing to choose between, so the unit stays on group 0
    // and on the last defender, whether or not weapons have fired. Links that carry another group
    // number are then skipped by the caller.
    if (c.combat.getWeaponGroupCount(shooter) < 2) {
        restriction.group = 0;
        return restriction;
    }
    const int32_t group = c.replay.getLastRangedWeaponGroup();
    std::vector<logic::WeaponRef> inGroup;
    c.combat.getWeaponsInGroup(shooter, inGroup, group);
    // An empty group counts as spent, because any_of over no weapons is false.
    const bool unfiredLeft = std::any_of(inGroup.begin(), inGroup.end(),
        [&](const logic::WeaponRef& weapon) { return !c.combat.hasWeaponFired(weapon); });
    if (unfiredLeft) {
        restriction.group = group;
        return restriction;
    }
    restriction.target = kNoAttacker;
    // With ogpt set, the spent group stays binding, so weapons of other groups are skipped. For
    // example, after group 2 has fired, group 3 is offered if ogpt is false and refused if it is
    // true.
    restriction.group = found.ogpt ? group : kNoGroup;
    return restriction;
}

// Gathers the neighbours that match the mask and stops at the first one of another side that the
// callback accepts. The callback is a plain function pointer, so lambdas passed in cannot capture;
// that is why the context and the note travel as arguments. Neighbours without an allegiance are
// not enemies here.
bool enemyNextTo(uint32_t shooter, const staticmodel::Hex& hex, uint32_t side, uint64_t mask,
    const RangedAttackContext& c, bool (*counts)(uint32_t, const RangedAttackContext&, bool), bool note)
{
    std::vector<uint32_t> around;
    c.positions.getEntitiesInNeighbours(&hex, mask, around);
    for (uint32_t other : around) {
        if (other == shooter)
            continue;
        const auto* allegiance = c.entities.get<components::AllegianceComponent>(other);
        if (allegiance && allegiance->side != side && counts(other, c, note))
            return true;
    }
    return false;
}

// Whether the side has an observer for a target out of sight.
bool observed(uint32_t side, const staticmodel::Hex* hex, const RangedAttackContext& c)
{
    // When the mod asks for no observer this is true at once, even for a null hex. Otherwise a
    // null hex counts as unobserved.
    return !c.mod.indirectFireRequiresObserver()
        || (hex && gamerules::isHexObserved(side, hex->getIndex(), c.mod, &c.world, c.entities, c.positions));
}

} // namespace

// Appends to the list without clearing it, so callers that reuse a vector must empty it first. The
// tests narrow from unit to weapon to target, and an early return means that no attack is added.
// Nothing is reported about the reason for a refusal.
void addPossibleRangedAttacks(
    uint32_t entity, const RangedAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    state::EntityManager& entities = c.entities;
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity);
    if (!entities.get<components::PositionComponent>(entity) || !allegiance || !tree)
        return;
    if (c.entityInfo.hasMorphedThisTurn(entity) || c.entityInfo.isMoraleBlocked(entity))
        return;
    if (c.mod.usesSuppressed() && targetHasBuff(entities, entity, components::BuffType::Suppressed))
        return;
    if (c.entityInfo.hasNoMoralePoints(entity))
        return;
    if (const auto* deployment = entities.get<components::DeploymentComponent>(entity);
        deployment && !deployment->deployed)
        return;
    if (c.entityInfo.isCarriedByAirborneTransport(entity))
        return;
    // The initialiser of the next statement runs before its condition, so the carrier is read
    // after the lookup has had its chance to set it. A unit with a carrier needs a transporter
    // spec that lets contained units shoot; a missing spec refuses fire just as a forbidding one
    // does.
    uint32_t carrier = kNoAttacker;
    if (const staticmodel::TransporterSpec* transporter
        = c.entityInfo.getCarrierTransporterSpec(entity, carrier);
        carrier != kNoAttacker && !(transporter && transporter->canContainedUnitsShoot()))
        return;
    const components::TurnCounterComponent* counter = turnCounterOf(entities);
    if (!counter || counter->ceasefire)
        return;
    const uint32_t side = allegiance->side;
    if (c.mod.usesActionPoints()) {
        // A side without an action point record is not limited; a record holding exactly 0 stops
        // the attack.
        const components::ActionPointsComponent* points = entities.getSideActionPoints(side);
        if (points && points->points == 0)
            return;
    }
    const components::RangedWeaponComponent* found = c.combat.getRangedWeaponComponent(entity);
    if (!found)
        return;

    const Restriction restriction = findRestriction(entity, *found, c);
    // The operational components may belong to entities other than the shooter. Each reference
    // therefore keeps its own entity, which ends up in the order as the inner entity.
    std::vector<logic::RangedWeaponComponentRef> candidates;
    c.combat.getOperationalRangedWeaponComponents(entity, candidates);

    // A tank or space unit whose single-group weapons have fired is done.
    bool antiAircraftNote = false;
    if (entities.get<components::TankDefenceComponent>(entity)
        || entities.get<components::SpaceDefenceComponent>(entity))
        for (const logic::RangedWeaponComponentRef& ref : candidates) {
            // Components with several groups, or with fawog set, may go on after a shot, so a
            // fired link in them does not end the search.
            if (ref.component->gc != 1 || ref.component->fawog)
                continue;
            for (const components::RangedWeaponLink& link : ref.component->links) {
                if (link.fired)
                    return;
                // Remembers that a weapon here can engage aircraft without the non-phasing
                // restriction. The range cap below uses this to decide whether adjacent airborne
                // enemies count.
                if (link.weaponSpec && link.weaponSpec->getAntiAircraftEffectiveness() >= 1
                    && !link.weaponSpec->antiAircraftNonPhasingOnly())
                    antiAircraftNote = true;
            }
        }

    uint32_t shooterLevel = 0;
    const staticmodel::Hex* shooterHex = c.positions.getHexAndLevel(entity, shooterLevel);
    // A unit with both close weapons and ancient defence gets no ranged attack while an enemy with
    // those same components stands in a neighbouring hex. The callback accepts every such enemy,
    // so the note is irrelevant.
    if (shooterHex && entities.get<components::CloseWeaponComponent>(entity)
        && entities.get<components::AncientDefenceComponent>(entity)) {
        const uint64_t mask = components::componentMask(
            ComponentType::Allegiance, ComponentType::CloseWeapon, ComponentType::AncientDefence);
        if (enemyNextTo(
                entity, *shooterHex, side, mask, c,
                [](uint32_t, const RangedAttackContext&, bool) { return true; }, false))
            return;
    }
    // Starts at the largest integer so that taking the minimum with a weapon's range changes
    // nothing. It falls to 1 when a modern space unit has a counting enemy next to it, leaving at
    // most adjacent targets.
    int32_t rangeCap = INT32_MAX;
    if (shooterHex && c.mod.getEra() == Era::Modern
        && entities.get<components::SpaceDefenceComponent>(entity)) {
        const uint64_t mask
            = components::componentMask(ComponentType::Allegiance, ComponentType::SpaceDefence);
        const auto capping = [](uint32_t enemy, const RangedAttackContext& cx, bool note) {
            const auto* space = cx.entities.get<components::SpaceDefenceComponent>(enemy);
            // An airborne oaa enemy is ignored unless the shooter has a suitable anti-aircraft
            // weapon; any other adjacent enemy counts. The component is used without a null test,
            // so the mask must keep asking for SpaceDefence.
            return !(space->oaa && cx.positions.isAirborne(enemy) && !note);
        };
        if (enemyNextTo(entity, *shooterHex, side, mask, c, capping, antiAircraftNote))
            rangeCap = 1;
    }

    const auto* facing = entities.get<components::FacingComponent>(entity);
    // One component from another entity is enough to switch off the fire team treatment for all of
    // the shooter's own weapons.
    const bool anyForeignComponent = std::any_of(candidates.begin(), candidates.end(),
        [&](const logic::RangedWeaponComponentRef& ref) { return ref.entity != entity; });
    // The side number is itself an entity id, under which the side's record with its visible hexes
    // is stored.
    const auto* sideRecord = entities.get<components::SideComponent>(side);
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    const auto* napoleonic = entities.get<components::NapoleonicDefenceComponent>(entity);
    const auto* sightBlock = entities.get<components::SightBlockComponent>(entity);
    const Era era = c.mod.getEra();
    const bool airborneShooter = c.positions.isAirborne(entity);
    const bool acceptsOrder
        = logic::acceptsOrderType(tree->tree, static_cast<int32_t>(OrderType::RangedAttack))
        && !tree->ordersDisabled;
    // The units that can be shot at, in id order, gathered once for every weapon: the side
    // of each is read along one walk, and the side's own units, never a target, drop out.
    std::vector<uint32_t> targets;
    {
        state::ComponentTable::IdWalk walk(entities.getComponents(ComponentType::HitPoints));
        state::ComponentTable::Cursor allegiances(entities.getComponents(ComponentType::Allegiance));
        uint32_t target = 0;
        const components::Component* hitPoints = nullptr;
        while (walk.next(target, hitPoints)) {
            const auto* targetAllegiance
                = static_cast<const components::AllegianceComponent*>(allegiances.seek(target));
            // Targets without an allegiance are kept, since they belong to no side. The shooter
            // drops out here too, because it carries its own side.
            if (!targetAllegiance || targetAllegiance->side != side)
                targets.push_back(target);
        }
    }

    for (const logic::RangedWeaponComponentRef& ref : candidates) {
        const bool own = ref.entity == entity;
        const bool ownFireTeam = c.mod.fireTeamCombat() && own && !anyForeignComponent;
        // The position in links identifies the weapon in the order and is compared again by
        // checkRangedAttackOrder. Unsuitable links must therefore be skipped in place, not
        // filtered out into a new list with shifted indices.
        for (size_t i = 0; i < ref.component->links.size(); ++i) {
            const components::RangedWeaponLink& link = ref.component->links[i];
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if ((restriction.group != kNoGroup && link.group != restriction.group) || !spec)
                continue;
            if (!hasAmmunitionFor(entities, entity, *spec) || !acceptsOrder
                || !mobilityAllows(mobility, link.masm))
                continue;
            // One close attack this turn bars all the unit's ranged weapons, while spawning bars
            // just the weapon concerned.
            if ((close && close->attacked) || spec->isSpawning())
                continue;
            if (napoleonic && mobility && mobility->movedThisTurn == components::MovedThisTurn::Leader)
                continue;
            if (era == Era::Modern) {
                bool outOfAmmo = false;
                bool cannotFire = false;
                // The call fills both flags, but only cannotFire rules the weapon out; running out
                // of ammunition by itself does not.
                c.combat.checkAmmo(entity, *spec, outOfAmmo, cannotFire);
                if (cannotFire)
                    continue;
            }
            if (!sideRecord || link.fired)
                continue;
            // Infantry attack values depend on the formation, and a value of zero in the present
            // formation means the weapon has nothing to offer.
            if (napoleonic && napoleonic->troopType == staticmodel::NapoleonicTroopType::Infantry
                && !spec->getAttack(static_cast<int32_t>(napoleonic->formation)))
                continue;

            const int32_t minRange = spec->getMinRange();
            // With the cap at 1, a weapon of range 2 to 12 ends up with a minimum of 2 and a
            // maximum of 1, so no on-map distance fits and it is silent. A weapon of range 0 to 12
            // keeps 0 to 1.
            const int32_t maxRange = std::min(spec->getMaxRange(), rangeCap);
            // The shooter's own weapons share the hull arc of their component, whereas weapons of
            // other entities use the arc of their link.
            const float arc = own ? ref.component->hullArc : link.arc;
            // A fire team is tested against the facing even with a full arc, because the result is
            // recorded on the attack and does not exclude the target. Without a facing component
            // no arc applies.
            const bool facingTest = facing && (ownFireTeam || isArcLimited(arc));
            // Indirect weapons do not take all blockers into account. Direct ones do, except that
            // in the Space and Modern eras a shooter with a sight block value of 1 or more is let
            // off.
            const bool includeAllBlockers = spec->getIndirectFire() == IndirectFireType::None
                && ((era != Era::Space && era != Era::Modern) || !sightBlock || sightBlock->value < 1);
            // The rule depends on the weapon's kind of fire, so it is built per weapon and must
            // live until the target loop below is done, as the sight tests read it.
            gamerules::ScopedLineOfSightRule rule(
                c.mod, c.world, entities, c.positions, includeAllBlockers, false);
            // A radius of 0 outside the Modern era skips the search for friendly units further
            // down.
            const int32_t blast
                = era == Era::Modern ? staticmodel::RangedWeaponSpec::blastRadius(spec->getBlast()) : 0;

            for (const uint32_t target : targets) {
                const auto* targetSpace = entities.get<components::SpaceDefenceComponent>(target);
                // An oaa target can be engaged only by a weapon with anti-aircraft effectiveness
                // of at least 1 that is not limited to the non-phasing side.
                if (targetSpace && targetSpace->oaa
                    && (spec->getAntiAircraftEffectiveness() < 1 || spec->antiAircraftNonPhasingOnly()))
                    continue;
                uint32_t targetLevel = 0;
                const staticmodel::Hex* targetHex = c.positions.getHexAndLevel(target, targetLevel);
                if (!targetHex) {
                    // Off the map: only fire over everything, at an enemy the side is shown.
                    if (spec->getIndirectFire() == IndirectFireType::OverEverything
                        && c.offMap.isVisibleOffMapEntity(target, side)) {
                        float noLoss = 1.0f;
                        const float value = c.combatFactory.evaluateRangedAttack(entity, ref.entity, target,
                            c.world, *spec, static_cast<uint32_t>(i), noLoss, &c.replay);
                        out.push_back(std::make_shared<PossibleRangedAttack>(
                            std::make_shared<RangedAttackOrder>(
                                entity, ref.entity, target, static_cast<uint32_t>(i), spec),
                            value, noLoss, false));
                    }
                    // An off-map target never reaches the tests below, which need its hex. Range,
                    // arc and line of sight are thus not applied to it.
                    continue;
                }
                const auto index = static_cast<size_t>(targetHex->getIndex());
                // A target is known if its hex is visible to the side or the unit itself can be
                // seen. The size test comes first, so a hex beyond the visibility table counts as
                // not visible instead of being read out of bounds.
                if (!(index < sideRecord->visibility.size() && sideRecord->visibility[index])
                    && !c.vision.canSeeEntity(side, target))
                    continue;
                // Entities attached to a parent are not targets in their own right.
                if (const auto* parent = entities.get<components::ParentLinkComponent>(target);
                    parent && parent->parent != kNoAttacker)
                    continue;
                if (restriction.target != kNoAttacker && target != restriction.target)
                    continue;
                if (spec->targetsAirOnly() && !c.positions.isAirborne(target))
                    continue;
                bool outsideArc = false;
                // There are three ways to judge reach. A shooter on a hex uses hex distance, arc
                // and line of sight; one off the map that can make bombing runs needs just
                // observation; any other off-map shooter is measured by its 2D position.
                if (shooterHex) {
                    const int32_t distance = shooterHex->distanceTo(targetHex);
                    if (distance < minRange || distance > maxRange)
                        continue;
                    if (facingTest && !insideArc({ facing->x, facing->y }, *shooterHex, *targetHex, arc)) {
                        if (!ownFireTeam)
                            continue;
                        // A fire team may still shoot outside its arc; the attack is offered but
                        // marked, while any other shooter loses the target.
                        outsideArc = true;
                    }
                    // Airborne shooters skip the line of sight test unless the mod uses 3D sight.
                    const bool needsSight = !(airborneShooter && !c.mod.use3DLineOfSight());
                    // Blocked sight is forgiven only for a weapon that fires over everything, and
                    // then only if the target is observed. Evaluating the cheap flags first avoids
                    // the sight and observer queries where they cannot matter.
                    if (needsSight
                        && !gamerules::hasLineOfSight(
                            shooterHex->getIndex(), shooterLevel, targetHex->getIndex(), targetLevel, *rule)
                        && (spec->getIndirectFire() != IndirectFireType::OverEverything
                            || !observed(side, targetHex, c)))
                        continue;
                } else if (c.entityInfo.canMakeBombingRuns(entity)) {
                    if (!observed(side, targetHex, c))
                        continue;
                } else {
                    const auto* targetPosition = entities.get<components::PositionComponent>(target);
                    if (!targetPosition)
                        continue;
                    const auto* ownHitPoints = entities.get<components::HitPointsComponent>(entity);
                    // In the WW2 era an off-map shooter with hit points left has no range limit at
                    // all, so the minimum range is waived along with the maximum.
                    const bool unlimited = era == Era::WW2 && ownHitPoints && ownHitPoints->current > 0;
                    const t2d::utils::Vec2 from = c.positions.getPosition2D(entity);
                    // Rounding to a whole number makes the distance comparable with ranges counted
                    // in hexes: 5.4 becomes 5 and still fits a maximum range of 5, while 5.6
                    // becomes 6 and does not.
                    const float distance = std::nearbyint(
                        t2d::utils::Vec2 { targetPosition->x - from.x, targetPosition->y - from.y }.length());
                    if (!unlimited
                        && (distance < static_cast<float>(minRange)
                            || distance > static_cast<float>(maxRange)))
                        continue;
                    if (!observed(side, targetHex, c))
                        continue;
                }
                if (blast >= 1) {
                    std::vector<uint32_t> near;
                    bool friendNear = false;
                    // Looks for units of the shooter's side around the target, the target hex
                    // included, and drops the attack if one is found. The shooter is not exempt,
                    // so its own presence in the blast area also counts. The flag makes the
                    // remaining callbacks return at once, since the walk itself is not stopped.
                    c.world.forEachHexWithin(*targetHex, 0, blast, [&](const staticmodel::Hex& around) {
                        if (friendNear)
                            return;
                        near.clear();
                        c.positions.getEntitiesInHex(&around,
                            components::componentMask(ComponentType::Allegiance, ComponentType::SpaceDefence),
                            near);
                        for (uint32_t friendly : near)
                            if (entities.get<components::AllegianceComponent>(friendly)->side == side)
                                friendNear = true;
                    });
                    if (friendNear)
                        continue;
                }
                float noLoss = 1.0f;
                const float value = c.combatFactory.evaluateRangedAttack(
                    entity, ref.entity, target, c.world, *spec, static_cast<uint32_t>(i), noLoss, &c.replay);
                // Keeps both the acting unit and the entity that holds the weapon, as they differ
                // for weapons of other entities. The arc flag goes on the offer, not into the
                // order.
                out.push_back(std::make_shared<PossibleRangedAttack>(
                    std::make_shared<RangedAttackOrder>(
                        entity, ref.entity, target, static_cast<uint32_t>(i), spec),
                    value, noLoss, outsideArc));
            }
        }
    }
}

namespace
{

// Whether the unit of this tree can fire at something worth it now: building
// its attack list is the costly part, so every cheaper test comes first.
bool rangedAttackerWithTree(uint32_t id, const components::BehaviourTreeComponent& tree, uint32_t side,
    const RangedAttackContext& c, std::vector<std::shared_ptr<PossibleOrder>>& scratch)
{
    // The side passed in is the phasing side, so units of the other sides are refused before any
    // costlier query.
    const auto* allegiance = c.entities.peek<components::AllegianceComponent>(id);
    if (!allegiance || allegiance->side != side)
        return false;
    if (c.mod.usesSuppressed() && targetHasBuff(c.entities, id, components::BuffType::Suppressed))
        return false;
    const components::RangedWeaponComponent* weapons = c.combat.getRangedWeaponComponent(id);
    if (!weapons || weapons->links.empty() || tree.ordersDisabled)
        return false;
    // The first weapon stands for the unit in these quick tests: if it has fired or spawns, the
    // unit is refused without a look at its other links. Checking for an empty list above is what
    // makes front() valid.
    const components::RangedWeaponLink& first = weapons->links.front();
    if ((first.weaponSpec && first.weaponSpec->isSpawning()) || first.fired)
        return false;
    if (c.entityInfo.hasMorphedThisTurn(id) || c.entityInfo.isMoraleBlocked(id))
        return false;
    if (const auto* deployment = c.entities.get<components::DeploymentComponent>(id);
        deployment && !deployment->deployed)
        return false;
    if (const auto* mobility = c.entities.get<components::MobilityComponent>(id); mobility
        && first.masm > kRangeEpsilon && mobility->movedThisTurn == components::MovedThisTurn::Strategic)
        return false;
    if (c.combat.hasCloseWeaponAttacked(id))
        return false;
    // The buffer is shared between calls, so offers for the previous unit must go before new ones
    // are appended.
    scratch.clear();
    addPossibleRangedAttacks(id, c, scratch);
    for (const auto& possible : scratch)
        if (static_cast<const PossibleRangedAttack&>(*possible).effectiveness > kRangeEpsilon)
            return true;
    return false;
}

} // namespace

// Adds to the set without clearing it, so units already in it stay there without being tested.
// During a ceasefire the set is left as it was.
void collectRangedAttackers(std::set<uint32_t>& out, const RangedAttackContext& c)
{
    const components::TurnCounterComponent* counter = turnCounterOf(c.entities);
    if (!counter || counter->ceasefire)
        return;
    std::vector<std::shared_ptr<PossibleOrder>> scratch;
    for (const auto& [id, component] : c.entities.getComponents(ComponentType::BehaviourTree)) {
        // A unit already collected (a caller may have gathered the movable
        // ones first) needs no attack list.
        if (out.count(id) != 0)
            continue;
        const auto& tree = static_cast<const components::BehaviourTreeComponent&>(*component);
        if (rangedAttackerWithTree(id, tree, counter->phasingSide, c, scratch))
            out.insert(id);
    }
}

// Answers for a single unit by the same test that collectRangedAttackers applies, including the
// phasing side, so a unit of another side yields false.
bool isRangedAttacker(uint32_t entity, const RangedAttackContext& c)
{
    const components::TurnCounterComponent* counter = turnCounterOf(c.entities);
    const auto* tree = c.entities.get<components::BehaviourTreeComponent>(entity);
    if (!counter || counter->ceasefire || !tree)
        return false;
    std::vector<std::shared_ptr<PossibleOrder>> scratch;
    return rangedAttackerWithTree(entity, *tree, counter->phasingSide, c, scratch);
}

// Accepts an order by building the unit's current offers afresh and looking for the same one. Any
// rule that withholds an offer therefore invalidates the order as well, without being written
// twice. The cheaper consistency tests come first.
bool checkRangedAttackOrder(const RangedAttackOrder& order, const RangedAttackContext& c)
{
    const uint32_t unit = order.entity();
    const uint32_t inner = order.getInnerEntity();
    // A weapon held by another entity is acceptable only while that entity is attached to the
    // acting unit.
    if (inner != unit && c.entityInfo.getAttachedParentOrSelf(inner) != unit)
        return false;
    const auto* weapons = c.entities.get<components::RangedWeaponComponent>(inner);
    // The index is checked against the size before it is used. The specs are then compared by
    // address, so an order whose index now points at a different weapon is refused, and so is one
    // without a weapon.
    if (!weapons || order.getWeaponIndex() >= weapons->links.size()
        || weapons->links[order.getWeaponIndex()].weaponSpec != order.getWeapon() || !order.getWeapon())
        return false;
    std::vector<std::shared_ptr<PossibleOrder>> offered;
    addPossibleRangedAttacks(unit, c, offered);
    // Unit, inner entity, weapon index and target must agree. Effectiveness and the arc flag play
    // no part, so a weak attack or one outside the fire team's arc still validates.
    return std::any_of(offered.begin(), offered.end(), [&](const std::shared_ptr<PossibleOrder>& possible) {
        const auto& attack = static_cast<const RangedAttackOrder&>(*possible->order);
        return attack.getInnerEntity() == inner && attack.getWeaponIndex() == order.getWeaponIndex()
            && attack.getTarget() == order.getTarget();
    });
}

namespace
{

// Inserts the hexes one weapon entry reaches and sees from the unit's hex.
void addWeaponHexes(uint32_t entity, const components::RangedWeaponLink& link, float arc, bool ownFireTeam,
    const staticmodel::Hex& from, uint32_t level, const components::SideComponent& sideRecord,
    state::EntityManager& entities, const staticmodel::World& world, logic::PositionInfo& positions,
    std::set<int32_t>& out, const staticmodel::Mod& mod)
{
    // Callers must pass a link with a spec, as it is dereferenced without a test.
    const staticmodel::RangedWeaponSpec& spec = *link.weaponSpec;
    gamerules::ScopedLineOfSightRule rule(
        mod, world, entities, positions, spec.getIndirectFire() == IndirectFireType::None, false);
    const auto* facing = entities.get<components::FacingComponent>(entity);
    // A fire team can shoot outside its arc, so its area is not cut down to the arc. This agrees
    // with addPossibleRangedAttacks, which only marks such attacks.
    const bool facingTest = facing && !ownFireTeam && isArcLimited(arc);
    const bool airborneExempt = positions.isAirborne(entity) && !mod.use3DLineOfSight();
    const bool overEverything = spec.getIndirectFire() == IndirectFireType::OverEverything;
    // Walks the weapon's plain range, without the adjacent enemy cap used for real attacks. The
    // callback drops blocked terrain and hexes outside the arc before the costlier sight test.
    world.forEachHexWithin(from, spec.getMinRange(), spec.getMaxRange(), [&](const staticmodel::Hex& hex) {
        if (hex.getTerrain().getIndex() == staticmodel::HexTerrainType::Blocked)
            return;
        if (facingTest && !insideArc({ facing->x, facing->y }, from, hex, arc))
            return;
        const int32_t h = hex.getIndex();
        const auto index = static_cast<size_t>(h);
        // Hexes the side can already see count as reachable for a weapon that fires over
        // everything, even when the unit's own sight is blocked. Others still need a clear line.
        const bool exempt = airborneExempt
            || (overEverything && index < sideRecord.visibility.size() && sideRecord.visibility[index]);
        if (!exempt
            && !gamerules::hasLineOfSight(
                from.getIndex(), level, h, static_cast<uint32_t>(std::max(hex.getElevation(), 0)), *rule))
            return;
        out.insert(h);
    });
}

// Gives null both for an entity without an allegiance and for a side without a record, so callers
// need a single test.
const components::SideComponent* sideRecordOf(uint32_t entity, state::EntityManager& entities)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    return allegiance ? entities.get<components::SideComponent>(allegiance->side) : nullptr;
}

} // namespace

// Adds the hexes of one given weapon of the unit. The set is left unchanged if the unit has no hex
// or side record, or if none of its operational components carries that weapon.
void collectWeaponRangeHexes(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    const staticmodel::RangedWeaponSpec& weapon, logic::CombatInfo& combat, logic::PositionInfo& positions,
    std::set<int32_t>& out, const staticmodel::Mod& mod)
{
    const components::SideComponent* sideRecord = sideRecordOf(entity, entities);
    uint32_t level = 0;
    const staticmodel::Hex* from = positions.getHexAndLevel(entity, level);
    if (!sideRecord || !from)
        return;
    std::vector<logic::RangedWeaponComponentRef> components;
    combat.getOperationalRangedWeaponComponents(entity, components);
    const components::RangedWeaponLink* chosen = nullptr;
    float arc = 0;
    bool ownFireTeam = false;
    const bool anyForeign = std::any_of(components.begin(), components.end(),
        [&](const logic::RangedWeaponComponentRef& ref) { return ref.entity != entity; });
    for (const logic::RangedWeaponComponentRef& ref : components)
        for (const components::RangedWeaponLink& link : ref.component->links)
            if (link.weaponSpec == &weapon) {
                // Points into the component's own list, which must not change before
                // addWeaponHexes has used it.
                chosen = &link;
                arc = ref.entity == entity ? ref.component->hullArc : link.arc;
                ownFireTeam = mod.fireTeamCombat() && ref.entity == entity && !anyForeign;
                break;
            }
    if (chosen)
        addWeaponHexes(entity, *chosen, arc, ownFireTeam, *from, level, *sideRecord, entities, world,
            positions, out, mod);
}

// Forms the union of the areas of all operational weapons. Because the result is a set, a hex
// reached by several weapons appears once: ranges 0 to 2 and 2 to 5 share distance 2 without
// duplicates.
void collectRangeHexes(uint32_t entity, state::EntityManager& entities, const staticmodel::World& world,
    logic::CombatInfo& combat, logic::PositionInfo& positions, std::set<int32_t>& out,
    const staticmodel::Mod& mod)
{
    const components::SideComponent* sideRecord = sideRecordOf(entity, entities);
    uint32_t level = 0;
    const staticmodel::Hex* from = positions.getHexAndLevel(entity, level);
    if (!sideRecord || !from)
        return;
    std::vector<logic::RangedWeaponComponentRef> components;
    combat.getOperationalRangedWeaponComponents(entity, components);
    const bool anyForeign = std::any_of(components.begin(), components.end(),
        [&](const logic::RangedWeaponComponentRef& ref) { return ref.entity != entity; });
    for (const logic::RangedWeaponComponentRef& ref : components)
        for (const components::RangedWeaponLink& link : ref.component->links) {
            // Links without a spec are left out here because addWeaponHexes relies on one being
            // present.
            if (!link.weaponSpec)
                continue;
            const bool own = ref.entity == entity;
            addWeaponHexes(entity, link, own ? ref.component->hullArc : link.arc,
                mod.fireTeamCombat() && own && !anyForeign, *from, level, *sideRecord, entities, world,
                positions, out, mod);
        }
}

// Collects what could be seen from a hex at ground level, whether or not a unit stands there.
// Facing and weapons have no influence; the radius is the fog of war sight range of the turn
// counter, so without a counter or a valid hex nothing is added.
void collectSightHexes(int32_t hexIndex, state::EntityManager& entities, const staticmodel::World& world,
    logic::PositionInfo& positions, std::set<int32_t>& out, const staticmodel::Mod& mod)
{
    const components::TurnCounterComponent* counter = turnCounterOf(entities);
    const staticmodel::Hex* from = world.getHex(hexIndex);
    if (!counter || !from)
        return;
    gamerules::ScopedLineOfSightRule rule(mod, world, entities, positions, false, false);
    // Both ends of the line use ground height clamped at 0, as in addWeaponHexes, to keep negative
    // elevations out of the unsigned level.
    const auto level = static_cast<uint32_t>(std::max(from->getElevation(), 0));
    world.forEachHexWithin(*from, 0, counter->fogOfWarSightRange, [&](const staticmodel::Hex& hex) {
        if (hex.getTerrain().getIndex() == staticmodel::HexTerrainType::Blocked)
            return;
        const int32_t h = hex.getIndex();
        if (gamerules::hasLineOfSight(
                hexIndex, level, h, static_cast<uint32_t>(std::max(hex.getElevation(), 0)), *rule))
            out.insert(h);
    });
}

} // namespace orders
