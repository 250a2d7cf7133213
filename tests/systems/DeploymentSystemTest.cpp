// Reinforcements on the deployment fixture's open 10 x 8 map, in red's turn 2:
// 30-32 wait for the two "north-gate" points, 33 for a name with no point, 34
// for "east-road" in turn 3, 35 for "ford", where a blue squad stands, 36 for
// "depot", held by red's own tank 25, and blue's 37 for "north-gate" too.
// Markers: 40 for "north-gate", 41 for "east-road". A second world is all
// water, which no land unit may enter.
#include "systems/DeploymentSystem.h"

#include "app/HeadlessSimulation.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using scripting::EventId;

// The map is ten hexes wide, which is what turns a column and row into an index; it has to match
// the fixture's map, or the expected hexes below point elsewhere.
constexpr int32_t kColumns = 10;
// The index expected from positionInfo for a unit that is not on the map, so comparing with it
// tells a waiting unit from one that has arrived.
constexpr int32_t kOffMap = -1;

// Indices run row by row: hex(4, 6) is 6 * 10 + 4 = 64 and hex(1, 3) is 31. The column is not
// checked, so one of 10 or more would land in a later row.
int32_t hex(int32_t column, int32_t row)
{
    return row * kColumns + column;
}

const int32_t kNorthGates[] = { hex(2, 0), hex(6, 0) };

std::string rootDeploymentSystem()
{
    return testsupport::binaryDir().string() + "/";
}

// Loads a fixture and lets a test drive it by raising events, then look at positions, markers and
// the recorded arrivals. Loading raises no failure by itself, so a test has to assert loaded
// before it uses the world.
struct Reinforcements {
    explicit Reinforcements(const std::string& state = "state.json")
    {
        // Subscribed before the load, so no arrival can slip past the record. The lambda holds
        // this, and this is also the key for unsubscribing.
        sim.eventManager.subscribe(EventId::Deployment, this,
            [this](unsigned entity, unsigned hex) { deployed.emplace_back(entity, hex); });
        const std::string folder = testsupport::fixturePath("deployment").string() + "/";
        loaded = headless.loadText(
            testsupport::readFile(folder + state), state, "data/scenarios/test/state.json", folder, false);
        // The world is dereferenced here, so after a failed load the systems are not told of a
        // scenario.
        if (loaded)
            sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    }
    // The body runs before the members are destroyed, so the event manager inside headless still
    // exists when the subscription ends.
    ~Reinforcements() { sim.eventManager.unsubscribe(EventId::Deployment, this); }

    int32_t hexOf(uint32_t entity) const { return sim.positionInfo.getHexIndex(entity); }
    void raise(EventId type) { sim.eventManager.raise(scripting::EventData(type)); }
    void moveCompleted(uint32_t entity)
    {
        sim.eventManager.raise(scripting::EventArgsU(EventId::MoveCompleted, entity));
    }
    // Takes the first turn counter in the store and needs at least one there: begin() is
    // dereferenced unchecked.
    components::TurnCounterComponent& counter()
    {
        const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }
    components::StaticDrawComponent& marker(uint32_t id)
    {
        return *sim.entityManager.get<components::StaticDrawComponent>(id);
    }
    // Moves a unit by writing its position, without raising any event. The position is changed
    // behind positionInfo's back, so invalidate() has to follow, or hexOf could answer with the
    // old hex. A test that wants the system to react must raise the completed move itself.
    void put(uint32_t unit, int32_t to)
    {
        const auto centre = sim.getWorld()->getHex(to)->getPosition();
        auto* position = sim.entityManager.get<components::PositionComponent>(unit);
        position->x = centre.x;
        position->y = centre.y;
        sim.positionInfo.invalidate();
    }

    // headless must stay first: sim refers into it and deployment into sim, and members are
    // initialised in the order they are declared.
    app::HeadlessSimulation headless { rootDeploymentSystem() };
    app::SimulationObjects& sim = headless.objects();
    systems::DeploymentSystem& deployment = sim.deploymentSystem;
    std::vector<std::pair<uint32_t, uint32_t>> deployed;
    bool loaded = false;
};

