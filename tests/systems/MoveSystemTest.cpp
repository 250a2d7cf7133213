// The move system: speeds on large maps, turning toward requested facings,
// formation turns, driving to and stopping on arrival points, and the queues
// it fills and drains.
#include "systems/MoveSystem.h"

#include "art/FormationLayout.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "logic/RulesFixture.h"
#include "support/FigureBlueprints.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "systems/BehaviourTreeSystem.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using engine::Vec2;

namespace
{

constexpr uint32_t kCounterMoveSystem = 1;
constexpr uint32_t kUnitMoveSystem = 0x10;
constexpr float kStepMoveSystem = 1.0f / 6.0f;

class MoveSystemTest : public testing::Test, protected testsupport::RulesFixture
{
protected:
    MoveSystemTest()
    {
        unit(kCounterMoveSystem);
        add<components::TurnCounterComponent>(kCounterMoveSystem);
        moveSystem.scenarioLoaded(world());
    }
    ~MoveSystemTest() override { graph.unloadWorld(); }

    testsupport::FigureBlueprints figures;

    // A land unit facing east at the hex, at rest.
    components::MoveComponent& vehicle(uint32_t id, int32_t hexIndex, float maxSpeed = 1.0f)
    {
        unit(id);
        place(id, hexIndex);
        auto& facing = add<components::FacingComponent>(id);
        facing.x = 1.0f;
        add<components::MobilityComponent>(id).setMovementAbility(
            &graph.landMovement, graph.landMovement.getKind());
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        auto& added = *move;
        move->maxSpeed = maxSpeed;
        move->maxAcceleration = 4.0f;
        entities.addComponent(std::move(move), id);
        // Drawn as a symbol, and its rules' figure turns at the symbols' rate.
        add<components::SymbolDrawComponent>(id);
        figures.give(entities, id, R"({"whole": false, "symbol": true})");
        return added;
    }
    Vec2 position(uint32_t id)
    {
        const auto* at = entities.get<components::PositionComponent>(id);
        return { at->x, at->y };
    }
    components::FacingComponent& facing(uint32_t id)
    {
        return *entities.get<components::FacingComponent>(id);
    }
    void turnTo(uint32_t id, float angle, float rate = 1.0f)
    {
        turnToward(id, { std::cos(angle), std::sin(angle) }, rate);
    }
    void turnToward(uint32_t id, Vec2 target, float rate = 1.0f)
    {
        behaviours::TurnRequest request;
        request.entity = id;
        request.x = target.x;
        request.y = target.y;
        request.rate = rate;
        ASSERT_TRUE(graph.behaviourTreeSystem.getTurnQueue().push(request));
    }
    void drive(uint32_t id, float limit, bool stop = false, Vec2 at = {})
    {
        behaviours::MoveRequest request;
        request.entity = id;
        request.speedLimit = limit;
        request.stop = stop ? 1 : 0;
        request.stopX = at.x;
        request.stopY = at.y;
        ASSERT_TRUE(graph.behaviourTreeSystem.getMoveQueue().push(request));
    }

    systems::MoveSystem& moveSystem = graph.moveSystem;
};

} // namespace

