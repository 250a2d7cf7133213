// The flight of an aircraft: the straight line it flies over its route, the
// height it takes off to, the final approach, landing and hovering at the
// end, and a whole flight carried out by the move system.
#include "behaviours/PathFlyAction.h"

#include "behaviours/MoveActionFixture.h"
#include "behaviours/PathfindAction.h"
#include "orders/PathMoveOrder.h"
#include "support/LogCapture.h"
#include "engine/Math.h"

#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

using behaviours::NodeStatus;
using behaviours::PathFlyActionData;
using engine::Vec2;
using testbehaviours::MoveActionFixture;

namespace
{

// These tests put a flight's state straight into the behaviour tree data of one aircraft, update
// the action once, and read back the phase, the position, the queued requests and the events sent.
// Most work without the move system, so speed and place are set by hand and a single decision can
// be checked. The last test alternates the action with the move system, which carries out the
// queued requests, until the flight has landed. Request queues keep their entries between updates,
// so a test that counts requests over several passes must clear them first.
constexpr uint32_t kPlanePathFlyAction = 0x20u;
constexpr float kStepPathFlyAction = 1.0f / 6.0f;

class PathFlyActionTest : public testing::Test, protected MoveActionFixture
{
protected:
    // Hex changes are recorded from construction on, so a test can also prove that none was sent.
    // The subscription is keyed by this.
    PathFlyActionTest()
    {
        actionPoints(kSideA, 5);
        graph.eventManager.subscribe(scripting::EventId::ChangeHexes, this,
            [this](unsigned entity, int from, int to) { changes.emplace_back(entity, from, to); });
    }
    // The callback writes into changes, which is a member of this fixture, while the event manager
    // belongs to the base fixture and outlives it. Unsubscribing here, before the members are
    // destroyed, keeps a late event from reaching a vector that is gone.
    ~PathFlyActionTest() override { graph.eventManager.unsubscribe(scripting::EventId::ChangeHexes, this); }

    // An aircraft on the ground at the hex, facing east.
    uint32_t aircraft(uint32_t id, int32_t hexIndex, int32_t da, bool lands)
    {
        mover(id, kSideA, hexIndex, 8.0f);
        // This reference is used only until the Move component is added below. Keep further
        // mobility settings above that call, so that nothing depends on the reference surviving
        // the addition.
        auto& mobility = *entities.get<components::MobilityComponent>(id);
        mobility.setMovementAbility(&graph.airMovement, graph.airMovement.getKind());
        mobility.da = da;
        mobility.aa = true;
        mobility.al = lands;
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        // Top speed and acceleration are both 2, so one step of a sixth of a second covers at most
        // a third of a unit, and braking from full speed takes 2 * 2 / (2 * 2) = 1 unit.
        move->maxSpeed = 2.0f;
        move->maxAcceleration = 2.0f;
        entities.addComponent(std::move(move), id);
        return id;
    }
    PathFlyActionData& flight(uint32_t id) { return behaviours::pathFlyData(tree(id)); }
    // Updates the action alone. What it asks for stays in the queues of the context, and the
    // aircraft is not carried along its path until the move system runs.
    NodeStatus step(uint32_t id) { return node.update(tree(id), context(), id, kStepPathFlyAction); }
    components::PositionComponent& position(uint32_t id)
    {
        return *entities.get<components::PositionComponent>(id);
    }
    components::MoveComponent& motion(uint32_t id) { return *entities.get<components::MoveComponent>(id); }
    Vec2 centre(int32_t index) { return hexAt(index)->getPosition(); }
    // Places the aircraft without touching lastHex, progress or velocity. A test that needs these
    // to agree with the new position sets them itself.
    void moveTo(uint32_t id, Vec2 at, float z)
    {
        position(id).x = at.x;
        position(id).y = at.y;
        position(id).z = z;
    }
    // A flight already on its way along the straight line between the two hexes.
    void flying(uint32_t id, int32_t from, int32_t to, uint32_t phase)
    {
        // Hexes, path, phase and lastHex are set together because the action would otherwise start
        // from an unbuilt flight. Progress and closestDistance are left alone, so the test of the
        // final approach fills them in afterwards.
        flight(id).hexes = std::vector<int32_t> { from, to };
        flight(id).path = std::make_unique<behaviours::Path>(
            std::vector<int32_t> { from, to }, behaviours::Path::kNoTarget, world());
        flight(id).phase = phase;
        flight(id).lastHex = static_cast<uint32_t>(from);
    }
    // The height is absolute: hill height times da, without adding the height of the hex below.
    // With da 4 it is four hill heights.
    float cruise(uint32_t id)
    {
        return graph.mod.getHillHeight()
            * static_cast<float>(entities.get<components::MobilityComponent>(id)->da);
    }
    // Gives the newest request, or null when none was queued, so callers assert on it before
    // reading. The pointer leads into the queue itself and should be read before another step
    // changes the queue.
    const behaviours::VerticalSpeedRequest* lastVertical()
    {
        const auto& queue = context().verticalSpeedRequests;
        return queue.count() ? &queue.entries()[queue.count() - 1] : nullptr;
    }