// Counts lines, not occurrences: a line that holds the text twice still adds one.
size_t count(const testsupport::LogCapture& log, const std::string& text)
{
    size_t found = 0;
    for (const std::string& line : log.lines())
        found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

TEST(DeploymentSystem, TheTurnStartBringsInAsManyPerNameAsItHasPoints)
{
    Reinforcements r;
    ASSERT_TRUE(r.loaded);
    testsupport::LogCapture log;
    r.raise(EventId::StartTurn);

    // Two of four through the two gates, each onto a gate (squads may share a hex), facing as the point does.
    const std::set<int32_t> gates(std::begin(kNorthGates), std::end(kNorthGates));
    // The die picks the gate, so the test asks only that the hex is one of the two, index 2 or 6,
    // and not which.
    EXPECT_EQ(gates.count(r.hexOf(30)), 1u);
    EXPECT_EQ(gates.count(r.hexOf(31)), 1u);
    const auto* facing = r.sim.entityManager.get<components::FacingComponent>(30);
    ASSERT_NE(facing, nullptr);
    EXPECT_FLOAT_EQ(facing->x, 0.0f);
    EXPECT_FLOAT_EQ(facing->y, -1.0f);
    EXPECT_TRUE(r.sim.entityManager.get<components::DeploymentComponent>(30)->deployed);
    // Each row is checked twice, because being on the map and still being listed as a
    // reinforcement must be opposites.
    struct Case {
        uint32_t unit;
        bool arrived;
        const char* why;
    };
    for (const Case& c : {
             Case { 32, false, "two gates: two arrivals at a turn's start" },
             Case { 38, false, "two gates: two arrivals at a turn's start" },
             Case { 33, false, "no point has its name" },
             Case { 34, false, "its turn has not come" },
             Case { 35, true, "the ford is held by an enemy: a hex nearby" },
             Case { 36, false, "its own side's tank holds the depot: it waits" },
             Case { 37, false, "not its side's turn" },
         }) {
        EXPECT_EQ(r.hexOf(c.unit) != kOffMap, c.arrived) << c.unit << ": " << c.why;
        EXPECT_EQ(r.deployment.isReinforcement(c.unit), !c.arrived) << c.unit << ": " << c.why;
    }
    const staticmodel::World& world = *r.sim.getWorld();
    // One step from (4, 6), so the squad came in beside the held hex, neither on it nor further
    // off.
    EXPECT_EQ(world.getHex(r.hexOf(35))->distanceTo(world.getHex(hex(4, 6))), 1);
    // The log tells the two blocked points apart: an enemy on the point starts the search for
    // another hex, a unit of the same side does not.
    EXPECT_EQ(count(log, "Allowing alternative reinforcement hex for entity 35"), 1u);
    EXPECT_EQ(count(log, "Allowing alternative reinforcement hex for entity 36"), 0u);
    EXPECT_EQ(count(log, "No deployments named 'nowhere'"), 1u);
    // Each arrival was announced with its hex.
    ASSERT_EQ(r.deployed.size(), 3u);
    for (const auto& [unit, at] : r.deployed)
        EXPECT_EQ(static_cast<int32_t>(at), r.hexOf(unit)) << unit;

    // The warning comes back at every turn start.
    r.raise(EventId::StartTurn);
    // The capture keeps the earlier lines, so the second turn start brings the count from 1 to 2.
    EXPECT_EQ(count(log, "No deployments named 'nowhere'"), 2u);
    EXPECT_EQ(r.hexOf(33), kOffMap);
}

// The turn start has used up the first two arrivals for the gates, 30 and 31, so 32 and 38 are
// left to come in one at a time. Moves are announced for tank 25, which need not have gone
// anywhere.
TEST(DeploymentSystem, EachCompletedMoveLetsOneMoreInPerName)
{
    Reinforcements r;
    ASSERT_TRUE(r.loaded);
    testsupport::LogCapture log;
    r.raise(EventId::StartTurn);
    ASSERT_EQ(r.hexOf(32), kOffMap);
    ASSERT_EQ(r.hexOf(38), kOffMap);
    const std::set<int32_t> gates(std::begin(kNorthGates), std::end(kNorthGates));
    struct Step {
        std::vector<uint32_t> arrived;
        std::vector<uint32_t> waiting;
    };
    // The steps build on each other: the first move brings in 32, the second 38, and the third
    // finds nobody left for the gates. Squad 36 waits through all three, since the tank still
    // stands on its point.
    for (const Step& step : { Step { { 32 }, { 38, 36 } }, Step { { 38 }, { 36 } }, Step { {}, { 36 } } }) {
        r.moveCompleted(25);
        for (uint32_t unit : step.arrived)
            EXPECT_EQ(gates.count(r.hexOf(unit)), 1u) << unit;
        for (uint32_t unit : step.waiting)
            EXPECT_EQ(r.hexOf(unit), kOffMap) << unit;
    }
    EXPECT_EQ(count(log, "Allowing alternative reinforcement hex for entity 36"), 0u);
    // The tank leaves the depot: the squad waiting for it comes in after the move.
    r.put(25, hex(3, 3));
    r.moveCompleted(25);
    // The depot is (1, 3), index 31. It became free when the tank was put on (3, 3), and the squad
    // takes the point itself, not a neighbour.
    EXPECT_EQ(r.hexOf(36), hex(1, 3));
}

TEST(DeploymentSystem, AMarkerShowsOnlyDuringTheTurnBeforeItsArrival)
{
    Reinforcements r;
    ASSERT_TRUE(r.loaded);
    // The game starts in turn 2: east-road's reinforcement comes in turn 3.
    r.marker(40).changed = false;
    r.raise(EventId::StartGame);
    EXPECT_TRUE(r.marker(40).hidden);
    EXPECT_FALSE(r.marker(40).changed) << "nothing to redraw";
    EXPECT_FALSE(r.marker(41).hidden);
    EXPECT_TRUE(r.marker(41).changed);

    r.raise(EventId::StartTurn);
    EXPECT_TRUE(r.marker(40).hidden) << "arriving now, none next turn";
    EXPECT_FALSE(r.marker(41).hidden);

    // The test moves the turn on by hand before it raises the event. The flag of 41 was set when
    // the marker appeared, so it is cleared again to show that hiding sets it too.
    r.counter().gameTurn = 3;
    r.marker(41).changed = false;
    r.raise(EventId::StartTurn);
    EXPECT_NE(r.hexOf(34), kOffMap);
    EXPECT_TRUE(r.marker(41).hidden) << "hidden in the arrival turn";
    EXPECT_TRUE(r.marker(41).changed);
}

TEST(DeploymentSystem, TheSameSeedPicksTheSamePointsAndLeavesTheDieAlike)
{
    struct Run {
        int32_t first;
        int32_t second;
        uint32_t die;
    };
    // Each run loads a fresh game and sets the die after the load, so only the draws of the turn
    // start separate the seed from the final state. EXPECT is used because ASSERT returns without
    // a value, which a lambda returning Run cannot do.
    auto run = [](const char* seed) {
        Reinforcements r;
        EXPECT_TRUE(r.loaded);
        EXPECT_TRUE(r.sim.die.setStateText(seed));
        r.raise(EventId::StartTurn);
        return Run { r.hexOf(30), r.hexOf(31), r.sim.die.getState() };
    };
    for (const char* seed : { "1", "977", "123456789" }) {
        const Run a = run(seed);
        const Run b = run(seed);
        EXPECT_EQ(a.first, b.first) << seed;
        EXPECT_EQ(a.second, b.second) << seed;
        EXPECT_EQ(a.die, b.die) << seed;
        // The state is compared as decimal text with the seed it was set from; if they were equal,
        // nothing would have been drawn and the comparisons above would prove little.
        EXPECT_NE(std::to_string(a.die), seed) << "the picks draw from the die";
    }
}

// Reaching the checks at all is half the test: with no hex to find, the search has to give up and
// leave the unit waiting, with no arrival announced.
TEST(DeploymentSystem, TheSearchOverAMapThatRefusesTheUnitEnds)
{
    Reinforcements r("sea-state.json");
    ASSERT_TRUE(r.loaded);
    testsupport::LogCapture log;
    r.raise(EventId::StartTurn);
    EXPECT_EQ(r.hexOf(30), kOffMap);
    EXPECT_TRUE(r.deployment.isReinforcement(30));
    EXPECT_EQ(count(log, "Allowing alternative reinforcement hex for entity 30"), 1u);
    EXPECT_TRUE(r.deployed.empty());
    // And again after a move, without the die or the store changing anything else.
    r.moveCompleted(30);
    EXPECT_EQ(r.hexOf(30), kOffMap);
}

TEST(DeploymentSystem, NothingArrivesWithoutAWorld)
{
    Reinforcements r;
    ASSERT_TRUE(r.loaded);
    // Unloading takes the world away while the system still receives events, so both handlers must
    // cope with a null world.
    r.sim.systemManager.unloaded();
    EXPECT_EQ(r.deployment.getWorld(), nullptr);
    r.raise(EventId::StartTurn);
    r.moveCompleted(25);
    EXPECT_TRUE(r.deployed.empty());
}

} // namespace

