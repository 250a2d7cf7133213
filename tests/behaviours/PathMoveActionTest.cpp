// The path-move action on its own: the requests it leaves for the move
// system, what it does on entering a hex (minefields, overwatch, lone
// leaders), how a move without anything to follow ends, a set-back move to
// the hex centre, and a charge whose target moved away.
#include "behaviours/PathMoveAction.h"

#include "behaviours/GameFlowActions.h"
#include "behaviours/MoveActionFixture.h"
#include "components/MoralePointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "orders/CloseAttackFixture.h"
#include "support/LogCapture.h"
#include "engine/Math.h"

#include "components/SymbolDrawComponent.h"
#include "support/FigureBlueprints.h"
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using behaviours::NodeStatus;
using engine::Vec2;
using testbehaviours::MoveActionFixture;

namespace
{

// These tests give a unit a route or a ready path in its behaviour tree data, update the action,
// and judge it by the requests, events, log lines and orders it leaves. The first fixture covers
// ordinary moves with one vehicle, and only its set-back test also runs the move system. The
// second covers a charge near its end, where the action looks again at the target and may replace
// the order. Both depend on lastHex and the route agreeing with where the unit starts, since
// entering a hex is noticed as a change from there.
constexpr uint32_t kUnitPathMoveAction = 0x20u;
constexpr float kStepPathMoveAction = 1.0f / 6.0f;

class PathMoveActionTest : public testing::Test, protected MoveActionFixture
{
protected:
    PathMoveActionTest() { actionPoints(kSideA, 5); }

    testsupport::FigureBlueprints figures;

    // A mover with a Move component, at rest at the hex facing east.
    uint32_t vehicle(uint32_t id, int32_t hexIndex)
    {
        mover(id, kSideA, hexIndex, 3.0f);
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        // With speed 1 and acceleration 4 the vehicle can stop from full speed within 1 / (2 * 4)
        // = 0.125 units, well inside one hex.
        move->maxSpeed = 1.0f;
        move->maxAcceleration = 4.0f;
        entities.addComponent(std::move(move), id);
        // Drawn as a symbol, and its rules' figure turns at the symbols' rate.
        add<components::SymbolDrawComponent>(id);
        figures.give(entities, id, R"({"whole": false, "symbol": true})");
        return id;
    }
    // Sets the route but keeps a path that is already there, so a unit that is used again needs
    // its path reset first. The list must not be empty, because its first hex becomes lastHex.
    void follow(uint32_t id, const std::vector<int32_t>& hexes)
    {
        data(id).hexes = hexes;
        data(id).lastHex = static_cast<uint32_t>(hexes.front());
    }
    NodeStatus step(uint32_t id) { return node.update(tree(id), context(), id, kStepPathMoveAction); }
    // Moves the unit behind the action's back: lastHex keeps its old value, so the next step finds
    // the unit in another hex and treats it as just entered.
    void moveTo(uint32_t id, Vec2 at)
    {
        auto* position = entities.get<components::PositionComponent>(id);
        position->x = at.x;
        position->y = at.y;
    }
    Vec2 centre(int32_t index) { return hexAt(index)->getPosition(); }
    // Empties the four queues these tests read, so that counts and first entries belong to the
    // next step alone.
    void clearQueues()
    {
        context().turnRequests.clear();
        context().moveRequests.clear();
        context().driftRequests.clear();
        context().closeAttackRequests.clear();
    }

    behaviours::PathMoveAction node { 9, graph.mod, graph.blueprintManager, graph.replaySystem, graph.spawner,
        false };
};

} // namespace