    behaviours::PathFlyAction node { 11, graph.mod, graph.blueprintManager, graph.replaySystem,
        graph.spawner };
    std::vector<std::tuple<uint32_t, int, int>> changes;
};

} // namespace

// The same flight is started at three heights. One step has to build the path, lift the aircraft
// and ask for a turn, and the shape of the path must not depend on the height.
TEST_F(PathFlyActionTest, AFiveHexRouteIsFlownAsOneStraightLineAtCruisingHeight)
{
    // Zig-zag: the hexes between only make the route valid.
    const std::vector<int32_t> route = walk(hex(3, 5), { 0, 1, 0, 5 });
    ASSERT_EQ(route.size(), 5u);
    for (int32_t da : { 2, 4, 7 }) {
        aircraft(kPlanePathFlyAction, route[0], da, true);
        // Only the hexes are given, not a path, so the step below must build the path itself.
        flight(kPlanePathFlyAction).hexes = route;
        flight(kPlanePathFlyAction).lastHex = static_cast<uint32_t>(route[0]);
        // Without this the second pass would still hold the turn request of the first, and the
        // count of one below would fail.
        context().turnRequests.clear();
        EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Running);
        // A single step of a sixth of a second already puts the aircraft at full height: take-off
        // is a jump in z, not a climb spread over several steps.
        EXPECT_FLOAT_EQ(position(kPlanePathFlyAction).z, cruise(kPlanePathFlyAction)) << "da " << da;
        ASSERT_TRUE(flight(kPlanePathFlyAction).path);
        const behaviours::Path& path = *flight(kPlanePathFlyAction).path;
        ASSERT_EQ(path.getItems().size(), 1u) << "one line, da " << da;
        EXPECT_FALSE(path.getItems()[0]->isArc());
        EXPECT_NEAR((path.getEndPoint() - centre(route.back())).length(), 0.0f, 1e-5f);
        // The length is compared with the direct distance between the first and last hex. A path
        // along the four legs of the zig-zag would be longer and fail here, even if it ended at
        // the right place.
        EXPECT_NEAR(path.getLength(), (centre(route.back()) - centre(route.front())).length(), 1e-4f);
        ASSERT_EQ(context().turnRequests.count(), 1u);
        const behaviours::TurnRequest& turn = context().turnRequests.entries()[0];
        const Vec2 way = behaviours::normalisedOrZero(centre(route.back()) - centre(route.front()));
        // For two unit vectors the dot product is the cosine of the angle between them. A
        // tolerance of 1e-4 lets the heading be off by about 0.014 radians, less than one degree.
        EXPECT_NEAR(turn.x * way.x + turn.y * way.y, 1.0f, 1e-4f) << "heads straight for the last hex";
        // The next pass uses the same id, so the entity goes away with its path and phase, and the
        // new height starts from a fresh flight.
        entities.destroyEntity(kPlanePathFlyAction, state::RemovalReason::Destroyed);
    }
}

TEST_F(PathFlyActionTest, LandingReportsTheLandingHexAtOnce)
{
    const int32_t start = hex(3, 5);
    const int32_t end = hex(6, 5);
    aircraft(kPlanePathFlyAction, start, 4, true);
    flying(kPlanePathFlyAction, start, end, PathFlyActionData::Landing);
    // On the ground at the end, at rest.
    moveTo(kPlanePathFlyAction, centre(end), hexAt(end)->getHeight());
    // lastHex is already the end hex, so the one hex change expected below cannot come from
    // crossing into a new hex. It has to come from the landing itself.
    flight(kPlanePathFlyAction).lastHex = static_cast<uint32_t>(end);
    listen({ scripting::EventId::MoveCompleted });
    EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Succeeded);
    EXPECT_TRUE(flight(kPlanePathFlyAction).arrived);
    EXPECT_FALSE(flight(kPlanePathFlyAction).path);
    EXPECT_FALSE(flight(kPlanePathFlyAction).hexes);
    ASSERT_EQ(changes.size(), 1u);
    // A landing is reported with -1 as the hex it came from, not with the start hex or lastHex.
    // Listeners can't rely on that value being a valid hex index.
    EXPECT_EQ(changes[0], std::make_tuple(kPlanePathFlyAction, -1, end));
    EXPECT_EQ(heard, std::vector<std::string> { "MoveCompleted" });
    EXPECT_EQ(entities.get<components::MobilityComponent>(kPlanePathFlyAction)->movedThisTurn,
        components::MovedThisTurn::Normal);
}

