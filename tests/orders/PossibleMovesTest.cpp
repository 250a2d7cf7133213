// The possible moves of a unit: which units may move at all, the hexes they
// are offered with their cost in action points, the leader's extra hex and
// the advance after combat, and the check that a move order from outside
// must pass.
#include "orders/MoveFixture.h"

#include "orders/OrderMessage.h"
#include "orders/PossibleOrders.h"
#include "support/LogCapture.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <set>

using testorders::MoveFixture;

namespace
{

// The ids are fixed and chosen by the tests. Entities living at the same time need different ones,
// and kUnitPossibleMoves + 1 is the same number as kLeaderPossibleMoves, so a test that makes a
// second unit that way cannot also have the leader.
constexpr uint32_t kUnitPossibleMoves = 0x20u;
constexpr uint32_t kLeaderPossibleMoves = 0x21u;
constexpr uint32_t kShip = 0x22u;
constexpr uint32_t kEnemyPossibleMoves = 0x30u;

// Adds to the fixture the two sets the tests compare: hexesOf for what the generator offers and
// ring for what plain distance predicts. Both are ordered sets of hex indices, so the order in
// which the generator lists its moves has no influence on a result.
class PossibleMovesTest : public testing::Test, protected MoveFixture
{
protected:
    // Keeps the hexes alone. Tests that also check the cost or the leader's flag go through byHex
    // themselves.
    std::set<int32_t> hexesOf(uint32_t id)
    {
        std::set<int32_t> out;
        for (const auto& [hexIndex, move] : byHex(possibleMoves(id)))
            out.insert(hexIndex);
        return out;
    }
    // Every hex of the map within the distance of the centre, the centre itself left out.
    std::set<int32_t> ring(int32_t centre, int32_t reach)
    {
        // Scans the whole map instead of walking outwards, so the expected set does not depend on
        // any path search and is clipped at the map's edge by itself. The result is a filled disc
        // without its centre: a reach of 3 holds the hexes at distances 1, 2 and 3.
        std::set<int32_t> out;
        for (int32_t index = 0; index < world().getHexCount(); ++index)
            if (index != centre && distance(centre, index) <= reach)
                out.insert(index);
        return out;
    }
};

} // namespace

// On open ground the allowance in movement points equals the reach in hexes, so distance alone
// predicts the offers. The price in action points is flat: with an allowance of 3, the hex three
// away costs 1 just like the neighbour.
TEST_F(PossibleMovesTest, AUnitIsOfferedEveryHexWithinItsAllowanceButItsOwn)
{
    actionPoints(kSideA, 5);
    for (float allowance : { 1.0f, 2.0f, 3.0f }) {
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), allowance);
        const std::set<int32_t> offered = hexesOf(kUnitPossibleMoves);
        EXPECT_EQ(offered, ring(hex(5, 5), static_cast<int32_t>(allowance))) << allowance;
        EXPECT_EQ(offered.count(hex(5, 5)), 0u);
        for (const auto& [hexIndex, move] : byHex(possibleMoves(kUnitPossibleMoves))) {
            EXPECT_EQ(order(*move).getActionPoints(), 1u) << hexIndex;
            EXPECT_FALSE(order(*move).isLeaderAssisted()) << hexIndex;
            EXPECT_FALSE(move->strategic) << hexIndex;
        }
        // The unit is removed so that the next round can make a new one under the same id with
        // another allowance.
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
    }
}

