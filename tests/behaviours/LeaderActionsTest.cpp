// Leaders joining, leaving and rallying units, and the force-march rolls.
#include "behaviours/LeaderActions.h"
#include "behaviours/FormationFixture.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/tables/Die.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/RallyOrder.h"
#include "orders/UnjoinOrder.h"

#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using scripting::EventId;
using testbehaviours::FormationBench;

// The expected event and order texts spell these ids out ("Join 7 12", "Rally 7 12", "Join 12 with
// 7"), so a change to either constant has to be carried into those strings.
constexpr uint32_t kLeader = 7;
constexpr uint32_t kUnitLeaderActions = 12;
constexpr float kStepLeaderActions = 1.0f / 6.0f;

behaviours::MorphParts parts(FormationBench& bench)
{
    // Filled by position, so these four must stay in the order in which MorphParts takes them.
    return { bench.graph.blueprintManager, bench.graph.replaySystem, bench.graph.spawner, bench.graph.mod };
}

// Join and unjoin events as "Join 7 12".
void listenToLinks(FormationBench& bench, std::vector<std::string>& heard)
{
    // The address of the vector doubles as the key for removeListener. The lambda holds the vector
    // by reference and the vector dies before the bench, so each test removes the listener before
    // it ends.
    bench.graph.eventManager.addListener(
        [&heard](const scripting::EventData& event) {
            // The filter has to come before the cast: static_cast checks nothing, so only event
            // types that carry two ids may get past this point.
            if (event.type != EventId::Join && event.type != EventId::Unjoin && event.type != EventId::Rally)
                return;
            const auto& pair = static_cast<const scripting::EventArgsUU&>(event);
            // The ids are cast to int so that 0xFFFFFFFF, the id for no entity, reads as -1.
            heard.push_back(std::string(scripting::getEventIdName(event.type)) + " "
                + std::to_string(static_cast<int>(pair.arg0)) + " "
                + std::to_string(static_cast<int>(pair.arg1)));
        },
        &heard);
}

uint32_t parentOf(FormationBench& bench, uint32_t id)
{
    // A missing link component and a link that points to no entity give the same answer, so
    // callers can't tell a leader that was released from one that was never attached.
    const auto* link = bench.entities.get<components::ParentLinkComponent>(id);
    return link ? link->parent : state::kNoEntity;
}

TEST(LeaderActions, ALeaderJoinsAUnitAndLeavesItFromEitherSide)
{
    // Each pass starts from a new bench. The join is the same in both; only the entity that holds
    // the unjoin order changes, first the leader and then the unit.
    for (uint32_t unjoiner : { kLeader, kUnitLeaderActions }) {
        FormationBench bench;
        std::vector<std::string> heard;
        const uint32_t leader = bench.spawnUnit("general", kLeader, 0, bench.hex(3, 3));
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitLeaderActions, 0, bench.hex(3, 3));
        // Taken before the join, to show that the change to the leader variant keeps the same
        // figure ids in the same order.
        const std::vector<uint32_t> figures = bench.figures(unit);
        listenToLinks(bench, heard);
        auto join = std::make_shared<orders::JoinOrder>(leader, unit);
        // The text names the unit first, the reverse of the constructor's arguments.
        EXPECT_EQ(join->describe(), "Join 12 with 7");
        bench.tree(leader).order = join;
        const behaviours::JoinAction joinNode(3, parts(bench), &bench.graph.playerManager);
        EXPECT_EQ(joinNode.update(bench.tree(leader), bench.context(), leader, kStepLeaderActions), NodeStatus::Succeeded);
        EXPECT_EQ(bench.blueprintOf(unit), "infantry-line-leader");
        EXPECT_EQ(bench.figures(unit), figures);
        // The leader is entered twice in the unit, in the leader field and as the last child link,
        // and once more as the parent in its own link. All three have to agree.
        EXPECT_EQ(bench.entities.get<components::ChildLinksComponent>(unit)->leader, leader);
        EXPECT_EQ(bench.entities.get<components::ChildLinksComponent>(unit)->links.back().entity, leader);
        EXPECT_EQ(parentOf(bench, leader), unit);
        EXPECT_EQ(bench.tree(leader).order, nullptr);

        // An unjoin order names just one entity, so the node has to find the other end of the link
        // itself, up from the leader or down from the unit.
        bench.tree(unjoiner).order = std::make_shared<orders::UnjoinOrder>(unjoiner);
        const behaviours::UnjoinAction unjoinNode(4, parts(bench));
        EXPECT_EQ(
            unjoinNode.update(bench.tree(unjoiner), bench.context(), unjoiner, kStepLeaderActions), NodeStatus::Succeeded);
        EXPECT_EQ(bench.blueprintOf(unit), "infantry-line") << unjoiner;
        EXPECT_EQ(bench.entities.get<components::ChildLinksComponent>(unit)->leader, state::kNoEntity);
        EXPECT_EQ(parentOf(bench, leader), state::kNoEntity);
        EXPECT_EQ(bench.tree(unjoiner).order, nullptr);
        // The leader's id comes first in both events, even when the unit is the one that asked to
        // part.
        EXPECT_EQ(heard, (std::vector<std::string> { "Join 7 12", "Unjoin 7 12" })) << unjoiner;
        bench.graph.eventManager.removeListener(&heard);
    }
}

