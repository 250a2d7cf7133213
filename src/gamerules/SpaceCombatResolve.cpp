// The dice of the space-era ranged rules. Every die comes from the one game die
// in a fixed order (to-hit, then wounds and saves or penetrations, saves and
// effects, then the blast draws), so that a replay or a remote peer repeating
// the attack in the same state draws the same values.
#include "gamerules/SpaceCombat.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EventReport.h"
#include "gamerules/RerollProbabilities.h"
#include "gamerules/tables/Die.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace gamerules
{

namespace
{

using components::BuffType;
using components::ComponentType;
using scripting::EventId;

// The to-hit bonus against a unit of a computer side that plays at Casual.
int32_t casualBonus(const state::EntityManager& entities, const core::PlayerManager& players, uint32_t target)
{
    // An allegiance names its side by entity id, so the same number is put to the player manager
    // and then used to fetch the SideComponent. A target without allegiance, a side not played by
    // the computer or a side without that component gives no bonus.
    const auto* allegiance = entities.peek<components::AllegianceComponent>(target);
    if (!allegiance || !players.isAIPlayer(allegiance->side))
        return 0;
    const auto* side = entities.peek<components::SideComponent>(allegiance->side);
    return side && side->aiDifficulty == components::AIDifficulty::Casual ? 1 : 0;
}

// Adds an empty buff component first if the unit has none, so callers can store a buff without
// testing for one. The new component is fetched again because its ownership has passed to the
// entity manager.
components::BuffComponent& buffsOf(state::EntityManager& entities, uint32_t entity)
{
    if (auto* buffs = entities.get<components::BuffComponent>(entity))
        return *buffs;
    entities.addComponent(std::make_unique<components::BuffComponent>(), entity);
    return *entities.get<components::BuffComponent>(entity);
}

// The unit that gained the buff comes first, the attacker that caused it second. Callers raise
// this after storing the buff, so a subscriber that looks at the unit finds it there.
void raiseBuffAdded(scripting::EventManager& events, uint32_t entity, uint32_t attacker, BuffType type)
{
    events.raise(scripting::EventArgsUUI(EventId::BuffAdded, entity, attacker, static_cast<int32_t>(type)));
}

// Puts one space between tokens and none at the ends. No tokens gives an empty string, which is
// why the penetration line in resolveVsArmour tests for that case itself.
std::string joined(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty())
            text += ' ';
        text += token;
    }
    return text;
}

// Takes the losses from the target's hit points, never below 0; true when the
// unclamped result is 0 or less.
bool takeLosses(state::EntityManager& entities, uint32_t target, int32_t losses)
{
    // A target without hit points has nothing to lose and so is not reported as destroyed,
    // whatever the losses.
    auto* hitPoints = entities.get<components::HitPointsComponent>(target);
    if (!hitPoints)
        return false;
    // The unclamped difference decides the verdict: 2 points less 3 losses is -1, so 0 is stored
    // and the result is true. With no losses, a unit that already stood at 0 also gives true.
    const int32_t remaining = hitPoints->current - losses;
    hitPoints->current = std::max(remaining, 0);
    return remaining <= 0;
}

// Shows a changed skill as step and result: base 4 and skill 3 give "-1=3,". An equal skill adds
// nothing to the report line.
std::string skillText(int32_t baseSkill, int32_t skill)
{
    return skill == baseSkill ? std::string() : fmt::format("{:+}={},", skill - baseSkill, skill);
}

enum class Penetration { None, Glancing, Penetrating };

// Meeting the armour exactly is a glancing hit and beating it is a penetrating one. Against armour
// 12 a total of 11 does nothing, 12 glances and 13 penetrates.
Penetration classify(int32_t total, int32_t armour)
{
    if (total < armour)
        return Penetration::None;
    return total == armour ? Penetration::Glancing : Penetration::Penetrating;
}