// One vehicle is sent in each of the six directions from the same hex, always facing east at the
// start. Facing, path and queues are therefore put back on every pass.
TEST_F(PathMoveActionTest, ADirectionFarOffTheFacingIsTurnedToFirst)
{
    vehicle(kUnitPathMoveAction, hex(5, 5));
    for (int direction = 0; direction < 6; ++direction) {
        const std::vector<int32_t> route = walk(hex(5, 5), { direction, direction });
        auto& facing = *entities.get<components::FacingComponent>(kUnitPathMoveAction);
        facing.x = 1.0f;
        facing.y = 0.0f;
        // With the old path still in place the unit would go on following the previous direction
        // instead of building a path from the new hexes.
        data(kUnitPathMoveAction).path.reset();
        follow(kUnitPathMoveAction, route);
        clearQueues();
        EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Running);
        const Vec2 way = centre(route[1]) - centre(route[0]);
        // The facing is (1, 0), so its dot product with the way is just way.x, and dividing by the
        // length gives the cosine. The clamp keeps rounding from pushing it past 1, where acos
        // would return NaN.
        const float off = std::acos(std::clamp(way.x / way.length(), -1.0f, 1.0f));
        ASSERT_EQ(context().turnRequests.count(), 1u);
        ASSERT_EQ(context().moveRequests.count(), 1u);
        const behaviours::MoveRequest& request = context().moveRequests.entries()[0];
        // 0.52 radians is a little under 30 degrees. At or above it the move request is still
        // queued but with a limit of zero, so the unit turns without driving.
        if (off >= 0.52f)
            EXPECT_EQ(request.speedLimit, 0.0f) << "turns on the spot, direction " << direction;
        else
            EXPECT_GT(request.speedLimit, 0.0f) << "drives off, direction " << direction;
        const behaviours::TurnRequest& turn = context().turnRequests.entries()[0];
        // A positive dot product only shows that the requested heading lies within 90 degrees of
        // the route. The exact heading is left open.
        EXPECT_GT(turn.x * way.x + turn.y * way.y, 0.0f) << "towards the route, direction " << direction;
    }
}

// The path leads 0.4 units at a right angle to the facing. On a full route such an angle means
// turning first, but here the unit slides sideways and keeps its facing.
TEST_F(PathMoveActionTest, AShortPathDriftsWithoutTurning)
{
    vehicle(kUnitPathMoveAction, hex(5, 5));
    const Vec2 here = centre(hex(5, 5));
    data(kUnitPathMoveAction).path = std::make_unique<behaviours::Path>(here, here + Vec2(0.0f, 0.4f));
    // The path is put in ready-made, so the action doesn't build one and endPoint has to be filled
    // in to match it.
    data(kUnitPathMoveAction).endPoint = here + Vec2(0.0f, 0.4f);
    data(kUnitPathMoveAction).lastHex = static_cast<uint32_t>(hex(5, 5));
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Running);
    EXPECT_EQ(context().turnRequests.count(), 0u);
    EXPECT_EQ(context().moveRequests.count(), 0u);
    ASSERT_EQ(context().driftRequests.count(), 1u);
    const behaviours::DriftRequest& drift = context().driftRequests.entries()[0];
    EXPECT_NEAR(drift.x, 0.0f, 1e-5f);
    EXPECT_GT(drift.y, 0.0f);
}

// Three cases on one unit: nothing to follow, nothing to follow after arriving, and no Move
// component. Their order matters, because the last one relies on arrived still being set.
TEST_F(PathMoveActionTest, NothingToFollowFailsAtOnceUnlessTheUnitHasArrived)
{
    vehicle(kUnitPathMoveAction, hex(5, 5));
    {
        testsupport::LogCapture log;
        EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Failed);
        EXPECT_TRUE(log.contains("has no path to follow"));
    }
    data(kUnitPathMoveAction).arrived = true;
    listen({ scripting::EventId::MoveCompleted });
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Succeeded) << "an arrived move completes again";
    EXPECT_EQ(
        entities.get<components::MobilityComponent>(kUnitPathMoveAction)->movedThisTurn, components::MovedThisTurn::Normal);
    EXPECT_EQ(heard, std::vector<std::string> { "MoveCompleted" });
    // The unit still counts as arrived, yet the step below fails. The check for missing components
    // therefore comes before the shortcut for an arrived move.
    entities.removeComponent(kUnitPathMoveAction, components::ComponentType::Move);
    testsupport::LogCapture log;
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Failed);
    // The message ends with the id in decimal, so 0x20 is looked for as 32.
    EXPECT_TRUE(log.contains("Not all necessary components exist when moving " + std::to_string(kUnitPathMoveAction)));
}