TEST(MoveSystemMapSizeTest, MapsAboveThirtySixHundredHexesAreLargeAndFaster)
{
    struct Case {
        int columns;
        int rows;
        bool large;
    };
    for (const Case& c : { Case { 60, 60, false }, Case { 61, 60, true } }) {
        testsupport::RulesFixture fixture(c.columns, c.rows);
        if (c.large)
            fixture.graph.loadWorld(fixture.graph.worldBuilder.build(
                testsupport::readFile(testsupport::fixturePath("large-map/world.json")).c_str(),
                "world.json"));
        ASSERT_EQ(fixture.world().getHexCount() > 3600, c.large);
        systems::MoveSystem& moveSystem = fixture.graph.moveSystem;
        moveSystem.scenarioLoaded(fixture.world());
        EXPECT_EQ(moveSystem.isLargeMap(), c.large) << fixture.world().getHexCount();
        struct Speeds {
            float speed;
            float acceleration;
            float largeSpeed;
            float largeAcceleration;
        };
        for (const Speeds& s : { Speeds { 10, 2, 30, 5 }, Speeds { 12, 6, 36, 6 }, Speeds { 20, 5, 36, 5 },
                 Speeds { 40, 1, 40, 5 } }) {
            components::MoveComponent move(1.0f);
            move.maxSpeed = s.speed;
            move.maxAcceleration = s.acceleration;
            float acceleration = 0;
            EXPECT_FLOAT_EQ(moveSystem.getMoveSpeeds(move, acceleration), c.large ? s.largeSpeed : s.speed);
            EXPECT_FLOAT_EQ(acceleration, c.large ? s.largeAcceleration : s.acceleration);
        }
        fixture.graph.unloadWorld();
    }
}

TEST_F(MoveSystemTest, AFacingTurnsByItsStepAndSnapsWhenTheStepReachesTheTarget)
{
    vehicle(kUnitMoveSystem, hex(5, 5));
    const float step = graph.entityInfo.getTurnAngleStep(kUnitMoveSystem) * kStepMoveSystem;
    ASSERT_GT(step, 0.0f);
    struct Case {
        float angle;
        float rate;
        float expected;
    };
    for (const Case& c :
        { Case { step, 1.0f, step }, Case { 3.0f * step, 1.0f, step }, Case { -3.0f * step, 1.0f, -step },
            Case { 3.0f * step, 2.0f, 2.0f * step }, Case { 0.5f * step, 1.0f, 0.5f * step } }) {
        facing(kUnitMoveSystem).x = 1.0f;
        facing(kUnitMoveSystem).y = 0.0f;
        turnTo(kUnitMoveSystem, c.angle, c.rate);
        moveSystem.update(false, kStepMoveSystem);
        EXPECT_NEAR(std::atan2(facing(kUnitMoveSystem).y, facing(kUnitMoveSystem).x), c.expected, 1e-5f)
            << c.angle;
        if (std::fabs(c.angle) < step) {
            // Within one step the facing takes the target as it is.
            EXPECT_EQ(facing(kUnitMoveSystem).x, std::cos(c.angle));
            EXPECT_EQ(facing(kUnitMoveSystem).y, std::sin(c.angle));
        }
        EXPECT_EQ(graph.behaviourTreeSystem.getTurnQueue().count(), 0u);
    }
    EXPECT_EQ(moveSystem.getTurnedQueue().count(), 5u);
}