char penetrationLetter(Penetration result)
{
    switch (result) {
    case Penetration::Glancing:
        return 'G';
    case Penetration::Penetrating:
        return 'P';
    default:
        return 'N';
    }
}

} // namespace

// Gives the number of hits and adds one report line with a token per shot. The bonus lowers the
// roll needed, so skill 3 needs 4+ without it and 3+ with a bonus of 1. The number and order of
// dice drawn here depend on the skill, the bonus and the results, so a change to a branch shifts
// the dice of every later step.
int32_t SpaceCombat::rollToHit(int32_t bonus, EventReport& report, Die& die) const
{
    std::vector<std::string> tokens;
    int32_t hits = 0;
    for (int32_t shot = 0; shot < shots_; ++shot) {
        // Rolled before the skill is looked at, so a shot whose skill is below -1 still uses up
        // its die although it cannot hit.
        const RerolledRoll first = rollD6WithRerolls(rerollFaces_, die);
        const std::string firstText = rerolledRollText(first);
        if (skill_ >= 1) {
            const bool hit = first.result + bonus >= 7 - skill_;
            hits += hit ? 1 : 0;
            tokens.push_back(firstText + (hit ? "H" : "M"));
        } else if (skill_ >= -1) {
            // Skill 0 and -1 need two rolls. Without a bonus the first must be a 6, and a lower
            // result ends the shot before a second die is drawn; a bonus of 1 lets a 5 through as
            // well.
            if (first.result <= 5 - bonus) {
                tokens.push_back(firstText + "M");
                continue;
            }
            const RerolledRoll second = rollD6WithRerolls(rerollFaces_, die);
            // The second roll needs 5+ at skill 0 and 6 at skill -1, again lowered by the bonus:
            // with a bonus of 1 these become 4+ and 5+.
            const bool hit = second.result >= (skill_ == 0 ? 5 : 6) - bonus;
            hits += hit ? 1 : 0;
            tokens.push_back(firstText + "," + rerolledRollText(second) + (hit ? "H" : "M"));
        } else {
            tokens.push_back("M");
        }
    }
    report.addLine(fmt::format("  Hits: {}   total={}", joined(tokens), hits));
    return hits;
}

// Entry point for an attack and, with secondary set, for each unit caught in its blast. The return
// value and missed speak of this target alone; units hurt by the blast are listed in blastVictims.
bool SpaceCombat::resolve(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const staticmodel::World& world, state::EntityManager& entities, const t2d::utils::Vec3& hit,
    logic::CombatInfo& combat, logic::PositionInfo& positions, int32_t& attackSector, bool& indirectFire,
    bool& missed, scripting::EventManager& events, bool secondary, std::vector<uint32_t>& blastVictims,
    const core::PlayerManager& players, const staticmodel::Mod& mod, Die& die)
{
    // The strength, skill, save and sector figures are worked out here, before a die is rolled or
    // a loss taken. The same object then serves the blast, after the target has been dealt with.
    const SpaceCombat attack(attacker, firer, target, weaponIndex, world, entities,
        positions.getHex(attacker), combat, positions, mod);
    indirectFire = false;
    const bool destroyed = attack.targetArmoured_
        ? resolveVsArmour(attack, entities, attackSector, missed, events, players, mod, die)
        : resolveVsToughness(attack, entities, attackSector, missed, events, players, die);
    // A secondary attack sets off no blast of its own. Without this test resolveBlast and resolve
    // would call each other again for the neighbours of each victim.
    if (!secondary)
        resolveBlast(
            attack, world, entities, hit, combat, positions, events, blastVictims, players, mod, die);
    return destroyed;
}