// The counterpart of the landing test. The first step must stay unfinished because of the sideways
// drift, and the second completes once both drift and height error are gone.
TEST_F(PathFlyActionTest, WithoutLandingTheAircraftHoldsItsHeightAndCompletesOnceStill)
{
    const int32_t start = hex(3, 5);
    const int32_t end = hex(6, 5);
    aircraft(kPlanePathFlyAction, start, 4, false);
    flying(kPlanePathFlyAction, start, end, PathFlyActionData::Cruising);
    // Over the end, a little below cruising height and still drifting.
    moveTo(kPlanePathFlyAction, centre(end), cruise(kPlanePathFlyAction) - 0.1f);
    flight(kPlanePathFlyAction).lastHex = static_cast<uint32_t>(end);
    motion(kPlanePathFlyAction).velocity = engine::Vec3(0.3f, 0.0f, 0.0f);
    EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Running);
    EXPECT_EQ(flight(kPlanePathFlyAction).phase, PathFlyActionData::Holding);
    ASSERT_NE(lastVertical(), nullptr);
    // The requested speed equals the missing height: 0.1 below gives +0.1, and a positive speed
    // means up. It is not divided by the step length, which would give 0.6.
    EXPECT_NEAR(lastVertical()->speed, 0.1f, 1e-5f) << "back up to cruising height, not down";
    EXPECT_FALSE(flight(kPlanePathFlyAction).arrived) << "still moving sideways";

    // The move system isn't run here, so the drift and the height error are removed by hand to
    // stand for an aircraft that has settled.
    motion(kPlanePathFlyAction).velocity = engine::Vec3();
    position(kPlanePathFlyAction).z = cruise(kPlanePathFlyAction);
    listen({ scripting::EventId::MoveCompleted });
    EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Succeeded);
    EXPECT_TRUE(flight(kPlanePathFlyAction).arrived);
    EXPECT_EQ(flight(kPlanePathFlyAction).phase, PathFlyActionData::Holding);
    EXPECT_EQ(heard, std::vector<std::string> { "MoveCompleted" });
    EXPECT_TRUE(changes.empty()) << "a hovering aircraft keeps its hex";
}

// Both passes have the same position and speed, 0.3 before the end and flying towards it. Only the
// remembered closest distance differs, so that value alone decides between landing and cruising.
TEST_F(PathFlyActionTest, MovingAwayNearTheEndBeginsTheFinalApproach)
{
    const int32_t start = hex(3, 5);
    const int32_t end = hex(7, 5);
    const Vec2 way = behaviours::normalisedOrZero(centre(end) - centre(start));
    // The closest distance seen so far, and whether the aircraft is now farther.
    for (float seen : { 0.25f, std::numeric_limits<float>::max() }) {
        aircraft(kPlanePathFlyAction, start, 4, true);
        flying(kPlanePathFlyAction, start, end, PathFlyActionData::Cruising);
        const float length = flight(kPlanePathFlyAction).path->getLength();
        moveTo(kPlanePathFlyAction, centre(end) - way * 0.3f, cruise(kPlanePathFlyAction));
        // Progress is kept in line with the position: 0.3 short of the end on the ground plan is
        // also 0.3 short of the full path length.
        flight(kPlanePathFlyAction).progress = length - 0.3f;
        // With 0.25 remembered, the present 0.3 is farther away and the approach begins. With the
        // largest float, 0.3 is the closest so far and the flight goes on.
        flight(kPlanePathFlyAction).closestDistance = seen;
        motion(kPlanePathFlyAction).velocity = engine::Vec3(way.x, way.y, 0.0f);
        context().moveRequests.clear();
        EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Running);
        ASSERT_EQ(context().moveRequests.count(), 1u);
        const float limit = context().moveRequests.entries()[0].speedLimit;
        if (seen < 0.3f) {
            EXPECT_EQ(flight(kPlanePathFlyAction).phase, PathFlyActionData::Landing);
            EXPECT_EQ(limit, 0.0f) << "moving away brakes at once";
        } else {
            EXPECT_EQ(flight(kPlanePathFlyAction).phase, PathFlyActionData::Cruising);
            EXPECT_GT(limit, 0.0f);
        }
        entities.destroyEntity(kPlanePathFlyAction, state::RemovalReason::Destroyed);
    }
}

