// Units arriving in a hex attach to another there: a leader joins a unit, a gun
// a unit that takes artillery, a unit boards a transporter with room, and two
// weak units of one kind merge.
#include "behaviours/LoadAction.h"
#include "behaviours/FormationFixture.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "components/VictoryPointsComponent.h"
#include "logic/RulesFixture.h"
#include "staticmodel/TransporterSpecManager.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using scripting::EventId;
using testbehaviours::FormationBench;

// Stands both for a parent that isn't there and for a seat with nobody in it.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr float kStepLoadAction = 1.0f / 6.0f;
// Only the two merge tests hand this to the bench; the others run without it.
constexpr const char* kMergeLimits = "entity-queries/mod-merge-limits.json";

// Takes the simulation objects and not a bench, so that the formation tests and the transporter
// fixture can share it. Each call builds a new node, so nothing is carried over in the node from
// one update to the next.
behaviours::LoadAction loadNode(app::SimulationObjects& graph)
{
    return behaviours::LoadAction(
        5, { graph.blueprintManager, graph.replaySystem, graph.spawner, graph.mod });
}

// LoadUnit and ChangeQuality events as "LoadUnit 7 12".
void listenToLoads(app::SimulationObjects& graph, std::vector<std::string>& heard)
{
    graph.eventManager.addListener(
        [&heard](const scripting::EventData& event) {
            // The two events carry different argument types, one with two ids and one with a
            // single id, so each branch must cast to its own.
            if (event.type == EventId::LoadUnit) {
                const auto& pair = static_cast<const scripting::EventArgsUU&>(event);
                heard.push_back("LoadUnit " + std::to_string(pair.arg0) + " " + std::to_string(pair.arg1));
            } else if (event.type == EventId::ChangeQuality) {
                const auto& one = static_cast<const scripting::EventArgsU&>(event);
                heard.push_back("ChangeQuality " + std::to_string(one.arg0));
            }
        },
        &heard);
}

uint32_t parentOfLoadAction(const state::EntityManager& entities, uint32_t id)
{
    // A link that has been set to none reads the same as no link at all.
    const auto* link = entities.get<components::ParentLinkComponent>(id);
    return link ? link->parent : kNone;
}

std::vector<uint32_t> carried(const state::EntityManager& entities, uint32_t id)
{
    std::vector<uint32_t> out;
    // Permanent links and empty seats are left out, so a joined infantry line reports just its
    // rider. The ids come in the order of the links.
    if (const auto* links = entities.get<components::ChildLinksComponent>(id))
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != kNone)
                out.push_back(link.entity);
    return out;
}

TEST(LoadAction, ALeaderOrAGunJoinsTheFirstUnitWithItsVariant)
{
    struct Case {
        const char* arriving;
        const char* variant;
        bool leader;
    };
    // No order is given in either case: arriving in the hex is enough. The blueprint that the unit
    // ends up with depends on who arrives.
    for (const Case& c : { Case { "general", "infantry-line-leader", true },
             Case { "field-guns", "infantry-line-artillery", false } }) {
        FormationBench bench;
        std::vector<std::string> heard;
        const uint32_t arriving = bench.spawnUnit(c.arriving, 7, 0, bench.hex(3, 3));
        // This id is higher than the 10 of the unit in the other hex, so a search that went by id
        // and ignored the hex would pick the wrong one.
        const uint32_t unit = bench.spawnUnit("infantry-line", 12, 0, bench.hex(3, 3));
        // A unit elsewhere is no candidate.
        bench.spawnUnit("infantry-line", 10, 0, bench.hex(4, 3));
        listenToLoads(bench.graph, heard);
        EXPECT_EQ(loadNode(bench.graph).update(bench.tree(arriving), bench.context(), arriving, kStepLoadAction),
            NodeStatus::Succeeded);
        EXPECT_EQ(bench.blueprintOf(unit), c.variant) << c.arriving;
        EXPECT_EQ(parentOfLoadAction(bench.entities, arriving), unit);
        EXPECT_EQ(carried(bench.entities, unit), std::vector<uint32_t> { arriving });
        // A gun takes up a child link like a leader does, but the leader field stays empty for it.
        EXPECT_EQ(
            bench.entities.get<components::ChildLinksComponent>(unit)->leader, c.leader ? arriving : kNone);
        EXPECT_EQ(heard, std::vector<std::string> { "LoadUnit 7 12" }) << "the arriving unit first";
        bench.graph.eventManager.removeListener(&heard);
    }
}