// The set-back action only prepares the move by setting its end point, and the path-move action
// then carries it out. Each pass uses the same unit again, so a finished move must not block the
// next one.
TEST_F(PathMoveActionTest, ASetBackMoveComesToRestOnTheHexCentre)
{
    const behaviours::SetBackAction setBack(4);
    vehicle(kUnitPathMoveAction, hex(5, 5));
    const Vec2 home = centre(hex(5, 5));
    // Already on the centre: nothing to step back to.
    EXPECT_EQ(setBack.update(tree(kUnitPathMoveAction), context(), kUnitPathMoveAction, kStepPathMoveAction), NodeStatus::Failed);
    data(kUnitPathMoveAction).lastHex = static_cast<uint32_t>(hex(5, 5));
    // The three offsets are about 0.36, 0.40 and 0.45 units from the centre and point in different
    // directions, none of them straight along the facing.
    for (const Vec2 off : { Vec2(0.3f, 0.2f), Vec2(-0.4f, 0.0f), Vec2(0.05f, -0.45f) }) {
        moveTo(kUnitPathMoveAction, home + off);
        ASSERT_EQ(setBack.update(tree(kUnitPathMoveAction), context(), kUnitPathMoveAction, kStepPathMoveAction), NodeStatus::Succeeded);
        // Compared exactly, because the goal has to be the hex centre itself and not a point
        // worked out from the offset.
        EXPECT_EQ(data(kUnitPathMoveAction).endPoint.x, home.x);
        EXPECT_EQ(data(kUnitPathMoveAction).endPoint.y, home.y);
        // Far inside the action time limit of 100 s (600 steps).
        NodeStatus status = NodeStatus::Running;
        int steps = 0;
        for (; steps < 600 && status == NodeStatus::Running; ++steps) {
            status = step(kUnitPathMoveAction);
            // The action queues its requests first and the move system carries them out after it.
            // Without this call the unit would stay where it is and the loop would run to its
            // limit.
            graph.moveSystem.update(false, kStepPathMoveAction);
        }
        EXPECT_EQ(status, NodeStatus::Succeeded) << off.x << "," << off.y;
        // 120 steps are 20 seconds. A move that circles or creeps around the centre fails here
        // long before it would reach the time limit.
        EXPECT_LT(steps, 120) << off.x << "," << off.y;
        const auto* position = entities.get<components::PositionComponent>(kUnitPathMoveAction);
        EXPECT_LT((Vec2(position->x, position->y) - home).length(), 0.1f) << off.x << "," << off.y;
    }
}

TEST_F(PathMoveActionTest, EnteringAHexSetsOffItsMinesAndWarnsItsOverwatchers)
{
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0 });
    // The mover starts in the first hex, the mine lies in the second and the watcher stands in the
    // third, so entering the second hex sets off both reactions in a single step.
    vehicle(kUnitPathMoveAction, route[0]);
    const uint32_t mine = 0x40;
    unit(mine);
    place(mine, route[1]);
    add<components::CloseWeaponComponent>(mine).weaponSpec = closeWeapon("mine", R"("minefield": 1)");
    const uint32_t watcher = 0x41;
    soldier(watcher, kSideB, route[2]);
    data(kUnitPathMoveAction).overwatchers[watcher] = 1;
    // The overwatching side is given sight of the hex being entered, not of the one the mover
    // comes from.
    sees(kSideB, route[1]);
    listen({ scripting::EventId::ChangeHexes, scripting::EventId::CheckOverwatch });
    follow(kUnitPathMoveAction, route);
    // Just inside the second hex.
    moveTo(kUnitPathMoveAction, (centre(route[0]) + centre(route[1]) * 3.0f) / 4.0f);
    // The unit was put three quarters of the way to the second centre. The border lies at one
    // half, so it is clearly inside the new hex while lastHex still names the first.
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Running);
    // The order is part of the check: listeners hear of the new hex before overwatch is
    // considered, so they already know where the unit is.
    EXPECT_EQ(heard, (std::vector<std::string> { "ChangeHexes", "CheckOverwatch" }));
    ASSERT_EQ(context().closeAttackRequests.count(), 1u);
    const behaviours::CloseAttackRequest& blast = context().closeAttackRequests.entries()[0];
    // The mine is the attacker and the moving unit the target. The blast is only queued as a close
    // attack here and isn't fought out in this step.
    EXPECT_EQ(blast.attacker, mine);
    EXPECT_EQ(blast.target, kUnitPathMoveAction);
    EXPECT_TRUE(blast.weapon && blast.weapon->isMinefield());
    EXPECT_EQ(data(kUnitPathMoveAction).lastHex, static_cast<uint32_t>(route[1]));
}

