// A move carried out from the order to the arrival through the behaviour-tree
// and move systems, step by step, as the game runs it headless.
#include "behaviours/MoveActionFixture.h"

#include "components/SymbolDrawComponent.h"
#include "engine/Math.h"
#include "orders/OrderMessage.h"
#include "support/FigureBlueprints.h"

#include <algorithm>
#include <gtest/gtest.h>

using engine::Vec2;
using testbehaviours::MoveActionFixture;

namespace
{

constexpr uint32_t kUnitMoveHeadless = 0x20u;
constexpr float kStepMoveHeadless = 1.0f / 6.0f;

class MoveHeadlessTest : public testing::Test, protected MoveActionFixture
{
protected:
    MoveHeadlessTest() { actionPoints(kSideA, 5); }

    testsupport::FigureBlueprints figures;

    uint32_t vehicle(uint32_t id, int32_t hexIndex, float allowance)
    {
        mover(id, kSideA, hexIndex, allowance);
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = 1.0f;
        move->maxAcceleration = 4.0f;
        entities.addComponent(std::move(move), id);
        // Drawn as a symbol, and its rules' figure turns at the symbols' rate.
        add<components::SymbolDrawComponent>(id);
        figures.give(entities, id, R"({"whole": false, "symbol": true})");
        return id;
    }
    // Steps until the action is over; false when it never is.
    bool runUntilCompleted(int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            graph.systemManager.update(false, kStepMoveHeadless);
            if (!heard.empty() && heard.back() == "ActionCompleted")
                return true;
        }
        return false;
    }
    Vec2 position(uint32_t id)
    {
        const auto* at = entities.get<components::PositionComponent>(id);
        return { at->x, at->y };
    }
};

} // namespace

TEST_F(MoveHeadlessTest, AUnitMovesToItsDestinationAndRecordsTheMove)
{
    for (int turn : { 0, 1, 2 }) {
        const std::vector<int32_t> route = walk(hex(5, 5), { 0, turn, turn });
        vehicle(kUnitMoveHeadless, route[0], 3.0f);
        heard.clear();
        listen({ scripting::EventId::EntityWillMove, scripting::EventId::ChangeHexes,
            scripting::EventId::MoveCompleted, scripting::EventId::ActionCompleted });
        ASSERT_TRUE(graph.orderDispatcher.dispatchNow(
            std::make_shared<orders::MoveOrder>(kUnitMoveHeadless, static_cast<uint32_t>(route.back())), kSideA, 0));
        ASSERT_TRUE(runUntilCompleted()) << "turn " << turn;
        EXPECT_EQ(graph.positionInfo.getHexIndex(kUnitMoveHeadless), route.back()) << "turn " << turn;
        EXPECT_LT((position(kUnitMoveHeadless) - hexAt(route.back())->getPosition()).length(), 0.1f);
        EXPECT_EQ(entities.get<components::MobilityComponent>(kUnitMoveHeadless)->movedThisTurn,
            components::MovedThisTurn::Normal);
        // A unit may cut the corner of a sharp turn and skip the hex there.
        const auto changes = std::count(heard.begin(), heard.end(), "ChangeHexes");
        EXPECT_GE(changes, turn == 2 ? 2 : 3) << "turn " << turn;
        EXPECT_LE(changes, 3) << "turn " << turn;
        heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
        const std::vector<std::string> expected { "EntityWillMove", "ChangeHexes", "MoveCompleted",
            "ActionCompleted" };
        EXPECT_EQ(heard, expected) << "turn " << turn;
        stopListening();
        entities.destroyEntity(kUnitMoveHeadless, state::RemovalReason::Destroyed);
        graph.behaviourTreeSystem.update(false, kStepMoveHeadless);
    }
}

