// The air actions on their own: where a bombing run lets its bombs go, how it
// turns back after overshooting and when it is over; a departure by air; the
// fall of an immobilised aircraft.
#include "behaviours/AirActions.h"

#include "behaviours/MoveActionFixture.h"
#include "behaviours/PathFlyAction.h"
#include "behaviours/PlaceholderAction.h"
#include "components/BuffComponent.h"
#include "components/ProjectileComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "support/LogCapture.h"

#include <cmath>

#include <gtest/gtest.h>

using behaviours::NodeStatus;
using engine::Vec2;
using engine::Vec3;
using testbehaviours::MoveActionFixture;

namespace
{

// The ids are fixed by hand so that requests, log lines and events can be checked against them.
// The plane is on side A and the soldier it attacks on side B.
constexpr uint32_t kPlane = 0x20u;
constexpr uint32_t kTarget = 0x30u;
constexpr float kStep = 1.0f / 6.0f;

// Each test drives one air action directly through update() and reads the outcome from what the
// action leaves behind: requests in the context, its own record in the tree component, events or
// log lines. The fixture does not apply those requests, so a plane moves only when a test sets its
// position by hand.
class AirActionsTest : public testing::Test, protected MoveActionFixture
{
protected:
    AirActionsTest() { actionPoints(kSideA, 5); }

    // Turns a plain side A mover into a plane: its mobility is switched to the graph's air
    // movement, and it gets a MoveComponent of its own. Tests write the velocity into that
    // component, since the bombing run reads its speed and heading from there. Placing comes last
    // and sets the height.
    uint32_t aircraft(uint32_t id, int32_t hexIndex, float height)
    {
        mover(id, kSideA, hexIndex, 8.0f);
        entities.get<components::MobilityComponent>(id)->setMovementAbility(
            &graph.airMovement, graph.airMovement.getKind());
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = 3.0f;
        move->maxAcceleration = 3.0f;
        entities.addComponent(std::move(move), id);
        place(id, hexIndex, height);
        return id;
    }
    components::PositionComponent& position(uint32_t id)
    {
        return *entities.get<components::PositionComponent>(id);
    }
    components::MoveComponent& motion(uint32_t id) { return *entities.get<components::MoveComponent>(id); }
    // Changes only the ground position, so the height given to aircraft() stays and the release
    // lead computed from it still holds.
    void at(uint32_t id, Vec2 p)
    {
        position(id).x = p.x;
        position(id).y = p.y;
    }
    // The run's record is kept per node type in the tree component and is created when it is
    // missing. A test can therefore seed it before the first update, and reading it after a
    // finished run gives a fresh one.
    behaviours::BombingRunActionData& run(uint32_t id)
    {
        return behaviours::findOrAddNodeData<behaviours::BombingRunActionData>(
            tree(id).nodeTypeData, static_cast<uint32_t>(behaviours::NodeType::BombingRun));
    }
    // The unit both holds the order and fires the weapon, which is why its id is passed twice.
    void attackOrder(uint32_t id, uint32_t target)
    {
        tree(id).order = std::make_shared<orders::RangedAttackOrder>(id, id, target, 0, bomb);
    }
    NodeStatus bombing(uint32_t id) { return bomber.update(tree(id), context(), id, kStep); }
    Vec2 centre(int32_t index) { return hexAt(index)->getPosition(); }
    // The midpoint of the grid's two corners, the point that a turning run and a departing plane
    // are measured against.
    Vec2 mapCentre() { return (world().getGrid().getMinCorner() + world().getGrid().getMaxCorner()) / 2.0f; }

    // The second argument is a fragment of JSON. The tests compare the fired weapon with this very
    // pointer, not with an equal copy.
    const staticmodel::RangedWeaponSpec* bomb = rangedWeapon("bomb", R"("airbomb": true)");
    // Built on the same mod data from which the first test takes gravity, so both work out the
    // same fall.
    behaviours::BombingRunAction bomber { 12, graph.mod };
};

} // namespace

