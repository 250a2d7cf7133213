// What the behaviour tests share: a library over the tree fixtures with the
// sample graph's collaborators, a context over the same graph, and a test
// action node that runs a set number of steps.
#pragma once

#include "app/SearchPathTreeFiles.h"
#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BehaviourTreeComponent.h"
#include "engine/FileUtils.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace testbehaviours
{

// Per entity: the steps run so far.
class TestActionData : public behaviours::NodeData
{
public:
    int done = 0;
};

// Runs steps updates (Running) and then, at the last, clears the unit's order
// and succeeds. Each update is written to the log, when there is one.
class TestAction : public behaviours::BehaviourNode
{
public:
    TestAction(int32_t id, behaviours::NodeType type, int steps, std::vector<uint32_t>* log)
        : BehaviourNode(id)
        , type_(type)
        , steps_(steps)
        , log_(log)
    {
    }

    behaviours::NodeType nodeType() const override { return type_; }
    behaviours::NodeStatus update(components::BehaviourTreeComponent& component,
        behaviours::BehaviourContext&, uint32_t entity, float) const override
    {
        if (log_)
            log_->push_back(entity);
        auto& data
            = behaviours::findOrAddNodeData<TestActionData>(component.nodeData, static_cast<uint32_t>(id()));
        if (++data.done < steps_)
            return behaviours::NodeStatus::Running;
        data.done = 0;
        component.order.reset();
        return behaviours::NodeStatus::Succeeded;
    }

private:
    behaviours::NodeType type_;
    int steps_;
    std::vector<uint32_t>* log_;
};

// A node of a set type that answers the same every step and counts its updates.
class FixedNode : public behaviours::BehaviourNode
{
public:
    FixedNode(
        int32_t id, behaviours::NodeStatus status, behaviours::NodeType type = behaviours::NodeType::Plan)
        : BehaviourNode(id)
        , status_(status)
        , type_(type)
    {
    }

    behaviours::NodeType nodeType() const override { return type_; }
    behaviours::NodeStatus update(
        components::BehaviourTreeComponent&, behaviours::BehaviourContext&, uint32_t, float) const override
    {
        ++updates;
        return status_;
    }

    mutable int updates = 0;

private:
    behaviours::NodeStatus status_;
    behaviours::NodeType type_;
};

struct SampleGraph {
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    app::SimulationObjects& graph = sample.graph;
};

// A library over the tree fixtures, with the sample graph's collaborators.
struct FixtureLibrary : SampleGraph {
    engine::FileUtils fixtures { testsupport::fixturePath("behaviour-trees").string() + "/" };
    app::SearchPathTreeFiles fixtureTrees { fixtures };
    behaviours::BehaviourTreeLibrary library { fixtureTrees, graph.blueprintManager, graph.replaySystem,
        graph.mod, graph.eventManager, graph.weaponSpecs, graph.entityManager, graph.combatInfo,
        graph.spawner, graph.die, graph.gameLog };
};

// A context over the sample graph, outside any system, and units to run nodes for.
struct NodeBench : SampleGraph {
    behaviours::BehaviourContext context { graph.entityManager, graph.positionInfo, graph.entityInfo,
        graph.combatInfo, graph.moveInfo, graph.eventManager, nullptr, graph.replaySystem };

    // A new entity with an empty behaviour-tree component in the store.
    components::BehaviourTreeComponent& unit(uint32_t id)
    {
        graph.entityManager.createEntity(id, state::SpawnType::GameLoad);
        graph.entityManager.addComponent(std::make_unique<components::BehaviourTreeComponent>(), id);
        return *graph.entityManager.get<components::BehaviourTreeComponent>(id);
    }
};

} // namespace testbehaviours