TEST(LeaderActions, AJoinWithNowhereToSitIsDroppedAndFails)
{
    FormationBench bench;
    std::vector<std::string> heard;
    const uint32_t leader = bench.spawnUnit("general", kLeader, 0, bench.hex(3, 3));
    // Cavalry without child links or a leader variant.
    const uint32_t unit = bench.spawnUnit("hussars", kUnitLeaderActions, 0, bench.hex(3, 3));
    listenToLinks(bench, heard);
    bench.tree(leader).order = std::make_shared<orders::JoinOrder>(leader, unit);
    const behaviours::JoinAction node(3, parts(bench), &bench.graph.playerManager);
    // Unlike a join that works, this returns Failed, yet the order is cleared all the same, so the
    // tree doesn't try it again. No link is made and no event is sent.
    EXPECT_EQ(node.update(bench.tree(leader), bench.context(), leader, kStepLeaderActions), NodeStatus::Failed);
    EXPECT_EQ(bench.tree(leader).order, nullptr);
    EXPECT_EQ(parentOf(bench, leader), state::kNoEntity);
    EXPECT_TRUE(heard.empty());
    bench.graph.eventManager.removeListener(&heard);
}

TEST(LeaderActions, AComputerLeaderWithoutAnOrderJoinsTheFirstUnitThatIsNoGun)
{
    struct Case {
        bool computer;
        uint32_t expected;
    };
    // Ids in the hex are 12 for the guns, 13 for the infantry and 14 for the enemy infantry. The
    // computer's leader passes over 12 and takes 13; without a computer player it stays
    // unattached.
    for (const Case& c : { Case { true, kUnitLeaderActions + 1 }, Case { false, state::kNoEntity } }) {
        FormationBench bench;
        // The sides are entities too, with ids 0 and 1, so unit ids in this test must keep clear
        // of those two.
        for (uint32_t side : { 0u, 1u }) {
            bench.unit(side);
            bench.add<components::SideComponent>(side);
        }
        // The first map has an entry for side 0, the leader's side, only in the computer case.
        bench.graph.playerManager.setPlayers(
            c.computer ? std::map<uint32_t, uint32_t> { { 0, 1 } } : std::map<uint32_t, uint32_t> {}, {}, "");
        const uint32_t leader = bench.spawnUnit("general", kLeader, 0, bench.hex(3, 3));
        const uint32_t guns = bench.spawnUnit("field-guns", kUnitLeaderActions, 0, bench.hex(3, 3));
        // All three candidates get the same morale, so that morale can't be what decides between
        // them.
        bench.morale(guns, 1, 1);
        const uint32_t foot = bench.spawnUnit("infantry-line", kUnitLeaderActions + 1, 0, bench.hex(3, 3));
        bench.morale(foot, 1, 1);
        const uint32_t enemy = bench.spawnUnit("infantry-line", kUnitLeaderActions + 2, 1, bench.hex(3, 3));
        bench.morale(enemy, 1, 1);
        const behaviours::JoinAction node(3, parts(bench), &bench.graph.playerManager);
        // Having no order and joining nobody still counts as success, so the second case differs
        // from the first only in the parent.
        EXPECT_EQ(node.update(bench.tree(leader), bench.context(), leader, kStepLeaderActions), NodeStatus::Succeeded);
        EXPECT_EQ(parentOf(bench, leader), c.expected) << c.computer;
    }
}

