// The pathfind action: the route the player saw, how far along it the unit
// really gets when fog of war hid an enemy, the charge that such an enemy
// may draw, and a unit leaving the transport that carried it.
#include "behaviours/PathfindAction.h"

#include "behaviours/MoveActionFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveQuery.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using testbehaviours::MoveActionFixture;

namespace
{

constexpr uint32_t kUnitPathfindAction = 0x20u;
constexpr uint32_t kEnemyPathfindAction = 0x30u;
constexpr uint32_t kTruck = 0x31u;
constexpr uint32_t kCarrier = 0x32u;
constexpr float kStepPathfindAction = 1.0f / 6.0f;

// The fixture base holds the entities, orders and move data. The tests set up units through it,
// run the node directly and then read what it left in the tree and the move data.
class PathfindActionTest : public testing::Test, protected MoveActionFixture
{
protected:
    // Runs the node once, outside a behaviour tree, so a test sees the effect of a single update.
    behaviours::NodeStatus pathfind(uint32_t id) { return node.update(tree(id), context(), id, kStepPathfindAction); }
    void order(uint32_t id, int32_t hexIndex)
    {
        // The order is put straight on the tree, replacing one that is there. As the node drops it
        // after an update, a test that runs the node again must order again.
        tree(id).order = std::make_shared<orders::MoveOrder>(id, static_cast<uint32_t>(hexIndex));
    }
    // An enemy unit on the hex, which side A does not see.
    uint32_t hiddenEnemy(uint32_t id, int32_t hexIndex, bool obstructs = true)
    {
        soldier(id, kSideB, hexIndex);
        add<components::HitPointsComponent>(id).current = 3;
        // Without an obstruction component the enemy stands on the hex but takes no room in it,
        // which the test of the lone leader needs.
        if (obstructs)
            add<components::ObstructionComponent>(id).interpenetrationType
                = graph.mod.getInterpenetrationTypeList().get("infantry");
        return id;
    }

    // The node is built from graph, which belongs to the base class and is therefore constructed
    // before this member.
    behaviours::PathfindAction node { 7, graph.mod, graph.blueprintManager, graph.replaySystem,
        graph.spawner };
};

} // namespace

TEST_F(PathfindActionTest, ADestinationOutOfReachDropsTheOrder)
{
    actionPoints(kSideA, 5);
    mover(kUnitPathfindAction, kSideA, hex(5, 5), 2.0f);
    order(kUnitPathfindAction, hex(10, 5));
    // The capture must exist before the update, or the message would already have gone by.
    testsupport::LogCapture log;
    EXPECT_EQ(pathfind(kUnitPathfindAction), behaviours::NodeStatus::Failed);
    EXPECT_TRUE(log.contains("Could not find a highlight path to " + std::to_string(hex(10, 5))
        + " for entity " + std::to_string(kUnitPathfindAction)));
    // The failed order is removed, so the next update does not search for the same unreachable hex
    // again.
    EXPECT_EQ(tree(kUnitPathfindAction).order, nullptr);
    // The hexes are optional: left unset they mean that no route was handed on, which differs from
    // a route without hexes.
    EXPECT_FALSE(data(kUnitPathfindAction).hexes);
}

TEST_F(PathfindActionTest, AReachableDestinationIsHandedToThePathMove)
{
    actionPoints(kSideA, 5);
    mover(kUnitPathfindAction, kSideA, hex(5, 5), 3.0f);
    // Three steps make a route of four hexes, the unit's own hex first. The node hands on the same
    // form, start included.
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0, 0 });
    order(kUnitPathfindAction, route.back());
    EXPECT_EQ(pathfind(kUnitPathfindAction), behaviours::NodeStatus::Succeeded);
    // The next line dereferences the optional, so an unset value has to end the test here.
    ASSERT_TRUE(data(kUnitPathfindAction).hexes);
    EXPECT_EQ(*data(kUnitPathfindAction).hexes, route);
    // The last hex is the one the unit stands on when the move begins, not the destination.
    EXPECT_EQ(data(kUnitPathfindAction).lastHex, static_cast<uint32_t>(route[0]));
    EXPECT_FALSE(data(kUnitPathfindAction).strategic);
    EXPECT_EQ(tree(kUnitPathfindAction).order, nullptr) << "a move order is consumed";
}

