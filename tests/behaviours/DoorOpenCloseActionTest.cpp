// A vehicle lowers or raises its ramp and waits for the door's animation; a
// ramp does not come down towards water, and a closed door is not closed again.
#include "behaviours/DoorOpenCloseAction.h"
#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"
#include "simtypes/BehaviourTree.h"
#include "staticmodel/Hex.h"
#include "staticmodel/ModelSpec.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

using behaviours::NodeStatus;

constexpr uint32_t kCraft = 5;
// Seconds passed to each update, and therefore also the precision with which a wait can be
// measured.
constexpr float kStepDoorOpenCloseAction = 0.1f;

// The sample's landing craft on the flat map, facing +x; extra terrain two hexes ahead.
class Ramp : public testsupport::RulesFixture
{
public:
    // Members given by the caller are put into the JSON of the hex two steps ahead, and the world
    // is loaded again before the craft is spawned into it.
    explicit Ramp(const char* aheadMembers = "")
    {
        const int32_t start = hex(3, 5);
        const int direction = 1;
        // Only the index of this hex is used, and it is read before the new world is loaded. The
        // start hex is looked up again afterwards, so no pointer from the earlier world is used
        // past that point.
        const staticmodel::Hex* ahead = hexAt(start)->getNeighbour(direction)->getNeighbour(direction);
        if (*aheadMembers)
            graph.loadWorld(graph.worldBuilder.build(
                testsupport::flatWorldJson(12, 12, { { ahead->getIndex(), aheadMembers } }).c_str(),
                "flat.json"));
        const components::Blueprint* craft = graph.blueprintManager.get("landing-craft", true);
        EXPECT_NE(craft, nullptr);
        const staticmodel::Hex* at = hexAt(start);
        EXPECT_EQ(graph.spawner.spawn(craft, kCraft, state::SpawnType::ArmyDeployment,
                      engine::Vec3(at->getPosition().x, at->getPosition().y, 0.0f), 0),
            kCraft);
        place(kCraft, start);
        // The blueprint may already have given the craft a facing, so one is added only when it is
        // absent.
        if (!entities.get<components::FacingComponent>(kCraft))
            add<components::FacingComponent>(kCraft);
        auto* facing = entities.get<components::FacingComponent>(kCraft);
        facing->x = 1.0f;
        facing->y = 0.0f;
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type == scripting::EventId::DoorOpenClose)
                    ++doorEvents;
            },
            this);
    }
    ~Ramp() { graph.eventManager.removeListener(this); }

    // Runs a single update of the node on the craft, using its own tree component and the tree
    // system's context.
    NodeStatus run(const behaviours::DoorOpenCloseAction& node)
    {
        return node.update(*entities.get<components::BehaviourTreeComponent>(kCraft),
            graph.behaviourTreeSystem.getContext(), kCraft, kStepDoorOpenCloseAction);
    }
    // Seconds the node runs before it succeeds.
    float waitOf(const behaviours::DoorOpenCloseAction& node)
    {
        // Only updates that return Running add time, so a node that succeeds at once yields 0. The
        // limit of 1000 updates, about 100 seconds, keeps a node that never finishes from hanging
        // the test.
        float waited = 0;
        for (int i = 0; i < 1000 && run(node) == NodeStatus::Running; ++i)
            waited += kStepDoorOpenCloseAction;
        return waited;
    }
    bool doorOpen() { return entities.get<components::ChildLinksComponent>(kCraft)->doorOpen; }

    int doorEvents = 0;
};

TEST(DoorOpenCloseAction, TheRampOpensAndClosesWithItsAnimation)
{
    Ramp ramp;
    const auto* model = ramp.entities.get<components::ModelDrawComponent>(kCraft)->getModelSpec();
    ASSERT_NE(model, nullptr);
    const float duration = model->getDoorOpenDuration();
    ASSERT_GT(duration, 0.0f) << "the sample's landing craft has a door animation";

    const behaviours::DoorOpenCloseAction open(1, true);
    const behaviours::DoorOpenCloseAction close(2, false);
    // The node waits ten times the model's door duration, give or take one step: a duration of 0.5
    // would mean about 5 seconds, or 50 running updates. The opening has to run first, because the
    // closing below needs an open door.
    EXPECT_NEAR(ramp.waitOf(open), 10.0f * duration, kStepDoorOpenCloseAction);
    EXPECT_TRUE(ramp.doorOpen());
    EXPECT_EQ(ramp.doorEvents, 1);
    EXPECT_NEAR(ramp.waitOf(close), 10.0f * duration, kStepDoorOpenCloseAction);
    EXPECT_FALSE(ramp.doorOpen());
    EXPECT_EQ(ramp.doorEvents, 2);
    // A closed door is not closed again.
    EXPECT_EQ(ramp.run(close), NodeStatus::Succeeded);
    EXPECT_EQ(ramp.doorEvents, 2);
}

TEST(DoorOpenCloseAction, NoRampComesDownTowardsWaterOrBlockedGround)
{
    struct Case {
        const char* ahead;
        bool opens;
    };
    // Only the first row lets the ramp down. In the others the node succeeds on its first update
    // instead of failing, and neither opens the door nor sends an event.
    for (const Case& c : { Case { R"("t": 1)", true }, Case { R"("t": 2)", false },
             Case { R"("t": 3)", false }, Case { R"("t": 4)", false } }) {
        Ramp ramp(c.ahead);
        EXPECT_EQ(ramp.run(behaviours::DoorOpenCloseAction(1, true)),
            c.opens ? NodeStatus::Running : NodeStatus::Succeeded)
            << c.ahead;
        EXPECT_EQ(ramp.doorOpen(), c.opens) << c.ahead;
        EXPECT_EQ(ramp.doorEvents, c.opens ? 1 : 0) << c.ahead;
    }
    // Off the map's edge there is nothing to come down on.
    Ramp edge;
    // The craft still faces +x, so from column 11 the hexes it would look at lie beyond the edge.
    edge.place(kCraft, edge.hex(11, 5));
    EXPECT_EQ(edge.run(behaviours::DoorOpenCloseAction(1, true)), NodeStatus::Succeeded);
    EXPECT_FALSE(edge.doorOpen());
}

TEST(DoorOpenCloseAction, TheLibraryBuildsTheSampleTreesNodes)
{
    testsupport::RulesFixture rules;
    const behaviours::BehaviourTree* tree = rules.graph.behaviourTrees.getTree("landing-craft");
    ASSERT_NE(tree, nullptr);
    // The positions follow the layout of the sample tree: the root's first child holds the opening
    // at index 1 and the closing at index 3. Reordering those steps breaks this test even if the
    // nodes themselves are unchanged.
    const auto* unload = tree->getRoot()->children()->at(0);
    const auto& steps = *unload->children();
    // A step of another type makes the cast yield null, which the assertions below catch before
    // the node is used.
    const auto* open = dynamic_cast<const behaviours::DoorOpenCloseAction*>(steps.at(1));
    const auto* close = dynamic_cast<const behaviours::DoorOpenCloseAction*>(steps.at(3));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(open->opens());
    EXPECT_FALSE(close->opens());
}

} // namespace
