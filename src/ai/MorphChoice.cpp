/*
 * Decides whether a unit takes its offered morph order, by weighing the forms its morph cycle
 * leads to. decideMorph lists the forms allowed in the unit's hex, finds the one that shoots best
 * from where it stands, and lets morphRangedOnly choose between a square against cavalry, that
 * shooting form and the fastest form. The order is returned only when the choice differs from the
 * current form and the guard has not counted too many in a row. The cavalry check borrows the path
 * finder's pool, so acquire and release have to pair up on each pass.
 */
#include "ai/MorphChoice.h"

#include "ai/HexRegionPartition.h"
#include "ai/PathFinder.h"
#include "ai/PathNode.h"
#include "ai/PathQuery.h"
#include "ai/SharedAICache.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/CombatFactory.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "scripting/ScriptState.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/InternedString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace ai
{

namespace
{

using scripting::findTurnCounter;
using state::sideOf;

using components::ComponentType;
using components::NapoleonicFormation;
using staticmodel::IndirectFireType;

// Two shooting values closer than this count as equal, and a form whose movement does not exceed
// it counts as immobile.
constexpr float kEpsilon = 1.1920929e-7f;
// The guard drops a unit's morph once it has been given this many in a row and one more.
constexpr uint32_t kGuardLimit = 4;
// A unit without hit points counts as this strong against cavalry.
constexpr int32_t kDefaultHitPoints = 9;
// Two pi less kEpsilon, so that rounding does not make an arc stored as a full circle in a float
// count as limited.
constexpr double kFullArc = 6.283185187970297;

template <class T> const T* componentOf(const components::Blueprint& blueprint)
{
    return static_cast<const T*>(blueprint.getComponent(T::kType));
}

// A null side record sees nothing. A negative hex index turns into a huge size_t and so fails the
// size check as well.
bool isVisibleTo(const components::SideComponent* side, const staticmodel::Hex& hex)
{
    const auto index = static_cast<size_t>(hex.getIndex());
    return side && index < side->visibility.size() && side->visibility[index];
}

// The form's own ranged weapons, else those of its first child form that has some.
const components::RangedWeaponComponent* formWeapons(
    const components::Blueprint& form, components::BlueprintManager& blueprints)
{
    if (const auto* own = componentOf<components::RangedWeaponComponent>(form))
        return own;
    for (const auto& [position, name] : form.getChildren()) {
        (void)position;
        const components::Blueprint* child = blueprints.get(name, false);
        if (const auto* weapons = child ? componentOf<components::RangedWeaponComponent>(*child) : nullptr)
            return weapons;
    }
    return nullptr;
}

// A form without the component is reported as Line, so a caller that must tell the two cases apart
// has to test for the component itself, as getShootingValue does with inFormation.
NapoleonicFormation formationOf(const components::Blueprint& form)
{
    const auto* napoleonic = componentOf<components::NapoleonicDefenceComponent>(form);
    return napoleonic ? napoleonic->formation : NapoleonicFormation::Line;
}

// Sums up a form for comparison. Only the first link of its weapons is looked at, and a form with
// no weapon, or no attack for its formation, is returned early with the defaults of MorphOption
// for range, effectiveness and indirect fire.
MorphOption makeOption(const components::Blueprint& form, components::BlueprintManager& blueprints)
{
    MorphOption option;
    option.blueprint = &form;
    if (const auto* mobility = componentOf<components::MobilityComponent>(form))
        option.movement = mobility->allowance;
    const components::RangedWeaponComponent* weapons = formWeapons(form, blueprints);
    const staticmodel::RangedWeaponSpec* spec
        = weapons && !weapons->links.empty() ? weapons->links.front().weaponSpec : nullptr;
    if (!spec)
        return option;
    const auto* napoleonic = componentOf<components::NapoleonicDefenceComponent>(form);
    const staticmodel::RangedWeaponAttack* attack = napoleonic
        ? spec->getAttack(static_cast<int32_t>(napoleonic->formation))
        : spec->getDefaultAttack();
    if (!attack)
        return option;
    option.maximumRange = attack->getMaxRange();
    option.effectiveness = std::max(attack->getEffectiveness(option.maximumRange, false),
        attack->getEffectiveness(option.maximumRange, true));
    option.indirectFire = static_cast<int32_t>(spec->getIndirectFire());
    return option;
}

bool isArcLimited(float arc)
{
    return static_cast<double>(arc) < kFullArc;
}

} // namespace

// Range comes first and effectiveness only breaks ties: range 3 beats range 2 whatever the
// effectiveness. Two equal options give false both ways, so a scan that replaces on true keeps the
// earlier one.
bool isBetterShooter(const MorphOption& a, const MorphOption& b)
{
    return a.maximumRange > b.maximumRange
        || (a.maximumRange == b.maximumRange && a.effectiveness > b.effectiveness);
}

MorphChoice::MorphChoice(const Services& services, uint32_t player)
    : services_(services)
    , player_(player)
{
}

// Builds the options, settles on the best shooting form and passes its index to morphRangedOnly.
// The result is null when no morph is offered, when the unit is not morphable, when the wanted
// form is the current one or when the guard steps in. The guard belongs to the caller and has to
// be kept between calls for its count to build up.
std::shared_ptr<orders::Order> MorphChoice::decideMorph(
    uint32_t unit, const Candidates& candidates, bool holding, bool chosenToShoot, MorphGuard& guard)
{
    state::EntityManager& entities = services_.entities;
    std::shared_ptr<orders::Order> result;
    const auto morph = std::find_if(candidates.begin(), candidates.end(), [](const auto& candidate) {
        return candidate && candidate->order && candidate->order->type() == orders::OrderType::Morph;
    });
    if (morph != candidates.end() && entities.get<components::MorphableComponent>(unit)) {
        const components::Blueprint* current = entities.getBlueprint(unit);
        std::vector<const components::Blueprint*> cycle = services_.entityInfo.getMorphBlueprints(unit);
        // Names are unique among the loaded blueprints, so ties go the same way on every machine.
        std::stable_sort(
            cycle.begin(), cycle.end(), [](const components::Blueprint* a, const components::Blueprint* b) {
                return a->getName() < b->getName();
            });
        const staticmodel::Hex* hex = services_.world.getHex(services_.positionInfo.getHexIndex(unit));

        std::vector<MorphOption> options;
        std::vector<int32_t> bestShooting;
        float bestValue = 0.0f;
        // Each entry of the cycle is the form before a morph; the option is the form it leads to,
        // looked up through the name it holds.
        for (const components::Blueprint* from : cycle) {
            const auto* morphable = componentOf<components::MorphableComponent>(*from);
            if (!morphable || !morphable->ps)
                continue;
            if (!morphable->blueprint)
                continue;
            const components::Blueprint* form = services_.blueprints.get(
                std::string(t2d::utils::internedCString(morphable->blueprint)), true);
            if (!form || !services_.moveInfo.isFormationAllowedInHex(form, hex))
                continue;
            const auto index = static_cast<int32_t>(options.size());
            options.push_back(makeOption(*form, services_.blueprints));
            const float value = getShootingValue(unit, *form);
            // The first option sets the best value whatever it is. With values 0.2, 0.5 and 0.5
            // the list becomes {0}, then {1}, then {1, 2}. When no form has anything to shoot at,
            // all values are 0 and every option ties.
            if (index == 0 || value > bestValue + kEpsilon) {
                bestShooting.assign(1, index);
                bestValue = value;
            } else if (value >= bestValue - kEpsilon) {
                bestShooting.push_back(index);
            }
        }
        // Options tied on shooting would next be told apart by how hard the enemy
        // could hit the unit; that value is the same for every option, so the
        // step keeps them all and is left out.
        if (bestShooting.size() > 1) {
            // Staying as it is beats an equally good change: if the current form is among the tied
            // ones it becomes the only choice. Otherwise the lowest index wins below, which is the
            // first in the name order of the cycle.
            const auto kept = std::find_if(bestShooting.begin(), bestShooting.end(),
                [&](int32_t index) { return options[static_cast<size_t>(index)].blueprint == current; });
            if (kept != bestShooting.end())
                bestShooting.assign(1, *kept);
        }
        const int32_t best
            = bestShooting.empty() ? -1 : *std::min_element(bestShooting.begin(), bestShooting.end());
        // best is -1 only when no option was accepted, in which case morphRangedOnly has no form
        // to offer either and returns null.
        const components::Blueprint* chosen = morphRangedOnly(unit, options, best, holding, chosenToShoot);
        // The choice only settles whether to morph: the candidate's order is handed back as it is,
        // without the chosen form being written into it.
        if (chosen && chosen != current)
            result = (*morph)->order;
    }
    if (!result)
        return result;
    if (result->entity() == guard.entity) {
        // The first order for a unit sets count to 0, the next five see 0 to 4 and pass, and the
        // seventh sees 5 and is dropped. Calls that end without an order do not get this far, so
        // they leave the count alone; an order for another unit restarts it.
        const uint32_t before = guard.count++;
        if (before > kGuardLimit)
            return {};
    } else {
        guard.entity = result->entity();
        guard.count = 0;
    }
    return result;
}

// Picks a form in order of urgency: a square when cavalry threatens, the shooting form when the
// unit shoots or holds, the shooting form again when an enemy with tank defence is near, else the
// fastest. The result may be the current form, or null when there is nothing to offer.
const components::Blueprint* MorphChoice::morphRangedOnly(
    uint32_t unit, const std::vector<MorphOption>& options, int32_t best, bool holding, bool chosenToShoot)
{
    state::EntityManager& entities = services_.entities;
    const auto* hitPoints = entities.get<components::HitPointsComponent>(unit);
    const int32_t strength = hitPoints ? hitPoints->current : kDefaultHitPoints;

    const auto square = std::find_if(options.begin(), options.end(), [](const MorphOption& option) {
        const auto* napoleonic = option.blueprint
            ? componentOf<components::NapoleonicDefenceComponent>(*option.blueprint)
            : nullptr;
        return napoleonic && napoleonic->formation == NapoleonicFormation::Square;
    });
    if (square != options.end()) {
        // A third of the strength, rounded and at least 1: strength 9 gives 3, and strength 1
        // gives 0, raised to 1. The minimum keeps a threat of 0 from ever calling for a square.
        const int32_t threshold
            = std::max(static_cast<int32_t>(std::nearbyint(static_cast<double>(strength) * 0.333333)), 1);
        if (getCavalryThreat(unit) >= threshold)
            return square->blueprint;
    }

    const bool valid = best >= 0 && static_cast<size_t>(best) < options.size();
    bool shoot = chosenToShoot;
    if (valid && !shoot && !holding)
        shoot = hasTargetInRange(unit, options[static_cast<size_t>(best)]);
    if (valid && (shoot || holding))
        return options[static_cast<size_t>(best)].blueprint;

    const MorphOption* fastest = nullptr;
    const MorphOption* mobileShooter = nullptr;
    for (const MorphOption& option : options) {
        if (option.movement <= kEpsilon)
            continue;
        if (!fastest || option.movement > fastest->movement)
            fastest = &option;
        // The first that no later one beats: a later one takes over only when it is better.
        if (option.maximumRange >= 1 && (!mobileShooter || isBetterShooter(option, *mobileShooter)))
            mobileShooter = &option;
    }
    const components::Blueprint* fastestForm = fastest ? fastest->blueprint : nullptr;
    // With no form that can both move and shoot, the distance to the enemy is not asked and the
    // fastest form is taken.
    if (!valid || !mobileShooter)
        return fastestForm;
    const MorphOption& shooter = options[static_cast<size_t>(best)];
    // How far the shooting form gets by moving and then firing: movement 3 and range 2 reach 5
    // hexes, so a nearest enemy at 5 picks it and one at 6 picks the fastest form.
    const int32_t reach
        = static_cast<int32_t>(std::nearbyint(static_cast<double>(shooter.movement))) + shooter.maximumRange;
    if (getNearestTankDefenceEnemyDistance(unit) <= reach)
        return shooter.blueprint;
    return fastestForm;
}

// Tells whether the form could fire at some target from the unit's present hex. What counts as
// seen comes from the record of player_, what counts as friendly from the unit's own side, and a
// target without allegiance is not friendly. Facing and minimum range are not part of this test,
// unlike in getShootingValue.
bool MorphChoice::hasTargetInRange(uint32_t unit, const MorphOption& option)
{
    state::EntityManager& entities = services_.entities;
    uint32_t level = 0;
    const staticmodel::Hex* from = services_.positionInfo.getHexAndLevel(unit, level);
    const auto* side = entities.get<components::SideComponent>(player_);
    if (!from || !side)
        return false;
    const uint32_t own = sideOf(entities, unit);
    const bool overEverything = option.indirectFire == static_cast<int32_t>(IndirectFireType::OverEverything);
    gamerules::ScopedLineOfSightRule rule(services_.mod, services_.world, entities, services_.positionInfo,
        option.indirectFire == static_cast<int32_t>(IndirectFireType::None), false);
    for (const auto& [target, component] : entities.getComponents(ComponentType::HitPoints)) {
        (void)component;
        uint32_t targetLevel = 0;
        const staticmodel::Hex* hex = services_.positionInfo.getHexAndLevel(target, targetLevel);
        if (!hex || !isVisibleTo(side, *hex))
            continue;
        const auto* allegiance = entities.get<components::AllegianceComponent>(target);
        if (allegiance && allegiance->side == own)
            continue;
        if (from->distanceTo(hex) > option.maximumRange)
            continue;
        // Fire over everything needs no line of sight, though the range test above still applies
        // to it.
        if (overEverything
            || gamerules::hasLineOfSight(from->getIndex(), level, hex->getIndex(), targetLevel, *rule))
            return true;
    }
    return false;
}

// Gives the highest attack evaluation the unit would get in this form against the targets it can
// see and reach from where it stands. The tests ahead of the weapon loop ask whether it may shoot
// at all. Failing one gives 0, as does finding no target, so forms without a shot tie in
// decideMorph.
float MorphChoice::getShootingValue(uint32_t unit, const components::Blueprint& blueprint)
{
    state::EntityManager& entities = services_.entities;
    const staticmodel::Mod& mod = services_.mod;
    const auto* allegiance = entities.get<components::AllegianceComponent>(unit);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(unit);
    // A form's blueprint carries no Position (the state places the unit): the
    // unit's own stands for it.
    if (!blueprint.hasComponent(ComponentType::BehaviourTree)
        || !entities.get<components::PositionComponent>(unit) || !allegiance || !tree)
        return 0.0f;
    if (mod.usesSuppressed()) {
        const auto* buffs = entities.get<components::BuffComponent>(unit);
        if (buffs && buffs->hasBuff(static_cast<int32_t>(components::BuffType::Suppressed)))
            return 0.0f;
    }
    if (services_.entityInfo.hasNoMoralePoints(unit)
        || services_.entityInfo.isCarriedByAirborneTransport(unit))
        return 0.0f;
    const components::TurnCounterComponent* counter = findTurnCounter(entities);
    if (!counter || counter->ceasefire)
        return 0.0f;
    if (tree->ordersDisabled
        || !logic::acceptsOrderType(tree->tree, static_cast<int32_t>(orders::OrderType::RangedAttack)))
        return 0.0f;

    const uint32_t side = allegiance->side;
    const auto* sideRecord = entities.get<components::SideComponent>(side);
    if (!sideRecord)
        return 0.0f;
    const NapoleonicFormation formation = formationOf(blueprint);
    const bool inFormation = componentOf<components::NapoleonicDefenceComponent>(blueprint) != nullptr;
    const auto* facing = entities.get<components::FacingComponent>(unit);
    uint32_t shooterLevel = 0;
    const staticmodel::Hex* shooterHex = services_.positionInfo.getHexAndLevel(unit, shooterLevel);

    std::vector<logic::RangedWeaponComponentRef> refs;
    services_.combatInfo.getBlueprintRangedWeaponComponents(unit, blueprint, refs);
    const auto& targets = entities.getComponents(ComponentType::HitPoints);
    float best = 0.0f;
    for (const logic::RangedWeaponComponentRef& ref : refs) {
        const bool own = ref.entity == unit;
        for (size_t i = 0; i < ref.component->links.size(); ++i) {
            const components::RangedWeaponLink& link = ref.component->links[i];
            const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
            if (!spec || spec->isSpawning())
                continue;
            if (mod.getEra() == staticmodel::Era::Modern) {
                bool outOfAmmo = false;
                bool cannotFire = false;
                services_.combatInfo.checkAmmo(unit, *spec, outOfAmmo, cannotFire);
                if (cannotFire)
                    continue;
            }
            if (inFormation ? !spec->getAttack(static_cast<int32_t>(formation)) : !spec->getDefaultAttack())
                continue;
            // Weapons on the unit itself use the component's hull arc; weapons on another entity
            // use the arc of their own link.
            const float arc = own ? ref.component->hullArc : link.arc;
            const bool facingTest = facing && shooterHex && isArcLimited(arc);
            const bool overEverything = spec->getIndirectFire() == IndirectFireType::OverEverything;
            gamerules::ScopedLineOfSightRule rule(mod, services_.world, entities, services_.positionInfo,
                spec->getIndirectFire() == IndirectFireType::None, false);
            for (const auto& [target, component] : targets) {
                (void)component;
                uint32_t targetLevel = 0;
                const staticmodel::Hex* targetHex
                    = services_.positionInfo.getHexAndLevel(target, targetLevel);
                if (!targetHex || !isVisibleTo(sideRecord, *targetHex))
                    continue;
                if (const auto* parent = entities.get<components::ParentLinkComponent>(target);
                    parent && parent->parent != state::kNoEntity)
                    continue;
                if (sideOf(entities, target) == side)
                    continue;
                if (shooterHex) {
                    const int32_t distance = shooterHex->distanceTo(targetHex);
                    if (distance < spec->getMinRange() || distance > spec->getMaxRange())
                        continue;
                    if (facingTest) {
                        const auto toTarget = targetHex->getPosition() - shooterHex->getPosition();
                        const float length = toTarget.length();
                        // A zero vector must not be divided by its length, and one of length 1
                        // needs no division.
                        const auto direction = length < 2e-37f || length == 1.0f
                            ? toTarget
                            : decltype(toTarget) { toTarget.x / length, toTarget.y / length };
                        // The arc is the full width, centred on the facing: an arc of 2 radians
                        // allows up to 1 radian to either side.
                        if (staticmodel::angleBetween({ facing->x, facing->y }, direction) > arc * 0.5f)
                            continue;
                    }
                    if (!overEverything
                        && !gamerules::hasLineOfSight(
                            shooterHex->getIndex(), shooterLevel, targetHex->getIndex(), targetLevel, *rule))
                        continue;
                } else {
                    // Off the map the range is measured between the positions.
                    const auto* targetPosition = entities.get<components::PositionComponent>(target);
                    if (!targetPosition)
                        continue;
                    const auto from = services_.positionInfo.getPosition2D(unit);
                    const float dx = targetPosition->x - from.x;
                    const float dy = targetPosition->y - from.y;
                    // Rounded to a whole number before the comparison, so 2.4 counts as 2 and 2.6
                    // as 3. Facing and line of sight are not tested on this branch, as both need
                    // the shooter's hex.
                    const float distance = std::nearbyint(std::sqrt(dx * dx + dy * dy));
                    if (distance < static_cast<float>(spec->getMinRange())
                        || distance > static_cast<float>(spec->getMaxRange()))
                        continue;
                }
                float noLossChance = 1.0f;
                const float value = services_.combatFactory.evaluateRangedAttackForAI(unit, ref.entity,
                    target, shooterHex, services_.world, *spec, static_cast<uint32_t>(i), formation,
                    ref.component, true, nullptr, noLossChance, nullptr);
                best = std::max(best, value);
            }
        }
    }
    return best;
}

// Gives the hit points of the strongest enemy cavalry unit that could reach this unit's hex, or 0
// when there is none. The path search comes last, after the cheaper tests, and an enemy no
// stronger than the threat found so far is dropped before it: once one with 6 has got through, one
// with 5 is not searched for.
int32_t MorphChoice::getCavalryThreat(uint32_t unit)
{
    state::EntityManager& entities = services_.entities;
    const staticmodel::Hex* unitHex = services_.positionInfo.getHex(unit);
    if (!unitHex)
        return 0;
    const auto* quality = entities.get<components::QualityComponent>(unit);
    const int32_t bonus = quality && static_cast<uint32_t>(quality->quality) < 2 ? 1 : 0;
    const auto* obstruction = entities.get<components::ObstructionComponent>(unit);
    const staticmodel::InterpenetrationType* type = obstruction ? obstruction->interpenetrationType : nullptr;
    const uint32_t side = sideOf(entities, unit);

    int32_t threat = 0;
    const uint64_t mask = components::componentMask(ComponentType::Position, ComponentType::BehaviourTree,
        ComponentType::Mobility, ComponentType::Obstruction, ComponentType::HitPoints);
    for (const auto& [enemy, component] : entities.getComponents(ComponentType::HitPoints)) {
        const auto& hitPoints = static_cast<const components::HitPointsComponent&>(*component);
        // The mask includes Mobility, which is why mobility is used below without a null test.
        if (!entities.hasComponents(enemy, mask))
            continue;
        const auto* allegiance = entities.get<components::AllegianceComponent>(enemy);
        if (!allegiance || allegiance->side == side)
            continue;
        if (services_.entityInfo.getTroopCategory(enemy) != logic::kTroopCavalry)
            continue;
        if (const auto* enemyQuality = entities.get<components::QualityComponent>(enemy);
            enemyQuality && enemyQuality->leader)
            continue;
        const staticmodel::Hex* enemyHex = services_.positionInfo.getHex(enemy);
        if (!enemyHex || hitPoints.current <= threat)
            continue;
        const float allowance = services_.moveInfo.getMovementAllowance(enemy);
        const int32_t reach = static_cast<int32_t>(std::nearbyint(static_cast<double>(allowance))) + bonus;
        const auto* mobility = entities.get<components::MobilityComponent>(enemy);
        // A non-null type also means that obstruction is not null, which the read of
        // occupiedNeighbours below relies on.
        if (enemyHex->distanceTo(unitHex) > reach || !mobility->movementAbility || !type)
            continue;
        // An enemy cut off from the unit's hex is ruled out without a search. This comes before
        // acquirePool, because building a HexRegionPartition needs a pool that its caller does not
        // hold.
        const HexRegionPartition& regions
            = services_.sharedCache.getRegions(*mobility->movementAbility, type, nullptr);
        if (!regions.isSameRegion(enemyHex->getIndex(), unitHex->getIndex()))
            continue;
        PathQuery query;
        query.ability = mobility->movementAbility;
        // A step that ends the move costs the full allowance: with allowance 4 and reach 5 the
        // cost limit below is 6, so one such step and two plain ones fit, while two such steps do
        // not.
        query.endsMoveCost = allowance;
        query.world = &services_.world;
        query.interpenetrationType = type;
        query.avoidArea = nullptr;
        query.stepFlag = obstruction->occupiedNeighbours != 0;
        services_.pathFinder.acquirePool();
        bool exhausted = false;
        const int64_t end = services_.pathFinder.findPath(
            static_cast<uint32_t>(unitHex->getIndex()), services_.world, exhausted, false, *enemyHex, query);
        // The cost is read from the pool, so it has to be settled before releasePool. end is
        // tested first because a failed search gives a negative index.
        const bool reaches = end >= 0
            && services_.pathFinder.getPathPool()[static_cast<size_t>(end)].cost
                <= static_cast<float>(reach + 1);
        services_.pathFinder.releasePool();
        if (reaches)
            threat = hitPoints.current;
    }
    return threat;
}

// Measures straight hex distance, not a path. It gives INT32_MAX when the unit is off the map or
// no such enemy is on it, so the comparison with reach in morphRangedOnly fails and the fastest
// form is chosen.
int32_t MorphChoice::getNearestTankDefenceEnemyDistance(uint32_t unit)
{
    state::EntityManager& entities = services_.entities;
    const staticmodel::Hex* from = services_.positionInfo.getHex(unit);
    int32_t nearest = INT32_MAX;
    if (!from)
        return nearest;
    const uint32_t side = sideOf(entities, unit);
    for (const auto& [enemy, component] : entities.getComponents(ComponentType::TankDefence)) {
        (void)component;
        const auto* allegiance = entities.get<components::AllegianceComponent>(enemy);
        if (!allegiance || allegiance->side == side || !entities.get<components::PositionComponent>(enemy))
            continue;
        const staticmodel::Hex* hex = services_.positionInfo.getHex(enemy);
        if (hex)
            nearest = std::min(nearest, from->distanceTo(hex));
    }
    return nearest;
}

} // namespace ai