// A release needs two things at once: a distance within a window around the lead, and a heading
// close to the line to the target. Each case breaks at most one of them.
TEST_F(AirActionsTest, BombsGoOnlyNearTheLineToTheTargetAndAtTheRightLead)
{
    const float height = 1.1f;
    const float speed = 2.0f;
    const float lead = bomber.releaseLead(speed, height);
    // Gravity is divided by the ground scale first, because height and speed here are in map
    // units.
    const float g = graph.mod.getAccelerationDueToGravity() / graph.mod.getPhysicsGroundScale();
    // A bomb dropped from height h falls for sqrt(2h / g) and keeps the plane's speed meanwhile,
    // so the lead is speed times that time.
    ASSERT_NEAR(lead, speed * std::sqrt(2.0f * height / g), 1e-4f);
    struct Case {
        float distance;
        float degrees;
        bool releases;
    };
    // The window is measured in speed, not in fixed distance: at speed 2 it reaches from 1.5 short
    // of the lead to 1.0 beyond it.
    const float low = lead - 0.75f * speed;
    const float high = lead + 0.5f * speed;
    // The distances lie 0.02 to either side of each limit. The angles put the limit between 9.5
    // and 10.5 degrees, and the negative one shows that the side does not matter.
    const Case cases[] = {
        { lead, 0.0f, true },
        { low + 0.02f, 0.0f, true },
        { low - 0.02f, 0.0f, false },
        { high - 0.02f, 0.0f, true },
        { high + 0.02f, 0.0f, false },
        { lead, 9.5f, true },
        { lead, 10.5f, false },
        { lead, -9.5f, true },
    };
    const Vec2 target = centre(hex(6, 6));
    // Plane and target are built anew for each case, since a run that has released its bombs
    // remembers it in its record.
    for (const Case& c : cases) {
        soldier(kTarget, kSideB, hex(6, 6));
        aircraft(kPlane, hex(6, 6), height);
        // West of the target, flying towards it but turned by the angle.
        at(kPlane, target - Vec2(c.distance, 0.0f));
        const float angle = c.degrees * 3.14159265f / 180.0f;
        motion(kPlane).velocity = Vec3(std::cos(angle) * speed, std::sin(angle) * speed, 0.0f);
        attackOrder(kPlane, kTarget);
        // The context is shared by all cases, so a request left by the one before would spoil the
        // count.
        context().rangedFireRequests.clear();
        // The run goes on whether or not it releases; it ends only later, off the map.
        EXPECT_EQ(bombing(kPlane), NodeStatus::Running);
        EXPECT_EQ(run(kPlane).released, c.releases) << c.distance << " at " << c.degrees << " degrees";
        if (c.releases) {
            ASSERT_EQ(context().rangedFireRequests.count(), 1u);
            const behaviours::RangedFireRequest& fire = context().rangedFireRequests.entries()[0];
            EXPECT_EQ(fire.entity, kPlane);
            EXPECT_EQ(fire.firer, kPlane);
            EXPECT_EQ(fire.target, kTarget);
            // A unit attack names the target entity and leaves the hex at -1; the hex attack in
            // the next test does the reverse.
            EXPECT_EQ(fire.targetHex, -1);
            EXPECT_EQ(fire.weapon, bomb);
            EXPECT_EQ(tree(kPlane).order, nullptr) << "the order is used up";
        } else {
            EXPECT_EQ(context().rangedFireRequests.count(), 0u);
            // Without a release the order must stay, or the next update would have nothing to aim
            // at.
            EXPECT_NE(tree(kPlane).order, nullptr);
        }
        // Both ids are used again by the next case.
        entities.destroyEntity(kPlane, state::RemovalReason::Destroyed);
        entities.destroyEntity(kTarget, state::RemovalReason::Destroyed);
    }
}

