// The dice half of the fire-team rules: resolving one attack stage by stage,
// suppression and blasts. The odds that these dice are rolled against are
// built in ModernCombat.cpp.
#include "gamerules/ModernCombat.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EventReport.h"
#include "gamerules/ModernCombatLookups.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "replay/records/GameLogWriter.h"
#include "replay/records/RandomValuesRecord.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>

namespace gamerules
{

namespace
{

using components::BuffType;

// Wording for the armour line of the report; a sector other than flank or rear reads as "front".
const char* sectorWord(AttackSector sector)
{
    switch (sector) {
    case AttackSector::Flank:
        return "flank";
    case AttackSector::Rear:
        return "rear";
    default:
        return "front";
    }
}

// The dice of one stage, collected for the report and the game log together.
class Stage
{
public:
    // The caller still has to set the threshold, and modifiers if there are some, through record()
    // before finish() logs the record.
    Stage(const ModernRules& rules, const ModernDice& dice, replay::RandomValuePurpose purpose, int32_t faces,
        uint32_t attacker, uint32_t target, const std::string& weapon)
        : dice_(dice)
        , group_(faces)
    {
        record_.rangeMin = 1.0f;
        record_.rangeMax = static_cast<float>(faces);
        record_.purpose = purpose;
        // An attacker of no side gives -1, which is stored here as the largest unsigned 32-bit
        // value.
        record_.rollingSide = static_cast<uint32_t>(modernLookups::sideOf(rules.entities, attacker));
        record_.rollingSideEntity = attacker;
        record_.nonRollingSideEntity = target;
        record_.weapon = weapon;
        record_.higherAdvantagesRollingSide = false;
    }
    // Ten faces roll the ten-sided die and every other count rolls a six-sided one, so a stage
    // with a new kind of die needs a branch here.
    int32_t roll() { return group_.faces == 10 ? dice_.die.rollD10() : dice_.die.rollD6(); }
    // Puts the same value and word into the report group and the log record, so the two cannot
    // disagree about a die.
    void note(int32_t value, const char* outcome)
    {
        group_.addRoll(value, outcome);
        record_.randomValues.push_back({ static_cast<float>(value), outcome });
    }
    replay::RandomValuesRecord& record() { return record_; }
    // Attaches the dice to the report's last line and writes the game-log record.
    void finish(EventReport& report)
    {
        // The line these dice belong to must already be in the report, so callers add it before
        // finish(), even when it is written after the rolling.
        report.attachGroup(group_);
        if (dice_.gameLog)
            dice_.gameLog->logRandomValues(record_);
        record_.reset();
    }

private:
    // Held by reference, so the ModernDice must outlive the stage.
    const ModernDice& dice_;
    DiceRollGroup group_;
    replay::RandomValuesRecord record_;
};

// Counts of dice results, which are not yet strength points lost: applyDamage works on its own
// copy and may raise or cap them.
struct Damage {
    int32_t destroyed = 0;
    int32_t suppressed = 0;
};

// Losses and suppression once the dice have spoken; shared by armoured and soft targets.
void applyDamage(const ModernCombat& combat, const ModernRules& rules, const ModernDice& dice,
    uint32_t attacker, uint32_t target, Damage damage, EventReport& report, ModernOutcome& outcome)
{
    auto* hitPoints = rules.entities.get<components::HitPointsComponent>(target);
    if (!hitPoints)
        return;
    int32_t strength = hitPoints->current;
    // A guaranteed attack costs at least one strength even if every die failed, and it no longer
    // counts as a miss.
    if (combat.isGuaranteed()) {
        damage.destroyed = std::max(damage.destroyed, 1);
        outcome.missed = false;
    }
    // Soft targets lose at most what they have: 3 destroying dice against strength 2 become 2. An
    // armoured target keeps the 3, and the floor at zero below absorbs the excess.
    if (!combat.isTargetArmoured())
        damage.destroyed = std::min(damage.destroyed, strength);
    // The loss is not taken twice from the attacker whose suppression this turn is already on the target.
    const bool recorded = rules.replay && rules.replay->containsRecordedIndex(attacker, target);
    // A second suppression costs one strength, but only if this attack took none by itself. The
    // test must come before the suppress call below, or a first suppression would find its own
    // buff and cost strength as well.
    if (damage.suppressed > 0 && damage.destroyed == 0
        && modernLookups::hasBuff(rules.entities, target, BuffType::Suppressed) && !recorded) {
        damage.destroyed = 1;
        report.addLine("Suffering 1 strength loss: suppressed when already suppressed.");
    }
    strength = std::max(0, strength - damage.destroyed);
    hitPoints->current = strength;
    // Only a survivor is suppressed; a target brought to zero gets no buffs and raises no buff
    // events.
    if (strength > 0 && damage.suppressed > 0)
        ModernCombat::suppress(attacker, target, rules.entities, dice.events);
}

} // namespace

// Gives the target the Suppressed and Cautious buffs, creating its buff component when it has
// none. Both applyDamage and the close assault in resolve end here, so the two kinds of attack
// suppress alike.
void ModernCombat::suppress(
    uint32_t attacker, uint32_t target, state::EntityManager& entities, scripting::EventManager& events)
{
    const auto* points = entities.peek<components::HitPointsComponent>(target);
    // A target without hit points, or whose zoc is unset, cannot be suppressed and is left
    // unchanged.
    if (!points || !points->zoc)
        return;
    auto* buffs = entities.get<components::BuffComponent>(target);
    if (!buffs) {
        entities.addComponent(std::make_unique<components::BuffComponent>(), target);
        // Ownership of the new component went to addComponent, so the pointer has to be looked up
        // again.
        buffs = entities.get<components::BuffComponent>(target);
    }
    using scripting::EventId;
    for (BuffType type : { BuffType::Suppressed, BuffType::Cautious }) {
        const auto index = static_cast<int32_t>(type);
        // A buff already held is neither added again nor announced. A target that is Suppressed
        // but not Cautious gains one buff and raises one event.
        if (!buffs->hasBuff(index)) {
            buffs->addBuff(index, 0);
            // The event names the buffed entity first, then its attacker.
            events.raise(scripting::EventArgsUUI(EventId::BuffAdded, target, attacker, index));
        }
    }
}

// Resolves one attack and returns true when the target ends with no strength. The weapon comes
// from firer, while names, side and log entries use attacker. Odds are computed first, then the
// dice are rolled stage by stage, damage is applied, the report is sent and finally the blast
// spreads through resolveBlast, which calls back here for each entity it strikes.
bool ModernCombat::resolve(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const ModernRules& rules, const ModernDice& dice, const t2d::utils::Vec3& impact, int32_t blastDistance,
    bool lowAmmo, std::vector<uint32_t>& struck, ModernOutcome& outcome)
{
    using replay::RandomValuePurpose;
    state::EntityManager& entities = rules.entities;
    // Built before the first die, so its odds and hit numbers describe the target as it stood
    // before this attack.
    const ModernCombat combat(attacker, firer, target, weaponIndex, rules, rules.positions.getHex(attacker),
        nullptr, lowAmmo ? AmmoMode::Low : AmmoMode::NoCheck);
    // Logged ahead of the checks below, so an attack that they stop still leaves an entry; with no
    // weapon spec its names are empty.
    if (dice.gameLog)
        dice.gameLog->logRangedAttack(
            { attacker, target, combat.weaponSpec_ ? combat.weaponSpec_->getName() : std::string(),
                combat.expectedLosses_, combat.noLossChance_,
                combat.weaponSpec_ ? combat.weaponSpec_->getDisplayName() : std::string() });
    // Set before the early returns because resolveBlast reads it whatever this method returns.
    outcome.notVisible = combat.notVisibleIndirect_;
    const auto* weapons = entities.peek<components::RangedWeaponComponent>(firer);
    if (!weapons) {
        logger_log(3, "Entity %u (inner %u) was asked to do a ranged attack, but lacks ranged weapon com",
            attacker, firer);
        return false;
    }
    auto* points = entities.get<components::HitPointsComponent>(target);
    if (!combat.weaponSpec_ || !points)
        return false;
    const staticmodel::RangedWeaponSpec& weapon = *combat.weaponSpec_;
    // Kept to measure the real loss at the end, after caps and extra losses have been applied to
    // the hit points.
    const int32_t before = points->current;

    EventReport report;
    const std::string attackerName = rules.entityInfo.getLocalisedName(attacker);
    const std::string targetName = rules.entityInfo.getLocalisedName(target);
    // The weapon is left out when it is the attacker's only one and has the same name, which would
    // just repeat it.
    if (rules.combat.getWeaponCount(attacker) == 1 && attackerName == weapon.getDisplayName())
        report.addLine(fmt::format("{} attacks {}", attackerName, targetName));
    else
        report.addLine(
            fmt::format("{} attacks {} with {}", attackerName, targetName, weapon.getDisplayName()));

    Damage damage;
    // Close assault runs up to three single dice, each rolled only if the one before succeeded:
    // skill test, attempt, effect. It changes the hit points directly and skips applyDamage, so
    // the guaranteed loss and the extra loss for repeated suppression do not apply here.
    if (combat.closeAssault_) {
        const auto* defence = entities.peek<components::SpaceDefenceComponent>(target);
        const int32_t quality = modernLookups::qualityLevel(entities, attacker);
        const int32_t open = defence && defence->openTopped ? 1 : 0;
        // Better quality lowers the number to reach. Quality level 2 needs 4, and against an
        // open-topped target a roll of 3 passes, since 3 + 1 reaches 4. An attacker without a
        // quality component counts as Average.
        const int32_t needed = 6 - quality;
        const std::string qualityName
            = components::troopQualityName(static_cast<components::TroopQuality>(quality));
        report.addLine(open
                ? fmt::format("Close assault: +1 vs open-topped; quality {}; pass skill test on {} or more",
                    qualityName, needed)
                : fmt::format(
                    "Close assault: quality {}; pass skill test on {} or more", qualityName, needed));
        Stage test(
            rules, dice, RandomValuePurpose::CloseAssaultSkillTest, 6, attacker, target, weapon.getName());
        const int32_t m = test.roll();
        const bool passed = m + open >= needed;
        // The log keeps the unadjusted threshold and the raw die, so a pass helped by the
        // open-topped bonus can show a value one below the threshold.
        test.record().threshold = static_cast<float>(needed);
        test.note(m, passed ? "pass" : "fail");
        test.finish(report);
        bool succeeded = false;
        if (passed) {
            report.addLine(fmt::format("Attack succeeds on {} or less", weapons->ta));
            Stage attempt(
                rules, dice, RandomValuePurpose::CloseAssault, 6, attacker, target, weapon.getName());
            const int32_t w = attempt.roll();
            // Low rolls succeed here, the reverse of the skill test: with ta at 2, a 1 or 2
            // succeeds and a 3 fails.
            succeeded = w <= weapons->ta;
            attempt.record().threshold = static_cast<float>(weapons->ta);
            attempt.note(w, succeeded ? "succeed" : "fail");
            attempt.finish(report);
        }
        if (succeeded) {
            report.addLine("Destroy on 3 or more, suppress otherwise");
            Stage effect(
                rules, dice, RandomValuePurpose::RollToDestroy, 6, attacker, target, weapon.getName());
            const int32_t r = effect.roll();
            effect.record().threshold = 3.0f;
            effect.note(r, r >= 3 ? "destroy" : "suppress");
            effect.finish(report);
            if (r >= 3) {
                // The remaining strength must be read before it is zeroed, since this count
                // decides the outcome word in the report. A 3 against strength 5 destroys all 5.
                damage.destroyed = points->current;
                points->current = 0;
            } else {
                // The count only feeds the outcome word; the buffs come from the suppress call.
                damage.suppressed = 1;
                suppress(attacker, target, entities, dice.events);
            }
        }
        std::vector<logic::WeaponRef> refs;
        rules.combat.getWeaponRefs(attacker, refs, false);
        rules.combat.getWeaponRefs(attacker, refs, true);
        // Whatever the dice gave, the listed weapon links of the attacker are marked as fired.
        // References without a component or with an index outside its links are skipped.
        for (const logic::WeaponRef& ref : refs)
            if (ref.component && ref.index >= 0
                && static_cast<size_t>(ref.index) < ref.component->links.size())
                ref.component->links[static_cast<size_t>(ref.index)].fired = true;
    } else {
        // Only announces the guarantee; applyDamage is what enforces it.
        if (combat.guaranteed_)
            report.addLine("guaranteed at least one hit");
        if (weapon.getBlast() != staticmodel::Blast::None)
            report.addLine(
                fmt::format("{} Blast", staticmodel::kBlastNames[static_cast<size_t>(weapon.getBlast())]));
        if (combat.attacksLostToMoving_ != 0)
            report.addLine(
                fmt::format("{} fewer attacks due to shooting after moving", combat.attacksLostToMoving_));
        if (!combat.modifiers_.empty()) {
            std::string list;
            for (const Modifier& modifier : combat.modifiers_)
                list += fmt::format("{}{} {:+}", list.empty() ? "" : ", ", modernModifierWords(modifier.type),
                    modifier.value);
            report.addLine("Hit modifiers: " + list);
        }

        // Keeping the number within 1 to 9 means a 1 always hits and a 10 always misses: an
        // ability of 11 becomes 9, and -2 becomes 1.
        const int32_t h = std::clamp(combat.hitAbility_, 1, 9);
        Stage toHit(rules, dice, RandomValuePurpose::RollToHit, 10, attacker, target, weapon.getName());
        toHit.record().threshold = static_cast<float>(h);
        // The modifier's type is used as an index into the name table, so the enum and the table
        // must keep the same order.
        for (const Modifier& modifier : combat.modifiers_)
            toHit.record().modifiers.push_back({ static_cast<float>(modifier.value), false, false,
                kModernRangedModifierNames[static_cast<size_t>(modifier.type)] });
        int32_t hits = 0;
        // One die per attack, hitting on h or less: with h at 4, a 4 hits and a 5 misses.
        for (int32_t i = 0; i < combat.attacks_; ++i) {
            const int32_t roll = toHit.roll();
            const bool hit = roll <= h;
            hits += hit ? 1 : 0;
            toHit.note(roll, hit ? "hit" : "miss");
        }
        // Provisional, because applyDamage clears it for a guaranteed attack.
        outcome.missed = hits == 0;
        // Chooses only which rate of fire the report prints; the number of dice comes from
        // attacks_.
        const bool movingRate = combat.moved_ || rules.entityInfo.canMakeBombingRuns(attacker);
        // A base skill of 5 with modifiers totalling -1 prints "Hit ability=5-1=4; hit on 4 or
        // less". The line is added before finish() so that the hit dice attach to it.
        report.addLine(fmt::format("Hit ability={}{}; hit on {}{}; rate of fire={}", combat.baseSkill_,
            combat.modifierTotal_ != 0 ? fmt::format("{:+}={}", combat.modifierTotal_, combat.hitAbility_)
                                       : "",
            h, h == 1 ? "" : " or less", movingRate ? weapon.getMovingRateOfFire() : weapon.getRateOfFire()));
        toHit.finish(report);

        const int32_t ap = weapon.getArmourPiercing();
        const int32_t s = combat.weaponStrength_;
        if (combat.targetArmoured_) {
            const int32_t av = combat.armourValue_;
            // k is the die that exactly matches the armour: it glances, higher rolls penetrate and
            // lower ones do nothing. Armour 5 against strength 7 gives 4, so a 4 glances and 5 or
            // 6 penetrates. At 0 or below every roll penetrates, and above 6 none can matter.
            const int32_t k = av - s + 6;
            std::string rule;
            if (k <= 0)
                rule = "all hits penetrate";
            else if (k == 1)
                rule = "glancing hit on 1; penetrate otherwise";
            else if (k <= 4)
                rule = fmt::format("glancing hit on {}; penetrate on {} or more", k, k + 1);
            else if (k == 5)
                rule = "glancing hit on 5; penetrate on 6";
            else if (k == 6)
                rule = "glancing hit on 6";
            else
                rule = "hits will have no effect";
            report.addLine(fmt::format("Weapon strength={}; target's {}{} armour={}; {}", s,
                sectorWord(combat.attackSector_), combat.heat_ ? " HEAT" : "", av, rule));
            Stage armour(
                rules, dice, RandomValuePurpose::RollForDamage, 6, attacker, target, weapon.getName());
            armour.record().threshold = static_cast<float>(k);
            int32_t glances = 0;
            int32_t penetrations = 0;
            // With no hits nothing is rolled, but the stage is still finished and logged with an
            // empty list of dice.
            for (int32_t i = 0; i < hits; ++i) {
                const int32_t r = armour.roll();
                // The same rule as k, solved for the die: strength 7 and a roll of 4 give 5, equal
                // to armour 5. Change both together, or the report will promise results the dice
                // do not give.
                const int32_t value = s + r - 6;
                if (value < av) {
                    armour.note(r, "no effect");
                } else if (value == av) {
                    ++glances;
                    armour.note(r, "glance");
                } else {
                    ++penetrations;
                    armour.note(r, "penetrate");
                }
            }
            armour.finish(report);
            if (glances + penetrations > 0)
                report.addLine(fmt::format("Armour Piercing={}", ap));
            // A glance can only suppress. With armour piercing 2, rolls of 1 and 2 suppress and
            // the rest do nothing.
            if (glances > 0) {
                report.addLine(fmt::format("Glancing hits suppress on {} or less", ap));
                Stage stage(rules, dice, RandomValuePurpose::GlancingHitConsequences, 6, attacker, target,
                    weapon.getName());
                stage.record().threshold = static_cast<float>(ap);
                for (int32_t i = 0; i < glances; ++i) {
                    const int32_t r = stage.roll();
                    damage.suppressed += r <= ap ? 1 : 0;
                    stage.note(r, r <= ap ? "suppress" : "no effect");
                }
                stage.finish(report);
            }
            // Each penetration has an effect: with armour piercing 4, rolls of 3 and 5 give one
            // destroyed and one suppressed.
            if (penetrations > 0) {
                report.addLine(fmt::format("Penetrating hits destroy on {} or less, suppress otherwise", ap));
                Stage stage(rules, dice, RandomValuePurpose::PenetratingHitConsequences, 6, attacker, target,
                    weapon.getName());
                stage.record().threshold = static_cast<float>(ap);
                for (int32_t i = 0; i < penetrations; ++i) {
                    const int32_t r = stage.roll();
                    if (r <= ap)
                        ++damage.destroyed;
                    else
                        ++damage.suppressed;
                    stage.note(r, r <= ap ? "destroy" : "suppress");
                }
                stage.finish(report);
            }
        } else {
            const int32_t save = combat.saveValue_;
            report.addLine(fmt::format("Save on {}{}", save, save == 1 ? "" : " or less"));
            Stage saves(rules, dice, RandomValuePurpose::RollToSave, 6, attacker, target, weapon.getName());
            saves.record().threshold = static_cast<float>(save);
            int32_t unsaved = 0;
            // One save per hit, made on the save value or less; a save value of 0 stops nothing.
            for (int32_t i = 0; i < hits; ++i) {
                const int32_t r = saves.roll();
                unsaved += r <= save ? 0 : 1;
                saves.note(r, r <= save ? "save" : "no save");
            }
            saves.finish(report);
            if (unsaved > 0) {
                // The limit fits strength to a six-sided die. At 3, rolls of 1 to 3 destroy, 4
                // suppresses, and 5 or 6 does nothing. At 6 every roll destroys, since the
                // suppressing 7 cannot come up; at 0 only a 1 has an effect, and it suppresses.
                const int32_t e = std::clamp(s, 0, 6);
                report.addLine(fmt::format("Weapon strength={}{}; destroy on {}{}, suppress on {}", s,
                    e != s ? fmt::format(", limited to {}", e) : "", e, e == 1 ? "" : " or less", e + 1));
                Stage stage(
                    rules, dice, RandomValuePurpose::RollToDestroy, 6, attacker, target, weapon.getName());
                stage.record().threshold = static_cast<float>(e);
                for (int32_t i = 0; i < unsaved; ++i) {
                    const int32_t r = stage.roll();
                    if (r <= e) {
                        ++damage.destroyed;
                        stage.note(r, "destroy");
                    } else if (r == e + 1) {
                        ++damage.suppressed;
                        stage.note(r, "suppress");
                    } else {
                        stage.note(r, "no effect");
                    }
                }
                stage.finish(report);
            }
        }
        applyDamage(combat, rules, dice, attacker, target, damage, report, outcome);
        // applyDamage changed its own copy, so the count is taken again from the hit points. A
        // guaranteed attack with no destroying die, taking strength from 4 to 3, now counts 1.
        damage.destroyed = before - points->current;
    }

    outcome.sector = combat.attackSector_;
    outcome.strengthLost = static_cast<float>(before - points->current);
    // "destroyed" stands for the loss of at least one strength, even if the target survives; the
    // return value tells whether it is gone.
    const char* result
        = damage.destroyed > 0 ? "destroyed" : (damage.suppressed > 0 ? " suppressed" : "no effect");
    report.addLine(fmt::format("Chance to destroy {:.1f}%; chance to suppress {:.1f}%; outcome: {}",
        (1.0f - combat.reportedNoLossChance_) * 100.0f, combat.suppressOnlyChance_ * 100.0f, result));
    // Sent before the blast spreads, so this attack's report comes ahead of those for the entities
    // struck around it.
    dice.events.report(report);

    const bool destroyed = points->current <= 0;
    const staticmodel::Hex* attackerHex = rules.positions.getHex(attacker);
    const staticmodel::Hex* targetHex = rules.positions.getHex(target);
    const auto* mobility = entities.peek<components::MobilityComponent>(attacker);
    // Recorded only when the target was destroyed in a hex next to the attacker and the attacker's
    // mobility has aac set.
    if (destroyed && attackerHex && targetHex && attackerHex->distanceTo(targetHex) == 1 && mobility
        && mobility->aac && dice.recorder) {
        dice.recorder->setLoaEntity(attacker);
        dice.recorder->addLoaHex(targetHex->getIndex());
    }
    // Only an attack at blast distance 0 spreads; one made on an entity at distance 1 or more
    // starts no blast of its own.
    if (blastDistance == 0 && targetHex)
        resolveBlast(attacker, firer, static_cast<int32_t>(target), weaponIndex, *targetHex, rules, dice,
            impact, struck);
    return destroyed;
}

// Tests each entity around the centre hex with one draw and gives those struck a full attack
// through resolve. The original target is left out because its attack has already been resolved.
void ModernCombat::resolveBlast(uint32_t attacker, uint32_t firer, int32_t target, int32_t weaponIndex,
    const staticmodel::Hex& centre, const ModernRules& rules, const ModernDice& dice,
    const t2d::utils::Vec3& impact, std::vector<uint32_t>& struck)
{
    state::EntityManager& entities = rules.entities;
    const auto* weapons = entities.peek<components::RangedWeaponComponent>(firer);
    if (!weapons || weaponIndex < 0 || static_cast<size_t>(weaponIndex) >= weapons->links.size())
        return;
    const staticmodel::RangedWeaponSpec* weapon = weapons->links[static_cast<size_t>(weaponIndex)].weaponSpec;
    if (!weapon)
        return;
    const int32_t radius = staticmodel::RangedWeaponSpec::blastRadius(weapon->getBlast());
    if (radius <= 0)
        return;
    // Chance to be struck, indexed by distance from the centre in hexes. Entry 0 is zero and the
    // comparison below is strict, so others in the centre hex are not struck; that also keeps
    // nested calls to resolve at distance 1 or more, where they cannot spread again.
    static constexpr float kSmart[] = { 0.0f, 0.75f, 0.5f, 0.25f };
    static constexpr float kPlain[] = { 0.0f, 0.5f, 0.25f, 0.15f };
    const int32_t attackerSide = modernLookups::sideOf(entities, attacker);

    std::vector<uint32_t> candidates;
    // Ids are collected first so that the component map is not being walked while nested attacks
    // change entities.
    for (const auto& entry : entities.getComponents(components::ComponentType::HitPoints)) {
        const uint32_t id = entry.first;
        if (static_cast<int32_t>(id) == target || !entities.peek<components::PositionComponent>(id)
            || !entities.peek<components::AllegianceComponent>(id))
            continue;
        candidates.push_back(id);
    }
    for (uint32_t id : candidates) {
        const staticmodel::Hex* hex = rules.positions.getHex(id);
        // Entities on the attacker's side are spared. An attacker of no side has -1, which turns
        // this filter off.
        if (!hex || (attackerSide >= 0 && modernLookups::sideOf(entities, id) == attackerSide))
            continue;
        const int32_t d = hex->distanceTo(&centre);
        if (d > radius)
            continue;
        // Distances beyond 3 would share the last entry, keeping the index inside the tables. A
        // plain weapon at distance 2 strikes with chance 0.25.
        const auto band = static_cast<size_t>(std::clamp(d, 0, 3));
        const float chance = weapon->isSmart() ? kSmart[band] : kPlain[band];
        const float u = static_cast<float>(dice.die.uniform());
        const bool strikes = chance > u;
        if (dice.gameLog) {
            replay::RandomValuesRecord record;
            record.floatingPoint = true;
            record.rangeMin = 0.0f;
            record.rangeMax = 1.0f;
            record.purpose = replay::RandomValuePurpose::BlastEffect;
            record.threshold = chance;
            record.rollingSide = static_cast<uint32_t>(attackerSide);
            record.rollingSideEntity = attacker;
            record.nonRollingSideEntity = id;
            record.weapon = weapon->getName();
            record.randomValues.push_back({ u, strikes ? "blast" : "no blast" });
            dice.gameLog->logRandomValues(record);
        }
        if (!strikes)
            continue;
        auto* points = entities.get<components::HitPointsComponent>(id);
        const int32_t before = points ? points->current : 0;
        // The hit is placed at the struck entity's own x and y, with the height of the original
        // impact.
        const t2d::utils::Vec3 at { rules.positions.getPosition(id).x, rules.positions.getPosition(id).y,
            impact.z };
        ModernOutcome outcome;
        resolve(attacker, firer, id, weaponIndex, rules, dice, at, d, false, struck, outcome);
        // Listed even if the nested attack did no damage: being struck means the blast reached the
        // entity.
        struck.push_back(id);
        const int32_t after = points ? points->current : 0;
        // Raised after resolve because it carries the sector, the visibility and the strength
        // change, which is zero or negative: from 5 to 3 gives -2.
        dice.events.raise(scripting::EventArgsHit(scripting::EventId::Hit, attacker, id, weapon->getName(), 0,
            static_cast<unsigned>(outcome.sector), outcome.notVisible ? 1u : 0u, at.x, at.y, at.z, 1,
            after - before));
    }
}

} // namespace gamerules