TEST(LoadAction, AnAttachedLeaderJoinsNothing)
{
    FormationBench bench;
    const uint32_t leader = bench.spawnUnit("general", 7, 0, bench.hex(3, 3));
    const uint32_t unit = bench.spawnUnit("infantry-line", 12, 0, bench.hex(3, 3));
    // No entity 30 is made here. The parent id in the link is enough to make the node treat the
    // leader as attached.
    bench.add<components::ParentLinkComponent>(leader).parent = 30;
    // An attached leader is no failure: the node reports success and leaves both the link and the
    // unit's blueprint as they were.
    EXPECT_EQ(loadNode(bench.graph).update(bench.tree(leader), bench.context(), leader, kStepLoadAction),
        NodeStatus::Succeeded);
    EXPECT_EQ(bench.blueprintOf(unit), "infantry-line");
    EXPECT_EQ(parentOfLoadAction(bench.entities, leader), 30u);
}

TEST(LoadAction, TwoWeakUnitsMergeIntoOneWithTheLowerQuality)
{
    FormationBench bench({}, kMergeLimits);
    std::vector<std::string> heard;
    const uint32_t arriving = bench.spawnUnit("infantry-line", 7, 0, bench.hex(3, 3));
    const uint32_t stays = bench.spawnUnit("infantry-line", 12, 0, bench.hex(3, 3));
    // The strengths add up in the unit that stays: 3 + 4 = 7.
    bench.entities.get<components::HitPointsComponent>(arriving)->current = 3;
    bench.entities.get<components::HitPointsComponent>(stays)->current = 4;
    // Only the arriving unit is made Raw, so finding Raw on the other unit afterwards shows that
    // the lower quality was taken over and not just left in place.
    bench.entities.get<components::QualityComponent>(arriving)->quality = components::TroopQuality::Raw;
    auto& points = bench.add<components::VictoryPointsComponent>(arriving);
    // The value of 2.5 is added to the merged value of the unit that stays. The count becomes 2:
    // the 1 recorded here and one for the arriving unit itself. The staying unit has no such
    // component yet.
    points.value = 2.5f;
    points.mergedCount = 1;
    // Starts as not moved and ends as Normal, so the merge itself marks the staying unit as having
    // moved.
    bench.entities.get<components::MobilityComponent>(stays)->movedThisTurn = components::MovedThisTurn::No;
    listenToLoads(bench.graph, heard);

    // Running sets a merge apart from the joins and boardings, which return Succeeded. The
    // arriving unit is gone by the time this returns, so its tree must not be used any more.
    EXPECT_EQ(loadNode(bench.graph).update(bench.tree(arriving), bench.context(), arriving, kStepLoadAction),
        NodeStatus::Running);
    EXPECT_FALSE(bench.entities.exists(arriving));
    EXPECT_EQ(bench.entities.get<components::HitPointsComponent>(stays)->current, 7);
    EXPECT_EQ(
        bench.entities.get<components::QualityComponent>(stays)->quality, components::TroopQuality::Raw);
    const auto* merged = bench.entities.get<components::VictoryPointsComponent>(stays);
    ASSERT_NE(merged, nullptr) << "made when missing";
    EXPECT_FLOAT_EQ(merged->mergedValue, 2.5f);
    EXPECT_EQ(merged->mergedCount, 2u) << "its own earlier merge and this one";
    EXPECT_EQ(bench.entities.get<components::MobilityComponent>(stays)->movedThisTurn,
        components::MovedThisTurn::Normal);
    // A merge sends no LoadUnit event, since nobody is carried. The quality event names the unit
    // that stays.
    EXPECT_EQ(heard, std::vector<std::string> { "ChangeQuality 12" });
    bench.graph.eventManager.removeListener(&heard);
}

TEST(LoadAction, AMergingUnitsLeaderStaysInTheHexAndJoinsTheOtherUnit)
{
    FormationBench bench({}, kMergeLimits);
    const uint32_t arriving = bench.spawnUnit("infantry-line", 7, 0, bench.hex(3, 3));
    const uint32_t stays = bench.spawnUnit("infantry-line", 12, 0, bench.hex(3, 3));
    bench.entities.get<components::HitPointsComponent>(arriving)->current = 3;
    bench.entities.get<components::HitPointsComponent>(stays)->current = 3;
    // The arriving unit carries its leader.
    const uint32_t leader = bench.spawnUnit("general", 20, 0, bench.hex(3, 3));
    // Both lines are in the hex and could seat the general; he takes the first, unit 7. This is
    // asserted because the rest of the test needs him on the unit that is about to vanish.
    ASSERT_EQ(loadNode(bench.graph).update(bench.tree(leader), bench.context(), leader, kStepLoadAction),
        NodeStatus::Succeeded);
    ASSERT_EQ(parentOfLoadAction(bench.entities, leader), arriving);

    // Unit 7 now has the leader variant of its blueprint while unit 12 has the plain one. They
    // still count as one kind and merge.
    EXPECT_EQ(loadNode(bench.graph).update(bench.tree(arriving), bench.context(), arriving, kStepLoadAction),
        NodeStatus::Running);
    EXPECT_FALSE(bench.entities.exists(arriving));
    ASSERT_TRUE(bench.entities.exists(leader)) << "released before the merged unit goes";
    EXPECT_EQ(parentOfLoadAction(bench.entities, leader), stays);
    // The staying unit changes to its leader variant within the same update; the general needs no
    // update of his own.
    EXPECT_EQ(bench.blueprintOf(stays), "infantry-line-leader");
}

