/*
 * Works off the two close-attack queues owned by BehaviourTreeSystem on each update: first the
 * announcements, which raise PreFire, then the attacks themselves. An attack goes either to the
 * minefield rule or to resolveCloseCombat, which picks a rule set by the defence component the
 * defender carries. After the fight, update reads the store again and destroys a unit whose
 * strength or morale is below 1. The Napoleonic rules also need the world, which is set only
 * between scenarioLoaded and unloaded.
 */
#include "systems/CloseWeaponSystem.h"

#include "behaviours/Requests.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "gamerules/tables/Die.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "systems/BehaviourTreeSystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace systems
{

namespace
{

using scripting::EventId;

// Null both for a unit without a close weapon component and for a component without a
// specification, so callers need only one test.
const staticmodel::CloseWeaponSpec* specOf(const components::CloseWeaponComponent* close)
{
    return close ? close->weaponSpec : nullptr;
}

} // namespace

// Keeps references only, so everything passed in must outlive the system. It subscribes to no
// events; work reaches it through the queues.
CloseWeaponSystem::CloseWeaponSystem(state::EntityManager& entities, BehaviourTreeSystem& behaviourTrees,
    scripting::EventManager& events, const staticmodel::Mod& mod, logic::CombatInfo& combat,
    logic::PositionInfo& positions, logic::EntityInfo& entityInfo, core::PlayerManager& players,
    ReplaySystem& replay, gamerules::Die& die)
    : entities_(entities)
    , behaviourTrees_(behaviourTrees)
    , events_(events)
    , mod_(mod)
    , combat_(combat)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , players_(players)
    , replay_(replay)
    , die_(die)
{
}

void CloseWeaponSystem::update(bool, float)
{
    auto& notices = behaviourTrees_.getCloseAnnouncementQueue();
    for (const behaviours::CloseAttackRequest& request : notices.entries()) {
        // A request whose attacker has no position is passed over and goes with the clear below;
        // it is not kept for a later step.
        if (!entities_.get<components::PositionComponent>(request.attacker))
            continue;
        const staticmodel::CloseWeaponSpec* weapon
            = specOf(entities_.get<components::CloseWeaponComponent>(request.attacker));
        // Minefields are not announced, and neither is an attack on a target without hit points.
        if (weapon && !weapon->isMinefield() && entities_.get<components::HitPointsComponent>(request.target))
            events_.raise(scripting::EventArgsUUSII(
                EventId::PreFire, request.attacker, request.target, weapon->getName(), 0, 1));
    }
    notices.clear();

    auto& attacks = behaviourTrees_.getCloseAttackQueue();
    for (const behaviours::CloseAttackRequest& request : attacks.entries()) {
        const uint32_t attacker = request.attacker;
        const uint32_t defender = request.target;
        const auto* position = entities_.get<components::PositionComponent>(attacker);
        if (!position)
            continue;
        const auto* mobility = entities_.get<components::MobilityComponent>(attacker);
        // A unit without a Mobility component, such as a fixed one, counts as not having moved.
        const bool moved = mobility && mobility->movedThisTurn != components::MovedThisTurn::No;
        const auto* close = entities_.get<components::CloseWeaponComponent>(attacker);
        auto* hitPoints = entities_.get<components::HitPointsComponent>(defender);
        // The mod decides which value a fight wears down: hit points without action points, morale
        // points with them. A defender lacking the component its mod calls for is not attacked at
        // all.
        if (hitPoints && !mod_.usesActionPoints()) {
            if (close && close->weaponSpec && close->weaponSpec->isMinefield())
                attackWithMinefield(attacker, defender, *close, *position, *hitPoints);
            else
                resolveCloseCombat(attacker, defender, close, moved);
            // Read again: the rules may have changed what the store holds.
            const auto* defenderLeft = entities_.get<components::HitPointsComponent>(defender);
            if (defenderLeft && defenderLeft->current < 1)
                state::destroyEntityWithChildren(defender, attacker, entities_, events_, false);
            // Both sides can fall in one exchange. The defender goes first, and each is recorded
            // as destroyed by the other.
            const auto* attackerLeft = entities_.get<components::HitPointsComponent>(attacker);
            if (attackerLeft && attackerLeft->current < 1)
                state::destroyEntityWithChildren(attacker, defender, entities_, events_, false);
        } else if (entities_.get<components::MoralePointsComponent>(defender) && mod_.usesActionPoints()) {
            // Here an attacker without a close weapon component does nothing, whereas in the
            // branch above it still fights, with a null weapon specification.
            if (close)
                resolveCloseCombat(attacker, defender, close, moved);
            const auto* morale = entities_.get<components::MoralePointsComponent>(defender);
            if (morale && morale->current < 1)
                state::destroyEntityWithChildren(defender, attacker, entities_, events_, false);
        }
    }
    attacks.clear();
}

// The defence components are tested in a fixed order and the first match decides, so a defender
// with several fights by one rule set only. Without a world the Napoleonic test fails and the
// later ones get their turn. When nothing matches there is no fight, but the buff below is still
// removed.
void CloseWeaponSystem::resolveCloseCombat(
    uint32_t attacker, uint32_t defender, const components::CloseWeaponComponent* close, bool moved)
{
    // Tank units have no close combat.
    if (entities_.get<components::NapoleonicDefenceComponent>(defender) && world_) {
        bool flank = false;
        gamerules::NapoleonicCloseCombat::resolve(attacker, defender, specOf(close), *world_, entities_,
            combat_, positions_, flank, events_, die_, mod_);
    } else if (entities_.get<components::SpaceDefenceComponent>(defender) && !mod_.fireTeamCombat()) {
        // An attacker that moved this turn charged in.
        gamerules::SpaceCloseCombat::resolve(
            attacker, defender, specOf(close), moved, entities_, 0, events_, players_, die_);
    } else if (entities_.get<components::AncientDefenceComponent>(defender)) {
        // An attacker that moved this turn strikes with the impact of a charge.
        bool flank = false;
        gamerules::AncientCloseCombat::resolve(attacker, defender, specOf(close), entities_,
            mod_.getAncientCloseModifiers(), combat_, positions_, flank, mod_.getAncientTroopList(), events_,
            moved, die_);
    }
    // Done after the rules have run, so the attacker still carries the buff while the fight is
    // judged.
    if (auto* buffs = entities_.get<components::BuffComponent>(attacker))
        buffs->removeBuff(static_cast<int32_t>(components::BuffType::Cautious), attacker, events_);
}

void CloseWeaponSystem::attackWithMinefield(uint32_t minefield, uint32_t victim,
    const components::CloseWeaponComponent& close, const components::PositionComponent& at,
    components::HitPointsComponent& victimHitPoints)
{
    const auto* vehicle = entities_.get<components::SpaceDefenceComponent>(victim);
    const int32_t before = victimHitPoints.current;
    // A strength of 4 gives four rolls and a vehicle with uhp set gives one, whatever its
    // strength. The max keeps a negative strength from counting as a number of rolls.
    const int32_t attacks = vehicle && vehicle->uhp ? 1 : std::max(before, 0);
    int32_t losses = 0;
    for (int32_t i = 0; i < attacks; ++i)
        if (die_.rollD6() >= 5)
            ++losses;
    logger_log(2, "Minefield %d causing a strength loss of %d to %d (%d attacks)",
        static_cast<int>(minefield), losses, static_cast<int>(victim), attacks);
    // With a strength of 4 and rolls of 2, 5, 6 and 1, two points are lost and 2 remain. The floor
    // of zero matters for the single-roll vehicle, which can lose a point it no longer has.
    victimHitPoints.current = std::max(0, before - losses);
    const auto* fieldSide = entities_.get<components::AllegianceComponent>(minefield);
    const auto* victimSide = entities_.get<components::AllegianceComponent>(victim);
    // The field loses its allegiance even when no roll hit, but a victim of its own side, or one
    // without a side, leaves it as it was. The draw component is flagged because the field's side
    // has changed.
    if (fieldSide && victimSide && fieldSide->side != victimSide->side) {
        entities_.removeComponent(minefield, components::ComponentType::Allegiance);
        if (auto* draw = entities_.get<components::StaticDrawComponent>(minefield))
            draw->changed = true;
    }
    // Raised once the new strength is stored, and also when nothing was lost. The last value is
    // the change in strength, so a drop from 4 to 2 is sent as -2. Destroying the victim is left
    // to update.
    events_.raise(scripting::EventArgsHit(EventId::Hit, minefield, victim,
        close.weaponSpec ? close.weaponSpec->getName() : std::string("none"), 2, 0, 0, at.x, at.y, at.z, 1,
        victimHitPoints.current - before));
}

} // namespace systems
