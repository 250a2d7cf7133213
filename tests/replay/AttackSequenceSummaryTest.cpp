// The attack summary: the sentence each roll series adds, the weapon lines in the order the
// weapons first fired, attacks of another entity, and its "AttackSequenceSummary" record.
#include "replay/AttackSequenceSummary.h"

#include "app/HeadlessSimulation.h"
#include "components/PositionComponent.h"
#include "orders/FakeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using replay::RandomValuePurpose;

// The position handed to restart() by the tests that read only the text and the ids.
constexpr float kOrigin[3] = { 0.0f, 0.0f, 0.0f };

// The weapon is the key by which repeated attacks are recognised and which the log messages name,
// while the shown name appears in the summary text. The defender is fixed at 20.
replay::RangedAttackRecord attackWith(uint32_t attacker, const std::string& weapon, const std::string& shown)
{
    replay::RangedAttackRecord attack;
    attack.attacker = attacker;
    attack.defender = 20;
    attack.weapon = weapon;
    attack.weaponDisplayName = shown;
    return attack;
}

// The values come as pairs of roll and outcome. The outcome is taken as given and not worked out
// from the threshold, so a test must keep the two consistent. With higherBetter the text reads "4
// or more" instead of "4 or less"; with real the numbers keep their decimals, as in 0.250000.
replay::RandomValuesRecord rolls(RandomValuePurpose purpose, float threshold, bool higherBetter,
    const std::vector<std::pair<float, const char*>>& values, bool real = false)
{
    replay::RandomValuesRecord record;
    record.purpose = purpose;
    record.threshold = threshold;
    record.higherAdvantagesRollingSide = higherBetter;
    record.floatingPoint = real;
    for (const auto& [value, outcome] : values)
        record.addRandomValue(outcome, value);
    return record;
}

} // namespace

TEST(AttackSequenceSummary, EachRollSeriesAddsItsSentence)
{
    struct Case {
        replay::RandomValuesRecord record;
        const char* sentence; // null: nothing is added
    };
    // A series without any effect quotes the threshold and the rolls; others give counts or a
    // plain result, so penetrate, glance, penetrate becomes "2 penetrating, 1 glancing". An empty
    // hit series still says "0 hits", while an empty blast series adds nothing. In the rounding
    // row 2.5 becomes 2 and 3.5 becomes 4.
    const Case cases[] = {
        { rolls(RandomValuePurpose::RollToHit, 6, false, {}), "0 hits" },
        { rolls(RandomValuePurpose::RollToHit, 6, false, { { 3, "hit" } }), "1 hit" },
        { rolls(RandomValuePurpose::RollToHit, 6, false, { { 8, "miss" }, { 9, "miss" } }),
            "missed as needed 6 or less but rolled 8, 9" },
        { rolls(RandomValuePurpose::RollToSave, 4, false, { { 2, "save" }, { 3, "save" } }),
            "all saved as saved on 4 or less and rolled 2, 3" },
        { rolls(RandomValuePurpose::RollToSave, 4, false, { { 2, "save" }, { 5, "no save" } }), "1 unsaved" },
        { rolls(RandomValuePurpose::RollToDestroy, 3, false, { { 5, "no effect" } }),
            "no effect as needed 3 or less but rolled 5" },
        { rolls(RandomValuePurpose::RollToDestroy, 3, false, { { 1, "destroy" }, { 3, "suppress" } }),
            "1 suppressed, 1 destroyed" },
        { rolls(RandomValuePurpose::RollForDamage, 4, true, { { 2, "no effect" } }),
            "no damage as needed 4 or more but rolled 2" },
        { rolls(RandomValuePurpose::RollForDamage, 4, true,
              { { 5, "penetrate" }, { 4, "glance" }, { 6, "penetrate" } }),
            "2 penetrating, 1 glancing" },
        { rolls(RandomValuePurpose::GlancingHitConsequences, 2, false, { { 5, "no effect" } }),
            "glancing hits have no effect as needed 2 or less but rolled 5" },
        { rolls(RandomValuePurpose::GlancingHitConsequences, 2, false, { { 1, "suppress" } }),
            "glancing hits cause suppression" },
        { rolls(RandomValuePurpose::PenetratingHitConsequences, 3, false, { { 1, "destroy" } }),
            "penetrating hits cause 1 loss" },
        { rolls(RandomValuePurpose::PenetratingHitConsequences, 3, false,
              { { 1, "destroy" }, { 2, "destroy" } }),
            "penetrating hits cause 2 losses" },
        { rolls(RandomValuePurpose::PenetratingHitConsequences, 3, false, { { 5, "suppress" } }),
            "penetrating hits only suppress as needed 3 or less but rolled 5" },
        { rolls(RandomValuePurpose::BlastEffect, 0.25f, false, { { 0.5f, "no blast" } }, true),
            "no blast effect as needed 0.250000 or less but got 0.500000" },
        { rolls(RandomValuePurpose::BlastEffect, 0.25f, false, { { 0.125f, "blast" } }, true),
            "blast effect" },
        { rolls(RandomValuePurpose::BlastEffect, 0.25f, false, {}, true), nullptr },
        // Whole values as the rolls show them, halves to even.
        { rolls(RandomValuePurpose::RollToHit, 2.5f, false, { { 3.5f, "miss" } }),
            "missed as needed 2 or less but rolled 4" },
        { rolls(RandomValuePurpose::CloseAssault, 3, false, { { 1, "succeed" } }), nullptr },
        { rolls(RandomValuePurpose::AntiAircraft, 3, false, { { 1, "succeed" } }), nullptr },
    };
    for (const Case& c : cases) {
        // A fresh summary for each row, so no sentence carries over to the next.
        replay::AttackSequenceSummary summary;
        summary.restart(10, 0, 20, kOrigin);
        // The attacker must be the 10 given to restart(), or the attack is turned away. It opens
        // the weapon's line, to which the rolls are then added.
        summary.addAttack(attackWith(10, "rifle", "Rifle"));
        summary.addRandomValues(c.record);
        // A series that adds nothing leaves the line's frame in place, which then reads ": ."
        // after the weapon's name.
        const std::string expected = c.sentence ? std::string("Attacking with 'Rifle': ") + c.sentence + "."
                                                : "Attacking with 'Rifle': .";
        EXPECT_EQ(summary.getText(), expected) << (c.sentence ? c.sentence : "nothing");
    }
}

