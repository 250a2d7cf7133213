#include "components/BehaviourTreeComponent.h"

#include "orders/Order.h"

namespace components
{

std::unique_ptr<Component> BehaviourTreeComponent::clone() const
{
    auto copy = std::make_unique<BehaviourTreeComponent>();
    copy->tree = tree;
    copy->ordersDisabled = ordersDisabled;
    return copy;
}

bool BehaviourTreeComponent::equals(const Component&) const
{
    return false;
}

void BehaviourTreeComponent::reset()
{
    order.reset();
    nodeData.clear();
    nodeTypeData.clear();
}

} // namespace components