TEST_F(PossibleMovesTest, UnitsThatMayNotMoveGetNothing)
{
    actionPoints(kSideA, 5);
    // The lambdas capture nothing and so convert to plain function pointers. That is why the
    // fixture is handed in as an argument instead of being reached through this.
    struct Case {
        const char* what;
        void (*spoil)(MoveFixture&, uint32_t);
    };
    const Case cases[] = {
        { "suppressed (the mod uses suppression)",
            [](MoveFixture& f, uint32_t id) {
                f.add<components::BuffComponent>(id).addBuff(
                    static_cast<int32_t>(components::BuffType::Suppressed), 1);
            } },
        { "immobilised",
            [](MoveFixture& f, uint32_t id) {
                f.add<components::BuffComponent>(id).addBuff(
                    static_cast<int32_t>(components::BuffType::Immobilised), 1);
            } },
        { "crew stunned",
            [](MoveFixture& f, uint32_t id) {
                f.add<components::BuffComponent>(id).addBuff(
                    static_cast<int32_t>(components::BuffType::CrewStunned), 1);
            } },
        { "moved already",
            [](MoveFixture& f, uint32_t id) {
                f.entities.get<components::MobilityComponent>(id)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            } },
        { "attacked in close combat",
            [](MoveFixture& f, uint32_t id) {
                f.add<components::CloseWeaponComponent>(id).attacked = true;
            } },
        { "finished for the turn", [](MoveFixture& f, uint32_t id) { f.tree(id).ordersDisabled = true; } },
        { "no tree that takes moves", [](MoveFixture& f, uint32_t id) { f.tree(id).tree = nullptr; } },
        { "no mobility",
            [](MoveFixture& f, uint32_t id) {
                f.entities.removeComponent(id, components::ComponentType::Mobility);
            } },
        { "no allegiance",
            [](MoveFixture& f, uint32_t id) {
                f.entities.removeComponent(id, components::ComponentType::Allegiance);
            } },
    };
    // Each round starts from a fresh unit, so one case's spoiling cannot carry over into the next
    // and each condition is shown to be enough by itself.
    for (const Case& c : cases) {
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), 2.0f);
        // Proves that the unit had moves before it was spoiled. Without this check the empty list
        // below could come from a faulty set-up and the case would still pass.
        ASSERT_FALSE(possibleMoves(kUnitPossibleMoves).empty()) << c.what;
        c.spoil(*this, kUnitPossibleMoves);
        EXPECT_TRUE(possibleMoves(kUnitPossibleMoves).empty()) << c.what;
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
    }
}

TEST_F(PossibleMovesTest, WithoutActionPointsOnlyTheAdvanceAfterCombatIsOfferedForNothing)
{
    // A negative balance must act like an empty one, hence -1 beside 0. Both units have an
    // allowance of 2 and differ only in hex and in which one the replay system names for the
    // advance.
    for (int32_t points : { 0, -1 }) {
        actionPoints(kSideA, points);
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), 2.0f);
        mover(kUnitPossibleMoves + 1, kSideA, hex(2, 2), 2.0f);
        graph.replaySystem.setLoaEntity(kUnitPossibleMoves);
        // Three hexes are granted, but 10000 lies beyond the map and has to be dropped, which
        // leaves the two offers expected below.
        graph.replaySystem.setLoaHexes({ hex(6, 5), hex(5, 4), 10000 });
        EXPECT_TRUE(possibleMoves(kUnitPossibleMoves + 1).empty()) << points;
        const auto offers = byHex(possibleMoves(kUnitPossibleMoves));
        ASSERT_EQ(offers.size(), 2u) << "a hex off the map is no move; points " << points;
        for (const auto& [hexIndex, move] : offers) {
            EXPECT_TRUE(hexIndex == hex(6, 5) || hexIndex == hex(5, 4)) << hexIndex;
            EXPECT_EQ(order(*move).getActionPoints(), 0u);
            EXPECT_FALSE(move->strategic);
            EXPECT_TRUE(move->forfeitsFire);
            EXPECT_EQ(move->moveKind, 0u);
        }
        std::set<uint32_t> movable;
        // The collector must agree with the generator: a unit offered nothing is not movable, and
        // the advancing one counts although its side cannot pay.
        orders::collectMovableEntities(
            movable, entities, world(), graph.combatInfo, graph.entityInfo, graph.replaySystem, graph.mod);
        EXPECT_EQ(movable, (std::set<uint32_t> { kUnitPossibleMoves }));
        // The advance is held by the replay system and not by the unit, so it is cleared
        // separately from destroying the entity. The side's points go as well, and the next round
        // sets its own.
        graph.replaySystem.setLoaEntity(state::kNoEntity);
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
        entities.destroyEntity(kUnitPossibleMoves + 1, state::RemovalReason::Destroyed);
        entities.removeComponent(kSideA, components::ComponentType::ActionPoints);
    }
}

