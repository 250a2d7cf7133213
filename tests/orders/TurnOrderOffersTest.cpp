/*
 * Tests the force march roll offered to infantry and the circling flight found for aircraft that
 * must keep flying. A case calls reload, sets the turn counter or the side's points in the entity
 * store, adds units with infantry or aircraft, and only then asks for offers. The two condition
 * tables start from a state that yields an offer and change one thing per row, so a failing row
 * names the condition at fault. Flights are judged by walking their waypoints, and the last test
 * follows the order into the aircraft's behaviour tree.
 */
#include "orders/TurnOrderOffers.h"
#include "behaviours/HaveOrderCondition.h"
#include "behaviours/PrioritySelector.h"
#include "components/MoralePointsComponent.h"
#include "components/MoveComponent.h"
#include "engine/Math.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/MoveFixture.h"
#include "orders/PathMoveOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/BehaviourTree.h"
#include "staticmodel/HexGeometry.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace
{

using testorders::MoveFixture;

// MoveFixture has to be a public base: the lambdas in the case tables reach entities, graph, tree
// and add through a TurnOrderOffersTest reference, which protected or private inheritance would
// forbid.
class TurnOrderOffersTest : public testing::Test, public MoveFixture
{
public:
    // Static, because the lambdas in the case tables capture nothing and still have to name the
    // unit.
    static constexpr uint32_t kUnit = 10;

    // Meets the conditions that the force march table then breaks one by one. The row that removes
    // the morale points relies on the component being added here.
    void infantry(uint32_t id)
    {
        mover(id, kSideA, 30, 4.0f);
        add<components::NapoleonicDefenceComponent>(id).troopType
            = staticmodel::NapoleonicTroopType::Infantry;
        add<components::MoralePointsComponent>(id).current = 2;
    }

    // Returns the count and not just whether there is an offer, so a roll offered twice fails the
    // test as well. The type and the entity of each offer are checked on the way.
    size_t forceMarchOffers(uint32_t id)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleForceMarchRoll(id, entities, graph.combatInfo, out);
        for (const auto& offer : out) {
            EXPECT_EQ(offer->order->type(), orders::OrderType::ForceMarchRoll);
            EXPECT_EQ(offer->order->entity(), id);
        }
        return out.size();
    }

    // An aircraft of side A that must keep flying, facing the hex direction.
    void aircraft(uint32_t id, int32_t hexIndex, int facing)
    {
        soldier(id, kSideA, hexIndex);
        // This tree holds a single condition, on PathMove orders. The row that swaps in
        // "ground-unit" expects no flight.
        tree(id).tree = &circlingTree;
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.setMovementAbility(&graph.airMovement, graph.airMovement.getKind());
        mobility.fwom = true;
        // The component stores the facing as a vector, so the hex direction, 0 to 5, is converted
        // first.
        const engine::Vec2 vector = staticmodel::vectorFromFacing(facing);
        auto& facingComponent = add<components::FacingComponent>(id);
        facingComponent.x = vector.x;
        facingComponent.y = vector.y;
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
    }

    // The turn (+1 or -1) of a valid loop of six neighbouring hexes back to the start; 0 when invalid.
    int loopTurn(const orders::PathMoveOrder& order, int32_t start)
    {
        const auto& waypoints = order.getWaypoints();
        // The start is not listed as the first waypoint; it is the sixth, the hex where the loop
        // closes.
        if (waypoints.size() != 6 || waypoints.back().hex != start)
            return 0;
        std::vector<int> directions;
        const staticmodel::Hex* at = hexAt(start);
        for (const auto& waypoint : waypoints) {
            const staticmodel::Hex* next = hexAt(waypoint.hex);
            if (!next || waypoint.value != 0)
                return 0;
            // A negative direction means that the two hexes are not neighbours, so the path has a
            // gap.
            const int direction = at->getDirectionOf(next);
            if (direction < 0)
                return 0;
            directions.push_back(direction);
            at = next;
        }
        // Adding 6 keeps the remainder from going negative. Directions 4, 5, 0, 1, 2, 3 give 1 at
        // each step, also from 5 to 0, where (0 - 5 + 6) % 6 is 1. The reverse loop gives 5 at
        // each step.
        const int turn = (directions[1] - directions[0] + 6) % 6;
        for (size_t i = 1; i < directions.size(); ++i)
            if ((directions[i] - directions[i - 1] + 6) % 6 != turn)
                return 0;
        // An equal turn at each step is not enough: a turn of 2 also ends at the start, by going
        // twice round a triangle of three hexes. Only 1 and 5, which is one step back, go round
        // six different hexes.
        return turn == 1 ? 1 : turn == 5 ? -1 : 0;
    }

    behaviours::HaveOrderCondition pathMoveCondition { 1, orders::OrderType::PathMove };
    behaviours::PrioritySelector circlingRoot { 0 };
    // The comma expression runs addChild while the members are initialised. Members are built in
    // the order of declaration, so the condition and the root must stay above this line; the child
    // is then in place before circlingTree is built.
    bool rooted = (circlingRoot.addChild(&pathMoveCondition), true);
    behaviours::BehaviourTree circlingTree { &circlingRoot, nullptr, "circling" };
};

