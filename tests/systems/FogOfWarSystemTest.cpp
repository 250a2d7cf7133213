// What each side sees, on the fog fixture's 12 x 8 map: a ridge (level 2) runs
// down column 5, a low hill lies in the north-east corner, and areas keep hexes
// 57 and 84 always visible to side 0 and hex 2 to side 1. Blue's scout (10)
// stands west of the ridge, red's infantry (20-22) east of it, red's 23 on a hex
// blue always sees. The sample mod's action points would show every hex, so
// the tests run on the sample with "actionPoints" switched off unless they say
// otherwise.
#include "systems/FogOfWarSystem.h"

#include "SampleModVariant.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using scripting::EventId;

constexpr uint32_t kBlueFogOfWarSystem = 0;
constexpr uint32_t kRedFogOfWarSystem = 1;
constexpr int32_t kColumnsFogOfWarSystem = 12;
// Exposure range 0; first in the store, so it looks before the scout at a reset.
constexpr uint32_t kExposer = 5;

int32_t hexFogOfWarSystem(int32_t column, int32_t row)
{
    return row * kColumnsFogOfWarSystem + column;
}

struct Fog {
    explicit Fog(const std::string& patch = "fog/mod-without-action-points.json")
        : variant(patch)
    {
        auto& events = sim.eventManager;
        events.subscribe(EventId::FogOfWarChange, this, [this](unsigned side) { changes.push_back(side); });
        events.subscribe(EventId::EnemySpotted, this,
            [this](unsigned viewer, unsigned enemy) { spotted.emplace_back(viewer, enemy); });
        loaded = variant.load("fog", "state.json");
    }
    ~Fog()
    {
        sim.eventManager.unsubscribe(EventId::FogOfWarChange, this);
        sim.eventManager.unsubscribe(EventId::EnemySpotted, this);
    }

    std::vector<bool>& bits(uint32_t side)
    {
        return sim.entityManager.get<components::SideComponent>(side)->visibility;
    }
    bool sees(uint32_t side, int32_t index) { return bits(side).at(static_cast<size_t>(index)); }
    size_t seenCount(uint32_t side)
    {
        return static_cast<size_t>(std::count(bits(side).begin(), bits(side).end(), true));
    }
    void raise(EventId type) { sim.eventManager.raise(scripting::EventData(type)); }
    void clearHeard()
    {
        changes.clear();
        spotted.clear();
    }
    // Puts the unit on the hex's centre at the ground's height and reports the change as a move does.
    void move(uint32_t unit, int32_t to)
    {
        const int32_t from = sim.positionInfo.getHexIndex(unit);
        const staticmodel::Hex& target = *sim.getWorld()->getHex(to);
        auto* position = sim.entityManager.get<components::PositionComponent>(unit);
        position->x = target.getPosition().x;
        position->y = target.getPosition().y;
        position->z = target.getHeight();
        sim.positionInfo.invalidate();
        sim.eventManager.raise(scripting::EventArgsUII(EventId::ChangeHexes, unit, from, to));
    }
    components::TurnCounterComponent& counter()
    {
        const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }

    testsupport::SampleModVariant variant;
    app::SimulationObjects& sim = variant.graph();
    systems::FogOfWarSystem& fog = sim.fogOfWarSystem;
    std::vector<uint32_t> changes;
    std::vector<std::pair<uint32_t, uint32_t>> spotted;
    bool loaded = false;
};

TEST(FogOfWarSystem, WithActionPointsEverySideSeesTheWholeMapAfterEachReset)
{
    Fog f("");
    ASSERT_TRUE(f.loaded);
    const size_t count = static_cast<size_t>(f.sim.getWorld()->getHexCount());
    for (EventId start : { EventId::StartGame, EventId::StartTurn }) {
        f.bits(kBlueFogOfWarSystem).assign(count, false);
        f.bits(kRedFogOfWarSystem).clear();
        f.clearHeard();
        f.raise(start);
        EXPECT_EQ(f.seenCount(kBlueFogOfWarSystem), count);
        EXPECT_EQ(f.seenCount(kRedFogOfWarSystem), count);
        EXPECT_EQ(f.changes, (std::vector<uint32_t> { kBlueFogOfWarSystem, kRedFogOfWarSystem }));
        EXPECT_TRUE(f.spotted.empty());
    }
}