namespace
{

// Runs the crossroads scenario itself instead of the fixture, so a change to its data can break
// this test too.
TEST(DeploymentSystem, TheCrossroadsTankComesUpFromTheSouthEastInTurnTwo)
{
    app::HeadlessSimulation headless(rootDeploymentSystem());
    const std::string crossroads = "data/scenarios/crossroads/state.json";
    ASSERT_TRUE(headless.loadFile(rootDeploymentSystem() + crossroads, crossroads, true));
    app::SimulationObjects& sim = headless.objects();
    sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    const uint32_t tank = 27;
    const uint32_t marker = 53;
    ASSERT_TRUE(sim.deploymentSystem.isReinforcement(tank));
    const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    auto& counter = static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    const auto* point = sim.getWorld()->findDeploymentPointsContaining("south-east-road").at(0);
    // The point is stored as a position, so it is turned into a hex index to compare with the
    // tank's.
    const int32_t entry = sim.getWorld()->getHexAt({ point->position.x, point->position.y })->getIndex();
    struct Step {
        int32_t turn;
        uint32_t side;
        bool arrived;
        bool markerShown;
    };
    // One game goes through all four rows in order. The marker goes at the start of turn 2 for
    // side 0, one side's turn before the tank arrives with side 1, because it follows the game
    // turn and not the side.
    for (const Step& s : { Step { 1, 0, false, true }, Step { 1, 1, false, true }, Step { 2, 0, false, false },
             Step { 2, 1, true, false } }) {
        counter.gameTurn = s.turn;
        counter.phasingSide = s.side;
        sim.eventManager.raise(scripting::EventData(EventId::StartTurn));
        EXPECT_EQ(sim.positionInfo.getHexIndex(tank), s.arrived ? entry : kOffMap) << s.turn << "/" << s.side;
        EXPECT_EQ(!sim.entityManager.get<components::StaticDrawComponent>(marker)->hidden, s.markerShown)
            << s.turn << "/" << s.side;
    }
}

} // namespace
