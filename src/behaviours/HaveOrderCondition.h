// Succeeds while the unit holds an order of the node's type; it neither takes
// nor changes the order.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/OrderType.h"

namespace behaviours
{

class HaveOrderCondition : public BehaviourNode
{
public:
    HaveOrderCondition(int32_t id, orders::OrderType orderType)
        : BehaviourNode(id)
        , orderType_(orderType)
    {
    }

    NodeType nodeType() const override { return NodeType::HaveOrder; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    orders::OrderType orderType() const { return orderType_; }
    bool asksForOrder(orders::OrderType type) const override { return orderType_ == type; }

private:
    orders::OrderType orderType_;
};

} // namespace behaviours