TEST_F(PathfindActionTest, AnEnemyHiddenOnTheRouteStopsTheUnitOrDrawsItsCharge)
{
    // The route as the player saw it: five hexes, an enemy hidden on the third.
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0, 0, 0 });
    actionPoints(kSideA, 5);
    // The same route and enemy serve both cases. The close weapon alone decides whether the unit
    // stops or charges.
    for (bool closeWeapon : { false, true }) {
        mover(kUnitPathfindAction, kSideA, route[0], 4.0f);
        if (closeWeapon)
            add<components::CloseWeaponComponent>(kUnitPathfindAction);
        hiddenEnemy(kEnemyPathfindAction, route[2]);
        // What the unit really reaches, knowing everything.
        ai::EnemyDistanceCache enemies(entities, world(), kSideA, true);
        std::optional<gamerules::HexPathQuery> query = orders::buildMoveQuery(
            kUnitPathfindAction, 4.0f, entities, world(), enemies, graph.entityInfo, graph.moveInfo, graph.mod);
        ASSERT_TRUE(query);
        // The query as built leaves out enemies the side does not know of. Clearing the flag makes
        // the search count the hidden one, so the result differs from the route the player saw.
        query->mover.onlyKnown = false;
        gamerules::StandardHexPathContext full;
        // Searches outward from the start hex and collects the paths in full, where they can be
        // looked up by destination.
        gamerules::findAllHexPaths(full, gamerules::StandardHexPath(route[0], *query), world());
        ASSERT_EQ(full.getPath(route[2]), nullptr) << "the enemy's hex is not entered";

        // Takes the route as the player saw it and the paths that really exist, and finds where
        // the unit must leave off. Here route[1] can be reached and route[2] cannot.
        const gamerules::StandardHexPath* stop
            = node.findStopNode(route, full, tree(kUnitPathfindAction), context(), kUnitPathfindAction, 0);
        const std::string what = closeWeapon ? "with a close weapon" : "without";
        if (!closeWeapon) {
            ASSERT_NE(stop, nullptr) << what;
            // The hexes up to the stop include the start, so stopping before the enemy on route[2]
            // leaves route[0] and route[1].
            EXPECT_EQ(stop->getHexIndices(), std::vector<int32_t>(route.begin(), route.begin() + 2))
                << "stops on the hex before the enemy";
        } else {
            // A null stop is not a failure in this case: the result is in the move data instead,
            // as the enemy to charge and the hex to charge from.
            EXPECT_EQ(stop, nullptr) << what;
            EXPECT_EQ(data(kUnitPathfindAction).target, kEnemyPathfindAction);
            EXPECT_EQ(data(kUnitPathfindAction).targetHex, static_cast<uint32_t>(route[1]))
                << "charged from the hex before it";
        }
        // Both entities go at the end of the pass, because the next one creates them again under
        // the same ids.
        entities.destroyEntity(kUnitPathfindAction, state::RemovalReason::Destroyed);
        entities.destroyEntity(kEnemyPathfindAction, state::RemovalReason::Destroyed);
    }
}

TEST_F(PathfindActionTest, AnEnemyHiddenNextToTheUnitDrawsNoChargeFromNowhere)
{
    // With the enemy on the very next hex, the hex before it is the one the unit already stands
    // on. In the longer route above there was still a step to walk before the charge.
    const std::vector<int32_t> route = walk(hex(5, 5), { 0 });
    actionPoints(kSideA, 5);
    mover(kUnitPathfindAction, kSideA, route[0], 2.0f);
    add<components::CloseWeaponComponent>(kUnitPathfindAction);
    hiddenEnemy(kEnemyPathfindAction, route[1]);
    order(kUnitPathfindAction, route[1]);
    EXPECT_EQ(pathfind(kUnitPathfindAction), behaviours::NodeStatus::Failed);
    EXPECT_EQ(tree(kUnitPathfindAction).order, nullptr);
    // No target may be left behind although the unit has a close weapon, or a later node would
    // find a charge that was not begun.
    EXPECT_EQ(data(kUnitPathfindAction).target, behaviours::PathMoveActionData::kNone);
}

TEST_F(PathfindActionTest, ALoneEnemyLeaderOnTheRouteDoesNotStopTheUnit)
{
    actionPoints(kSideA, 5);
    const std::vector<int32_t> route = walk(hex(5, 5), { 0, 0, 0 });
    mover(kUnitPathfindAction, kSideA, route[0], 3.0f);
    // A leader takes no room in the hex.
    hiddenEnemy(kEnemyPathfindAction, route[1], false);
    add<components::QualityComponent>(kEnemyPathfindAction).leader = true;
    order(kUnitPathfindAction, route.back());
    EXPECT_EQ(pathfind(kUnitPathfindAction), behaviours::NodeStatus::Succeeded);
    ASSERT_TRUE(data(kUnitPathfindAction).hexes);
    // The route is compared as a whole, so it must still pass through route[1], the leader's hex,
    // without a detour or an early stop.
    EXPECT_EQ(*data(kUnitPathfindAction).hexes, route);
}

TEST_F(PathfindActionTest, AUnitLeavingItsTransportIsUnloaded)
{
    actionPoints(kSideA, 5);
    const std::vector<int32_t> route = walk(hex(5, 5), { 0 });
    mover(kUnitPathfindAction, kSideA, route[0], 2.0f);
    unit(kCarrier);
    place(kCarrier, route[0]);
    auto& links = add<components::ChildLinksComponent>(kCarrier);
    links.transporter = true;
    // Transport is recorded on both sides: a child link on the carrier and a parent link on the
    // passenger. Unloading has to clear the two together.
    links.links.push_back({});
    links.links.back().entity = kUnitPathfindAction;
    // The link is not permanent, so the passenger can be taken off it.
    links.links.back().permanent = false;
    add<components::ParentLinkComponent>(kUnitPathfindAction).parent = kCarrier;
    listen({ scripting::EventId::UnloadUnit });
    order(kUnitPathfindAction, route[1]);
    EXPECT_EQ(pathfind(kUnitPathfindAction), behaviours::NodeStatus::Succeeded);
    EXPECT_EQ(heard, std::vector<std::string> { "UnloadUnit" });
    // The link stays in the carrier's list and is merely emptied, so its place in the list
    // remains.
    EXPECT_EQ(links.links.back().entity, state::kNoEntity);
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(kUnitPathfindAction)->parent, state::kNoEntity);

    // A link left behind without its parent link is mended with a warning.
    links.links.back().entity = kUnitPathfindAction;
    // The first order was consumed. The parent link is still empty from the unloading, so
    // restoring the child link alone makes the two sides disagree.
    order(kUnitPathfindAction, route[1]);
    testsupport::LogCapture log;
    // The status is of no interest here. What counts is that the update noticed the mismatch and
    // cleared the link.
    pathfind(kUnitPathfindAction);
    EXPECT_TRUE(log.contains(
        "Asymmetric ChildLink existed from " + std::to_string(kCarrier) + " to " + std::to_string(kUnitPathfindAction)));
    EXPECT_EQ(links.links.back().entity, state::kNoEntity);
}
