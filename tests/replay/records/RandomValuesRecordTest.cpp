// The dice records: what a record holds after reset, the values it adds in order, and its
// "RandomValues" record in the game log (whole values rounded halves to even, reals with six
// decimals, purposes beyond the table, nothing while remote or replayed orders run).
#include "replay/records/RandomValuesRecord.h"

#include "app/HeadlessSimulation.h"
#include "orders/FakeOrder.h"
#include "support/GameLogRig.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

// Fills dice records, passes them to a running game log and checks what the log writes. The first
// test looks at the record alone; the others each make their own RandomValuesLog, so no output
// carries over between them. A test hands its record to logRandomValues and then reads the newest
// entry back, as raw text where the exact digits matter or as parsed JSON where single members do.
// The members depend on their declaration order: the rig is built from the simulation's objects
// and the folder, and the log comes from starting the rig.
struct RandomValuesLog {
    app::HeadlessSimulation sim { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir folder;
    testsupport::GameLogRig rig { sim.objects(), folder.str() + "/" };
    replay::GameLog& log = rig.start();

    // The text of the last record written, as it stands in the file.
    std::string lastRecordText()
    {
        const std::string text = rig.writtenSoFar();
        // Entries are found by indentation: four spaces and then the brace open an entry of the
        // outer array, while an object nested deeper has more spaces before its brace and does not
        // match. At least one record must have been written.
        const size_t at = text.rfind("\n    {");
        // With "[\n    {...}\n]" the match is at 1, so the cut starts at 2, past the newline, and
        // leaves off the last two characters, the newline and bracket that close the array.
        return text.substr(at + 1, text.size() - 2 - (at + 1));
    }
    // Parses the file anew on each call. Values taken from the result live no longer than the
    // document, so a test that checks several members keeps it in a local.
    rapidjson::Document lastRecord() { return testsupport::parseJson(lastRecordText()); }
};

} // namespace

TEST(RandomValues, ResetEmptiesTheRecordAndTheAddsKeepTheirOrder)
{
    replay::RandomValuesRecord record;
    record.addModifier(true, false, "A", 1.5f);
    record.addModifier(false, true, "B", -2.0f);
    record.addRandomValue("hit", 3.0f);
    record.addRandomValue("miss", 7.0f);
    ASSERT_EQ(record.modifiers.size(), 2u);
    // The stored modifier lists its value first and its description last, while addModifier takes
    // the two flags, the description and then the value.
    EXPECT_EQ(record.modifiers[0], (replay::RandomValuesRecord::Modifier { 1.5f, true, false, "A" }));
    EXPECT_EQ(record.modifiers[1], (replay::RandomValuesRecord::Modifier { -2.0f, false, true, "B" }));
    EXPECT_EQ(record.randomValues[1], (replay::RandomValuesRecord::RandomValue { 7.0f, "miss" }));
    record.purpose = replay::RandomValuePurpose::RollToHit;
    record.weapon = "rifle";
    record.reset();
    // Comparing with a new record covers the lists, the purpose and the weapon at once, as far as
    // the record's equality looks at them.
    EXPECT_EQ(record, replay::RandomValuesRecord {});
}

TEST(RandomValues, ARecordAfterResetWritesTheDefaults)
{
    RandomValuesLog f;
    replay::RandomValuesRecord record;
    // Both a list and a plain member are set before the reset, so a leftover of either kind would
    // show in the written text.
    record.addRandomValue("hit", 3.0f);
    record.rollingSideEntity = 4;
    record.reset();
    f.log.logRandomValues(record);
    EXPECT_EQ(testsupport::GameLogRig::masked(f.lastRecordText()),
        testsupport::readFile(testsupport::fixturePath("gamelog/random-values-after-reset.json")));
}