TEST(AttackSequenceSummary, LinesFollowTheOrderInWhichTheWeaponsFirstFired)
{
    replay::AttackSequenceSummary summary;
    // Placed before the calls that log, so that both messages about refused attacks are caught.
    testsupport::LogCapture captured;
    // Before any attack there is no weapon line for the rolls to join, so they are dropped and the
    // summary stays empty.
    summary.addRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, { { 3, "hit" } }));
    EXPECT_TRUE(summary.isEmpty());
    summary.restart(10, 0, 20, kOrigin);
    // Names chosen so that a hash map or a sorted map would put them the other way round.
    summary.addAttack(attackWith(10, "zz-rifle", "Rifle"));
    summary.addRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, { { 3, "hit" }, { 7, "miss" } }));
    summary.addRandomValues(rolls(RandomValuePurpose::RollForDamage, 4, true, { { 5, "penetrate" } }));
    summary.addAttack(attackWith(10, "aa-mortar", "Mortar"));
    summary.addRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, {}));
    // Another entity's attack changes nothing; the same weapon again neither.
    summary.addAttack(attackWith(11, "bb-gun", "Gun"));
    summary.addAttack(attackWith(10, "zz-rifle", "Rifle"));
    EXPECT_TRUE(captured.contains("AttackSequenceSummary: Got attack by entity 11, expected 10"));
    EXPECT_TRUE(captured.contains("AttackSequenceSummary: Already had an attack with weapon zz-rifle"));
    // Lands on the Mortar line, the last one opened: the refused gun opened none, and repeating
    // the rifle does not make its line current again. That is why the Mortar reads "0 hits; 1
    // hit".
    summary.addRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, { { 1, "hit" } }));
    // Sentences of one weapon are joined by a semicolon, weapons by a line break. The 7 was a miss
    // and is not mentioned, because one hit is enough for the count form; glancing hits are listed
    // even at 0.
    EXPECT_EQ(summary.getText(),
        "Attacking with 'Rifle': 1 hit; 1 penetrating, 0 glancing.\nAttacking with 'Mortar': 0 hits; 1 hit.");
    // A restart forgets the weapons.
    summary.restart(12, 1, 21, kOrigin);
    // restart() also replaces the attacker, side and first defender, which are read back here in
    // the order they were passed.
    EXPECT_TRUE(summary.isEmpty());
    EXPECT_EQ(summary.getAttacker(), 12u);
    EXPECT_EQ(summary.getSide(), 1u);
    EXPECT_EQ(summary.getInitialDefender(), 21u);
}