TEST(FogOfWarSystem, AResetShowsWhatTheUnitsSeeAndTheAlwaysVisibleAreas)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    f.bits(kBlueFogOfWarSystem).assign(f.bits(kBlueFogOfWarSystem).size(), true);
    f.raise(EventId::StartTurn);
    // Red first, for what blue's unit 5 exposes on the way, then every side.
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kRedFogOfWarSystem, kBlueFogOfWarSystem, kRedFogOfWarSystem }));
    EXPECT_TRUE(f.spotted.empty()) << "a reset reports no enemy";
    struct Case {
        uint32_t side;
        int32_t hex;
        bool seen;
        const char* why;
    };
    for (const Case& c : {
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(9, 4), true, "blue's always-visible area" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(0, 7), true, "blue's always-visible area" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(2, 0), true, "red's always-visible area, the index beyond the map ignored" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(4, 3), true, "the scout's own side of the ridge, at distance 1" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(5, 4), true, "the ridge itself" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(7, 4), false, "behind the ridge, within the scout's range" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(8, 4), false, "behind the ridge, beyond the scout's range" },
             Case { kBlueFogOfWarSystem, hexFogOfWarSystem(10, 6), false, "the area named after no side shows nothing" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(10, 6), false, "the area named after no side shows nothing" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(8, 4), true, "a red unit's own hex" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(3, 4), false, "blue's scout is not seen from behind the ridge" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(1, 1), true, "exposed by blue's unit with exposure range 0" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(0, 1), false, "exposure range 0 shows only the unit's own hex" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(1, 6), false, "exposure range -1 shows nothing" },
             Case { kRedFogOfWarSystem, hexFogOfWarSystem(0, 7), false, "blue already saw this hex: nothing is exposed there" },
         })
        EXPECT_EQ(f.sees(c.side, c.hex), c.seen) << c.why;
}

TEST(FogOfWarSystem, TheScenarioSightLimitCapsTheRange)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    // The scout alone, on open ground away from the ridge, with range 3.
    f.sim.entityManager.get<components::VisionComponent>(10)->range = 3;
    const staticmodel::Hex& centre = *f.sim.getWorld()->getHex(hexFogOfWarSystem(2, 3));
    struct Case {
        int32_t limit;
        int32_t farthest;
    };
    for (const Case& c : { Case { 2, 2 }, Case { 3, 3 }, Case { 5, 3 }, Case { 0, 0 } }) {
        f.counter().fogOfWarSightRange = c.limit;
        f.bits(kBlueFogOfWarSystem).assign(f.bits(kBlueFogOfWarSystem).size(), false);
        f.fog.updateVision(10, centre.getIndex(), f.fog.getSightLimit(), false);
        int32_t farthest = -1;
        for (int32_t i = 0; i < f.sim.getWorld()->getHexCount(); ++i)
            if (f.sees(kBlueFogOfWarSystem, i))
                farthest = std::max(farthest, centre.distanceTo(f.sim.getWorld()->getHex(i)));
        EXPECT_EQ(farthest, c.farthest) << "limit " << c.limit;
        EXPECT_TRUE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(4, 3)) == (c.farthest >= 2)) << "limit " << c.limit;
    }
}

TEST(FogOfWarSystem, AnAircraftSeesPastTheRidgeUnlessLinesOfSightAreThreeDimensional)
{
    // Hex (6, 1) lies behind the ridge from the aircraft 12 at (4, 1), which
    // flies one level up: the ridge is two levels high.
    struct Case {
        const char* patch;
        float height;
        bool seen;
        const char* why;
    };
    for (const Case& c : {
             Case { "fog/mod-without-action-points.json", 0.25f, true, "in the air, lines are not traced" },
             Case { "fog/mod-without-action-points.json", 0.0f, false, "on the ground the ridge hides it" },
             Case { "fog/mod-3d-without-action-points.json", 0.25f, false,
                 "3-D lines are traced in the air too" },
         }) {
        Fog f(c.patch);
        ASSERT_TRUE(f.loaded);
        f.sim.entityManager.get<components::PositionComponent>(12)->z = c.height;
        f.sim.positionInfo.invalidate();
        f.raise(EventId::StartTurn);
        EXPECT_EQ(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(6, 1)), c.seen) << c.why;
        EXPECT_TRUE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(4, 2))) << c.why;
    }
}

TEST(FogOfWarSystem, AMoveIntoViewReportsTheNewlySeenEnemiesOnce)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    f.raise(EventId::StartTurn);
    f.clearHeard();
    // Onto the ridge: 20, 21 and 22 come into view; 23 stands on a hex blue always sees.
    f.move(10, hexFogOfWarSystem(5, 4));
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kBlueFogOfWarSystem }));
    using Spot = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(f.spotted, (std::vector<Spot> { { 10, 20 }, { 10, 21 }, { 10, 22 } }));
    EXPECT_TRUE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(8, 4)));

    // One hex on: new hexes come into view, the enemies' hexes were seen already.
    f.clearHeard();
    f.move(10, hexFogOfWarSystem(6, 4));
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kBlueFogOfWarSystem }));
    EXPECT_TRUE(f.spotted.empty());
    // Back to where everything was seen: nothing new.
    f.clearHeard();
    f.move(10, hexFogOfWarSystem(5, 4));
    EXPECT_TRUE(f.changes.empty());
    EXPECT_TRUE(f.spotted.empty());

    // The next turn starts dark again where nobody looks.
    f.move(10, hexFogOfWarSystem(3, 4));
    f.raise(EventId::StartTurn);
    EXPECT_FALSE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(8, 4)));
}