// The two passes differ only in a second enemy in the leader's hex. Alone, the leader is removed
// from the game on entry; beside the other unit it stays.
TEST_F(PathMoveActionTest, ALoneEnemyLeaderIsCapturedButNotOneBesideALineUnit)
{
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0 });
    for (bool guarded : { false, true }) {
        vehicle(kUnitPathMoveAction, route[0]);
        const uint32_t leader = 0x50;
        soldier(leader, kSideB, route[1]);
        // Leader and guard both get morale points, so these can't be what tells them apart. The
        // leader flag below is set for the leader alone.
        add<components::MoralePointsComponent>(leader);
        add<components::QualityComponent>(leader).leader = true;
        if (guarded) {
            soldier(0x51, kSideB, route[1]);
            add<components::MoralePointsComponent>(0x51);
        }
        follow(kUnitPathMoveAction, route);
        moveTo(kUnitPathMoveAction, (centre(route[0]) + centre(route[1]) * 3.0f) / 4.0f);
        step(kUnitPathMoveAction);
        EXPECT_EQ(entities.exists(leader), guarded) << (guarded ? "guarded" : "alone");
        // The leader is gone after the first pass and 0x51 exists only in the second, hence the
        // check before destroying. The u suffix gives the list a single type, which the loop
        // needs.
        for (uint32_t id : { kUnitPathMoveAction, leader, 0x51u })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
    }
}

namespace
{

// A blue horse charging red foot on the Napoleonic test mod, near the end of its
// route from (6, 8) to the charge hex (7, 8); the charged foot stood in (8, 8).
class ChargeRetargetTest : public testing::Test, protected testorders::CloseAttackFixture
{
protected:
    static constexpr uint32_t kHorse = 30;
    static constexpr uint32_t kCharged = 40;

    ChargeRetargetTest()
    {
        // The systems are told of the scenario before any unit is made, so the units below join a
        // game that is already set up.
        graph.systemManager.scenarioLoaded(world(), nullptr);
        horse(kHorse, testorders::kBlue, hex(6, 8));
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), kHorse);
        foot(kCharged, testorders::kRed, hex(8, 8));
        // The order names two hexes: the one the horse rides to, (7, 8), and the one the enemy
        // stands in, (8, 8). A change of target alters the second and the target id but not the
        // first.
        tree(kHorse).order = std::make_shared<orders::ChargeOrder>(
            kHorse, static_cast<uint32_t>(hex(7, 8)), static_cast<uint32_t>(hex(8, 8)), kCharged);
        auto& data = behaviours::pathMoveData(tree(kHorse));
        data.hexes = std::vector<int32_t> { hex(6, 8), hex(7, 8) };
        data.lastHex = static_cast<uint32_t>(hex(6, 8));
        // The free hexes around the charge hex, in direction order.
        for (int direction = 0; direction < 6; ++direction) {
            // A neighbour can be null at the edge of the map. Leaving out the horse's own hex and
            // that of the charged foot leaves at most four of the six.
            const staticmodel::Hex* next = hexAt(hex(7, 8))->getNeighbour(direction);
            if (next && next->getIndex() != hex(6, 8) && next->getIndex() != hex(8, 8))
                around.push_back(next->getIndex());
        }
    }

    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        return *entities.get<components::BehaviourTreeComponent>(id);
    }
    // Builds the path, then brings the horse within a short way of its end.
    NodeStatus charge()
    {
        auto& t = tree(kHorse);
        // The first update is needed because it builds the path and fills endPoint, which the
        // placement below reads. The second, near the end, is the one whose result is returned.
        EXPECT_EQ(node.update(t, graph.behaviourTreeSystem.getContext(), kHorse, kStepPathMoveAction), NodeStatus::Running);
        const auto& data = behaviours::pathMoveData(t);
        auto* position = entities.get<components::PositionComponent>(kHorse);
        position->x = data.endPoint.x - 0.3f;
        position->y = data.endPoint.y;
        return node.update(t, graph.behaviourTreeSystem.getContext(), kHorse, kStepPathMoveAction);
    }
    // Null when the order is gone or of another kind, so tests assert before using it. Fetch it
    // again after every charge, since a new target puts a new order in its place.
    const orders::ChargeOrder* order()
    {
        return dynamic_cast<const orders::ChargeOrder*>(tree(kHorse).order.get());
    }
    // Works out the losses with the horse's own weapon and from the charge hex, so the test can
    // tell which enemy is the better target without fixed numbers. The horse must have a close
    // weapon.
    float expectedLosses(uint32_t target)
    {
        const auto* close = entities.get<components::CloseWeaponComponent>(kHorse);
        return gamerules::NapoleonicCloseCombat(kHorse, target, close->weaponSpec, world(), entities,
            hexAt(hex(7, 8)), graph.combatInfo, graph.positionInfo, graph.mod)
            .getExpectedDefenderLosses();
    }

    const behaviours::PathMoveAction node { 9, graph.mod, graph.blueprintManager, graph.replaySystem,
        graph.spawner, false };
    std::vector<int32_t> around;
};

} // namespace

