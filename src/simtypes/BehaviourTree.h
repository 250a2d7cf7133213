// One behaviour tree of the mod, shared by every unit that runs it and owned
// by the behaviour-tree library, with the node types and event types found
// under its root; units name it by the name it was loaded under.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/OrderType.h"

#include <set>
#include <string>

namespace behaviours
{

class BehaviourTree
{
public:
    // The nodes are the library's. The arrival root (may be null) adds nothing
    // to the event and node types.
    BehaviourTree(const BehaviourNode* root, const BehaviourNode* arrivalRoot, std::string name);
    BehaviourTree(const BehaviourTree&) = delete;
    BehaviourTree& operator=(const BehaviourTree&) = delete;

    // The file name without folder and extension.
    const std::string& getName() const { return name_; }
    const BehaviourNode* getRoot() const { return root_; }
    // Run once for a unit that has just arrived; may be null.
    const BehaviourNode* getArrivalRoot() const { return arrivalRoot_; }
    const std::set<int32_t>& getEventTypes() const { return eventTypes_; }

    // Some node under the root is of that type; never a selector's own type.
    bool hasNodeType(NodeType type) const;
    // The root is a priority whose every child is a sequence that starts by
    // asking for an order: for a unit without an order and with no branch under
    // way, a step of the tree fails and changes nothing.
    bool waitsForOrders() const { return waitsForOrders_; }
    // Passes the event to the root when some node listens to its type.
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const;

private:
    const BehaviourNode* root_;
    const BehaviourNode* arrivalRoot_;
    std::string name_;
    std::set<int32_t> eventTypes_;
    NodeTypeSet nodeTypes_;
    bool waitsForOrders_ = false;
};

// Some node strictly below node is a HaveOrder condition for that type: the
// unit can take such an order at all. A HaveOrder root alone accepts nothing.
bool acceptsOrderType(const BehaviourNode* node, orders::OrderType type);

} // namespace behaviours
