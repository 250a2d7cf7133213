// The six-side scenario the computer players' benchmarks play: generated into a
// scratch folder, it loads through the state loader over the sample mod, fields
// six sides of fifteen units on open hexes with seven control points, and its
// script ends the game on score at the turn limit.
#include "../bench/ai/SixSideScenario.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventManager.h"
#include "scripting/ScriptState.h"
#include "staticmodel/Hex.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{

using components::ComponentType;
using scripting::EventId;

// Passed to loadFile beside the path of the generated state.json; the state itself is read from
// the scratch folder.
const std::string kOriginal = "data/scenarios/six-sides/state.json";

class SixSideScenarioTest : public testing::Test
{
protected:
    // Generates the scenario for the seed, then loads it. A failed ASSERT leaves this helper but
    // not the calling test, so a test that goes on to use the world checks it for null itself.
    void load(uint32_t seed)
    {
        ASSERT_TRUE(benchsupport::writeSixSideScenario(folder.path(), seed));
        ASSERT_TRUE(sample.headless.loadFile((folder.path() / "state.json").string(), kOriginal, true));
    }

    // Dereferences what the lookup finds, so load() has to come first.
    components::TurnCounterComponent& counter() { return *scripting::findTurnCounter(sample.entities); }

    // Declared before sample and therefore destroyed after it: the generated files stay in place
    // for as long as the loaded state exists.
    testsupport::TempDir folder;
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
};

TEST_F(SixSideScenarioTest, SixSidesOfFifteenUnitsOnOpenHexes)
{
    load(7);
    const staticmodel::World* world = sample.headless.world();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getHexCount(), benchsupport::kSixSideColumns * benchsupport::kSixSideRows);

    const auto& sides = sample.entities.getComponents(ComponentType::Side);
    ASSERT_EQ(sides.size(), static_cast<size_t>(benchsupport::kSixSides));
    // A side's number doubles as its entity id, so the sides are looked up as entities 0, 1, 2 and
    // so on, and each one's code is compared with the entry at the same index.
    for (uint32_t side = 0; side < benchsupport::kSixSides; ++side) {
        const auto* record = sample.entities.get<components::SideComponent>(side);
        ASSERT_NE(record, nullptr) << side;
        ASSERT_NE(record->sideSpec, nullptr) << side;
        EXPECT_EQ(record->sideSpec->getCode(), benchsupport::kSixSideCodes[side]);
    }
    EXPECT_EQ(sample.headless.builder().getAISides().size(), static_cast<size_t>(benchsupport::kSixSides));

    std::map<uint32_t, int> units;
    std::set<int32_t> hexes;
    for (uint32_t side = 0; side < benchsupport::kSixSides; ++side)
        for (uint32_t unit = 0; unit < benchsupport::kSixSideUnitsPerSide; ++unit) {
            // Each side's ids start 100 after the previous side's: unit 3 of side 2 is
            // kSixSideFirstUnit + 203. The blocks stay apart as long as a side has no more than
            // 100 units.
            const uint32_t id = benchsupport::kSixSideFirstUnit + 100 * side + unit;
            ASSERT_NE(sample.entities.getBlueprint(id), nullptr) << id;
            const auto* allegiance = sample.entities.get<components::AllegianceComponent>(id);
            ASSERT_NE(allegiance, nullptr) << id;
            // Counted by the side recorded on the unit, not by the loop's side, so a unit given to
            // the wrong side leaves one count short and another too high.
            ++units[allegiance->side];
            const int32_t hex = sample.graph.positionInfo.getHexIndex(id);
            ASSERT_GE(hex, 0) << id;
            // insert() reports false when the hex is already in the set, which is how a second
            // unit on it is noticed.
            EXPECT_TRUE(hexes.insert(hex).second) << "two units on hex " << hex;
            EXPECT_EQ(
                world->getHex(hex)->getSecondaryTerrainType(), staticmodel::SecondaryHexTerrainType::None)
                << id;
        }
    for (uint32_t side = 0; side < benchsupport::kSixSides; ++side)
        EXPECT_EQ(units[side], benchsupport::kSixSideUnitsPerSide) << side;

    const auto& points = sample.entities.getComponents(ComponentType::ControlPoint);
    EXPECT_EQ(points.size(), benchsupport::kSixSideControlPoints.size());
    // Has to follow the unit loop, because hexes must already hold the place of every unit.
    for (const auto& [id, point] : points) {
        (void)point;
        const int32_t hex = sample.graph.positionInfo.getHexIndex(id);
        ASSERT_GE(hex, 0) << id;
        EXPECT_FALSE(hexes.contains(hex)) << "a control point under a unit at " << hex;
    }
}