TEST(LeaderActions, UnjoinOfAnUnjoinedEntityStillTellsOfIt)
{
    FormationBench bench;
    std::vector<std::string> heard;
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitLeaderActions, 0, bench.hex(3, 3));
    listenToLinks(bench, heard);
    bench.tree(unit).order = std::make_shared<orders::UnjoinOrder>(unit);
    const behaviours::UnjoinAction node(4, parts(bench));
    // The unit has neither a parent nor a leader, so both event arguments are the id for no entity
    // and print as -1. The order is used up and the blueprint stays as it was.
    EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepLeaderActions), NodeStatus::Succeeded);
    EXPECT_EQ(heard, std::vector<std::string> { "Unjoin -1 -1" });
    EXPECT_EQ(bench.tree(unit).order, nullptr);
    EXPECT_EQ(bench.blueprintOf(unit), "infantry-line");
    bench.graph.eventManager.removeListener(&heard);
}

TEST(LeaderActions, ARallyRestoresOnePointAndMarksBothAsActed)
{
    struct Case {
        uint32_t current;
        uint32_t expected;
    };
    // With a maximum of 2, a unit at 0 goes to 1 and one at 1 goes to 2. A unit already at 2 gains
    // nothing.
    for (const Case& c : { Case { 0, 1 }, Case { 1, 2 }, Case { 2, 2 } }) {
        FormationBench bench;
        std::vector<std::string> heard;
        const uint32_t leader = bench.spawnUnit("general", kLeader, 0, bench.hex(3, 3));
        // The leader needs morale points of its own, since its rallied flag is kept in that
        // component.
        bench.morale(leader, 1, 1);
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitLeaderActions, 0, bench.hex(3, 3));
        bench.morale(unit, c.current, 2);
        listenToLinks(bench, heard);
        // The order lies in the tree of the unit being rallied, not in the leader's, though it
        // names both.
        bench.tree(unit).order = std::make_shared<orders::RallyOrder>(leader, unit);
        const behaviours::RallyAction node(5);
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepLeaderActions), NodeStatus::Succeeded);
        const auto* morale = bench.entities.get<components::MoralePointsComponent>(unit);
        EXPECT_EQ(morale->current, c.expected) << c.current;
        // A unit at full morale isn't marked, because it gained no point. The leader is marked in
        // all three cases, and the event is sent in all three as well.
        EXPECT_EQ(morale->rallied, c.current < 2) << c.current;
        EXPECT_TRUE(bench.entities.get<components::MoralePointsComponent>(leader)->rallied);
        EXPECT_EQ(bench.tree(unit).order, nullptr);
        EXPECT_EQ(heard, std::vector<std::string> { "Rally 7 12" });
        bench.graph.eventManager.removeListener(&heard);
    }
}

// A die state whose next D6 roll is the face.
void loadDieFor(gamerules::Die& die, int32_t face)
{
    // Tries the states 1, 2, 3 and so on until one rolls the wanted face. The loop ends only on a
    // match, so the face must lie between 1 and 6.
    for (uint32_t state = 1;; ++state) {
        die.setStateText(std::to_string(state));
        if (die.rollD6() == face) {
            // The trial roll has moved the die on, so the state is set again to make the next
            // roll, the one inside the node, show the face.
            die.setStateText(std::to_string(state));
            return;
        }
    }
}

