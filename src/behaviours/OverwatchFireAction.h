// Reaction fire of the Modern era: a unit told that an enemy moved into its
// view schedules a shot at it when its weapon group is likely enough to cause
// a loss, and after each shot the next unfired weapon of the group while the
// target lives. The update turns the unit (or its turret) to the target hex
// and leaves a fire request marked as overwatch fire. In other eras the
// events are ignored and the node only fails.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>

namespace replay
{
class GameLogWriter;
}
namespace staticmodel
{
class Hex;
class Mod;
} // namespace staticmodel
namespace state
{
class ReplayRecords;
}

namespace behaviours
{

class OverwatchFireActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // -1: nothing scheduled.
    int32_t target = -1;
    uint32_t targetHex = kNone;
    // The unit or the attached child that carries the chosen weapon.
    uint32_t carrier = kNone;
    // Updates left after a shot; -1 none.
    int32_t countdown = -1;
};

class OverwatchFireAction : public BehaviourNode
{
public:
    static constexpr float kTurnRate = 48.0f;

    OverwatchFireAction(int32_t id, const staticmodel::Mod& mod, const state::ReplayRecords& replay,
        replay::GameLogWriter& gameLog);

    NodeType nodeType() const override { return NodeType::OverwatchFire; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    static OverwatchFireActionData& getData(components::BehaviourTreeComponent& component);
    // Chooses the first unfired weapon of the group whose ammunition allows a
    // shot, on a carrier that stands somewhere and faces somewhere; false when
    // there is none.
    static bool scheduleFire(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, uint32_t target, const staticmodel::Hex& hex, int32_t group);
    // Another shot at the unit just shot at, while it lives and the volley's
    // group has an unfired weapon.
    void continueVolley(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, uint32_t shotAt) const;

private:
    void checkOverwatch(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, uint32_t mover) const;
    NodeStatus fire(OverwatchFireActionData& data, BehaviourContext& context, uint32_t entity) const;

    const staticmodel::Mod& mod_;
    const state::ReplayRecords& replay_;
    replay::GameLogWriter& gameLog_;
};

} // namespace behaviours
