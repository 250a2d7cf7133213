// Which behaviour tree runs a unit, the order it is carrying out and the
// per-unit state of the tree's nodes; and whether the unit takes no orders.
// Only the tree and the switch are saved: the rest is run-time state.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"
#include "simtypes/NodeDataMap.h"

#include <cstdint>
#include <memory>

namespace behaviours
{
class BehaviourTree;
}
namespace orders
{
class Order;
}

namespace components
{

class BehaviourTreeComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::BehaviourTree;
    // Keyed maps, so that walking them gives the same order on every machine;
    // a pointer each while empty, as they are in almost every unit.
    using NodeDataMap = behaviours::NodeDataMap;

    ComponentType type() const override { return kType; }
    // The tree and the switch, with no order and no node state.
    std::unique_ptr<Component> clone() const override;
    // Always false, so the component is written in every saved state.
    bool equals(const Component& other) const override;

    // t, po: what is saved (and what the round trip compares).
    static const FieldTable<BehaviourTreeComponent> kFields;

    // Drops the order and every node record.
    void reset();

    // The library's, not owned; a component read from a file always has one.
    const behaviours::BehaviourTree* tree = nullptr;
    std::shared_ptr<orders::Order> order;
    NodeDataMap nodeData;
    NodeDataMap nodeTypeData;
    // The unit is offered no orders and counts as done for the turn.
    bool ordersDisabled = false;
    // Not saved: the last step of a tree that waits for orders found no order
    // and no branch under way, so the steps that follow can pass the unit by
    // until an order or an event the tree hears comes.
    bool waiting = false;
};

} // namespace components
