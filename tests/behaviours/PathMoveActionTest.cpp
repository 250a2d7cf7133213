// The path-move action on its own: the requests it leaves for the move
// system, what it does on entering a hex (minefields, overwatch, lone
// leaders) and how a move without anything to follow ends.
#include "behaviours/PathMoveAction.h"

#include "behaviours/MoveActionFixture.h"
#include "components/MoralePointsComponent.h"
#include "support/LogCapture.h"

#include "components/SymbolDrawComponent.h"
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using behaviours::NodeStatus;
using engine::Vec2;
using testbehaviours::MoveActionFixture;

namespace
{

constexpr uint32_t kUnitPathMoveAction = 0x20u;
constexpr float kStepPathMoveAction = 1.0f / 6.0f;

class PathMoveActionTest : public testing::Test, protected MoveActionFixture
{
protected:
    PathMoveActionTest() { actionPoints(kSideA, 5); }

    // A mover with a Move component, at rest at the hex facing east.
    uint32_t vehicle(uint32_t id, int32_t hexIndex)
    {
        mover(id, kSideA, hexIndex, 3.0f);
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = 1.0f;
        move->maxAcceleration = 4.0f;
        entities.addComponent(std::move(move), id);
        // Drawn as a symbol: it turns at the symbols' rate.
        add<components::SymbolDrawComponent>(id);
        return id;
    }
    void follow(uint32_t id, const std::vector<int32_t>& hexes)
    {
        data(id).hexes = hexes;
        data(id).lastHex = static_cast<uint32_t>(hexes.front());
    }
    NodeStatus step(uint32_t id) { return node.update(tree(id), context(), id, kStepPathMoveAction); }
    void moveTo(uint32_t id, Vec2 at)
    {
        auto* position = entities.get<components::PositionComponent>(id);
        position->x = at.x;
        position->y = at.y;
    }
    Vec2 centre(int32_t index) { return hexAt(index)->getPosition(); }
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

TEST_F(PathMoveActionTest, ADirectionFarOffTheFacingIsTurnedToFirst)
{
    vehicle(kUnitPathMoveAction, hex(5, 5));
    for (int direction = 0; direction < 6; ++direction) {
        const std::vector<int32_t> route = walk(hex(5, 5), { direction, direction });
        auto& facing = *entities.get<components::FacingComponent>(kUnitPathMoveAction);
        facing.x = 1.0f;
        facing.y = 0.0f;
        data(kUnitPathMoveAction).path.reset();
        follow(kUnitPathMoveAction, route);
        clearQueues();
        EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Running);
        const Vec2 way = centre(route[1]) - centre(route[0]);
        const float off = std::acos(std::clamp(way.x / way.length(), -1.0f, 1.0f));
        ASSERT_EQ(context().turnRequests.count(), 1u);
        ASSERT_EQ(context().moveRequests.count(), 1u);
        const behaviours::MoveRequest& request = context().moveRequests.entries()[0];
        if (off >= 0.52f)
            EXPECT_EQ(request.speedLimit, 0.0f) << "turns on the spot, direction " << direction;
        else
            EXPECT_GT(request.speedLimit, 0.0f) << "drives off, direction " << direction;
        const behaviours::TurnRequest& turn = context().turnRequests.entries()[0];
        EXPECT_GT(turn.x * way.x + turn.y * way.y, 0.0f) << "towards the route, direction " << direction;
    }
}

TEST_F(PathMoveActionTest, AShortPathDriftsWithoutTurning)
{
    vehicle(kUnitPathMoveAction, hex(5, 5));
    const Vec2 here = centre(hex(5, 5));
    data(kUnitPathMoveAction).path = std::make_unique<behaviours::Path>(here, here + Vec2(0.0f, 0.4f));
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
    entities.removeComponent(kUnitPathMoveAction, components::ComponentType::Move);
    testsupport::LogCapture log;
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Failed);
    EXPECT_TRUE(log.contains("Not all necessary components exist when moving " + std::to_string(kUnitPathMoveAction)));
}

TEST_F(PathMoveActionTest, EnteringAHexSetsOffItsMinesAndWarnsItsOverwatchers)
{
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0 });
    vehicle(kUnitPathMoveAction, route[0]);
    const uint32_t mine = 0x40;
    unit(mine);
    place(mine, route[1]);
    add<components::CloseWeaponComponent>(mine).weaponSpec = closeWeapon("mine", R"("minefield": 1)");
    const uint32_t watcher = 0x41;
    soldier(watcher, kSideB, route[2]);
    data(kUnitPathMoveAction).overwatchers[watcher] = 1;
    sees(kSideB, route[1]);
    listen({ scripting::EventId::ChangeHexes, scripting::EventId::CheckOverwatch });
    follow(kUnitPathMoveAction, route);
    // Just inside the second hex.
    moveTo(kUnitPathMoveAction, (centre(route[0]) + centre(route[1]) * 3.0f) / 4.0f);
    EXPECT_EQ(step(kUnitPathMoveAction), NodeStatus::Running);
    EXPECT_EQ(heard, (std::vector<std::string> { "ChangeHexes", "CheckOverwatch" }));
    ASSERT_EQ(context().closeAttackRequests.count(), 1u);
    const behaviours::CloseAttackRequest& blast = context().closeAttackRequests.entries()[0];
    EXPECT_EQ(blast.attacker, mine);
    EXPECT_EQ(blast.target, kUnitPathMoveAction);
    EXPECT_TRUE(blast.weapon && blast.weapon->isMinefield());
    EXPECT_EQ(data(kUnitPathMoveAction).lastHex, static_cast<uint32_t>(route[1]));
}

TEST_F(PathMoveActionTest, ALoneEnemyLeaderIsCapturedButNotOneBesideALineUnit)
{
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0 });
    for (bool guarded : { false, true }) {
        vehicle(kUnitPathMoveAction, route[0]);
        const uint32_t leader = 0x50;
        soldier(leader, kSideB, route[1]);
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
        for (uint32_t id : { kUnitPathMoveAction, leader, 0x51u })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
    }
}