// Works as a funnel: shots become hits, each hit rolls to wound, each wound may roll a save, and
// the wounds left over become the losses. Each stage draws as many dice as the stage before let
// through, so the stages cannot be reordered without changing the results.
bool SpaceCombat::resolveVsToughness(const SpaceCombat& combat, state::EntityManager& entities,
    int32_t& attackSector, bool& missed, scripting::EventManager& events, const core::PlayerManager& players,
    Die& die)
{
    attackSector = static_cast<int32_t>(combat.attackSector_);
    // Leaves before the first die is drawn, so a refused attack does not move the dice sequence
    // on.
    if (!entities.get<components::RangedWeaponComponent>(combat.firer_)) {
        logger_log(3, "Entity %u (inner %u) was asked to do a ranged attack, but lacks ranged weapon com",
            combat.attacker_, combat.firer_);
        return false;
    }
    EventReport report;
    report.addLine(fmt::format(" Ballistic skill={}{} roll to hit={}+, attacks={}", combat.baseSkill_,
        skillText(combat.baseSkill_, combat.skill_), 7 - combat.skill_, combat.shots_));
    const int32_t hits = combat.rollToHit(casualBonus(entities, players, combat.target_), report, die);
    // Judged by hits, not by harm done: a shot that hits but fails to wound, or is saved, is not a
    // miss.
    missed = hits == 0;

    report.addLine(fmt::format(" Weapon strength={}, toughness={}, roll to wound={}", combat.strength_,
        combat.toughness_,
        combat.woundRoll_ >= 7 ? std::string("-") : fmt::format("{}+", combat.woundRoll_)));
    std::vector<std::string> tokens;
    int32_t wounds = 0;
    // A die is drawn for each hit even when the wound roll is 7 or more and nothing can wound.
    // With a wound roll of 4, the dice 3, 4 and 6 give two wounds.
    for (int32_t i = 0; i < hits; ++i) {
        const int32_t roll = die.rollD6();
        const bool wound = combat.woundRoll_ <= 6 && roll >= combat.woundRoll_;
        wounds += wound ? 1 : 0;
        tokens.push_back(fmt::format("{}{}", roll, wound ? 'W' : 'N'));
    }
    report.addLine(fmt::format("  Wounds: {}   total={}", joined(tokens), wounds));

    const int32_t ap = combat.weaponSpec_ ? combat.weaponSpec_->getArmourPiercing() : 0;
    // These lines only inform the player. The dice below go by saveRoll_, which may stand for
    // another type of save than armour.
    if (combat.armourSave_ >= 1 && combat.armourSave_ <= 6)
        report.addLine(fmt::format(" Armour save={}; armour piercing={}; armour saves {}", combat.armourSave_,
            ap, combat.armourSaveApplies_ ? "apply" : "do not apply"));
    else
        report.addLine(" No armour saves");
    int32_t saved = 0;
    // A save roll outside 1 to 6 means no save, and then no save dice are drawn.
    if (combat.saveRoll_ >= 1 && combat.saveRoll_ <= 6) {
        if (combat.saveRaised_)
            report.addLine(" Roll to save was below 2+; limiting it to 2+");
        // A natural 1 fails whatever the save: a save roll of 1 is raised to 2+ here.
        const int32_t needed = std::max(combat.saveRoll_, 2);
        report.addLine(fmt::format(" Roll to save={}+ ({})", needed, saveTypeName(combat.saveType_)));
        tokens.clear();
        for (int32_t i = 0; i < wounds; ++i) {
            const int32_t roll = die.rollD6();
            const bool save = roll >= needed;
            saved += save ? 1 : 0;
            tokens.push_back(fmt::format("{}{}", roll, save ? 'S' : 'N'));
        }
        report.addLine(fmt::format("  Saves: {}   total={}", joined(tokens), saved));
    } else {
        report.addLine(" No saves possible.");
    }
    // Cannot fall below 0, since each wound rolls at most one save. Five wounds with two saved
    // leave three losses.
    int32_t losses = wounds - saved;
    if (losses > 0 && combat.toughness_ > 0 && combat.strength_ >= 2 * combat.toughness_)
        report.addLine(
            fmt::format(" Instant Death! {} wounds per model", combat.strength_ / combat.toughness_));
    // A guaranteed attack costs at least one point and does not count as a miss, even when the
    // dice gave no hit. They are still rolled and reported as they fell.
    if (combat.guaranteed_) {
        missed = false;
        losses = std::max(losses, 1);
    }
    events.report(report);
    return takeLosses(entities, combat.target_, losses);
}

