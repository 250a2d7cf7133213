// After its close attack a unit advances into the ground it won or recoils
// back along the way it charged. The node hears its own unit's close combat
// and the destruction of a unit it charged that could not rout, plans an
// advance, a recoil or a pursuit, and hands the hexes to the path-move node.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <set>
#include <vector>

namespace behaviours
{

class AdvanceOrRecoilActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    std::vector<int32_t> recoilPath;
    std::vector<int32_t> advancePath;
    // The close combat to decide on; attacker kNone when there is none.
    int32_t pendingHex = 0;
    uint32_t pendingAttacker = kNone;
    uint32_t pendingDefender = kNone;
    int32_t pendingAttackerHits = 0;
    int32_t pendingDefenderHits = 0;
    // The unit last fought after a charge and the hex the blow was struck from:
    // the charge order is done by the time that unit can be pursued.
    uint32_t chargedTarget = kNone;
    int32_t chargeHex = -1;

    void clearPending();
};

class AdvanceOrRecoilAction : public BehaviourNode
{
public:
    AdvanceOrRecoilAction(int32_t id, bool recoil);

    NodeType nodeType() const override { return NodeType::AdvanceOrRecoil; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

private:
    void decide(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const;
    void planRecoil(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const;
    void pursue(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity, uint32_t routed,
        int32_t routedHex) const;

    bool recoil_;
};

} // namespace behaviours