// The extra hex needs a leader who has not moved and a side that can pay 2 points. With an
// allowance of 3 the reach becomes 4 for 2 or 5 points, but stays 3 with a single point or once
// the leader has moved.
TEST_F(PossibleMovesTest, TheLeadersExtraHexCostsTwoPointsAndIsHis)
{
    struct Case {
        int32_t points;
        bool leaderMoved;
        int32_t reach;
    };
    for (const Case& c :
        { Case { 2, false, 4 }, Case { 5, false, 4 }, Case { 1, false, 3 }, Case { 5, true, 3 } }) {
        actionPoints(kSideA, c.points);
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), 3.0f);
        add<components::NapoleonicDefenceComponent>(kUnitPossibleMoves).troopType
            = staticmodel::NapoleonicTroopType::Infantry;
        leader(kLeaderPossibleMoves, kUnitPossibleMoves, kSideA);
        if (c.leaderMoved)
            entities.get<components::MobilityComponent>(kLeaderPossibleMoves)->movedThisTurn
                = components::MovedThisTurn::Normal;
        const auto offers = byHex(possibleMoves(kUnitPossibleMoves));
        std::set<int32_t> offered;
        for (const auto& [hexIndex, move] : offers)
            offered.insert(hexIndex);
        EXPECT_EQ(offered, ring(hex(5, 5), c.reach)) << c.points << " " << c.leaderMoved;
        for (const auto& [hexIndex, move] : offers) {
            const int32_t away = distance(hex(5, 5), hexIndex);
            // With a leader that may help, every hex beyond the allowance is his.
            const bool his = !c.leaderMoved && away > 3;
            // With 1 point and a fresh leader nothing beyond distance 3 is offered, so the flag is
            // false for the whole list and the hexes cost 1. With 2 points, a hex at distance 4
            // costs 2 and is marked as assisted.
            EXPECT_EQ(order(*move).getActionPoints(), his ? 2u : 1u) << hexIndex << " at " << away;
            EXPECT_EQ(order(*move).isLeaderAssisted(), his) << hexIndex;
            EXPECT_FALSE(move->strategic) << "within the allowance the search was given: " << hexIndex;
        }
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
        entities.destroyEntity(kLeaderPossibleMoves, state::RemovalReason::Destroyed);
        entities.removeComponent(kSideA, components::ComponentType::ActionPoints);
    }
}

namespace
{

// Row 5 of the flat map: woods in columns 6 and 7.
class WoodsMovesTest : public testing::Test, protected MoveFixture
{
protected:
    // A hex index is the row times twelve plus the column, so the two entries are hexes 66 and 67,
    // lying between the unit at column 5 and the target at column 8.
    WoodsMovesTest()
        : MoveFixture({ { 5 * 12 + 6, R"("t2": 1)" }, { 5 * 12 + 7, R"("t2": 1)" } })
    {
    }
};

} // namespace