// Hits roll against the armour of the struck sector and become glancing or penetrating; saves thin
// out both kinds, and the rest roll for effects. Effects are first gathered in flags and the
// losses summed, then the losses are taken, and only a target that survives them receives buffs.
bool SpaceCombat::resolveVsArmour(const SpaceCombat& combat, state::EntityManager& entities,
    int32_t& attackSector, bool& missed, scripting::EventManager& events, const core::PlayerManager& players,
    const staticmodel::Mod& mod, Die& die)
{
    attackSector = static_cast<int32_t>(combat.attackSector_);
    const staticmodel::RangedWeaponSpec* weapon = combat.weaponSpec_;
    EventReport report;
    report.addLine(fmt::format(" Ballistic skill={}{} roll to hit={}+, rate of fire={}", combat.baseSkill_,
        skillText(combat.baseSkill_, combat.skill_), 7 - combat.skill_,
        weapon ? weapon->getRateOfFire() : 0));
    const int32_t hits = combat.rollToHit(casualBonus(entities, players, combat.target_), report, die);
    missed = hits == 0;

    const bool rending = weapon && weapon->isRending();
    const bool rerolls = weapon && (weapon->isOrdnance() || weapon->isPrimary());
    // The text names the first trait that fits, while the dice obey them together: a weapon both
    // rending and ordnance shows as rending but still rerolls its low dice.
    const char* suffix = rending         ? " (rending)"
        : weapon && weapon->isOrdnance() ? " (ordnance)"
        : rerolls                        ? " (primary)"
                                         : "";
    const int32_t s = combat.strength_;
    const int32_t av = combat.armourValue_;
    report.addLine(fmt::format(
        " Weapon strength={}{}, {}, armour={}", s, suffix, attackSectorName(combat.attackSector_), av));
    std::vector<std::string> tokens;
    int32_t glancing = 0;
    int32_t penetrating = 0;
    for (int32_t i = 0; i < hits; ++i) {
        const int32_t d = die.rollD6();
        Penetration result = Penetration::None;
        if (d == 6 && rending) {
            // A rending 6 adds a D3 to the total. Strength 4 against armour 12 makes 10, so a 2 on
            // the D3 glances and a 3 penetrates.
            const int32_t k = die.rollD3();
            result = classify(s + 6 + k, av);
            tokens.push_back(fmt::format("{}+{}{}", d, k, penetrationLetter(result)));
        } else if (rerolls && s + d < av) {
            // Only a roll that falls short of the armour is repeated, and the second die stands
            // even if it is worse. Strength 8 against armour 12 with a 3 makes 11; a 5 on the
            // reroll makes 13 and penetrates. A rerolled 6 gets no rending die.
            const int32_t d2 = die.rollD6();
            result = classify(s + d2, av);
            tokens.push_back(fmt::format("{}r{}{}", d, d2, penetrationLetter(result)));
        } else {
            result = classify(s + d, av);
            tokens.push_back(fmt::format("{}{}", d, penetrationLetter(result)));
        }
        glancing += result == Penetration::Glancing ? 1 : 0;
        penetrating += result == Penetration::Penetrating ? 1 : 0;
    }
    report.addLine(fmt::format("  Armour penetrations: {}   total glancing={}   total penetrating={}",
        tokens.empty() ? std::string("none") : joined(tokens), glancing, penetrating));

    // A save roll above 6 means the target has no save, and no dice are drawn for one.
    if (combat.saveRoll_ <= 6) {
        report.addLine(
            fmt::format(" Roll to save={}+ ({})", combat.saveRoll_, saveTypeName(combat.saveType_)));
        tokens.clear();
        int32_t glancingSaved = 0;
        int32_t penetratingSaved = 0;
        // The glancing hits take the first dice and the penetrating hits the rest: with two
        // glancing and one penetrating, the third die belongs to the penetrating hit.
        for (int32_t i = 0; i < glancing + penetrating; ++i) {
            const int32_t roll = die.rollD6();
            const bool save = roll >= combat.saveRoll_;
            (i < glancing ? glancingSaved : penetratingSaved) += save ? 1 : 0;
            tokens.push_back(fmt::format("{}{}", roll, save ? 'S' : 'N'));
        }
        report.addLine(fmt::format("  Cover saves: {}   glancing hits saved={} penetrating hits saved={}",
            joined(tokens), glancingSaved, penetratingSaved));
        glancing -= glancingSaved;
        penetrating -= penetratingSaved;
    }

    const int32_t ap = weapon ? weapon->getArmourPiercing() : 0;
    // A lower armour piercing value is better and raises the effect rolls: AP 1 gives +2, AP 2
    // gives +1, and AP 3 or more gives nothing.
    const int32_t bonus = ap < 3 ? 3 - ap : 0;
    report.addLine(fmt::format(" AP{}; armour piercing bonus {:+}", ap, bonus));
    int32_t losses = 0;
    bool suppressed = false;
    // Where the mod uses suppression, a glancing hit costs no strength but suppresses on a total
    // of 3 or more, so one die is drawn for each. Otherwise no die is rolled here, and each
    // unsaved hit of either kind costs one point at once.
    if (mod.usesSuppressed()) {
        tokens.clear();
        for (int32_t i = 0; i < glancing; ++i) {
            const int32_t roll = die.rollD6();
            const bool suppress = roll + bonus >= 3;
            suppressed = suppressed || suppress;
            tokens.push_back(fmt::format("{}+{}={}{}", roll, bonus, roll + bonus, suppress ? 'S' : 'N'));
        }
        report.addLine(fmt::format("  Glancing hit effects: {}", joined(tokens)));
    } else {
        losses = glancing + penetrating;
    }

    bool crewStunned = false;
    bool weaponDestroyed = false;
    bool immobilised = false;
    bool exploded = false;
    tokens.clear();
    // Each penetrating hit rolls once and the flags add up over the hits. With suppression, 4 or
    // more costs a point and less suppresses. Without it, 4 stuns, 5 destroys a weapon, 6
    // immobilises and 7 or more explodes, so an explosion needs a bonus: AP 2 explodes on a roll
    // of 6.
    for (int32_t i = 0; i < penetrating; ++i) {
        const int32_t roll = die.rollD6();
        const int32_t e = roll + bonus;
        const std::string head = fmt::format("{}+{}={}", roll, bonus, e);
        char letter = 'N';
        if (mod.usesSuppressed()) {
            if (e >= 4) {
                ++losses;
                letter = 'L';
            } else {
                suppressed = true;
                letter = 'S';
            }
        } else if (e <= 3 || (combat.targetSuperHeavy_ && e <= 6)) {
            // A super-heavy target shrugs off the results up to 6 and suffers just the point
            // already counted for the hit.
            letter = 'N';
        } else if (e == 4) {
            crewStunned = true;
            letter = 'S';
        } else if (e == 5) {
            weaponDestroyed = true;
            letter = 'W';
        } else if (e == 6) {
            immobilised = true;
            letter = 'I';
        } else {
            exploded = true;
            letter = 'E';
        }
        tokens.push_back(head + letter);
    }
    if (penetrating > 0) {
        std::string effects;
        effects += crewStunned ? "crew stunned " : "";
        effects += weaponDestroyed ? "weapon destroyed " : "";
        effects += immobilised ? "immobilised " : "";
        effects += exploded ? "exploded" : "";
        effects += suppressed ? "suppressed" : "";
        report.addLine(fmt::format("  Penetrating hit effects: {} {}", joined(tokens),
            effects.empty() ? std::string("none") : effects));
    }

    auto* hitPoints = entities.get<components::HitPointsComponent>(combat.target_);
    if (exploded) {
        if (combat.targetSuperHeavy_) {
            // An explosion does not wipe out a super-heavy target but costs it a D6 on top of the
            // losses so far. One die is drawn however many hits exploded.
            const int32_t extra = die.rollD6();
            losses += extra;
            report.addLine(fmt::format("  Super-heavy 'exploded' losses: {}", extra));
        } else {
            // Replaces the sum with the whole remaining strength, so takeLosses ends at exactly 0
            // and reports the target destroyed.
            losses = hitPoints ? hitPoints->current : losses;
        }
    }
    // Looks for an earlier immobilisation, so it must run before this attack stores its own buff
    // further down; otherwise a first immobilisation would cost the extra point too.
    const auto* buffs = entities.get<components::BuffComponent>(combat.target_);
    if (immobilised && buffs && buffs->hasBuff(static_cast<int32_t>(BuffType::Immobilised))) {
        ++losses;
        report.addLine("  Alreday immobilised, so 1 extra strength loss");
    }
    if (combat.guaranteed_) {
        missed = false;
        losses = std::max(losses, 1);
    }
    const bool destroyed = takeLosses(entities, combat.target_, losses);
    // A destroyed target gets no buffs and raises no buff events. It also draws no die for the
    // choice of weapon.
    if (!destroyed) {
        if (weaponDestroyed) {
            // The target itself comes first and then its permanent children in link order, a fixed
            // order that gives the same draw the same weapon carrier on each peer.
            std::vector<uint32_t> candidates;
            if (entities.get<components::RangedWeaponComponent>(combat.target_))
                candidates.push_back(combat.target_);
            if (const auto* children = entities.get<components::ChildLinksComponent>(combat.target_))
                for (const components::ChildLink& link : children->links)
                    if (link.permanent && entities.get<components::RangedWeaponComponent>(link.entity))
                        candidates.push_back(link.entity);
            if (!candidates.empty()) {
                // The remainder needs at least one candidate, which the test above ensures. With
                // three candidates a draw of 7 picks index 1.
                const uint32_t picked = candidates[die.next() % candidates.size()];
                buffsOf(entities, picked).appendBuff(static_cast<int32_t>(BuffType::WeaponDestroyed), 0);
                raiseBuffAdded(events, picked, combat.attacker_, BuffType::WeaponDestroyed);
                const auto* weapons = entities.get<components::RangedWeaponComponent>(picked);
                const bool named = weapons && !weapons->links.empty() && weapons->links.front().weaponSpec;
                report.addLine(fmt::format("  Weapon Destroyed: {}",
                    named ? weapons->links.front().weaponSpec->getName() : std::string()));
            }
        }
        if (immobilised && entities.get<components::MobilityComponent>(combat.target_)) {
            components::BuffComponent& targetBuffs = buffsOf(entities, combat.target_);
            // The event follows only when addBuff returns true, unlike the two buffs stored with
            // appendBuff, whose events are raised without a test.
            if (targetBuffs.addBuff(static_cast<int32_t>(BuffType::Immobilised), 0))
                raiseBuffAdded(events, combat.target_, combat.attacker_, BuffType::Immobilised);
        }
        if (crewStunned) {
            buffsOf(entities, combat.target_).appendBuff(static_cast<int32_t>(BuffType::CrewStunned), 0);
            raiseBuffAdded(events, combat.target_, combat.attacker_, BuffType::CrewStunned);
        }
        // The flag is tested first, so a target that was not suppressed does not gain an empty
        // buff component here.
        if (suppressed
            && buffsOf(entities, combat.target_).addBuff(static_cast<int32_t>(BuffType::Suppressed), 0))
            raiseBuffAdded(events, combat.target_, combat.attacker_, BuffType::Suppressed);
    }
    events.report(report);
    return destroyed;
}

