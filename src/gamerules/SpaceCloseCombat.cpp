/*
 * Works out and fights one exchange of close blows between two units. The constructor prepares a
 * strike for each direction through computeStrike, without touching the die. resolve then rolls
 * both strikes, and only afterwards takes off the losses and raises a hit event for each side.
 * Since both strikes use the hit points from before the fight, a unit that is wiped out still
 * strikes back.
 */
#include "gamerules/SpaceCloseCombat.h"

#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "t2d/utils/Geometry.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <string>

namespace gamerules
{

namespace
{

constexpr float kSixth = 0.16666667f;

// Close blows land more easily on a unit of a computer side below Hard.
int32_t easierSideBonus(
    const state::EntityManager& entities, const core::PlayerManager& players, uint32_t victim)
{
    const auto* allegiance = entities.peek<components::AllegianceComponent>(victim);
    if (!allegiance || !players.isAIPlayer(allegiance->side))
        return 0;
    // The side's id is itself an entity id, under which its SideComponent is found; without one
    // there is no bonus.
    const auto* side = entities.peek<components::SideComponent>(allegiance->side);
    return side && side->aiDifficulty != components::AIDifficulty::Hard ? 1 : 0;
}

} // namespace

SpaceCloseCombat::SpaceCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, bool impact, state::EntityManager& entities)
    : impact_(impact)
{
    attackerStrike_.striker = defenderStrike_.victim = attacker;
    attackerStrike_.victim = defenderStrike_.striker = defender;
    const auto* attackerDefence = entities.get<components::SpaceDefenceComponent>(attacker);
    const auto* defenderDefence = entities.get<components::SpaceDefenceComponent>(defender);
    // Both units need a space defence component, or neither strike is computed.
    if (!attackerDefence || !defenderDefence)
        return;
    attackerStrike_.weapon = weapon;
    attackerStrike_.victimArmoured = defenderDefence->armoured;
    computeStrike(attackerStrike_, impact, entities);

    const auto* close = entities.get<components::CloseWeaponComponent>(defender);
    if (close && close->weaponSpec) {
        defenderStrike_.weapon = close->weaponSpec;
        defenderStrike_.victimArmoured = attackerDefence->armoured;
        // The impact bonus belongs to the attacker alone, so the return strike is computed without
        // it.
        computeStrike(defenderStrike_, false, entities);
    } else {
        logger_log(3, "Non-phasing entity %u lacks a close combat weapon.", defender);
    }
}

void SpaceCloseCombat::computeStrike(SpaceCloseStrike& strike, bool impact, state::EntityManager& entities)
{
    const auto* strikerPoints = entities.get<components::HitPointsComponent>(strike.striker);
    const auto* victimPoints = entities.get<components::HitPointsComponent>(strike.victim);
    const auto* strikerDefence = entities.get<components::SpaceDefenceComponent>(strike.striker);
    const auto* victimDefence = entities.get<components::SpaceDefenceComponent>(strike.victim);
    if (!strikerPoints || !victimPoints || !strikerDefence || !victimDefence)
        return;
    const auto* strikerClose = entities.get<components::CloseWeaponComponent>(strike.striker);
    const auto* victimClose = entities.get<components::CloseWeaponComponent>(strike.victim);

    // A striker without a close weapon component falls back to 1 for attacks, skill and strength.
    const int32_t perModel = strikerClose ? strikerClose->at : 1;
    // With uhp set, hit points do not multiply the attacks. Otherwise each current point brings
    // its own: at 2 with 5 points gives 10 base attacks and 5 more on impact, 15 in all, against 2
    // + 1 = 3 with uhp.
    if (strikerDefence->uhp) {
        strike.baseAttacks = perModel;
        strike.impactAttacks = impact ? 1 : 0;
    } else {
        strike.baseAttacks = perModel * strikerPoints->current;
        strike.impactAttacks = impact ? strikerPoints->current : 0;
    }
    strike.attacks = strike.baseAttacks + strike.impactAttacks;

    strike.strikerSkill = strikerClose ? strikerClose->ws : 1;
    strike.victimSkill = victimClose ? victimClose->ws : 1;
    // Skill 4 against 3 hits on 3 or more, 2 against 4 on 4, and 2 against 5 on 5, because 5 is
    // more than twice 2.
    if (strike.strikerSkill > strike.victimSkill)
        strike.hitRoll = 3;
    else if (strike.victimSkill > 2 * strike.strikerSkill)
        strike.hitRoll = 5;
    else
        strike.hitRoll = 4;

    // A weapon's own strength replaces the unit's, unless the weapon is marked as using the
    // strength of its user.
    if (!strikerClose)
        strike.strength = 1;
    else if (strikerClose->weaponSpec && !strikerClose->weaponSpec->isUserStrength())
        strike.strength = strikerClose->weaponSpec->getStrength();
    else
        strike.strength = strikerClose->strength;

    // A roll of at least r has 7 - r faces out of six, so a hitRoll of 3 gives 4/6.
    const float hitChance = static_cast<float>(7 - strike.hitRoll) / 6.0f;
    if (!strike.victimArmoured) {
        strike.toughness = victimDefence->t;
        strike.woundRoll = strike.toughness - strike.strength;
        // Keeps the needed roll within 2 to 7. A 1 always fails, a difference of 7 can still be
        // met with a six, and from 8 on the value 7 is beyond every face, which makes the chance
        // below 0.
        if (strike.woundRoll <= 1)
            strike.woundRoll = 2;
        else if (strike.woundRoll == 7)
            strike.woundRoll = 6;
        else if (strike.woundRoll >= 8)
            strike.woundRoll = 7;
        strike.chancePerAttack = hitChance * (static_cast<float>(7 - strike.woundRoll) / 6.0f);
    } else {
        strike.armour = static_cast<int32_t>(victimDefence->rearArmour);
        float penetrating = 0.0f;
        float glancing = 0.0f;
        // A die plus strength above the armour penetrates, and an equal total glances. Strength 4
        // against armour 8 penetrates on 5 and 6 (2/6) and glances on 4 (1/6). At strength equal
        // to armour or more, even a 1 penetrates.
        if (strike.strength >= strike.armour) {
            penetrating = 1.0f;
        } else if (strike.strength + 6 >= strike.armour) {
            penetrating = static_cast<float>(strike.strength + 6 - strike.armour) / 6.0f;
            glancing = kSixth;
        }
        // This is a mean loss rather than a pure chance, as a penetrating hit costs two points; it
        // can therefore exceed 1.
        strike.chancePerAttack = hitChance * (glancing + 2.0f * penetrating);
    }
    strike.expectedLosses = std::min(strike.chancePerAttack * static_cast<float>(strike.attacks),
        static_cast<float>(victimPoints->current));
}