// Distance alone does not decide whether the leader is needed; the cost of the path does. Both
// targets are three hexes from the unit, one on either side, and only the one behind the woods
// takes the extra hex and the second action point.
TEST_F(WoodsMovesTest, AMoveThatNeedsTheLeadersHexForItsTerrainIsHisToo)
{
    actionPoints(kSideA, 5);
    mover(kUnitPossibleMoves, kSideA, hex(5, 5), 3.0f);
    add<components::NapoleonicDefenceComponent>(kUnitPossibleMoves).troopType = staticmodel::NapoleonicTroopType::Infantry;
    leader(kLeaderPossibleMoves, kUnitPossibleMoves, kSideA);
    const auto offers = byHex(possibleMoves(kUnitPossibleMoves));
    // Three hexes away through the woods: more than the unit's three points.
    ASSERT_TRUE(offers.count(hex(8, 5)));
    const orders::PossibleMove& through = *offers.at(hex(8, 5));
    ASSERT_EQ(distance(hex(5, 5), hex(8, 5)), 3);
    EXPECT_EQ(order(through).getActionPoints(), 2u);
    EXPECT_TRUE(order(through).isLeaderAssisted());
    // As far on open ground needs no help.
    ASSERT_TRUE(offers.count(hex(2, 5)));
    EXPECT_EQ(order(*offers.at(hex(2, 5))).getActionPoints(), 1u);
    EXPECT_FALSE(order(*offers.at(hex(2, 5))).isLeaderAssisted());
}

// The reach is the larger of 2 and the unit's own allowance: 1 is raised to 2, while 3 stays 3.
// The transport is a unit marked as transporter with sea movement, and the passenger points to it
// through its parent link.
TEST_F(PossibleMovesTest, AUnitAboardASeaTransportCoversAtLeastTwoHexes)
{
    actionPoints(kSideA, 5);
    unit(kShip);
    add<components::ChildLinksComponent>(kShip).transporter = true;
    add<components::MobilityComponent>(kShip).setMovementAbility(
        &graph.seaMovement, graph.seaMovement.getKind());
    place(kShip, hex(5, 5));
    for (float allowance : { 1.0f, 3.0f }) {
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), allowance);
        add<components::ParentLinkComponent>(kUnitPossibleMoves).parent = kShip;
        EXPECT_EQ(hexesOf(kUnitPossibleMoves), ring(hex(5, 5), allowance < 2.0f ? 2 : 3)) << allowance;
        // Only the passenger is replaced; the ship stays in place for the second round.
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
    }
}

// Units 0x41 to 0x46 each miss one condition: the wrong side, moved already, no allowance,
// finished, suppressed, or fought in close combat. Only 0x40 qualifies in the ordinary way, and
// 0x47 through its advance.
TEST_F(PossibleMovesTest, OnlyThePhasingSidesUnitsThatMayStillMoveAreCollected)
{
    actionPoints(kSideA, 3);
    const uint32_t ready = mover(0x40, kSideA, hex(1, 1), 2.0f);
    mover(0x41, kSideB, hex(2, 1), 2.0f);
    entities.get<components::MobilityComponent>(mover(0x42, kSideA, hex(3, 1), 2.0f))->movedThisTurn
        = components::MovedThisTurn::Normal;
    mover(0x43, kSideA, hex(4, 1), 0.0f);
    tree(mover(0x44, kSideA, hex(5, 1), 2.0f)).ordersDisabled = true;
    add<components::BuffComponent>(mover(0x45, kSideA, hex(6, 1), 2.0f))
        .addBuff(static_cast<int32_t>(components::BuffType::Suppressed), 1);
    add<components::CloseWeaponComponent>(mover(0x46, kSideA, hex(7, 1), 2.0f)).attacked = true;
    // Moved, yet it may still advance after its combat.
    const uint32_t advancing = mover(0x47, kSideA, hex(8, 1), 2.0f);
    entities.get<components::MobilityComponent>(advancing)->movedThisTurn = components::MovedThisTurn::Normal;
    graph.replaySystem.setLoaEntity(advancing);

    // Starts from an empty set on each call, because the collector adds to the set it is given and
    // earlier results would otherwise remain.
    auto collect = [this] {
        std::set<uint32_t> out;
        orders::collectMovableEntities(
            out, entities, world(), graph.combatInfo, graph.entityInfo, graph.replaySystem, graph.mod);
        return out;
    };
    EXPECT_EQ(collect(), (std::set<uint32_t> { ready, advancing }));
    // The advance costs nothing, so 0x47 stays when the points run out and 0x40 drops out.
    entities.get<components::ActionPointsComponent>(kSideA)->points = 0;
    EXPECT_EQ(collect(), (std::set<uint32_t> { advancing })) << "no points left";
    // With the advance cleared and side B phasing, 0x41 is the only candidate left, but its side
    // has been given no points yet. A single point is then enough to have it collected.
    entities.get<components::TurnCounterComponent>(kCounter)->phasingSide = kSideB;
    graph.replaySystem.setLoaEntity(state::kNoEntity);
    EXPECT_EQ(collect(), std::set<uint32_t> {}) << "side B has no action points";
    actionPoints(kSideB, 1);
    EXPECT_EQ(collect(), (std::set<uint32_t> { 0x41 }));
}