// Gives each enemy unit near the primary target a chance to be caught and runs a full secondary
// attack on those that are. The primary target is left out, having had its own attack.
void SpaceCombat::resolveBlast(const SpaceCombat& primary, const staticmodel::World& world,
    state::EntityManager& entities, const t2d::utils::Vec3& hit, logic::CombatInfo& combat,
    logic::PositionInfo& positions, scripting::EventManager& events, std::vector<uint32_t>& blastVictims,
    const core::PlayerManager& players, const staticmodel::Mod& mod, Die& die)
{
    const staticmodel::RangedWeaponSpec* weapon = primary.weaponSpec_;
    if (!weapon)
        return;
    float chance = 0.0f;
    int32_t radius = 0;
    switch (weapon->getBlast()) {
    case staticmodel::Blast::Large:
        chance = 0.33f;
        radius = 1;
        break;
    case staticmodel::Blast::Massive:
        chance = 0.5f;
        radius = 1;
        break;
    case staticmodel::Blast::Apocalyptic:
        chance = 0.66f;
        radius = 2;
        break;
    default:
        // A weapon without one of these blasts stops here and draws no dice.
        return;
    }
    const auto* attackerSide = entities.get<components::AllegianceComponent>(primary.attacker_);
    const staticmodel::Hex* targetHex = positions.getHex(primary.target_);
    if (!attackerSide || !targetHex)
        return;
    const uint32_t side = attackerSide->side;

    // Ascending ids, taken before any victim changes, so that every peer pairs
    // the same draw with the same unit.
    std::vector<uint32_t> candidates;
    for (const auto& entry : entities.getComponents(ComponentType::SpaceDefence))
        candidates.push_back(entry.first);
    for (uint32_t id : candidates) {
        // The list was taken beforehand, so a unit on it may be gone by its turn, for example
        // through a subscriber of an event raised for an earlier victim.
        if (id == primary.target_ || !entities.exists(id))
            continue;
        const auto* position = entities.get<components::PositionComponent>(id);
        const auto* allegiance = entities.get<components::AllegianceComponent>(id);
        const auto* hitPoints = entities.get<components::HitPointsComponent>(id);
        if (!position || !allegiance || !hitPoints || allegiance->side == side)
            continue;
        const staticmodel::Hex* hex = positions.getHex(id);
        if (!hex || hex->distanceTo(targetHex) > radius)
            continue;
        // Drawn after the tests above, so a unit that is out of range or on the attacker's side
        // uses up no die. Under a large blast a draw of 0.25 catches the unit and 0.4 spares it.
        if (!(chance > static_cast<float>(die.uniform())))
            continue;
        // Copied as a number because the nested attack changes this same component.
        const int32_t before = hitPoints->current;
        const t2d::utils::Vec3 point { position->x, position->y, hit.z };
        // Separate variables for the nested attack, so that the victim's sector and miss do not
        // overwrite what the caller learns about the primary target.
        int32_t sector = 0;
        bool indirect = false;
        bool missed = false;
        resolve(primary.attacker_, primary.firer_, id, primary.weaponIndex_, world, entities, point, combat,
            positions, sector, indirect, missed, events, true, blastVictims, players, mod, die);
        // Listed because the blast caught it, even if the nested attack then did no harm.
        blastVictims.push_back(id);
        // Fetched again, since the unit may have lost the component meanwhile; a missing one
        // counts as 0. The event carries the change as a negative number: from 3 points to 1 gives
        // -2.
        const auto* after = entities.get<components::HitPointsComponent>(id);
        events.raise(scripting::EventArgsHit(EventId::Hit, primary.attacker_, id, weapon->getName(), 0,
            static_cast<unsigned>(primary.attackSector_), 0, point.x, point.y, point.z, 1,
            (after ? after->current : 0) - before));
    }
}

} // namespace gamerules
