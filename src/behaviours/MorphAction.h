// The node that turns a unit into another blueprint while it keeps its id,
// place, facing, morale and the run-time state that must survive: a change of
// formation, mounting, a joined leader or gun, a post-attack state or a
// blueprint named by a script. Trees run it for a morph order; the path, turn,
// leader and scripting code build a temporary one of a given kind and call
// morph once. The first Standard morph of a unit keeps its pre-morph state in
// the replay system, and a morph back to that blueprint restores it whole.
//
// A morph swaps and removes components of the unit and destroys surplus
// children: callers that walk entities must walk a copy of their ids.
#pragma once

#include "components/MorphableComponent.h"
#include "components/ObstructionComponent.h"
#include "simtypes/BehaviourNode.h"

#include <cstdint>
#include <memory>

namespace components
{
class Blueprint;
class BlueprintManager;
class ChildLinksComponent;
} // namespace components
namespace logic
{
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class MorphAction : public BehaviourNode
{
public:
    MorphAction(int32_t id, components::MorphTo kind, uint8_t formationChange,
        components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner,
        const staticmodel::Mod& mod);

    NodeType nodeType() const override { return NodeType::Morph; }
    // One morph of the node's kind.
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    // Succeeded or Failed. target is read by the Scripting kind only.
    virtual NodeStatus morph(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, const components::Blueprint* target) const;

    // The blueprint, or its "-leader"/"-artillery" variant when the unit carries
    // more non-permanent children than the blueprint has slots for.
    const components::Blueprint* adaptScriptingBlueprint(
        BehaviourContext& context, uint32_t entity, const components::Blueprint* blueprint) const;
    // Swaps the unit's components for the target's, carrying run-time state over.
    void applyBlueprint(BehaviourContext& context, uint32_t entity, const components::Blueprint& target,
        components::MorphType type) const;
    // Puts the replacement in place of the unit's child links, keeping the
    // children that fit its slots, destroying the rest and spawning what is missing.
    void relinkChildren(BehaviourContext& context, uint32_t entity,
        std::unique_ptr<components::ChildLinksComponent> replacement, const components::Blueprint* blueprint,
        bool restore) const;
    // Gives the unit back the components recorded before its first morph,
    // keeping where it stands, how it faces and whether it has moved.
    void restorePreMorphState(BehaviourContext& context, uint32_t entity) const;

    components::MorphTo kind() const { return kind_; }

private:
    const components::Blueprint* chooseTarget(BehaviourContext& context, uint32_t entity,
        const components::Blueprint* handed, components::MorphType& type, bool& doneAlready) const;
    void installTree(BehaviourContext& context, uint32_t entity,
        std::unique_ptr<components::BehaviourTreeComponent> tree) const;

    components::MorphTo kind_;
    uint8_t formationChange_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
    const staticmodel::Mod& mod_;
};

} // namespace behaviours