// The order is only asked what it would do and is not dispatched, so the unit stays where it is. A
// move finishes the unit when no shot, formation change or turn to face would remain for it.
TEST_F(PossibleMovesTest, AMoveFinishesAUnitWithNothingLeftToDo)
{
    struct Case {
        const char* what;
        void (*prepare)(MoveFixture&, uint32_t);
        bool canStillAct;
    };
    const Case cases[] = {
        { "a plain unit", [](MoveFixture&, uint32_t) {}, false },
        { "a weapon that fires after moving",
            [](MoveFixture& f, uint32_t id) {
                auto& weapons = f.add<components::RangedWeaponComponent>(id);
                weapons.links.push_back({});
                // Any value above zero stands here for a weapon that can still fire once the unit
                // has moved; the next case uses 0 for one that cannot.
                weapons.links.back().masm = 0.5f;
            },
            true },
        { "a weapon that may not fire after moving",
            [](MoveFixture& f, uint32_t id) {
                auto& weapons = f.add<components::RangedWeaponComponent>(id);
                weapons.links.push_back({});
                weapons.links.back().masm = 0.0f;
            },
            false },
        { "a formation to change",
            [](MoveFixture& f, uint32_t id) { f.add<components::MorphableComponent>(id); }, true },
    };
    for (const Case& c : cases) {
        mover(kUnitPossibleMoves, kSideA, hex(5, 5), 2.0f);
        c.prepare(*this, kUnitPossibleMoves);
        const orders::MoveOrder move(kUnitPossibleMoves, static_cast<uint32_t>(hex(6, 5)));
        // Whether the unit may still be turned to face comes from the combat rules, so it is asked
        // and not assumed. A plain unit is finished only if that answer is no; one with a
        // formation to change is not finished either way.
        const bool expected = !c.canStillAct && !graph.combatInfo.canBeOrderedToFace(kUnitPossibleMoves);
        EXPECT_EQ(move.finishesEntity(
                      entities, graph.combatInfo, world(), graph.entityInfo, graph.moveInfo, graph.mod),
            expected)
            << c.what;
        entities.destroyEntity(kUnitPossibleMoves, state::RemovalReason::Destroyed);
    }
}

