// Fire-team combat resolved with the dice on the modern test mod: each case
// starts the die where the rolls it needs come next, then checks the words
// the dice were given, the losses, the suppression, the report and the game
// log's dice records; blasts and close assaults included.
#include "gamerules/ModernCombat.h"

#include "components/BuffComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EventReport.h"
#include "gamerules/tables/Die.h"
#include "replay/GameLog.h"
#include "state/StateHash.h"
#include "support/ModernMod.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

using gamerules::ModernCombat;
using Roll = std::pair<int32_t, int32_t>; // faces, value

// Entity ids, which the report turns into names such as "Unit 10 attacks Unit 20 with Rifles", so
// the golden lines below depend on these values.
constexpr uint32_t kShooter = 10;
constexpr uint32_t kTarget = 20;

// The die's state after which the next draws show these faces, found by
// walking the die's own sequence.
std::string stateBefore(const std::vector<Roll>& rolls)
{
    // Two dice keep the search in step: walker moves through the sequence one draw at a time,
    // while probe takes over its state and rolls ahead, so trying several rolls does not disturb
    // the walk.
    gamerules::Die walker;
    gamerules::Die probe;
    // The bound must leave room for the longest pattern used here. Two d10 and four d6 values turn
    // up about once in 10 * 10 * 6^4 = 129600 states, so two million starts should hold about
    // fifteen matches. An empty list matches the first state.
    for (int i = 0; i < 2000000; ++i) {
        const std::string state = walker.getStateText();
        EXPECT_TRUE(probe.setStateText(state));
        bool matches = true;
        for (const auto& [faces, value] : rolls) {
            // A face count of 10 draws a d10 and any other count a d6, so a Roll should carry 10
            // or 6 as its faces.
            const int32_t rolled = faces == 10 ? probe.rollD10() : probe.rollD6();
            if (rolled != value) {
                matches = false;
                break;
            }
        }
        // The state was read before probe rolled, so a die set to it shows the wanted values on
        // its very next draws.
        if (matches)
            return state;
        // Steps by one draw and not by the length of the pattern, so a match that begins inside a
        // failed one is still found.
        walker.next();
    }
    // A function that returns a string cannot use the fatal gtest macros, so the test is marked as
    // failed and carries on with this state.
    ADD_FAILURE() << "no die state gives the rolls";
    return "1";
}

std::vector<std::string> words(const gamerules::DiceRollGroup& group)
{
    std::vector<std::string> out;
    for (const auto& roll : group.rolls)
        out.push_back(roll.outcome);
    return out;
}