TEST_F(SixSideScenarioTest, TheSeedChangesTheTerrainOnly)
{
    // Writes into a fresh folder on each call and returns the text of the three files by name, so
    // equal results also show that the folder's path does not leak into them. EXPECT is used
    // because ASSERT cannot return from a lambda that yields a value.
    const auto written = [](uint32_t seed) {
        testsupport::TempDir scratch;
        EXPECT_TRUE(benchsupport::writeSixSideScenario(scratch.path(), seed));
        std::map<std::string, std::string> files;
        for (const char* name : { "world.json", "state.json", "main.script" })
            files[name] = testsupport::readFile(scratch.path() / name);
        return files;
    };
    const auto first = written(3);
    EXPECT_EQ(written(3), first);
    const auto other = written(4);
    EXPECT_NE(other.at("world.json"), first.at("world.json"));
    EXPECT_EQ(other.at("state.json"), first.at("state.json"));
    EXPECT_EQ(other.at("main.script"), first.at("main.script"));
}

TEST_F(SixSideScenarioTest, TheTurnLimitEndsTheGameOnScore)
{
    load(11);
    int gameOvers = 0;
    // The handler refers to a local variable, while the event manager lives on in the fixture;
    // hence the unsubscribe with the same key before the test body ends.
    sample.events.subscribe(EventId::GameOver, this, [&gameOvers] { ++gameOvers; });
    // Side 4 holds the centre.
    const uint32_t centre = benchsupport::kSixSideFirstControlPoint;
    sample.entities.get<components::AllegianceComponent>(centre)->side = 4;

    // The test plays the turns itself: it sets stage, turn and side on the counter, then raises
    // the start and end events the script reacts to.
    counter().stage = components::TurnCounterStage::Playing;
    int lastTurn = 0;
    // Goes three turns past the limit so that a game that fails to end shows up as a too large
    // lastTurn. The break leaves just the inner loop; later turns break at once and lastTurn keeps
    // its value.
    for (int turn = 1; turn <= benchsupport::kSixSideTurnLimit + 3; ++turn)
        for (uint32_t side = 0; side < benchsupport::kSixSides; ++side) {
            if (counter().stage == components::TurnCounterStage::Over)
                break;
            counter().gameTurn = turn;
            counter().phasingSide = side;
            lastTurn = turn;
            sample.events.raise(scripting::EventData(EventId::StartTurn));
            sample.events.raise(scripting::EventData(EventId::EndTurn));
        }
    sample.events.unsubscribe(EventId::GameOver, this);

    EXPECT_EQ(lastTurn, benchsupport::kSixSideTurnLimit);
    EXPECT_EQ(counter().stage, components::TurnCounterStage::Over);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(counter().winner, 4u);
    const float held = sample.entities.get<components::VictoryPointsComponent>(centre)->value;
    EXPECT_GT(held, 0.0f);
    // The winner's score equals the centre's value exactly, so the point is counted once and not
    // once per turn; the other sides stay at zero.
    for (uint32_t side = 0; side < benchsupport::kSixSides; ++side)
        EXPECT_EQ(sample.entities.get<components::SideComponent>(side)->score, side == 4 ? held : 0.0f)
            << side;
}

} // namespace
