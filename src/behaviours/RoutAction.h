// A beaten unit flees. The node takes no orders: it hears a close combat that
// breaks its unit, a mover that closes in on a unit that must get out of its
// way, and a leader left alone when the unit he led was destroyed; it then
// finds a rout path away from the threat and hands it to the unit's path-move
// node. A unit that must rout and has nowhere to go is destroyed.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"
#include "staticmodel/Era.h"

#include <cstdint>
#include <set>

namespace behaviours
{

class RoutActionData : public NodeData
{
public:
    // Updates left to run; -1 when no rout is pending.
    int32_t countdown = -1;
};

class RoutAction : public BehaviourNode
{
public:
    // The updates a started rout keeps its unit busy (the last one succeeds).
    static constexpr int32_t kRoutUpdates = 4;

    RoutAction(int32_t id, staticmodel::Era era);

    NodeType nodeType() const override { return NodeType::Rout; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // Whether the close combat's losses break a defender of that rout threshold.
    static bool breaks(int32_t defenderHits, int32_t attackerHits, int32_t threshold)
    {
        return defenderHits - threshold >= attackerHits;
    }

private:
    void afterCloseCombat(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const;
    void stepAside(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const;
    // True when a path was handed to the path move. compulsory: without a path
    // a unit not yet routing is destroyed.
    bool routMove(uint32_t threat, std::set<int32_t> blocked, const std::set<int32_t>& unsafe,
        bool compulsory, components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, int32_t threatHex) const;

    staticmodel::Era era_;
};

} // namespace behaviours