// Fixture for one attack by kShooter on kTarget. The constructor hooks two listeners into the
// battlefield, one for reports and one for Hit events; resolve() sets the die, runs the attack and
// leaves its results in the members, which the small helpers then read.
class ModernResolveTest : public ::testing::Test
{
public:
    ModernResolveTest()
    {
        f.graph.eventManager.addEventReportListener(
            [this](const gamerules::EventReport& report) { reports.push_back(report); });
        // The second argument, this, is the key under which the destructor removes the listener
        // again.
        f.graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                // The type has to be tested first, because the static_cast to EventArgsHit is not
                // checked at run time.
                if (event.type == scripting::EventId::Hit)
                    hits.push_back(static_cast<const scripting::EventArgsHit&>(event).hitEntity);
            },
            this);
    }
    // Members are destroyed in reverse order, so hits goes before f and its event manager; the
    // listener that writes to hits is taken off while both still exist.
    ~ModernResolveTest() override { f.graph.eventManager.removeListener(this); }

    // Runs weapon 0 of the shooter with the given rolls next on the die. Results of an earlier
    // call are dropped first, except hits, which a test has to clear itself. The return value
    // tells whether the target was destroyed: the close-assault test gets true exactly when no
    // strength is left.
    bool resolve(const std::vector<Roll>& rolls, uint32_t target = kTarget)
    {
        EXPECT_TRUE(f.graph.die.setStateText(stateBefore(rolls)));
        reports.clear();
        struck.clear();
        outcome = {};
        return ModernCombat::resolve(kShooter, kShooter, target, 0, f.rules(), f.dice(),
            f.graph.positionInfo.getPosition(target), 0, false, struck, outcome);
    }
    // Needs a unit with hit points, as the pointer is not checked. It is also read after a
    // destroyed target, where it must give 0, so the component has to outlive the attack.
    int32_t strength(uint32_t id) { return f.entities.get<components::HitPointsComponent>(id)->current; }
    // A unit without a buff component counts as not having the buff, so fresh units can be asked
    // too.
    bool has(uint32_t id, components::BuffType type)
    {
        const auto* buffs = f.entities.get<components::BuffComponent>(id);
        return buffs && buffs->hasBuff(static_cast<int32_t>(type));
    }
    void suppressed(uint32_t id)
    {
        f.add<components::BuffComponent>(id).addBuff(
            static_cast<int32_t>(components::BuffType::Suppressed), 0);
    }
    // The dice words attached to the report line that starts with prefix.
    std::vector<std::string> wordsAt(const std::string& prefix)
    {
        // Exactly one report per attack is expected; after a failed check the last one is still
        // read, and an empty list returns early so that back() is not called on it.
        EXPECT_EQ(reports.size(), 1u);
        if (reports.empty())
            return {};
        const gamerules::EventReport& report = reports.back();
        // Dice are stored under the index of their report line, so the line is searched first and
        // its position is the key. rfind with position 0 matches at the start of the text only,
        // and the first such line wins.
        for (size_t i = 0; i < report.lines.size(); ++i)
            if (report.lines[i].rfind(prefix, 0) == 0) {
                // A line that exists but carries no dice gives an empty list without failing; a
                // missing line does fail, further down.
                const auto found = report.rolls.find(static_cast<int32_t>(i));
                return found == report.rolls.end() ? std::vector<std::string> {} : words(found->second);
            }
        ADD_FAILURE() << "no line starts with " << prefix;
        return {};
    }
    // Compares whole lines in every report held, so unlike wordsAt() a prefix is not enough.
    bool hasLine(const std::string& line)
    {
        for (const auto& report : reports)
            for (const auto& text : report.lines)
                if (text == line)
                    return true;
        return false;
    }

    // Declared first so that it exists before the constructor registers listeners, and goes last.
    testsupport::ModernBattlefield f;
    std::vector<gamerules::EventReport> reports;
    std::vector<uint32_t> hits;
    std::vector<uint32_t> struck;
    gamerules::ModernOutcome outcome;
};

TEST_F(ModernResolveTest, HitAbilityAboveNineStillMissesOnTen)
{
    f.infantry(kShooter, 0, f.hex(3, 6), 1, "rifle").uhp = true;
    f.entities.get<components::RangedWeaponComponent>(kShooter)->bs = 12;
    f.infantry(kTarget, 1, f.hex(6, 6), 4, nullptr, 5);
    // The 10 misses although the ability is 12, because hits are capped at 9 or less; the 9 hits,
    // and the 1 is its save die. The attack costs no strength, yet outcome.missed stays false
    // since one die did hit.
    resolve({ { 10, 10 }, { 10, 9 }, { 6, 1 } });
    EXPECT_EQ(wordsAt("Hit ability=12;"), (std::vector<std::string> { "miss", "hit" }));
    EXPECT_TRUE(hasLine("Hit ability=12; hit on 9 or less; rate of fire=2"));
    EXPECT_FALSE(outcome.missed);
    const auto& records = f.graph.gameLog.getRandomValues();
    ASSERT_FALSE(records.empty());
    // The log holds the capped threshold, 9 of 10, and not the raw ability of 12.
    EXPECT_EQ(records.front().purpose, replay::RandomValuePurpose::RollToHit);
    EXPECT_EQ(records.front().threshold, 9.0f);
    EXPECT_EQ(records.front().rangeMax, 10.0f);
}

