// The replay data of saved games: each value of the "replay" object reaches
// the replay system, which writes the same object back, so a game resumed
// from a file replays the following steps as the running game would have.
#include "state/ReplayBuilder.h"

#include "components/HitPointsComponent.h"
#include "components/QualityComponent.h"
#include "net/Challenge.h"
#include "support/LogCapture.h"
#include "support/ReplayObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::ComponentType;

namespace
{

class ReplayBuilderTest : public testing::Test
{
protected:
    bool read(const std::string& json) { return objects.read(json); }
    std::string saved() const { return objects.saved(); }

    testsupport::ReplayObjects objects { testsupport::binaryDir().string() + "/" };
    testsupport::SampleModFactories& sample = objects.sample;
    gamerules::Die& die = objects.die;
    systems::ReplaySystem& replay = objects.replay;
    state::ReplayBuilder& builder = objects.builder;
};

} // namespace

TEST_F(ReplayBuilderTest, HandsEveryValueToTheReplaySystem)
{
    ASSERT_TRUE(
        read(R"({"lr":1,"lra":2,"lrai":3,"lrd":4,"lrwg":-1,"ds":"12345","loa":{"e":7,"hi":[3,-1,3]}})"));
    EXPECT_EQ(replay.getLastRotatedEntity(), 1u);
    EXPECT_EQ(replay.getLastRangedAttacker(), 2u);
    EXPECT_EQ(replay.getLoaEntity(), 7u);
    EXPECT_EQ(replay.getLoaHexes(), (std::set<int32_t> { -1, 3 }));
    EXPECT_EQ(die.getState(), 12345u);
    // The die's state is written in local games as in network games.
    EXPECT_EQ(
        saved(), R"({"lr":1,"lra":2,"lrai":3,"lrd":4,"lrwg":-1,"loa":{"e":7,"hi":[-1,3]},"ds":"12345"})");
    sample.client.setCurrentChallenge(std::make_shared<net::Challenge>());
    EXPECT_EQ(
        saved(), R"({"lr":1,"lra":2,"lrai":3,"lrd":4,"lrwg":-1,"loa":{"e":7,"hi":[-1,3]},"ds":"12345"})");
    sample.client.setCurrentChallenge(nullptr);
}

TEST_F(ReplayBuilderTest, TheLastMorphRecordTakesTheComponentsRead)
{
    ASSERT_TRUE(
        read(R"({"lm":{"blueprint":"truck","e":5,"mt":2,"c":{"Quality":3,"HitPoints":{"c":1,"f":2}}}})"));
    EXPECT_EQ(replay.getLastMorphEntity(), 5u);
    EXPECT_EQ(replay.getLastMorphBlueprint(), sample.blueprints.get("truck", false));
    const components::DraftEntity& held = replay.getLastMorphComponents();
    ASSERT_NE(held[ComponentType::Quality], nullptr);
    EXPECT_EQ(static_cast<const components::QualityComponent&>(*held[ComponentType::Quality]).quality,
        components::TroopQuality::Veteran);
    ASSERT_NE(held[ComponentType::HitPoints], nullptr);
    EXPECT_EQ(static_cast<const components::HitPointsComponent&>(*held[ComponentType::HitPoints]).full, 2);
    // Written in component-type order, whatever order they were read in.
    const std::string written = saved();
    EXPECT_EQ(written,
        R"({"lm":{"blueprint":"truck","e":5,"c":{"HitPoints":{"c":1,"f":2},"Quality":{"q":3}}},"ds":"1"})");

    // A second record replaces the first whole.
    ASSERT_TRUE(read(R"({"lm":{"blueprint":"truck","e":6,"c":{"Quality":1}}})"));
    EXPECT_EQ(replay.getLastMorphEntity(), 6u);
    EXPECT_EQ(replay.getLastMorphComponents()[ComponentType::HitPoints], nullptr);

    // Reading what was written gives the same text again.
    builder.reset();
    ASSERT_TRUE(read(written));
    EXPECT_EQ(saved(), written);
}

TEST_F(ReplayBuilderTest, AnUnknownBlueprintLeavesTheRecordWithoutOne)
{
    testsupport::LogCapture log;
    ASSERT_TRUE(read(R"({"lm":{"blueprint":"no-such-unit","e":5,"c":{"Quality":3}}})"));
    EXPECT_TRUE(log.contains("no-such-unit"));
    EXPECT_EQ(replay.getLastMorphEntity(), 5u);
    EXPECT_EQ(replay.getLastMorphBlueprint(), nullptr);
    EXPECT_NE(replay.getLastMorphComponents()[ComponentType::Quality], nullptr);
    // A record without a blueprint is not written.
    EXPECT_EQ(saved(), R"({"ds":"1"})");
}