// No unit stands in the target hex. The run has to find its aim point from the order's hex index
// alone, and the request then carries that hex with kNoRequestEntity as its target.
TEST_F(AirActionsTest, AnAttackHexOrderAimsAtTheHexCentre)
{
    aircraft(kPlane, hex(6, 6), 1.1f);
    const float lead = bomber.releaseLead(2.0f, 1.1f);
    // Exactly at the lead and heading straight for the centre, so the first update releases.
    at(kPlane, centre(hex(6, 6)) - Vec2(lead, 0.0f));
    motion(kPlane).velocity = Vec3(2.0f, 0.0f, 0.0f);
    tree(kPlane).order
        = std::make_shared<orders::AttackHexOrder>(kPlane, static_cast<uint32_t>(hex(6, 6)), bomb, false);
    EXPECT_EQ(bombing(kPlane), NodeStatus::Running);
    ASSERT_EQ(context().rangedFireRequests.count(), 1u);
    EXPECT_EQ(context().rangedFireRequests.entries()[0].targetHex, hex(6, 6));
    EXPECT_EQ(context().rangedFireRequests.entries()[0].target, behaviours::kNoRequestEntity);
}

// The run counts updates in which the distance to the target grew. The third in a row starts the
// turn, and the turn lasts until the plane is far enough out for a new approach.
TEST_F(AirActionsTest, ThreeRecedingUpdatesTurnTheRunTowardsTheMapCentreUntilItCanComeBack)
{
    soldier(kTarget, kSideB, hex(3, 6));
    aircraft(kPlane, hex(3, 6), 1.1f);
    const Vec2 target = centre(hex(3, 6));
    // Flying west, away from the target and the map's centre.
    motion(kPlane).velocity = Vec3(-2.0f, 0.0f, 0.0f);
    attackOrder(kPlane, kTarget);
    std::vector<bool> turning;
    // The distances are 0.2, 0.5, 0.8 and 1.1. The first has nothing to be compared with, so the
    // three increases come at the second, third and fourth updates, and the last one starts the
    // turn.
    for (int i = 0; i < 4; ++i) {
        at(kPlane, target - Vec2(0.2f + 0.3f * static_cast<float>(i), 0.0f));
        // Cleared on each pass, so that after the loop the list holds just the request made by the
        // turning update.
        context().turnRequests.clear();
        EXPECT_EQ(bombing(kPlane), NodeStatus::Running);
        turning.push_back(run(kPlane).turning);
        ASSERT_EQ(context().turnRequests.count(), 1u);
    }
    EXPECT_EQ(turning, (std::vector<bool> { false, false, false, true })) << "the first update only measures";
    const behaviours::TurnRequest& turn = context().turnRequests.entries()[0];
    // The plane has not been moved since that update, so its position still gives the direction
    // the request was made for.
    const Vec2 home
        = behaviours::normalisedOrZero(mapCentre() - Vec2(position(kPlane).x, position(kPlane).y));
    EXPECT_NEAR(turn.x, home.x, 1e-5f);
    EXPECT_NEAR(turn.y, home.y, 1e-5f);

    // Far enough away the turn ends and the run heads for the target again.
    const float lead = bomber.releaseLead(2.0f, 1.1f);
    // The velocity is still 2 to the west, so the lead matches. The plane is put 0.6 farther out
    // than the lead plus kTurnDistance / pi, which is enough room to end the turn in one update.
    at(kPlane, target - Vec2(lead + behaviours::BombingRunAction::kTurnDistance / 3.14159265f + 0.6f, 0.0f));
    context().turnRequests.clear();
    EXPECT_EQ(bombing(kPlane), NodeStatus::Running);
    EXPECT_FALSE(run(kPlane).turning);
    EXPECT_TRUE(run(kPlane).reapproach);
    ASSERT_EQ(context().turnRequests.count(), 1u);
    // The request is a direction of length one, so an x above 0.99 means almost due east, where
    // the target lies.
    EXPECT_GT(context().turnRequests.entries()[0].x, 0.99f) << "back towards the target";
}