TEST_F(ModernResolveTest, ArmourDiceGlanceAndPenetrate)
{
    // The dice come in the order d10 to hit, d6 against armour, d6 for the consequence. The armour
    // cases fit one rule: die + strength - armour above 6 penetrates, exactly 6 glances, less does
    // nothing. Strength 8 on armour 8 with a 6 gives 6, a glance; on armour 2 a 1 gives 7, a
    // penetration. A null consequenceLine means that no third die is expected.
    struct Case {
        const char* name;
        const char* weapon;
        float armour;
        std::vector<Roll> rolls;
        std::vector<std::string> armourWords;
        std::vector<std::string> consequenceWords;
        const char* consequenceLine;
        int32_t strengthAfter;
        bool suppressed;
    };
    // Cannon: strength 8, AP 3; heavy machine gun: strength 4, AP 0. One shot each.
    const Case cases[] = {
        { "strength equals armour: a 6 glances", "cannon", 8, { { 10, 1 }, { 6, 6 }, { 6, 3 } }, { "glance" },
            { "suppress" }, "Glancing hits suppress on 3 or less", 3, true },
        { "strength equals armour: a 5 does nothing", "cannon", 8, { { 10, 1 }, { 6, 5 } }, { "no effect" },
            {}, nullptr, 3, false },
        { "six over the armour: a 1 penetrates and destroys", "cannon", 2, { { 10, 1 }, { 6, 1 }, { 6, 3 } },
            { "penetrate" }, { "destroy" }, "Penetrating hits destroy on 3 or less, suppress otherwise", 2,
            false },
        { "a penetration above AP suppresses", "cannon", 2, { { 10, 1 }, { 6, 1 }, { 6, 4 } },
            { "penetrate" }, { "suppress" }, "Penetrating hits destroy on 3 or less, suppress otherwise", 3,
            true },
        { "AP 0: a glance never suppresses", "hmg", 4, { { 10, 1 }, { 6, 6 }, { 6, 1 } }, { "glance" },
            { "no effect" }, "Glancing hits suppress on 0 or less", 3, false },
        { "AP 0: a penetration always suppresses", "hmg", 1, { { 10, 1 }, { 6, 6 }, { 6, 1 } },
            { "penetrate" }, { "suppress" }, "Penetrating hits destroy on 0 or less, suppress otherwise", 3,
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same ids are used again in the next case, and a suppression left from the last one
        // would spoil it.
        f.entities.clear();
        f.infantry(kShooter, 0, f.hex(4, 6), 1, c.weapon).uhp = true;
        // Equal armour on three sides keeps the attack sector out of the result.
        f.vehicle(kTarget, 1, f.hex(6, 6), 3, nullptr, c.armour, c.armour, c.armour);
        // One shot costs at most one of the three points here, so the target survives in every
        // case.
        EXPECT_FALSE(resolve(c.rolls));
        EXPECT_EQ(wordsAt("Weapon strength="), c.armourWords);
        // wordsAt() takes a std::string, which must not be built from a null pointer.
        if (c.consequenceLine) {
            EXPECT_EQ(wordsAt(c.consequenceLine), c.consequenceWords);
        }
        EXPECT_EQ(strength(kTarget), c.strengthAfter);
        EXPECT_EQ(has(kTarget, components::BuffType::Suppressed), c.suppressed);
        // A suppression by the rules brings Cautious with it, so both buffs are present or absent
        // together.
        EXPECT_EQ(has(kTarget, components::BuffType::Cautious), c.suppressed);
        EXPECT_EQ(outcome.strengthLost, static_cast<float>(3 - c.strengthAfter));
    }
}

TEST_F(ModernResolveTest, GuaranteedAttackThatMissesStillCostsAPoint)
{
    // Machine guns guarantee a loss at range 1; three misses.
    f.infantry(kShooter, 0, f.hex(5, 6), 1, "mg").uhp = true;
    f.vehicle(kTarget, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8);
    resolve({ { 10, 10 }, { 10, 10 }, { 10, 10 } });
    // The guarantee takes one point, 3 to 2, although all three dice missed, and the attack does
    // not count as missed.
    EXPECT_EQ(strength(kTarget), 2);
    EXPECT_FALSE(outcome.missed);
    EXPECT_TRUE(hasLine("guaranteed at least one hit"));

    // Without the guarantee the same misses are a miss.
    f.link(kShooter).weaponSpec = f.weapon("hmg");
    // This weapon rolls one die. The target still has the 2 points left by the first attack, so 2
    // afterwards means no new loss.
    resolve({ { 10, 10 } });
    EXPECT_EQ(strength(kTarget), 2);
    EXPECT_TRUE(outcome.missed);
}

TEST_F(ModernResolveTest, SuppressingAnAlreadySuppressedTargetCostsOnePoint)
{
    // Rifles at range 2: strength 4 (destroy on 4 or less, suppress on 5);
    // two hits, neither saved, then the two strength dice.
    struct Case {
        // On the strength dice a 5 suppresses, a 6 does nothing, and 1 or 2 destroys. The extra
        // point needs three things: a target suppressed before the attack, not by this attacker
        // this turn, and no model destroyed by the dice. That is why 5 and 1 cost one point and
        // not two.
        const char* name;
        bool alreadySuppressed;
        // Chooses the attacker named in the raised BuffAdded event: the shooter, or the unrelated
        // id 99.
        bool recorded;
        int32_t first;
        int32_t second;
        int32_t lost;
        bool sufferingLine;
    };
    const Case cases[] = {
        { "suppressed again, nothing destroyed", true, false, 5, 6, 1, true },
        { "suppressed again and destroyed once", true, false, 5, 1, 1, false },
        { "fresh target only suppressed", false, false, 5, 6, 0, false },
        { "suppressed by this attacker this turn", true, true, 5, 6, 0, false },
        { "two destroyed", true, false, 1, 2, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooter, 0, f.hex(4, 6), 1, "rifle").uhp = true;
        f.infantry(kTarget, 1, f.hex(6, 6), 4, nullptr, 2);
        if (c.alreadySuppressed)
            suppressed(kTarget);
        // Who suppressed the target this turn, as the replay system heard it.
        f.graph.eventManager.raise(scripting::EventArgsUUI(
            scripting::EventId::BuffAdded, kTarget, c.recorded ? kShooter : 99, 4));
        // Dice are rolled stage by stage: both hit dice, then both saves, then both strength dice.
        // The saves of 6 fail against a save of 2.
        resolve({ { 10, 1 }, { 10, 1 }, { 6, 6 }, { 6, 6 }, { 6, c.first }, { 6, c.second } });
        // The event raised above named 99 here, so a record for the shooter can come from the
        // attack alone.
        if (!c.alreadySuppressed) {
            EXPECT_TRUE(f.graph.replaySystem.containsRecordedIndex(kShooter, kTarget))
                << "the rule's own suppression names the target, then its attacker";
        }
        EXPECT_EQ(4 - strength(kTarget), c.lost);
        EXPECT_EQ(hasLine("Suffering 1 strength loss: suppressed when already suppressed."), c.sufferingLine);
        EXPECT_TRUE(has(kTarget, components::BuffType::Suppressed));
    }
}

TEST_F(ModernResolveTest, ReportAndDiceRecordsOfOneAttack)
{
    f.infantry(kShooter, 0, f.hex(4, 6), 1, "rifle").uhp = true;
    f.infantry(kTarget, 1, f.hex(6, 6), 4, nullptr, 2);
    // 3 hits on 6 or less and 8 misses; the one hit rolls a 4 against a save of 2 and is not
    // saved; the 2 then destroys on 4 or less.
    resolve({ { 10, 3 }, { 10, 8 }, { 6, 4 }, { 6, 2 } });
    ASSERT_EQ(reports.size(), 1u);
    const std::vector<std::string> golden = {
        "Unit 10 attacks Unit 20 with Rifles",
        "Hit modifiers: range +1",
        "Hit ability=5+1=6; hit on 6 or less; rate of fire=2",
        "Save on 2 or less",
        "Weapon strength=4; destroy on 4 or less, suppress on 5",
        "Chance to destroy 46.2%; chance to suppress 8.9%; outcome: destroyed",
    };
    // Compares text and order of the whole report. The chances follow from 0.6 to hit and 4/6
    // unsaved, so 0.4 per attack: destroy 0.4 * 4/6 = 0.267, over two attacks 1 - 0.733^2 = 46.2%;
    // suppress 0.4 / 6 = 0.067, so one suppression and no loss is 2 * 0.667 * 0.067 = 8.9%.
    EXPECT_EQ(reports[0].lines, golden);
    EXPECT_EQ(wordsAt("Hit ability"), (std::vector<std::string> { "hit", "miss" }));
    EXPECT_EQ(wordsAt("Save on"), (std::vector<std::string> { "no save" }));
    EXPECT_EQ(wordsAt("Weapon strength"), (std::vector<std::string> { "destroy" }));
    EXPECT_EQ(strength(kTarget), 3);

    const auto& records = f.graph.gameLog.getRandomValues();
    ASSERT_EQ(records.size(), 3u);
    const replay::RandomValuePurpose purposes[] = { replay::RandomValuePurpose::RollToHit,
        replay::RandomValuePurpose::RollToSave, replay::RandomValuePurpose::RollToDestroy };
    // Each stage rolls for what is left of the one before: two hit dice, one save for the single
    // hit, one strength die for the unsaved hit.
    const std::vector<std::vector<float>> values = { { 3, 8 }, { 4 }, { 2 } };
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].purpose, purposes[i]);
        EXPECT_EQ(records[i].rollingSideEntity, kShooter);
        EXPECT_EQ(records[i].nonRollingSideEntity, kTarget);
        // The log stores the weapon's id, while the report prints its display name, Rifles.
        EXPECT_EQ(records[i].weapon, "rifle");
        std::vector<float> rolled;
        for (const auto& value : records[i].randomValues)
            rolled.push_back(value.value);
        EXPECT_EQ(rolled, values[i]);
    }
    ASSERT_EQ(records[0].modifiers.size(), 1u);
    EXPECT_EQ(records[0].modifiers[0].description, "Range");
    EXPECT_EQ(records[0].modifiers[0].value, 1.0f);
}

