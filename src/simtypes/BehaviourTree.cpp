/*
 * Gathers at construction which events and node types a tree has under its root, so that later
 * questions need no walk over the nodes. onEvent uses the gathered event types to drop an event
 * before the root sees it. acceptsOrderType keeps nothing and walks the nodes on each call.
 */
#include "simtypes/BehaviourTree.h"

#include "events/EventData.h"

namespace behaviours
{

namespace
{

void collectEventTypes(const BehaviourNode& node, std::set<int32_t>& types)
{
    node.addEventTypes(types);
    if (const std::vector<BehaviourNode*>* children = node.children())
        for (const BehaviourNode* child : *children)
            collectEventTypes(*child, types);
}

} // namespace

BehaviourTree::BehaviourTree(const BehaviourNode* root, const BehaviourNode* arrivalRoot, std::string name)
    : root_(root)
    , arrivalRoot_(arrivalRoot)
    , name_(std::move(name))
{
    if (!root_)
        return;
    collectEventTypes(*root_, eventTypes_);
    root_->addNodeTypes(nodeTypes_);
    const std::vector<BehaviourNode*>* branches = root_->children();
    // Begins true only for a priority with children; the loop can only turn it false, so a single
    // branch that is not a sequence led by HaveOrder settles it.
    waitsForOrders_ = root_->nodeType() == NodeType::Priority && branches && !branches->empty();
    if (branches)
        for (const BehaviourNode* branch : *branches) {
            const std::vector<BehaviourNode*>* steps = branch->children();
            waitsForOrders_ = waitsForOrders_ && branch->nodeType() == NodeType::Sequence && steps
                && !steps->empty() && steps->front()->nodeType() == NodeType::HaveOrder;
        }
}

bool BehaviourTree::hasNodeType(NodeType type) const
{
    const auto bit = static_cast<size_t>(type);
    // A negative value became a huge index in the cast, so this one comparison refuses both ends
    // of the range.
    return bit < nodeTypes_.size() && nodeTypes_.test(bit);
}

void BehaviourTree::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    if (root_ && eventTypes_.count(static_cast<int32_t>(event.type)))
        root_->onEvent(event, component, context, entity);
}

bool acceptsOrderType(const BehaviourNode* node, orders::OrderType type)
{
    if (!node || !node->children())
        return false;
    for (const BehaviourNode* child : *node->children()) {
        if (child->asksForOrder(type) || acceptsOrderType(child, type))
            return true;
    }
    return false;
}

} // namespace behaviours