// With neither a model nor a symbol nothing shows its turns: it takes each bend at
// once instead of waiting there until the action's time runs out.
TEST_F(MoveHeadlessTest, AUnitWithNothingToShowItsTurnsTakesTheBends)
{
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 2, 2 });
    vehicle(kUnitMoveHeadless, route[0], 3.0f);
    entities.removeComponent(kUnitMoveHeadless, components::ComponentType::SymbolDraw);
    entities.setBlueprint(kUnitMoveHeadless, nullptr);
    ASSERT_EQ(graph.entityInfo.getTurnAngleStep(kUnitMoveHeadless), 0.0f);
    listen({ scripting::EventId::MoveCompleted, scripting::EventId::ActionCompleted });
    ASSERT_TRUE(graph.orderDispatcher.dispatchNow(
        std::make_shared<orders::MoveOrder>(kUnitMoveHeadless, static_cast<uint32_t>(route.back())), kSideA, 0));
    // Far within the action's time limit.
    ASSERT_TRUE(runUntilCompleted(240));
    EXPECT_EQ(graph.positionInfo.getHexIndex(kUnitMoveHeadless), route.back());
    EXPECT_EQ(heard, (std::vector<std::string> { "MoveCompleted", "ActionCompleted" }));
}

TEST_F(MoveHeadlessTest, AnOverwatcherThatSeesTheUnitIsAskedToFireOnce)
{
    const std::vector<int32_t> route = walk(hex(3, 5), { 0, 0, 0 });
    vehicle(kUnitMoveHeadless, route[0], 3.0f);
    const uint32_t watcher = 0x40;
    soldier(watcher, kSideB, route[2]);
    entities.get<components::PositionComponent>(watcher)->x += 0.0f;
    auto& weapons = add<components::RangedWeaponComponent>(watcher);
    weapons.links.push_back({});
    weapons.links.back().weaponSpec = rangedWeapon("rifle");
    add<components::BuffComponent>(watcher).addBuff(static_cast<int32_t>(components::BuffType::Cautious), 1);
    for (int32_t index : route)
        sees(kSideB, index);
    // The watcher stands in the way: the unit stops before it.
    listen({ scripting::EventId::CheckOverwatch, scripting::EventId::ActionCompleted });
    ASSERT_TRUE(graph.orderDispatcher.dispatchNow(
        std::make_shared<orders::MoveOrder>(kUnitMoveHeadless, static_cast<uint32_t>(route[1])), kSideA, 0));
    ASSERT_TRUE(runUntilCompleted());
    EXPECT_EQ(heard, (std::vector<std::string> { "CheckOverwatch", "ActionCompleted" }));
}

TEST_F(MoveHeadlessTest, ALeaderAssistedMoveRunsAfterAMessageRoundTrip)
{
    const std::vector<int32_t> route = walk(hex(3, 5), { 0, 0, 0, 0 });
    vehicle(kUnitMoveHeadless, route[0], 3.0f);
    add<components::NapoleonicDefenceComponent>(kUnitMoveHeadless).troopType = staticmodel::NapoleonicTroopType::Infantry;
    const uint32_t leaderId = 0x21;
    leader(leaderId, kUnitMoveHeadless, kSideA);
    // Offered as the leader's, four hexes away with three points of its own.
    std::shared_ptr<const orders::PossibleMove> offer;
    for (const auto& [hexIndex, move] : byHex(possibleMoves(kUnitMoveHeadless)))
        if (hexIndex == route.back())
            offer = move;
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(order(*offer).isLeaderAssisted());
    // It reaches the unit as a replayed message would.
    const std::vector<uint8_t> bytes = orders::OrderMessage(order(*offer), 0).encode();
    orders::OrderMessage received;
    ASSERT_TRUE(orders::OrderMessage::decode(bytes.data(), bytes.size(), graph.weaponSpecs, received));
    listen({ scripting::EventId::ActionCompleted });
    ASSERT_TRUE(graph.orderDispatcher.dispatchNow(received.getOrder(), kSideA, 1));
    ASSERT_TRUE(runUntilCompleted());
    EXPECT_EQ(graph.positionInfo.getHexIndex(kUnitMoveHeadless), route.back());
    EXPECT_EQ(
        entities.get<components::MobilityComponent>(kUnitMoveHeadless)->movedThisTurn, components::MovedThisTurn::Leader);
}