TEST_F(ModernResolveTest, CloseAssaultDice)
{
    // An Average team with close-assault value 3 next to a closed vehicle:
    // pass on 4 or more, succeed on 3 or less, destroy on 3 or more.
    struct Case {
        // Three d6 are rolled in turn, and a failed stage ends the assault. With 4, 2, 5 the
        // target loses its three points at once; with 4, 3, 2 the last die is too low to destroy
        // and suppresses.
        const char* name;
        std::vector<Roll> rolls;
        int32_t strengthAfter;
        bool suppressed;
    };
    const Case cases[] = {
        { "destroyed outright", { { 6, 4 }, { 6, 2 }, { 6, 5 } }, 0, false },
        { "suppressed", { { 6, 4 }, { 6, 3 }, { 6, 2 } }, 3, true },
        { "the attack fails", { { 6, 6 }, { 6, 4 } }, 3, false },
        { "the skill test fails", { { 6, 3 } }, 3, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooter, 0, f.hex(5, 6), 4, "rifle");
        f.entities.get<components::RangedWeaponComponent>(kShooter)->ta = 3;
        f.vehicle(kTarget, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8);
        // A reference, so getState() at the end sees the die as the attack left it.
        const gamerules::Die& die = f.graph.die;
        const bool destroyed = resolve(c.rolls);
        EXPECT_EQ(destroyed, c.strengthAfter == 0);
        EXPECT_EQ(strength(kTarget), c.strengthAfter);
        EXPECT_EQ(has(kTarget, components::BuffType::Suppressed), c.suppressed);
        // The weapon is spent even when the skill test fails on the first die.
        EXPECT_TRUE(f.link(kShooter).fired);
        EXPECT_TRUE(hasLine("Close assault: quality Average; pass skill test on 4 or more"));
        // Exactly the rolls asked for were drawn.
        gamerules::Die check;
        ASSERT_TRUE(check.setStateText(stateBefore(c.rolls)));
        // One roll moves the die by one next(), so a surplus or missing draw leaves the two states
        // different.
        for (size_t i = 0; i < c.rolls.size(); ++i)
            check.next();
        EXPECT_EQ(die.getState(), check.getState());
    }
}

