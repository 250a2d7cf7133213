/*
 * Passes each question or event down the tree by calling the same method on the children in order,
 * so nested composites recurse until the leaves answer. The one thing kept here is the child list,
 * which these methods only read.
 */
#include "behaviours/CompositeNode.h"

#include "t2d/utils/logger.h"

namespace behaviours
{

namespace
{

constexpr uint32_t kNoEntity = 0xFFFFFFFFu;

bool isComposite(NodeType type)
{
    return type == NodeType::Priority || type == NodeType::Sequence;
}

} // namespace

bool CompositeNode::contains(const BehaviourNode* node) const
{
    if (node == this)
        return true;
    for (const BehaviourNode* child : children_)
        if (child == node || child->contains(node))
            return true;
    return false;
}

void CompositeNode::addNodeTypes(NodeTypeSet& types) const
{
    for (const BehaviourNode* child : children_)
        child->addNodeTypes(types);
}

void CompositeNode::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    for (const BehaviourNode* child : children_)
        child->onEvent(event, component, context, entity);
}

// Logs nothing for a real entity or a failed child. Composite children are left out too, so a
// nested run names its leaves and not the selectors above them.
void CompositeNode::trace(uint32_t entity, const BehaviourNode& child, NodeStatus status)
{
    if (entity != kNoEntity || isComposite(child.nodeType()))
        return;
    if (status == NodeStatus::Running)
        logger_log(2, "  Entity %u behaviour: %s running (node %d)", entity,
            nodeTypeName(child.nodeType()).c_str(), child.id());
    else if (status == NodeStatus::Succeeded)
        logger_log(2, "  Entity %u behaviour: %s succeeded (node %d)", entity,
            nodeTypeName(child.nodeType()).c_str(), child.id());
}

} // namespace behaviours