TEST(FogOfWarSystem, ExposureIsReportedForTheSidesThatSeeMore)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    // A short-sighted scout leaves hex (1, 4) unseen by blue.
    f.sim.entityManager.get<components::VisionComponent>(10)->range = 1;
    f.raise(EventId::StartTurn);
    ASSERT_FALSE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(1, 4)));
    ASSERT_FALSE(f.sees(kRedFogOfWarSystem, hexFogOfWarSystem(1, 4)));
    f.clearHeard();
    // 5 (exposure 0) moves there: blue sees around it, red sees the hex.
    f.move(kExposer, hexFogOfWarSystem(1, 4));
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kBlueFogOfWarSystem, kRedFogOfWarSystem }));
    EXPECT_TRUE(f.sees(kRedFogOfWarSystem, hexFogOfWarSystem(1, 4)));
    EXPECT_FALSE(f.sees(kRedFogOfWarSystem, hexFogOfWarSystem(1, 3)));
    // Moving onto a hex blue already sees exposes nothing there.
    f.clearHeard();
    f.move(kExposer, hexFogOfWarSystem(1, 3));
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kBlueFogOfWarSystem })) << "only (0, 3) is new, and only to blue";
    EXPECT_FALSE(f.sees(kRedFogOfWarSystem, hexFogOfWarSystem(1, 3)));
    // Without events the exposure is still reported, blue's own gain is not.
    ASSERT_FALSE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(4, 6)));
    f.clearHeard();
    f.fog.updateVision(kExposer, hexFogOfWarSystem(4, 6), f.fog.getSightLimit(), false);
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kRedFogOfWarSystem }));
    EXPECT_TRUE(f.sees(kRedFogOfWarSystem, hexFogOfWarSystem(4, 6)));
    EXPECT_TRUE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(4, 6)));
}

TEST(FogOfWarSystem, GameOverOpensTheMapAndDeploymentOpensItToTheDeployingSide)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    const size_t count = static_cast<size_t>(f.sim.getWorld()->getHexCount());

    // Deployment before play: the reset, then the whole map for the side that deploys.
    f.counter().stage = components::TurnCounterStage::Pregame;
    f.sim.eventManager.raise(scripting::EventArgsU(EventId::EnterDeployment, kRedFogOfWarSystem));
    EXPECT_EQ(f.seenCount(kRedFogOfWarSystem), count);
    EXPECT_LT(f.seenCount(kBlueFogOfWarSystem), count);
    EXPECT_FALSE(f.sees(kBlueFogOfWarSystem, hexFogOfWarSystem(8, 4)));
    // During play deployment opens nothing.
    f.counter().stage = components::TurnCounterStage::Playing;
    f.sim.eventManager.raise(scripting::EventArgsU(EventId::EnterDeployment, kRedFogOfWarSystem));
    EXPECT_LT(f.seenCount(kRedFogOfWarSystem), count);

    // Game over: FogOfWarChange only for the sides that had something left to see.
    f.bits(kBlueFogOfWarSystem).assign(count, true);
    f.clearHeard();
    f.raise(EventId::GameOver);
    EXPECT_EQ(f.seenCount(kBlueFogOfWarSystem), count);
    EXPECT_EQ(f.seenCount(kRedFogOfWarSystem), count);
    EXPECT_EQ(f.changes, (std::vector<uint32_t> { kRedFogOfWarSystem }));
}

TEST(FogOfWarSystem, ASideWithoutFlagsIsSizedToTheMapBeforeAnyIsWritten)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    const size_t count = static_cast<size_t>(f.sim.getWorld()->getHexCount());
    struct Case {
        const char* what;
        void (*run)(Fog&);
        uint32_t written;
    };
    for (const Case& c : {
             Case { "a unit's vision", [](Fog& g) { g.fog.updateVision(10, hexFogOfWarSystem(3, 4), 5, true); }, kBlueFogOfWarSystem },
             Case { "an exposure", [](Fog& g) { g.fog.updateVision(kExposer, hexFogOfWarSystem(1, 1), 5, true); }, kRedFogOfWarSystem },
             Case { "game over", [](Fog& g) { g.fog.revealAll(); }, kRedFogOfWarSystem },
             Case { "deployment",
                 [](Fog& g) {
                     g.counter().stage = components::TurnCounterStage::Pregame;
                     g.fog.revealForDeployingSide(kRedFogOfWarSystem);
                 },
                 kRedFogOfWarSystem },
         }) {
        f.bits(kBlueFogOfWarSystem).clear();
        f.bits(kRedFogOfWarSystem).clear();
        c.run(f);
        EXPECT_EQ(f.bits(c.written).size(), count) << c.what;
        EXPECT_GT(f.seenCount(c.written), 0u) << c.what;
    }
}