TEST_F(ModernResolveTest, BlastsStrikeNearbyEnemiesInIdOrder)
{
    // draws is the number of blast dice expected: none for the small blast, one for each of the
    // two enemies next to the target for the large one.
    struct Case {
        const char* name;
        const char* weapon;
        size_t draws;
    };
    // Around the target at (6, 6): enemies 40 (distance 1) and 30 (distance
    // 1), enemy 50 at distance 3, and the shooter's friend 60 next to the target.
    const Case cases[] = {
        { "small blast", "grenade", 0 },
        { "large blast", "mortar", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.entities.clear();
        f.infantry(kShooter, 0, f.hex(5, 6), 1, c.weapon).uhp = true;
        f.infantry(kTarget, 1, f.hex(6, 6), 2, nullptr, 5);
        // Unit 40 is created before 30, so the order 30, 40 checked below cannot come from the
        // order of creation.
        f.infantry(40, 1, f.hex(7, 6), 2, nullptr, 5);
        f.infantry(30, 1, f.hex(6, 5), 2, nullptr, 5);
        f.infantry(50, 1, f.hex(9, 6), 2, nullptr, 5);
        f.infantry(60, 0, f.hex(6, 7), 2, nullptr, 5);
        // The listener keeps adding to this list across cases.
        hits.clear();
        // The game log is not emptied between cases either, so only records from this index on
        // belong to the attack.
        const size_t before = f.graph.gameLog.getRandomValues().size();
        // A fixed state without chosen rolls: the test does not foretell who is struck, but asks
        // that the dice records, the returned list and the Hit events agree.
        ASSERT_TRUE(f.graph.die.setStateText("4242"));
        std::vector<uint32_t> hit;
        gamerules::ModernOutcome primary;
        ModernCombat::resolve(kShooter, kShooter, kTarget, 0, f.rules(), f.dice(),
            f.graph.positionInfo.getPosition(kTarget), 0, false, hit, primary);
        std::vector<uint32_t> drawnFor;
        std::vector<uint32_t> struckByRecord;
        const auto& records = f.graph.gameLog.getRandomValues();
        for (size_t i = before; i < records.size(); ++i)
            if (records[i].purpose == replay::RandomValuePurpose::BlastEffect) {
                drawnFor.push_back(records[i].nonRollingSideEntity);
                EXPECT_EQ(records[i].threshold, 0.5f);
                if (records[i].randomValues.at(0).outcome == "blast")
                    struckByRecord.push_back(records[i].nonRollingSideEntity);
            }
        EXPECT_EQ(drawnFor.size(), c.draws);
        if (c.draws == 2) {
            EXPECT_EQ(drawnFor, (std::vector<uint32_t> { 30, 40 }));
        }
        // The primary target appears in neither list; both hold just the neighbours whose die said
        // "blast".
        EXPECT_EQ(hit, struckByRecord);
        EXPECT_EQ(hits, struckByRecord);
        // Unit 50 is too far away and 60 is on the shooter's side. The strength of 30 and 40 is
        // not checked, as it depends on the dice.
        EXPECT_EQ(strength(50), 2);
        EXPECT_EQ(strength(60), 2);
    }
}

TEST_F(ModernResolveTest, SuppressionNeedsAZoneOfControl)
{
    f.infantry(kShooter, 0, f.hex(4, 6), 1, "cannon").uhp = true;
    f.vehicle(kTarget, 1, f.hex(6, 6), 3, nullptr, 8, 8, 8);
    // With this flag off the die is still rolled and reported as "suppress", but the buff is not
    // applied.
    f.entities.get<components::HitPointsComponent>(kTarget)->zoc = false;
    resolve({ { 10, 1 }, { 6, 6 }, { 6, 3 } });
    EXPECT_EQ(wordsAt("Glancing hits"), (std::vector<std::string> { "suppress" }));
    EXPECT_FALSE(has(kTarget, components::BuffType::Suppressed));
}

// Two separate games, the same units and the same die: one blast attack ends
// in the same state hash and the same dice records.
TEST(ModernDeterminism, OneBlastAttackIsTheSameOnEveryRun)
{
    // Builds a whole new battlefield per call, so nothing carries over from the first run to the
    // second.
    auto run = [](std::vector<replay::RandomValuesRecord>& records) {
        testsupport::ModernBattlefield f;
        f.infantry(kShooter, 0, f.hex(3, 6), 2, "mortar");
        f.infantry(kTarget, 1, f.hex(6, 6), 3, nullptr, 3);
        // The two remainders spread the six units over six different hexes around the target: 30
        // goes to (5, 7), 31 to (6, 8), 32 to (7, 5). None lands on (6, 6) itself.
        for (uint32_t id = 30; id < 36; ++id)
            f.infantry(id, 1, f.hex(5 + static_cast<int32_t>(id % 3), 5 + static_cast<int32_t>(id % 4)), 2,
                nullptr, 2);
        EXPECT_TRUE(f.graph.die.setStateText("987654"));
        std::vector<uint32_t> struck;
        gamerules::ModernOutcome outcome;
        ModernCombat::resolve(kShooter, kShooter, kTarget, 0, f.rules(), f.dice(),
            f.graph.positionInfo.getPosition(kTarget), 0, false, struck, outcome);
        // Handed out before f, which owns the log, ends with the lambda.
        records = f.graph.gameLog.getRandomValues();
        return state::computeStateHash(f.entities, f.world().getGrid(), f.graph.die);
    };
    std::vector<replay::RandomValuesRecord> first;
    std::vector<replay::RandomValuesRecord> second;
    const uint64_t a = run(first);
    const uint64_t b = run(second);
    EXPECT_EQ(a, b);
    // Two empty lists would be equal as well and prove nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

} // namespace