TEST_F(PathFlyActionTest, WaypointsOfAPathMoveOrderAreFlownFromTheUnitsHex)
{
    aircraft(kPlanePathFlyAction, hex(3, 3), 4, false);
    const std::vector<orders::PathMoveOrder::Waypoint> waypoints { { hex(6, 3), 0 }, { hex(6, 6), 0 } };
    tree(kPlanePathFlyAction).order = std::make_shared<orders::PathMoveOrder>(kPlanePathFlyAction, waypoints);
    EXPECT_EQ(step(kPlanePathFlyAction), NodeStatus::Running);
    EXPECT_EQ(tree(kPlanePathFlyAction).order, nullptr) << "the order is used up";
    ASSERT_TRUE(flight(kPlanePathFlyAction).hexes);
    // Two waypoints become three entries, because the hex the aircraft stands in is put in front.
    // Without it the path would have no starting point.
    EXPECT_EQ(*flight(kPlanePathFlyAction).hexes, (std::vector<int32_t> { hex(3, 3), hex(6, 3), hex(6, 6) }));
    ASSERT_TRUE(flight(kPlanePathFlyAction).path);
    EXPECT_NEAR((flight(kPlanePathFlyAction).path->getEndPoint() - centre(hex(6, 6))).length(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(position(kPlanePathFlyAction).z, cruise(kPlanePathFlyAction));
}

// The pathfinding action takes the order and leaves a route in the flight data, where the fly
// action looks for it. Only the first and last hex are compared, so the search may choose other
// hexes between them.
TEST_F(PathFlyActionTest, AMoveOrderForAnAircraftBecomesAFlight)
{
    aircraft(kPlanePathFlyAction, hex(3, 5), 4, true);
    const std::vector<int32_t> route = walk(hex(3, 5), { 0, 0, 0 });
    tree(kPlanePathFlyAction).order = std::make_shared<orders::MoveOrder>(kPlanePathFlyAction, static_cast<uint32_t>(route.back()));
    behaviours::PathfindAction pathfind { 7, graph.mod, graph.blueprintManager, graph.replaySystem,
        graph.spawner };
    EXPECT_EQ(pathfind.update(tree(kPlanePathFlyAction), context(), kPlanePathFlyAction, kStepPathFlyAction), NodeStatus::Succeeded);
    ASSERT_TRUE(flight(kPlanePathFlyAction).hexes);
    EXPECT_EQ(flight(kPlanePathFlyAction).hexes->front(), route.front());
    EXPECT_EQ(flight(kPlanePathFlyAction).hexes->back(), route.back());
    EXPECT_EQ(flight(kPlanePathFlyAction).lastHex, static_cast<uint32_t>(route.front()));
    // Ground moves and flights are kept in separate data. If both were filled, the unit would have
    // two moves to carry out.
    EXPECT_FALSE(data(kPlanePathFlyAction).hexes) << "no ground move";
    EXPECT_EQ(tree(kPlanePathFlyAction).order, nullptr);
}

TEST_F(PathFlyActionTest, TheMoveSystemCarriesAFlightToItsLanding)
{
    const int32_t start = hex(2, 5);
    const int32_t end = hex(7, 5);
    aircraft(kPlanePathFlyAction, start, 4, true);
    flight(kPlanePathFlyAction).hexes = std::vector<int32_t> { start, hex(3, 5), end };
    flight(kPlanePathFlyAction).lastHex = static_cast<uint32_t>(start);
    NodeStatus status = NodeStatus::Running;
    float highest = 0.0f;
    // The limit of 2000 steps, about 333 seconds of game time, only stops a flight that never
    // ends. Such a flight leaves the status at Running and fails the check after the loop.
    for (int i = 0; i < 2000 && status == NodeStatus::Running; ++i) {
        status = step(kPlanePathFlyAction);
        // The height is sampled after the action and before the move system, so the jump at
        // take-off is caught. The exact comparison with the cruising height later shows that no
        // sample lay above it.
        highest = std::max(highest, position(kPlanePathFlyAction).z);
        graph.moveSystem.update(false, kStepPathFlyAction);
    }
    EXPECT_EQ(status, NodeStatus::Succeeded);
    EXPECT_FLOAT_EQ(highest, cruise(kPlanePathFlyAction));
    EXPECT_NEAR((Vec2(position(kPlanePathFlyAction).x, position(kPlanePathFlyAction).y) - centre(end)).length(), 0.0f, 0.15f);
    EXPECT_NEAR(position(kPlanePathFlyAction).z, 0.0f, 1e-5f) << "on the ground";
    ASSERT_FALSE(changes.empty());
    // Only the last change is checked, since hexes crossed on the way may be reported before it.
    // The -1 marks it as the landing.
    EXPECT_EQ(changes.back(), std::make_tuple(kPlanePathFlyAction, -1, end));
}