// Three units that may not be charged stand in the earlier hexes and the only valid one in the
// last. If one of the exclusions failed, a wrong unit could be taken instead of 53.
TEST_F(ChargeRetargetTest, ATargetThatStaysIsChargedAndOneThatLeftGivesWayToTheBestEnemyBeside)
{
    ASSERT_GE(around.size(), 4u);
    // Not charged: a blue unit, a red one on the move, a red one carried by another.
    foot(50, testorders::kBlue, around[0]);
    foot(51, testorders::kRed, around[1]);
    // A route in its path data is what makes this unit count as moving. It is still standing in
    // its hex.
    behaviours::pathMoveData(tree(51)).hexes = std::vector<int32_t> { around[1], hex(12, 12) };
    foot(52, testorders::kRed, around[2]);
    add<components::ParentLinkComponent>(52).parent = 50;
    foot(53, testorders::kRed, around[3]);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(charge(), NodeStatus::Running);
        EXPECT_FALSE(log.contains("evaded"));
        ASSERT_NE(order(), nullptr);
        EXPECT_EQ(order()->getTarget(), kCharged) << "the target stands where it was charged";
    }

    // The charged foot has moved away: the only enemy free to be charged is taken.
    place(kCharged, hex(12, 8));
    testsupport::LogCapture log;
    EXPECT_EQ(charge(), NodeStatus::Running);
    EXPECT_TRUE(log.contains("The original charge target evaded, but found secondary target: 53"));
    ASSERT_NE(order(), nullptr);
    // The whole order is compared: rider and charge hex stay as they were, while the enemy hex and
    // the target are new.
    EXPECT_TRUE(order()->equals(orders::ChargeOrder(kHorse, static_cast<uint32_t>(hex(7, 8)),
        static_cast<uint32_t>(around[3]), 53)));
    // The path now bends towards the new target.
    const behaviours::Path towards(std::vector<int32_t> { hex(6, 8), hex(7, 8) }, around[3], world());
    const auto& data = behaviours::pathMoveData(tree(kHorse));
    // Exact equality works because the expected path is built from the same two hexes and the same
    // target hex. It also shows that the path was rebuilt and not only the order.
    EXPECT_EQ(data.endPoint.x, towards.getEndPoint().x);
    EXPECT_EQ(data.endPoint.y, towards.getEndPoint().y);
}

// Covers both outcomes of the search. With nobody to take, the charge goes on under the old order
// and nothing is logged; with two candidates, the expected losses decide.
TEST_F(ChargeRetargetTest, TheEnemyThatWouldLoseMostIsTakenAndNobodyWhenNoneIsFree)
{
    ASSERT_GE(around.size(), 2u);
    // A target on the move is charged no more, even while it is still in its hex.
    behaviours::pathMoveData(tree(kCharged)).hexes = std::vector<int32_t> { hex(8, 8), hex(12, 8) };
    {
        testsupport::LogCapture log;
        EXPECT_EQ(charge(), NodeStatus::Running);
        EXPECT_FALSE(log.contains("evaded")) << "nobody beside the charge hex";
        ASSERT_NE(order(), nullptr);
        EXPECT_EQ(order()->getTarget(), kCharged);
    }
    fighter(60, testorders::kRed, around[0], staticmodel::NapoleonicTroopType::Infantry,
        components::NapoleonicFormation::Line, 2);
    fighter(61, testorders::kRed, around[1], staticmodel::NapoleonicTroopType::Infantry,
        components::NapoleonicFormation::Square, 8);
    // The better target is met second, so it must beat the first found.
    if (expectedLosses(60) > expectedLosses(61)) {
        place(60, around[1]);
        place(61, around[0]);
    }
    // On equal losses this would name 60 as the best without reason, so the strict comparison
    // below stops the test in that case.
    const uint32_t earlier = expectedLosses(60) < expectedLosses(61) ? 60 : 61;
    const uint32_t best = earlier == 60 ? 61 : 60;
    // The better target has to be in the later hex. Otherwise a search that simply took the first
    // enemy it met would pass as well.
    ASSERT_EQ(graph.positionInfo.getHex(best)->getIndex(), around[1]);
    ASSERT_GT(expectedLosses(best), expectedLosses(earlier)) << "the case must tell the two apart";
    EXPECT_EQ(charge(), NodeStatus::Running);
    ASSERT_NE(order(), nullptr);
    EXPECT_EQ(order()->getTarget(), best);
    EXPECT_EQ(order()->getEnemyHex(), static_cast<uint32_t>(around[1]));
}