TEST_F(ReplayBuilderTest, ALoadsBeginningForgetsTheSavedValuesButNotTheLoaRecord)
{
    ASSERT_TRUE(read(
        R"({"lm":{"blueprint":"truck","e":5,"c":{"Quality":3}},"lr":1,"lrwg":2,"loa":{"e":7,"hi":[3]}})"));
    // The reset once a load is over keeps what the load read, so a game saved again writes it.
    builder.reset();
    EXPECT_EQ(replay.getLastMorphEntity(), 5u);
    ASSERT_NE(replay.getLastMorphComponents()[ComponentType::Quality], nullptr);
    builder.beginLoad();
    EXPECT_EQ(replay.getLastMorphEntity(), state::kNoEntity);
    EXPECT_EQ(replay.getLastMorphComponents()[ComponentType::Quality], nullptr);
    EXPECT_EQ(saved(), R"({"loa":{"e":7,"hi":[3]},"ds":"1"})");
    // An empty replay object leaves the replay system as the reset left it.
    ASSERT_TRUE(read("{}"));
    EXPECT_EQ(saved(), R"({"loa":{"e":7,"hi":[3]},"ds":"1"})");
    // A later document's indexes replace the earlier ones; a bare number sets only the entity.
    ASSERT_TRUE(read(R"({"loa":{"e":8,"hi":[5,6]}})"));
    EXPECT_EQ(replay.getLoaHexes(), (std::set<int32_t> { 5, 6 }));
    ASSERT_TRUE(read(R"({"loa":9})"));
    EXPECT_EQ(saved(), R"({"loa":{"e":9,"hi":[5,6]},"ds":"1"})");
}

TEST_F(ReplayBuilderTest, UnknownKeysAndOddValuesArePassedOver)
{
    ASSERT_TRUE(read(
        R"({"zz":{"lr":5,"x":[1,{"lm":{}}]},"lr":6,"q":"lr","lm":{"x":{"c":{}},"e":3,"c":{"Quality":1}},)"
        R"("loa":{"w":[7],"e":4,"hi":[1,"a",{"b":2},[3],4294967295,2]},"lra":[8]})"));
    EXPECT_EQ(replay.getLastRotatedEntity(), 6u);
    EXPECT_EQ(replay.getLastMorphEntity(), 3u);
    EXPECT_EQ(replay.getLoaEntity(), 4u);
    EXPECT_EQ(replay.getLoaHexes(), (std::set<int32_t> { 1, 2 }));
    // An array around a value has no effect of its own.
    EXPECT_EQ(replay.getLastRangedAttacker(), 8u);
}

TEST_F(ReplayBuilderTest, DieStatesOutsideTheGeneratorsRangeAreRefused)
{
    ASSERT_TRUE(read(R"({"ds":"777"})"));
    for (const char* text : { "abc", "", "0", "-5", "2147483647", "99999999999999999999" }) {
        testsupport::LogCapture log;
        // A saved game with such a state is refused, not played with a stuck die.
        EXPECT_FALSE(read(std::string(R"({"ds":")") + text + "\"}")) << text;
        EXPECT_EQ(die.getState(), 777u) << text;
        EXPECT_TRUE(log.contains("ReplaySystem: Can't read the die state")) << text;
    }
    ASSERT_TRUE(read(R"({"ds":" 2147483646"})"));
    EXPECT_EQ(die.getState(), 2147483646u);
}

TEST_F(ReplayBuilderTest, ARefusedRecordLeavesNothingBehind)
{
    testsupport::LogCapture log;
    EXPECT_FALSE(read(R"({"lm":{"blueprint":"truck","e":5,"c":{"Nope":1}}})"));
    EXPECT_TRUE(log.contains("Unrecognised factory code 'Nope'"));
    EXPECT_EQ(sample.entityFactory.getDraftEntity(), nullptr);

    builder.reset();
    ASSERT_TRUE(read(R"({"lm":{"blueprint":"truck","e":5,"c":{"Quality":2}}})"));
    EXPECT_EQ(replay.getLastMorphEntity(), 5u);
    EXPECT_EQ(sample.entityFactory.getDraftEntity(), nullptr);

    // Only the entity reader of "lm" may finish inside the replay object.
    EXPECT_FALSE(builder.childFinished(&sample.entityFactory));
    EXPECT_TRUE(log.contains("ReplayBuilder: Unexpected subHandlerFinished"));
}