TEST(LeaderActions, AForceMarchIsAllowedOnARollNoHigherThanTheMoralePoints)
{
    // With 3 morale points, rolls of 1, 2 and 3 allow the march and 4, 5 and 6 refuse it. The node
    // succeeds either way, and the unit is marked as having rolled.
    for (int32_t roll = 1; roll <= 6; ++roll) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitLeaderActions, 0, bench.hex(3, 3));
        bench.morale(unit, 3, 3);
        // The test keeps its own pointer, because the node drops the one in the tree and the roll
        // result is read afterwards.
        auto order = std::make_shared<orders::ForceMarchRollOrder>(unit);
        bench.tree(unit).order = order;
        loadDieFor(bench.graph.die, roll);
        const behaviours::ForceMarchRollAction node(6, bench.graph.die);
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepLeaderActions), NodeStatus::Succeeded);
        const auto* mobility = bench.entities.get<components::MobilityComponent>(unit);
        EXPECT_EQ(mobility->forceMarched, roll <= 3) << roll;
        EXPECT_TRUE(mobility->forceMarchRolled) << roll;
        EXPECT_EQ(order->getRollResult(), roll);
        EXPECT_EQ(bench.tree(unit).order, nullptr);
    }
}

TEST(LeaderActions, AfterAForceMarchFatigueMayCostAPointOrTheUnit)
{
    struct Case {
        uint32_t points;
        int32_t roll;
        NodeStatus status;
        bool survives;
        uint32_t after;
        bool hit;
    };
    // The morale points aren't the bar here, as they are for permission to march: a 3 against 2
    // points costs nothing. In these cases rolls of 4, 5 and 6 cost a point and 1 and 3 don't. Two
    // points less one leaves 1 and a Hit of -1; one point less one leaves none, and the unit is
    // removed.
    for (const Case& c : { Case { 1, 4, NodeStatus::Succeeded, false, 0, false },
             Case { 1, 6, NodeStatus::Succeeded, false, 0, false },
             Case { 2, 5, NodeStatus::Succeeded, true, 1, true },
             Case { 2, 3, NodeStatus::Idle, true, 2, false },
             Case { 1, 1, NodeStatus::Idle, true, 1, false } }) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit("infantry-line", kUnitLeaderActions, 0, bench.hex(3, 3));
        // Listed up front, since a destroyed unit can no longer be asked for its figures.
        const std::vector<uint32_t> figures = bench.figures(unit);
        bench.morale(unit, c.points, 3);
        // Set by hand in place of a roll for permission, so that the unit stands as one that has
        // force-marched.
        bench.entities.get<components::MobilityComponent>(unit)->forceMarched = true;
        std::vector<int> hits;
        bench.graph.eventManager.addListener(
            [&hits](const scripting::EventData& event) {
                if (event.type == EventId::Hit)
                    hits.push_back(static_cast<const scripting::EventArgsHit&>(event).deltaStrength);
            },
            &hits);
        loadDieFor(bench.graph.die, c.roll);
        const behaviours::PostForceMarchRollAction node(6, bench.graph.die);
        EXPECT_EQ(node.update(bench.tree(unit), bench.context(), unit, kStepLeaderActions), c.status)
            << c.points << c.roll;
        bench.graph.eventManager.removeListener(&hits);
        EXPECT_EQ(bench.entities.exists(unit), c.survives) << c.points << c.roll;
        for (uint32_t figure : figures)
            EXPECT_EQ(bench.entities.exists(figure), c.survives);
        // The morale component goes with the unit, so it may be read only when the unit survives.
        // The 0 in the other rows is not looked at.
        if (c.survives) {
            EXPECT_EQ(bench.entities.get<components::MoralePointsComponent>(unit)->current, c.after);
        }
        // The loss of the whole unit sends no Hit event; only a point lost by a surviving unit
        // does.
        EXPECT_EQ(hits, c.hit ? std::vector<int> { -1 } : std::vector<int> {}) << c.points << c.roll;
    }
}

} // namespace