// The cost and the leader's flag arrive inside the order, so the receiver has to compare them with
// its own reckoning. From hex(5, 5) with an allowance of 3, hex(9, 5) is four away: it is taken
// only as a 2 point assisted move while a leader is present.
TEST_F(PossibleMovesTest, AMoveFromOutsideMustLieOnTheMapAndCostWhatTheRulesSay)
{
    actionPoints(kSideA, 5);
    mover(kUnitPossibleMoves, kSideA, hex(5, 5), 3.0f);
    add<components::NapoleonicDefenceComponent>(kUnitPossibleMoves).troopType = staticmodel::NapoleonicTroopType::Infantry;
    auto move = [](int32_t hexIndex, uint32_t cost, bool assisted) {
        auto order = std::make_shared<orders::MoveOrder>(kUnitPossibleMoves, static_cast<uint32_t>(hexIndex), cost);
        order->setLeaderAssisted(assisted);
        return order;
    };
    struct Case {
        const char* what;
        std::shared_ptr<orders::MoveOrder> order;
        bool withLeader;
        bool taken;
    };
    // With twelve hexes to a row, 144 would open a row numbered 12, just past the map. The order
    // for nothing names a hex within reach, so its cost of 0 is the only thing wrong with it.
    const Case cases[] = {
        { "as offered", move(hex(7, 5), 1, false), false, true },
        { "off the map", move(144, 1, false), false, false },
        { "for nothing", move(hex(6, 5), 0, false), false, false },
        { "the leader's without a leader", move(hex(9, 5), 2, true), false, false },
        { "the leader's with a leader", move(hex(9, 5), 2, true), true, true },
        { "as far, but not his", move(hex(9, 5), 1, false), true, false },
    };
    for (const Case& c : cases) {
        if (c.withLeader)
            leader(kLeaderPossibleMoves, kUnitPossibleMoves, kSideA);
        // One unit serves all the cases, and an accepted order stays on its tree. Without the
        // reset, a refused case after an accepted one would still find an order there.
        tree(kUnitPossibleMoves).order.reset();
        // The order travels as a message, as a replayed or remote one does.
        const std::vector<uint8_t> bytes = orders::OrderMessage(*c.order, 0).encode();
        orders::OrderMessage received;
        ASSERT_TRUE(orders::OrderMessage::decode(bytes.data(), bytes.size(), graph.weaponSpecs, received));
        // Created anew for each case, so a refusal logged by an earlier one cannot satisfy the
        // check below.
        testsupport::LogCapture log;
        // The decoded order is dispatched, not the one built above, so a cost or flag lost in the
        // message would show up here as a wrong verdict.
        EXPECT_EQ(graph.orderDispatcher.dispatchNow(received.getOrder(), kSideA, 1), c.taken) << c.what;
        EXPECT_EQ(tree(kUnitPossibleMoves).order != nullptr, c.taken) << c.what;
        if (!c.taken) {
            EXPECT_TRUE(log.contains("refused a Move order")) << c.what;
        }
        if (c.withLeader) {
            entities.destroyEntity(kLeaderPossibleMoves, state::RemovalReason::Destroyed);
            // The unit outlives its leader here, so its link is cleared by hand; otherwise it
            // would keep the id of a destroyed entity into the next case.
            entities.get<components::ChildLinksComponent>(kUnitPossibleMoves)->leader = state::kNoEntity;
        }
    }
}

// The graph plugs the move family into every side's possible orders: the selected
// unit is offered exactly the generator's hexes, and it counts among the units
// that can still act.
TEST_F(PossibleMovesTest, EachSidesPossibleOrdersOfferTheMovesAndTheUnitsThatCanStillMove)
{
    actionPoints(kSideA, 5);
    entities.get<components::TurnCounterComponent>(kCounter)->stage = components::TurnCounterStage::Playing;
    mover(kUnitPossibleMoves, kSideA, hex(5, 5), 2.0f);
    graph.playerManager.setPlayers({}, {}, "");
    orders::PossibleOrders* player = graph.playerManager.getPlayer(kSideA);
    ASSERT_NE(player, nullptr);
    // The list is built for the selected unit, so the selection has to come before the update that
    // fills it.
    player->selectEntity(static_cast<int32_t>(kUnitPossibleMoves));
    player->update();

    std::set<int32_t> offered;
    // The list can hold orders of other kinds too, so the cast picks out the moves and the rest
    // are passed over.
    for (const auto& entry : player->getList())
        if (const auto* move = dynamic_cast<const orders::MoveOrder*>(entry->order.get())) {
            EXPECT_EQ(move->entity(), kUnitPossibleMoves);
            offered.insert(static_cast<int32_t>(move->getHex()));
        }
    EXPECT_EQ(offered, ring(hex(5, 5), 2));

    std::set<uint32_t> active;
    player->collectActiveEntities(active, false, false);
    EXPECT_EQ(active, std::set<uint32_t> { kUnitPossibleMoves });
    graph.orderDispatcher.unloaded();
}