TEST(FogOfWarSystem, NothingHappensWithoutAWorldOrForUnitsOffTheMap)
{
    Fog f;
    ASSERT_TRUE(f.loaded);
    f.raise(EventId::StartTurn);
    const std::vector<bool> before = f.bits(kBlueFogOfWarSystem);
    // A unit off the map has no hex to look from.
    f.sim.entityManager.get<components::PositionComponent>(14)->x = -40.0f;
    f.sim.positionInfo.invalidate();
    f.clearHeard();
    f.sim.eventManager.raise(scripting::EventArgsUU(EventId::Deployment, 14, 0));
    f.fog.updateVision(14, -1, 5, true);
    EXPECT_EQ(f.bits(kBlueFogOfWarSystem), before);
    EXPECT_TRUE(f.changes.empty());
    f.sim.systemManager.unloaded();
    EXPECT_EQ(f.fog.getWorld(), nullptr);
    f.raise(EventId::StartTurn);
    EXPECT_TRUE(f.changes.empty());
}

// A fixed sequence of moves over the crossroads, with a fixed die and action
// points off: what each side sees ends up in the state, the same on every run.
struct CrossroadsRun {
    std::vector<uint64_t> hashes;
    std::vector<bool> seenAtStart;
    std::vector<bool> seenAtEnd;
    std::string saved;
};

CrossroadsRun runCrossroads()
{
    CrossroadsRun out;
    testsupport::SampleModVariant variant("fog/mod-without-action-points.json");
    const std::string crossroads = "data/scenarios/crossroads/state.json";
    EXPECT_TRUE(
        variant.headless().loadFile(testsupport::binaryDir().string() + "/" + crossroads, crossroads, true));
    app::SimulationObjects& sim = variant.graph();
    if (!sim.getWorld())
        return out;
    sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    EXPECT_TRUE(sim.die.setStateText("4242"));
    sim.eventManager.raise(scripting::EventData(EventId::StartTurn));
    out.seenAtStart = sim.entityManager.get<components::SideComponent>(kBlueFogOfWarSystem)->visibility;
    // Blue's squads 10 and 13 walk two hexes east each, one after the other.
    for (const uint32_t unit : { 13u, 10u }) {
        auto* move = sim.entityManager.get<components::MoveComponent>(unit);
        EXPECT_NE(move, nullptr);
        if (!move)
            return out;
        move->maxSpeed = 1.0f;
        const staticmodel::Hex* from = sim.positionInfo.getHex(unit);
        const staticmodel::Hex* to = nullptr;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = from->getNeighbour(direction);
            const staticmodel::Hex* after = next ? next->getNeighbour(direction) : nullptr;
            if (after && (!to || after->getPosition().x > to->getPosition().x))
                to = after;
        }
        EXPECT_NE(to, nullptr);
        if (!to)
            return out;
        EXPECT_TRUE(sim.orderDispatcher.dispatchNow(
            std::make_shared<orders::MoveOrder>(unit, static_cast<uint32_t>(to->getIndex())), kBlueFogOfWarSystem, 0));
        for (int step = 0; step < 60; ++step) {
            sim.systemManager.update(false, 1.0f / 6.0f);
            out.hashes.push_back(variant.headless().stateHash());
        }
    }
    out.seenAtEnd = sim.entityManager.get<components::SideComponent>(kBlueFogOfWarSystem)->visibility;
    out.saved = variant.headless().writeText();
    return out;
}

TEST(FogOfWarSystem, AFixedSequenceOfMovesGivesTheSameStateHashOnEveryRun)
{
    const CrossroadsRun first = runCrossroads();
    const CrossroadsRun second = runCrossroads();
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_NE(first.seenAtStart, first.seenAtEnd) << "the moves showed blue more of the map";

    // The flags are saved: a saved game read back sees what was seen.
    testsupport::SampleModVariant reader("fog/mod-without-action-points.json");
    ASSERT_TRUE(reader.headless().loadText(first.saved, "saved.json", "data/scenarios/crossroads/state.json",
        testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
    EXPECT_EQ(
        reader.graph().entityManager.get<components::SideComponent>(kBlueFogOfWarSystem)->visibility, first.seenAtEnd);
}

} // namespace