TEST_F(TurnOrderOffersTest, AForceMarchIsOfferedOnlyToFreshInfantryWithPointsToSpare)
{
    struct Case {
        const char* what;
        std::function<void(TurnOrderOffersTest&)> change;
        size_t offers;
    };
    using T = TurnOrderOffersTest;
    const Case cases[] = {
        { "fresh infantry", [](T&) {}, 1 },
        { "cavalry",
            [](T& t) {
                t.entities.get<components::NapoleonicDefenceComponent>(kUnit)->troopType
                    = staticmodel::NapoleonicTroopType::LightCavalry;
            },
            0 },
        { "artillery",
            [](T& t) {
                t.entities.get<components::NapoleonicDefenceComponent>(kUnit)->troopType
                    = staticmodel::NapoleonicTroopType::Artillery;
            },
            0 },
        { "moved",
            [](T& t) {
                t.entities.get<components::MobilityComponent>(kUnit)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            },
            0 },
        { "rolled this turn",
            [](T& t) { t.entities.get<components::MobilityComponent>(kUnit)->forceMarchRolled = true; }, 0 },
        { "force-marched",
            [](T& t) { t.entities.get<components::MobilityComponent>(kUnit)->forceMarched = true; }, 0 },
        { "side with one point", [](T& t) { t.entities.getSideActionPoints(kSideA)->points = 1; }, 0 },
        { "no morale points",
            [](T& t) { t.entities.removeComponent(kUnit, components::ComponentType::MoralePoints); }, 0 },
        { "fought hand to hand", [](T& t) { t.add<components::CloseWeaponComponent>(kUnit).attacked = true; },
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows remove components and set flags on the same unit id, so each one needs a new
        // start or it would inherit the change before it.
        reload({});
        // Two points give the offer and the row with one point does not, so the table covers both
        // sides of the limit.
        actionPoints(kSideA, 2).side = static_cast<int32_t>(kSideA);
        infantry(kUnit);
        // The change comes after infantry because the lambdas dereference the unit's components
        // without a check.
        c.change(*this);
        EXPECT_EQ(forceMarchOffers(kUnit), c.offers);
    }
}

TEST_F(TurnOrderOffersTest, AnIdleAircraftCirclesTheOtherWayOrGivesWayAtTheCorner)
{
    // The lower id is looked at first, so the central aircraft is returned only when the corner
    // one has no circle that stays on the map.
    const uint32_t corner = 10;
    const uint32_t central = 11;
    int gaveWay = 0;
    int circledBack = 0;
    for (int facing = 0; facing < 6; ++facing) {
        SCOPED_TRACE(facing);
        reload({});
        entities.get<components::TurnCounterComponent>(kCounter)->stage
            = components::TurnCounterStage::Playing;
        aircraft(corner, 0, facing);
        aircraft(central, hex(6, 6), 0);
        const std::shared_ptr<orders::PathMoveOrder> order
            = orders::findIdleAircraftCircle(entities, graph.positionInfo);
        ASSERT_NE(order, nullptr);
        if (order->entity() == central) {
            ++gaveWay;
            // With room on all sides the loop turns by +1. The corner aircraft may turn either
            // way, so below only a valid loop is asked of it.
            EXPECT_EQ(loopTurn(*order, hex(6, 6)), 1);
            continue;
        }
        ASSERT_EQ(order->entity(), corner);
        const int turn = loopTurn(*order, 0);
        EXPECT_NE(turn, 0) << "a loop of six neighbours back to the start";
        circledBack += turn == -1 ? 1 : 0;
    }
    // The loop above accepts both outcomes for each facing. These two totals make sure that both
    // really occurred; without them the test would pass even if one never did.
    EXPECT_GT(gaveWay, 0) << "some facings leave the map both ways";
    EXPECT_GT(circledBack, 0) << "some facings circle the other way";
}

TEST_F(TurnOrderOffersTest, OnlyAnIdleAircraftOfThePhasingSideInPlayCircles)
{
    struct Case {
        const char* what;
        std::function<void(TurnOrderOffersTest&)> change;
        bool circles;
    };
    using T = TurnOrderOffersTest;
    const Case cases[] = {
        { "idle aircraft in play", [](T&) {}, true },
        { "before the game",
            [](T& t) {
                t.entities.get<components::TurnCounterComponent>(kCounter)->stage
                    = components::TurnCounterStage::Pregame;
            },
            false },
        { "other side phasing",
            [](T& t) { t.entities.get<components::TurnCounterComponent>(kCounter)->phasingSide = kSideB; },
            false },
        { "done for the turn", [](T& t) { t.tree(kUnit).ordersDisabled = true; }, false },
        { "moved",
            [](T& t) {
                t.entities.get<components::MobilityComponent>(kUnit)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            },
            false },
        { "may stop flying", [](T& t) { t.entities.get<components::MobilityComponent>(kUnit)->fwom = false; },
            false },
        { "on land",
            [](T& t) {
                t.entities.get<components::MobilityComponent>(kUnit)->setMovementAbility(
                    &t.graph.landMovement, t.graph.landMovement.getKind());
            },
            false },
        { "a tree without path moves",
            [](T& t) { t.tree(kUnit).tree = t.graph.behaviourTrees.getTree("ground-unit"); }, false },
        { "off the map", [](T& t) { t.entities.get<components::PositionComponent>(kUnit)->x = -40.0f; },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reload({});
        entities.get<components::TurnCounterComponent>(kCounter)->stage
            = components::TurnCounterStage::Playing;
        // This is the only aircraft, so a null result can only come from the row's change and
        // never hides behind another flight.
        aircraft(kUnit, hex(5, 5), 2);
        c.change(*this);
        const auto order = orders::findIdleAircraftCircle(entities, graph.positionInfo);
        EXPECT_EQ(order != nullptr, c.circles);
    }
}

TEST_F(TurnOrderOffersTest, EveryIdleAircraftIsFoundInTheStoresOrder)
{
    reload({});
    entities.get<components::TurnCounterComponent>(kCounter)->stage = components::TurnCounterStage::Playing;
    // Added as 12, 11, 13 but expected as 11, 12: the result follows the ids and not the order of
    // creation.
    aircraft(12, hex(3, 3), 0);
    aircraft(11, hex(6, 6), 2);
    aircraft(13, hex(8, 4), 4);
    entities.get<components::MobilityComponent>(13)->movedThisTurn = components::MovedThisTurn::Normal;
    const auto circles = orders::findIdleAircraftCircles(entities, graph.positionInfo);
    std::vector<uint32_t> circling;
    for (const auto& circle : circles) {
        circling.push_back(circle->entity());
        EXPECT_NE(loopTurn(*circle, graph.positionInfo.getHexIndex(circle->entity())), 0);
    }
    EXPECT_EQ(circling, (std::vector<uint32_t> { 11, 12 })) << "the one that moved stays out";
    // The single search must agree with the head of the full list.
    const auto first = orders::findIdleAircraftCircle(entities, graph.positionInfo);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entity(), 11u);
}

TEST_F(TurnOrderOffersTest, ARefusedCirclingFlightIsNotReportedAsGiven)
{
    struct Case {
        const char* what;
        bool actionRunning;
        bool given;
    };
    for (const Case& c : {
             Case { "the side may give orders", false, true },
             // Nothing is accepted while an action runs.
             Case { "an action still runs", true, false },
         }) {
        SCOPED_TRACE(c.what);
        reload({});
        actionPoints(kSideA, 50);
        auto& counter = *entities.get<components::TurnCounterComponent>(kCounter);
        counter.stage = components::TurnCounterStage::Playing;
        aircraft(11, hex(6, 6), 2);
        aircraft(12, hex(3, 3), 0);
        // One entry among the active entities is enough to count as a running action; the
        // counter's own id serves for it.
        if (c.actionRunning)
            counter.activeEntities.insert(kCounter);
        graph.playerManager.setPlayers({}, {}, "");
        orders::PossibleOrders& player = *graph.playerManager.getPlayer(kSideA);
        // The aircraft can circle in both rows, so the result has to tell whether the player
        // accepted the order, not whether a flight was found.
        EXPECT_EQ(orders::circleIdleAircraft(player, entities, graph.positionInfo), c.given);
        // One flight at most, to the first aircraft.
        EXPECT_EQ(tree(11).order != nullptr, c.given);
        EXPECT_EQ(tree(12).order, nullptr);
        graph.orderDispatcher.unloaded();
    }
}

} // namespace