// Success needs three conditions together: no bomb of this plane still in flight, a heading away
// from the map, and a position past the widened edge. The test holds back one at a time before it
// lets all three be met.
TEST_F(AirActionsTest, TheRunIsOverOnlyOffTheMapAndOnceItsBombsHaveLanded)
{
    aircraft(kPlane, hex(0, 6), 1.1f);
    // The record is seeded as if the bombs had been released, which spares the test the whole
    // approach and the order.
    run(kPlane).released = true;
    run(kPlane).target = kTarget;
    run(kPlane).lastHex = -1;
    const Vec2 low = world().getGrid().getMinCorner();
    // Beyond the west edge widened by height + 2, flying west.
    at(kPlane, Vec2(low.x - 3.2f, mapCentre().y));
    motion(kPlane).velocity = Vec3(-2.0f, 0.0f, 0.0f);
    const uint32_t shell = 0x40;
    unit(shell);
    // A falling bomb is tied to the run by its attacker. The shell needs no position or weapon to
    // hold the run open.
    add<components::ProjectileComponent>(shell).attacker = kPlane;
    listen({ scripting::EventId::BombingRunCompleted });
    EXPECT_EQ(bombing(kPlane), NodeStatus::Running) << "a bomb is still falling";
    EXPECT_TRUE(heard.empty());
    entities.destroyEntity(shell, state::RemovalReason::Destroyed);
    // Off the map with no bomb left, but flying east and so back in.
    motion(kPlane).velocity = Vec3(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(bombing(kPlane), NodeStatus::Running) << "coming back over the map";
    motion(kPlane).velocity = Vec3(-2.0f, 0.0f, 0.0f);
    at(kPlane, Vec2(low.x - 3.0f, mapCentre().y));
    EXPECT_EQ(bombing(kPlane), NodeStatus::Running) << "not past the widened edge yet";
    at(kPlane, Vec2(low.x - 3.2f, mapCentre().y));
    EXPECT_EQ(bombing(kPlane), NodeStatus::Succeeded);
    // Heard once in all: the three running updates before must not have announced the end.
    EXPECT_EQ(heard, std::vector<std::string> { "BombingRunCompleted" });
    EXPECT_FALSE(run(kPlane).released) << "the record starts anew";
}

// Both a missing order and an order of another type are refused with a warning of their own, and
// before any turn is requested.
TEST_F(AirActionsTest, ARunWithoutAUsableOrderFailsAtOnce)
{
    aircraft(kPlane, hex(3, 6), 1.1f);
    struct Case {
        std::shared_ptr<orders::Order> order;
        std::string warning;
    };
    const Case cases[] = {
        { nullptr, "BombingRunAction: Entity " + std::to_string(kPlane) + " lacks an order" },
        { std::make_shared<orders::MoveOrder>(kPlane, static_cast<uint32_t>(hex(4, 6))),
            "BombingRunAction: Entity " + std::to_string(kPlane) + " had the wrong kind of order" },
    };
    for (const Case& c : cases) {
        tree(kPlane).order = c.order;
        // A new capture for each case, so a warning from the one before cannot satisfy the check.
        testsupport::LogCapture log;
        EXPECT_EQ(bombing(kPlane), NodeStatus::Failed) << c.warning;
        EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        EXPECT_EQ(context().turnRequests.count(), 0u);
    }
}

// With the air support flag set, the action waits for an AirSupportDeparture event about its own
// unit. The event arms it, and the next update plans the flight and disarms it again.
TEST_F(AirActionsTest, AnAirSupportDepartureFliesOffTheMapOncePerDeparture)
{
    aircraft(kPlane, hex(8, 6), 1.1f);
    behaviours::RemoveByAirAction leave { 13, true };
    std::set<int32_t> types;
    leave.addEventTypes(types);
    EXPECT_EQ(types, std::set<int32_t> { static_cast<int32_t>(scripting::EventId::AirSupportDeparture) });
    EXPECT_EQ(leave.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Idle);
    // The event is delivered to the plane's action but names another unit, so the action has to
    // compare the ids itself.
    leave.onEvent(scripting::EventArgsU(scripting::EventId::AirSupportDeparture, kTarget), tree(kPlane),
        context(), kPlane);
    EXPECT_EQ(leave.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Idle)
        << "another unit's departure";

    // An old hex route is left in the shared flight record. The departure must clear it, since it
    // hands over a path in its place.
    behaviours::pathFlyData(tree(kPlane)).hexes = std::vector<int32_t> { hex(8, 6), hex(9, 6) };
    leave.onEvent(scripting::EventArgsU(scripting::EventId::AirSupportDeparture, kPlane), tree(kPlane),
        context(), kPlane);
    // Success means only that the flight is planned. The action writes path and speed into the
    // record that PathFly works from, and the plane has not moved yet.
    EXPECT_EQ(leave.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Succeeded);
    const behaviours::PathFlyActionData& flight = behaviours::pathFlyData(tree(kPlane));
    EXPECT_FALSE(flight.hexes) << "the old route is dropped";
    EXPECT_EQ(flight.speedFactor, behaviours::RemoveByAirAction::kDepartureSpeed);
    ASSERT_TRUE(flight.path);
    const Vec2 start(position(kPlane).x, position(kPlane).y);
    const Vec2 exit = flight.path->getEndPoint();
    EXPECT_EQ(world().getHexAt(exit), nullptr) << "off the map";
    // Going back 1.1547005 * 2, about 2.31, along the flight line lands on a hex again. The exit
    // therefore lies just outside the map and not somewhere far away.
    EXPECT_NE(
        world().getHexAt(exit - behaviours::normalisedOrZero(exit - start) * 1.1547005f * 2.0f), nullptr)
        << "one step beyond the last hex";
    const Vec2 away = behaviours::normalisedOrZero(start - mapCentre());
    // The dot product of two directions of length one is 1 only when they point the same way.
    EXPECT_NEAR(behaviours::normalisedOrZero(exit - start).dot(away), 1.0f, 1e-4f) << "away from the centre";
    EXPECT_EQ(leave.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Idle) << "once per departure";
}

// Without the flag no event is needed: the first update plans the flight at once, and the exit
// point comes from the position queries instead of the line away from the centre.
TEST_F(AirActionsTest, WithoutAirSupportTheAircraftLeavesAtTheMapEdge)
{
    aircraft(kPlane, hex(8, 6), 1.1f);
    behaviours::RemoveByAirAction leave { 13, false };
    EXPECT_EQ(leave.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Succeeded);
    const behaviours::PathFlyActionData& flight = behaviours::pathFlyData(tree(kPlane));
    ASSERT_TRUE(flight.path);
    const Vec2 exit = graph.positionInfo.getMapEdgeExitPoint(kPlane);
    EXPECT_EQ(flight.path->getEndPoint().x, exit.x);
    EXPECT_EQ(flight.path->getEndPoint().y, exit.y);
}

// A crash runs over several steps: the BuffAdded event starts it, the Hit event tells who fired
// and with what, updates ask for a downward speed, and reaching the ground destroys the plane
// under one last hit.
TEST_F(AirActionsTest, AnImmobilisedAircraftFallsAndIsDestroyedWithItsHit)
{
    behaviours::CrashAction crash { 14, graph.weaponSpecs };
    const uint32_t gunner = 0x41;
    soldier(gunner, kSideB, hex(2, 2));
    // The falling plane comes first because it is destroyed at the end, which frees its id for the
    // low one.
    for (float height : { 1.0f, 0.4f }) {
        aircraft(kPlane, hex(6, 6), height);
        // Three hit points left, which the last hit must take in full: hence the -3 at the end.
        entities.get<components::HitPointsComponent>(kPlane)->current = 3;
        // The buff is really present before the event announces it, as it would be in play.
        add<components::BuffComponent>(kPlane).addBuff(
            static_cast<int32_t>(components::BuffType::Immobilised), 0);
        crash.onEvent(scripting::EventArgsUUI(scripting::EventId::BuffAdded, kPlane, gunner, 0), tree(kPlane),
            context(), kPlane);
        // This hit is remembered for later. Its attacker and weapon are what the final hit has to
        // repeat.
        crash.onEvent(scripting::EventArgsHit(
                          scripting::EventId::Hit, gunner, kPlane, "rifle", 0, 0, 0, 0, 0, 0, 1, -1),
            tree(kPlane), context(), kPlane);
        const auto* counter = entities.get<components::TurnCounterComponent>(kCounter);
        // Below kFallHeight the event starts nothing: the action stays idle, the unit is not
        // marked active and it survives.
        if (height < behaviours::CrashAction::kFallHeight) {
            EXPECT_EQ(crash.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Idle);
            EXPECT_FALSE(counter->activeEntities.count(kPlane));
            EXPECT_TRUE(entities.exists(kPlane)) << "too low to fall";
            continue;
        }
        EXPECT_TRUE(counter->activeEntities.count(kPlane)) << "the action waits for the fall";
        // Fallen a quarter of the way.
        position(kPlane).z = 0.75f;
        context().verticalSpeedRequests.clear();
        EXPECT_EQ(crash.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Running);
        ASSERT_EQ(context().verticalSpeedRequests.count(), 1u);
        // The speed grows with the distance fallen. From 1.0 down to 0.75 that is 0.25, so the
        // request is -0.3 * 0.25 - 0.1 = -0.175.
        EXPECT_NEAR(context().verticalSpeedRequests.entries()[0].speed, -0.3f * 0.25f - 0.1f, 1e-5f);

        position(kPlane).z = 0.0f;
        std::vector<std::tuple<uint32_t, uint32_t, std::string, int>> hits;
        // Subscribed only now, so just the hit raised by the crash itself is collected. The
        // handler refers to the local list and has to be unsubscribed before that list goes out of
        // scope.
        graph.eventManager.subscribe(scripting::EventId::Hit, this,
            [&](unsigned by, unsigned hit, const std::string& weapon, int, unsigned, unsigned, float, float,
                float, unsigned, int delta) { hits.emplace_back(by, hit, weapon, delta); });
        EXPECT_EQ(crash.update(tree(kPlane), context(), kPlane, kStep), NodeStatus::Succeeded);
        graph.eventManager.unsubscribe(scripting::EventId::Hit, this);
        EXPECT_FALSE(entities.exists(kPlane));
        ASSERT_EQ(hits.size(), 1u);
        // The destruction is credited to the gunner and the rifle, not to the fall.
        EXPECT_EQ(hits[0], std::make_tuple(gunner, kPlane, std::string("rifle"), -3));
    }
}

namespace
{

// Every node of the subtree, depth first.
void collect(const behaviours::BehaviourNode* node, std::vector<const behaviours::BehaviourNode*>& out)
{
    if (!node)
        return;
    out.push_back(node);
    if (const auto* children = node->children())
        for (const behaviours::BehaviourNode* child : *children)
            collect(child, out);
}

} // namespace

// Checks the trees in the sample data rather than nodes built by hand: each node must have a real
// action behind it, and the air nodes must be present.
TEST_F(AirActionsTest, TheSampleAircraftTreesFlyWithTheAirNodes)
{
    struct Case {
        std::string tree;
        bool bombs;
    };
    for (const Case& c : { Case { "aircraft", false }, Case { "bomber", true } }) {
        const behaviours::BehaviourTree* tree = graph.behaviourTrees.getTree(c.tree);
        ASSERT_NE(tree, nullptr) << c.tree;
        std::vector<const behaviours::BehaviourNode*> nodes;
        collect(tree->getRoot(), nodes);
        std::set<behaviours::NodeType> types;
        for (const behaviours::BehaviourNode* node : nodes) {
            types.insert(node->nodeType());
            EXPECT_EQ(dynamic_cast<const behaviours::PlaceholderAction*>(node), nullptr)
                << c.tree << ": " << behaviours::nodeTypeName(node->nodeType());
        }
        for (behaviours::NodeType type : { behaviours::NodeType::PathFly, behaviours::NodeType::Crash,
                 behaviours::NodeType::RemoveByAir, behaviours::NodeType::Pathfind })
            EXPECT_TRUE(types.count(type)) << c.tree << " " << behaviours::nodeTypeName(type);
        // A set counts 0 or 1. The comparison thus works both ways: the bomber must have the node
        // and the plain aircraft must not.
        EXPECT_EQ(types.count(behaviours::NodeType::BombingRun) == 1, c.bombs) << c.tree;
    }
}
