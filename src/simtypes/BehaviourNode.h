// One node of a behaviour tree. A tree is shared by every unit that runs it
// and never changes once the library has built it, so a node keeps no state
// of its own units: what a unit's run of a node must remember between steps
// lives in the unit's behaviour-tree component as node data, found by node id
// or by node type and made on first use.
#pragma once

#include "simtypes/NodeStatus.h"
#include "simtypes/NodeType.h"
#include "simtypes/OrderType.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace components
{
class BehaviourTreeComponent;
}
namespace scripting
{
struct EventData;
}

namespace behaviours
{

class BehaviourContext;

// One bit per node type below COUNT.
using NodeTypeSet = std::bitset<static_cast<size_t>(NodeType::COUNT)>;

class BehaviourNode
{
public:
    explicit BehaviourNode(int32_t id)
        : id_(id)
    {
    }
    virtual ~BehaviourNode() = default;
    BehaviourNode(const BehaviourNode&) = delete;
    BehaviourNode& operator=(const BehaviourNode&) = delete;

    // The child is the library's; nodes that take no children ignore it.
    virtual void addChild(BehaviourNode*) { }
    // Null for a node without children.
    virtual const std::vector<BehaviourNode*>* children() const { return nullptr; }
    virtual NodeType nodeType() const = 0;
    // The event types this node listens to.
    virtual void addEventTypes(std::set<int32_t>&) const { }
    // One step of the entity's run of this node. May destroy the entity (and
    // with it the component): check BehaviourContext::holds before writing back.
    virtual NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const = 0;
    // Unique within one tree file, root and arrival trees numbered together.
    int32_t id() const { return id_; }
    virtual bool contains(const BehaviourNode*) const { return false; }
    virtual void addNodeTypes(NodeTypeSet& types) const { types.set(static_cast<size_t>(nodeType())); }
    // A HaveOrder condition asking for an order of that type; no other node asks.
    virtual bool asksForOrder(orders::OrderType) const { return false; }
    virtual void onEvent(
        const scripting::EventData&, components::BehaviourTreeComponent&, BehaviourContext&, uint32_t) const
    {
    }

private:
    int32_t id_;
};

// The entity's record of type Data under key in the map, made on first use.
template <class Data, class Map> Data& findOrAddNodeData(Map& map, uint32_t key)
{
    auto found = map.find(key);
    if (found == map.end() || !found->second)
        found = map.insert_or_assign(key, std::make_unique<Data>()).first;
    return static_cast<Data&>(*found->second);
}

} // namespace behaviours