int32_t SpaceCloseCombat::rollStrike(const SpaceCloseStrike& strike, state::EntityManager& entities,
    const core::PlayerManager& players, Die& die)
{
    const auto* victimPoints = entities.get<components::HitPointsComponent>(strike.victim);
    // A strike without a weapon causes no losses and draws nothing from the die.
    if (!strike.weapon || !victimPoints)
        return 0;
    const int32_t bonus = easierSideBonus(entities, players, strike.victim);
    int32_t hits = 0;
    // All hit rolls are drawn before the first damage roll, and changing that order would change
    // the outcome for the same die sequence. The bonus applies only here and is not part of
    // expectedLosses: with bonus 1, a hitRoll of 4 is met by a 3.
    for (int32_t i = 0; i < strike.attacks; ++i)
        hits += die.rollD6() + bonus >= strike.hitRoll ? 1 : 0;
    int32_t losses = 0;
    for (int32_t i = 0; i < hits; ++i) {
        const int32_t roll = die.rollD6();
        if (!strike.victimArmoured) {
            // A woundRoll of 7 cannot succeed, yet its die is still drawn.
            losses += strike.woundRoll <= 6 && roll >= strike.woundRoll ? 1 : 0;
        } else {
            const int32_t total = roll + strike.strength;
            // One point for a glancing hit and two for a penetrating one, the same weights as in
            // computeStrike.
            losses += total == strike.armour ? 1 : total > strike.armour ? 2 : 0;
        }
    }
    return std::min(losses, victimPoints->current);
}

void SpaceCloseCombat::resolve(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, bool impact, state::EntityManager& entities,
    uint8_t flankAttack, scripting::EventManager& events, const core::PlayerManager& players, Die& die)
{
    const SpaceCloseCombat fight(attacker, defender, weapon, impact, entities);
    // The attacker's dice come first, and neither result is applied until both are known.
    const int32_t defenderLosses = rollStrike(fight.attackerStrike_, entities, players, die);
    const int32_t attackerLosses = rollStrike(fight.defenderStrike_, entities, players, die);
    if (auto* points = entities.get<components::HitPointsComponent>(defender))
        points->current = std::max(points->current - defenderLosses, 0);
    if (auto* points = entities.get<components::HitPointsComponent>(attacker))
        points->current = std::max(points->current - attackerLosses, 0);

    auto positionOf = [&](uint32_t id) {
        const auto* position = entities.get<components::PositionComponent>(id);
        return position ? t2d::utils::Vec3 { position->x, position->y, position->z } : t2d::utils::Vec3 {};
    };
    const t2d::utils::Vec3 defenderAt = positionOf(defender);
    const t2d::utils::Vec3 attackerAt = positionOf(attacker);
    const t2d::utils::Vec3 middle = (defenderAt + attackerAt) * 0.5f;
    // Each event sits a quarter of the way in from its victim: with the defender at x 0 and the
    // attacker at x 8, the middle is 4, first is 2 and second is 6.
    const t2d::utils::Vec3 first = (middle + defenderAt) * 0.5f;
    const t2d::utils::Vec3 second = (middle + attackerAt) * 0.5f;
    // Raised after the hit points have changed, and even when nobody was lost. Losses are passed
    // as negative numbers, and only this first event carries the weapon name and the flank value.
    events.raise(scripting::EventArgsHit(scripting::EventId::Hit, attacker, defender,
        weapon ? weapon->getName() : std::string(), 2, flankAttack, 0, first.x, first.y, first.z, 1,
        -defenderLosses));
    events.raise(scripting::EventArgsHit(scripting::EventId::Hit, defender, attacker, std::string(), 1, 0, 0,
        second.x, second.y, second.z, 1, -attackerLosses));
}

} // namespace gamerules