// The sample mod's flat map with a truck-like transporter (capacity 2, three free slots).
class TransporterLoading : public testing::Test, public testsupport::RulesFixture
{
public:
    // The expected event texts contain this id, as in "LoadUnit 3 8".
    static constexpr uint32_t kCarrier = 8;

    TransporterLoading()
    {
        graph.systemManager.scenarioLoaded(world(), nullptr);
        unit(kCarrier);
        place(kCarrier, hex(3, 3));
        add<components::AllegianceComponent>(kCarrier).side = 0;
        auto& links = add<components::ChildLinksComponent>(kCarrier);
        links.transporter = true;
        // Should the mod have no such spec, this would be null and the carrier would take one unit
        // only. The first test checks for that before it counts.
        links.transporterSpec = graph.transporterSpecs.get("truck");
        // Three open seats against a capacity of 2, so that the capacity, not the number of seats,
        // sets the limit.
        links.links.assign(3, components::ChildLink { kNone, -1, { 0, 1 }, false });
    }

    uint32_t infantry(uint32_t id)
    {
        unit(id);
        place(id, hex(3, 3));
        add<components::AllegianceComponent>(id).side = 0;
        // arrive() reads this component without a check, so a unit has to be made here before it
        // can arrive.
        add<components::BehaviourTreeComponent>(id);
        return id;
    }

    NodeStatus arrive(uint32_t id)
    {
        return loadNode(graph).update(*entities.get<components::BehaviourTreeComponent>(id),
            graph.behaviourTreeSystem.getContext(), id, kStepLoadAction);
    }
};

TEST_F(TransporterLoading, ATransporterTakesUnitsUpToItsCapacity)
{
    ASSERT_NE(graph.transporterSpecs.get("truck"), nullptr);
    ASSERT_EQ(graph.transporterSpecs.get("truck")->getCapacity(), 2);
    std::vector<std::string> heard;
    listenToLoads(graph, heard);
    // Units 3 and 4 fill the capacity of 2. Unit 5 finds an open seat but no capacity left; its
    // update succeeds too, so only the links and events show that it was turned away.
    for (uint32_t id : { 3u, 4u, 5u }) {
        infantry(id);
        EXPECT_EQ(arrive(id), NodeStatus::Succeeded) << id;
    }
    EXPECT_EQ(carried(entities, kCarrier), (std::vector<uint32_t> { 3, 4 }));
    EXPECT_EQ(parentOfLoadAction(entities, 3), kCarrier);
    EXPECT_EQ(parentOfLoadAction(entities, 5), kNone) << "the third stays in the hex";
    EXPECT_EQ(heard, (std::vector<std::string> { "LoadUnit 3 8", "LoadUnit 4 8" }));
    graph.eventManager.removeListener(&heard);
}

TEST_F(TransporterLoading, AUnitThatIsAlreadyCarriedBoardsNoSecondTransporter)
{
    infantry(3);
    // There is no entity 40 here either; the id in the link alone keeps the unit from boarding.
    add<components::ParentLinkComponent>(3).parent = 40;
    EXPECT_EQ(arrive(3), NodeStatus::Succeeded);
    EXPECT_TRUE(carried(entities, kCarrier).empty());
    EXPECT_EQ(parentOfLoadAction(entities, 3), 40u);
    // Released (a link to none), it boards.
    entities.get<components::ParentLinkComponent>(3)->parent = kNone;
    // The link component is still there but points to none, so it is the parent id that counts and
    // not whether the component exists.
    EXPECT_EQ(arrive(3), NodeStatus::Succeeded);
    EXPECT_EQ(carried(entities, kCarrier), std::vector<uint32_t> { 3 });
}

TEST_F(TransporterLoading, WithoutASpecATransporterTakesOne)
{
    // Without a spec there is no capacity to read. One unit boards and the second stays out,
    // though two seats are still open.
    entities.get<components::ChildLinksComponent>(kCarrier)->transporterSpec = nullptr;
    infantry(3);
    infantry(4);
    arrive(3);
    arrive(4);
    EXPECT_EQ(carried(entities, kCarrier), std::vector<uint32_t> { 3 });
}

} // namespace