TEST(RandomValues, WholeValuesRoundHalvesToEvenAndRealsKeepSixDecimals)
{
    RandomValuesLog f;
    struct Case {
        bool floatingPoint;
        float threshold;
        const char* written;
    };
    // The comma in the expected text pins the end of the number: "2," cannot match 2.5 or 20.
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and -0.5 gives 0 without a
    // minus sign. Reals drop trailing zeros, so 0.25 is not padded.
    const Case cases[] = {
        { false, 2.5f, "\"threshold\": 2," },
        { false, 3.5f, "\"threshold\": 4," },
        { false, -0.5f, "\"threshold\": 0," },
        { true, 0.25f, "\"threshold\": 0.25," },
        { true, 1.0f / 3.0f, "\"threshold\": 0.333333," },
        // A value the writer would refuse after its key is out becomes null; the file stays valid.
        { true, std::numeric_limits<float>::quiet_NaN(), "\"threshold\": null," },
        { true, std::numeric_limits<float>::infinity(), "\"threshold\": null," },
        { false, std::numeric_limits<float>::quiet_NaN(), "\"threshold\": null," },
    };
    for (const Case& c : cases) {
        replay::RandomValuesRecord record;
        record.floatingPoint = c.floatingPoint;
        record.threshold = c.threshold;
        // The same number also goes in as a modifier and as a random value, so all three places
        // must round and replace it alike.
        record.addModifier(false, true, "m", c.threshold);
        record.addRandomValue("v", c.threshold);
        f.log.logRandomValues(record);
        const std::string text = f.lastRecordText();
        EXPECT_NE(text.find(c.written), std::string::npos) << c.written << "\n" << text;
        const rapidjson::Document parsed = f.lastRecord();
        // Comparing parsed values works for the NaN cases too, because both sides are null by then
        // and two JSON nulls are equal.
        EXPECT_TRUE(parsed["threshold"] == parsed["modifiers"][0]["value"]) << c.written;
        EXPECT_TRUE(parsed["threshold"] == parsed["randomValues"][0]["value"]) << c.written;
    }
    EXPECT_TRUE(testsupport::parseJson(f.rig.writtenSoFar()).IsArray());
}

TEST(RandomValues, TheRecordNamesThePurposeTheSidesTheWeaponAndTheModifiersInOrder)
{
    RandomValuesLog f;
    struct Case {
        uint32_t purpose;
        const char* name;
    };
    // 14 is the last value with a name of its own; 15 is the first past the table, and 0xFFFFFFFF
    // shows that the largest value is caught as well.
    for (const Case& c : { Case { 3, "RollToHit" }, Case { 13, "AntiAircraftDespiteLowAmmo" },
             Case { 14, "COUNT" }, Case { 15, "[Unknown RandomValuePurpose]" },
             Case { 0xFFFFFFFFu, "[Unknown RandomValuePurpose]" } }) {
        replay::RandomValuesRecord record;
        record.purpose = static_cast<replay::RandomValuePurpose>(c.purpose);
        // The two entities get different numbers, so a swap of the two members would fail the
        // checks below.
        record.rollingSideEntity = 7;
        record.nonRollingSideEntity = 9;
        record.weapon = "rifle";
        record.rollingSide = 1;
        record.higherAdvantagesRollingSide = false;
        record.addModifier(false, false, "A", 1.0f);
        record.addModifier(true, true, "B", 2.0f);
        f.log.logRandomValues(record);
        const rapidjson::Document parsed = f.lastRecord();
        EXPECT_STREQ(parsed["purpose"].GetString(), c.name);
        EXPECT_EQ(parsed["rollingSideEntity"].GetUint(), 7u);
        EXPECT_EQ(parsed["nonRollingSideEntity"].GetUint(), 9u);
        EXPECT_STREQ(parsed["weapon"].GetString(), "rifle");
        EXPECT_EQ(parsed["rollingSide"].GetUint(), 1u);
        EXPECT_FALSE(parsed["higherAdvantagesRollingSide"].GetBool());
        ASSERT_EQ(parsed["modifiers"].Size(), 2u);
        EXPECT_STREQ(parsed["modifiers"][0]["description"].GetString(), "A");
        EXPECT_STREQ(parsed["modifiers"][1]["description"].GetString(), "B");
        EXPECT_TRUE(parsed["modifiers"][1]["multiplies"].GetBool());
        EXPECT_TRUE(parsed["modifiers"][1]["modifiesRoll"].GetBool());
    }
}

TEST(RandomValues, NothingIsWrittenWhileRemoteOrReplayedOrdersRun)
{
    RandomValuesLog f;
    const std::string before = f.rig.writtenSoFar();
    // The last argument, true here, starts the stretch in which the log stays silent.
    f.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    replay::RandomValuesRecord record;
    record.purpose = replay::RandomValuePurpose::RollToHit;
    record.addRandomValue("hit", 3.0f);
    f.log.logRandomValues(record);
    // The text was taken before the order was logged, so this shows that neither the order nor the
    // dice record reached the file.
    EXPECT_EQ(f.rig.writtenSoFar(), before);
    // The first local order ends the stretch.
    f.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, false);
    f.log.logRandomValues(record);
    EXPECT_STREQ(f.lastRecord()["eventType"].GetString(), "RandomValues");
}