namespace
{

// A log of its own over crossroads, where units have positions.
struct SummaryLog {
    // Runs after the members below are built, so the log has already been started when the
    // scenario is loaded. An EXPECT in a constructor does not stop the test, so the tests check
    // the number of targets again before using them.
    SummaryLog()
    {
        const std::string root = testsupport::binaryDir().string() + "/";
        const bool loaded = sim.loadFile(
            root + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true);
        EXPECT_TRUE(loaded);
        // Takes the two lowest ids that have a position, so the tests do not depend on particular
        // ids in the scenario.
        for (uint32_t id = 0; id < 10000 && targets.size() < 2; ++id)
            if (sim.entities().peek<components::PositionComponent>(id))
                targets.push_back(id);
        EXPECT_EQ(targets.size(), 2u);
    }
    // Members are built in the order they are declared, which matters here: the rig needs the
    // simulation's objects and the folder, and the log comes from the rig.
    app::HeadlessSimulation sim { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir folder;
    testsupport::GameLogRig rig { sim.objects(), folder.str() + "/" };
    replay::GameLog& log = rig.start();
    std::vector<uint32_t> targets;

    size_t summaries()
    {
        // Parses everything written up to now, so the result is a running total. HasMember() comes
        // first because RapidJSON does not allow reading a member that is absent.
        const rapidjson::Document records = testsupport::parseJson(rig.writtenSoFar());
        size_t n = 0;
        // Order records carry "orderType" instead.
        for (const rapidjson::Value& record : records.GetArray())
            n += record.HasMember("eventType")
                && std::string(record["eventType"].GetString()) == "AttackSequenceSummary";
        return n;
    }
};

} // namespace

TEST(AttackSequenceSummary, TheLogWritesTheSummaryForItsSideAndStartsAgain)
{
    SummaryLog f;
    ASSERT_EQ(f.targets.size(), 2u);
    const uint32_t attacker = f.targets[0];
    const uint32_t target = f.targets[1];
    // The target's position when the order was given is what the record shows, NaN as null.
    f.sim.entities().get<components::PositionComponent>(target)->x = std::numeric_limits<float>::quiet_NaN();
    // The order fixes the attacker, the first defender and side 1 before any shot is logged. The
    // later calls write the summary only when they name that side.
    f.log.logOrder(orders::RangedAttackOrder(attacker, attacker, target, 0, nullptr), 1, false);
    f.log.logAttackSequenceSummary(1);
    EXPECT_EQ(f.summaries(), 0u) << "an empty summary writes nothing";
    // The attacker is the one from the order; a shot by another entity would not be added.
    f.log.logRangedAttack(attackWith(attacker, "rifle", "Rifle"));
    f.log.logRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, { { 3, "hit" }, { 7, "miss" } }));
    f.log.logRandomValues(rolls(RandomValuePurpose::RollForDamage, 4, true, { { 5, "penetrate" } }));
    // A call for the wrong side must also leave the summary as it is, which the isEmpty() check
    // below confirms before side 1 writes it.
    f.log.logAttackSequenceSummary(0);
    EXPECT_EQ(f.summaries(), 0u) << "another side's action writes nothing";
    ASSERT_FALSE(f.log.getAttackSummary()->isEmpty());
    f.log.logAttackSequenceSummary(1);
    ASSERT_EQ(f.summaries(), 1u);
    const std::string text = f.rig.writtenSoFar();
    const rapidjson::Document records = testsupport::parseJson(text);
    // The order, the shot and the rolls were logged before it, so the summary is the last record.
    const rapidjson::Value& record = records[records.Size() - 1];
    EXPECT_STREQ(record["text"].GetString(), "Attacking with 'Rifle': 1 hit; 1 penetrating, 0 glancing.");
    EXPECT_EQ(record["attacker"].GetUint(), attacker);
    EXPECT_EQ(record["initialDefender"].GetUint(), target);
    EXPECT_TRUE(record["x1"].IsNumber());
    // JSON has no NaN, so the target's x is written as null. Its y stays a number: only the bad
    // coordinate is replaced.
    EXPECT_TRUE(record["x2"].IsNull());
    EXPECT_TRUE(record["y2"].IsNumber());
    EXPECT_FALSE(record.HasMember("x1AtTimeOfFiring"));
    // Writing clears the text and also the attacker, so the next action cannot add to a summary
    // that is already in the log.
    EXPECT_TRUE(f.log.getAttackSummary()->isEmpty());
    EXPECT_EQ(f.log.getAttackSummary()->getAttacker(), replay::AttackSequenceSummary::kNone);
    // The same attacker's second order of the turn keeps the summary going; the written one is not repeated.
    f.log.logAttackSequenceSummary(1);
    EXPECT_EQ(f.summaries(), 1u);
}

TEST(AttackSequenceSummary, RemoteRollsAndOverwatchShotsDoNotReachTheSummary)
{
    SummaryLog f;
    ASSERT_EQ(f.targets.size(), 2u);
    const uint32_t attacker = f.targets[0];
    f.log.logOrder(orders::RangedAttackOrder(attacker, attacker, f.targets[1], 0, nullptr), 1, false);
    // The shot that follows comes from the very attacker named in the order, so only the overwatch
    // mark can keep it out of the summary.
    f.log.setOverwatch();
    f.log.logRangedAttack(attackWith(attacker, "rifle", "Rifle"));
    EXPECT_TRUE(f.log.getAttackSummary()->isEmpty());
    // After a new order the same shot counts again, which shows that overwatch does not stay on
    // for the rest of the turn.
    f.log.logOrder(orders::RangedAttackOrder(attacker, attacker, f.targets[1], 0, nullptr), 1, false);
    f.log.logRangedAttack(attackWith(attacker, "rifle", "Rifle"));
    // The last argument marks this order as remote, unlike the orders above. The hit logged after
    // it must not be credited to the rifle.
    f.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 0, true);
    f.log.logRandomValues(rolls(RandomValuePurpose::RollToHit, 6, false, { { 3, "hit" } }));
    // The rifle's line is still there but has no sentence: the remote order neither restarted the
    // summary nor let its rolls in.
    EXPECT_EQ(f.log.getAttackSummary()->getText(), "Attacking with 'Rifle': .");
}