// Nothing shows the turn of a unit without a model or a symbol; a rate of 0 would
// keep it turning for ever and its move waiting at the first bend.
TEST_F(MoveSystemTest, WithNothingToShowTheTurnAUnitFacesItsTargetAtOnce)
{
    vehicle(kUnitMoveSystem, hex(5, 5));
    entities.removeComponent(kUnitMoveSystem, components::ComponentType::SymbolDraw);
    entities.setBlueprint(kUnitMoveSystem, nullptr);
    ASSERT_EQ(graph.entityInfo.getTurnAngleStep(kUnitMoveSystem), 0.0f);
    turnTo(kUnitMoveSystem, 2.5f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_NEAR(std::atan2(facing(kUnitMoveSystem).y, facing(kUnitMoveSystem).x), 2.5f, 1e-5f);
    EXPECT_EQ(moveSystem.getTurnedQueue().count(), 1u);

    // A linked child of such a unit, a turret say, as well; with a model it turns by steps.
    constexpr uint32_t kTurret = 0x11;
    unit(kTurret);
    add<components::ChildLinksComponent>(kUnitMoveSystem).links.resize(1);
    components::ChildLink& link = entities.get<components::ChildLinksComponent>(kUnitMoveSystem)->links[0];
    link.entity = kTurret;
    // Drawn but without a figure in its rules, then with one: only the figure sets the pace.
    add<components::ModelDrawComponent>(kUnitMoveSystem);
    for (const bool drawn : { false, true }) {
        if (drawn)
            figures.give(entities, kUnitMoveSystem, "{}");
        link.f = Vec2(0.0f, 1.0f);
        ASSERT_TRUE(graph.behaviourTreeSystem.getChildRotationQueue().push(
            { kUnitMoveSystem, 0, 1.0f, 0.0f, -1.0f }));
        moveSystem.update(false, kStepMoveSystem);
        const float turned = std::acos(std::clamp(link.f.y, -1.0f, 1.0f));
        if (drawn)
            EXPECT_NEAR(turned, 3.0f * 0.17453292f * kStepMoveSystem, 1e-5f);
        else
            EXPECT_EQ(link.f, Vec2(0.0f, -1.0f));
        EXPECT_EQ(moveSystem.getChildTurnedQueue().count(), drawn ? 2u : 1u);
    }
}

TEST_F(MoveSystemTest, AFormationTurnsRoundOnceUntilAQuarterTurnEndsIt)
{
    vehicle(kUnitMoveSystem, hex(5, 5));
    const FormationLayout layout({}, "line", "line", false);
    add<components::ChildLinksComponent>(kUnitMoveSystem).formationLayout = &layout;
    auto queued = [this] { return moveSystem.getFormationTurnQueue().count(); };
    turnTo(kUnitMoveSystem, 3.0f);
    moveSystem.update(false, kStepMoveSystem);
    turnTo(kUnitMoveSystem, 3.0f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(queued(), 1u) << "queued once for one turn";
    EXPECT_EQ(moveSystem.getFormationTurnQueue().entries()[0].entity, kUnitMoveSystem);
    moveSystem.getFormationTurnQueue().clear();
    // Exactly a quarter turn ends it without queueing.
    const float heading = std::atan2(facing(kUnitMoveSystem).y, facing(kUnitMoveSystem).x);
    turnToward(kUnitMoveSystem, { -facing(kUnitMoveSystem).y, facing(kUnitMoveSystem).x });
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(queued(), 0u);
    turnTo(kUnitMoveSystem, heading + 3.0f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(queued(), 1u) << "a new turn round";

    // A new game may give the id to another unit: it turns round too.
    moveSystem.getFormationTurnQueue().clear();
    turnTo(kUnitMoveSystem, heading);
    moveSystem.update(false, kStepMoveSystem);
    ASSERT_EQ(queued(), 0u) << "still turning round, not queued again";
    moveSystem.unloaded();
    moveSystem.scenarioLoaded(world());
    turnTo(kUnitMoveSystem, std::atan2(facing(kUnitMoveSystem).y, facing(kUnitMoveSystem).x) + 3.0f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(queued(), 1u);
}

TEST_F(MoveSystemTest, AUnitDrivesOffAndStopsExactlyOnItsArrivalPoint)
{
    vehicle(kUnitMoveSystem, hex(2, 5), 1.0f);
    const Vec2 start = position(kUnitMoveSystem);
    const Vec2 arrival = start + Vec2(1.0f, 0.0f);
    int steps = 0;
    int started = 0;
    int stopped = 0;
    auto* move = entities.get<components::MoveComponent>(kUnitMoveSystem);
    do {
        drive(kUnitMoveSystem, 5.0f, true, arrival);
        moveSystem.update(false, kStepMoveSystem);
        started += static_cast<int>(moveSystem.getStartedMovingQueue().count());
        stopped += static_cast<int>(moveSystem.getStoppedMovingQueue().count());
        moveSystem.getStartedMovingQueue().clear();
        moveSystem.getStoppedMovingQueue().clear();
        EXPECT_LE(move->velocity.length(), 1.0f + 1e-5f) << "never above the top speed";
    } while (move->velocity.length() > 0.0f && ++steps < 100);
    EXPECT_EQ(position(kUnitMoveSystem), arrival);
    EXPECT_EQ(move->velocity.length(), 0.0f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    // A unit without requests coasts to rest and is reported stopped once.
    move->velocity = engine::Vec3(0.5f, 0.0f, 0.0f);
    move->acceleration = engine::Vec3(-4.0f, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) {
        drive(kUnitMoveSystem, 0.0f);
        moveSystem.update(false, kStepMoveSystem);
    }
    EXPECT_EQ(move->velocity.length(), 0.0f);
    EXPECT_EQ(moveSystem.getStoppedMovingQueue().count(), 1u);
}

// An aircraft that makes bombing runs flies at its run's height whatever speed
// it is asked to climb or sink at, and keeps no vertical speed: its flight has
// to come to rest for its order to end.
TEST_F(MoveSystemTest, ABomberHeldAtItsRunHeightKeepsNoVerticalSpeed)
{
    auto& move = vehicle(kUnitMoveSystem, hex(2, 5), 1.0f);
    entities.get<components::MobilityComponent>(kUnitMoveSystem)
        ->setMovementAbility(&graph.airMovement, graph.airMovement.getKind());
    add<components::BehaviourTreeComponent>(kUnitMoveSystem).tree = graph.behaviourTrees.getTree("bomber");
    ASSERT_TRUE(graph.entityInfo.canMakeBombingRuns(kUnitMoveSystem));
    const float ground = entities.get<components::PositionComponent>(kUnitMoveSystem)->z;
    for (const float wanted : { 0.5f, -0.5f, 0.0f }) {
        behaviours::VerticalSpeedRequest request;
        request.entity = kUnitMoveSystem;
        request.speed = wanted;
        ASSERT_TRUE(graph.behaviourTreeSystem.getVerticalSpeedQueue().push(request));
        moveSystem.update(false, kStepMoveSystem);
        EXPECT_FLOAT_EQ(entities.get<components::PositionComponent>(kUnitMoveSystem)->z - ground, 1.1f)
            << wanted;
        EXPECT_EQ(move.velocity.z, 0.0f) << wanted;
        EXPECT_EQ(move.acceleration.z, 0.0f) << wanted;
    }
    EXPECT_EQ(move.velocity.length(), 0.0f) << "at rest, so a flight that has arrived can complete";
}

TEST_F(MoveSystemTest, OffTheMapAUnitTakesItsSpeedAtOnce)
{
    vehicle(kUnitMoveSystem, hex(2, 5), 1.0f);
    entities.get<components::PositionComponent>(kUnitMoveSystem)->x = -50.0f;
    drive(kUnitMoveSystem, 5.0f);
    moveSystem.update(false, kStepMoveSystem);
    auto* move = entities.get<components::MoveComponent>(kUnitMoveSystem);
    EXPECT_FLOAT_EQ(move->velocity.x, 1.0f);
    EXPECT_EQ(moveSystem.getStartedMovingQueue().count(), 1u);
}

TEST_F(MoveSystemTest, TheRequestBeyondAFullQueueIsLostAndLogged)
{
    vehicle(kUnitMoveSystem, hex(2, 5), 1.0f);
    auto& queue = graph.behaviourTreeSystem.getMoveQueue();
    behaviours::MoveRequest request;
    request.entity = kUnitMoveSystem;
    request.speedLimit = 1.0f;
    testsupport::LogCapture log;
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(queue.push(request));
    EXPECT_FALSE(queue.push(request)) << "the 257th";
    EXPECT_TRUE(log.contains("the move queue is full, a request was dropped"));
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(queue.count(), 0u);
}

TEST_F(MoveSystemTest, NothingMovesWithoutATurnCounter)
{
    vehicle(kUnitMoveSystem, hex(2, 5), 1.0f);
    entities.destroyEntity(kCounterMoveSystem, state::RemovalReason::Destroyed);
    drive(kUnitMoveSystem, 1.0f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_EQ(graph.behaviourTreeSystem.getMoveQueue().count(), 1u) << "left for later";
    EXPECT_EQ(entities.get<components::MoveComponent>(kUnitMoveSystem)->acceleration.length(), 0.0f);
}

namespace
{

// Units at rest among moving ones: each step leaves a resting unit exactly as it
// was, except a velocity of minus zero, which it writes back as plus zero (the
// saved text shows the sign), and moves the others as if they were alone.
TEST_F(MoveSystemTest, UnitsAtRestStayAsTheyAreWhileTheirNeighboursMove)
{
    struct Resting {
        uint32_t id;
        engine::Vec3 velocity;
    };
    const Resting resting[] = { { 0x11, engine::Vec3() }, { 0x13, engine::Vec3(0.0f, -0.0f, 0.0f) },
        { 0x15, engine::Vec3(-0.0f, 0.0f, -0.0f) } };
    std::vector<Vec2> places;
    for (const Resting& r : resting) {
        vehicle(r.id, hex(1, static_cast<int32_t>(r.id - 0x10)), 1.0f).velocity = r.velocity;
        places.push_back(position(r.id));
    }
    vehicle(0x12, hex(3, 2), 1.0f);
    vehicle(0x14, hex(3, 4), 1.0f);
    const Vec2 start12 = position(0x12);
    const Vec2 start14 = position(0x14);
    for (int step = 0; step < 3; ++step) {
        drive(0x12, 5.0f);
        drive(0x14, 5.0f);
        moveSystem.update(false, kStepMoveSystem);
    }
    for (size_t i = 0; i < std::size(resting); ++i) {
        const Resting& r = resting[i];
        const auto* move = entities.get<components::MoveComponent>(r.id);
        EXPECT_EQ(position(r.id), places[i]) << r.id;
        EXPECT_FALSE(std::signbit(move->velocity.x) || std::signbit(move->velocity.y)
            || std::signbit(move->velocity.z))
            << r.id;
        EXPECT_EQ(move->velocity, engine::Vec3()) << r.id;
    }
    // Both movers drove east the same way, whichever resting units lay between them.
    EXPECT_GT(position(0x12).x, start12.x);
    EXPECT_EQ(position(0x12) - start12, position(0x14) - start14);
    EXPECT_EQ(moveSystem.getStartedMovingQueue().count(), 2u);
}

} // namespace

namespace
{

// A step looks again only at units that moved or whose move was written through
// the store since: a unit left at rest for several steps moves in the step after
// a write gives it a speed, and a unit given a moving move joins in its first step.
TEST_F(MoveSystemTest, AUnitAtRestMovesInTheStepAfterItsMoveIsWrittenThroughTheStore)
{
    vehicle(0x21, hex(2, 2), 1.0f);
    vehicle(0x23, hex(2, 6), 1.0f);
    for (int step = 0; step < 3; ++step)
        moveSystem.update(false, kStepMoveSystem);
    const Vec2 resting = position(0x21);
    entities.get<components::MoveComponent>(0x21)->velocity = engine::Vec3(0.5f, 0.0f, 0.0f);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_NEAR(position(0x21).x - resting.x, 0.5f * kStepMoveSystem, 1e-4f);
    EXPECT_EQ(moveSystem.getStartedMovingQueue().count(), 0u) << "it was already moving when the step came";

    // A unit whose move arrives with a speed, after the others have been passed by for steps.
    vehicle(0x22, hex(4, 4), 1.0f).velocity = engine::Vec3(0.0f, 0.25f, 0.0f);
    const Vec2 arrived = position(0x22);
    const Vec2 other = position(0x23);
    moveSystem.update(false, kStepMoveSystem);
    EXPECT_NEAR(position(0x22).y - arrived.y, 0.25f * kStepMoveSystem, 1e-4f);
    EXPECT_EQ(position(0x23), other);
}

} // namespace
