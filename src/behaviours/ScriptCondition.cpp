/*
 * Erases the unit from the entities under its flag, testing and clearing in one step; other units'
 * raises stay untouched.
 */
#include "behaviours/ScriptCondition.h"

#include "behaviours/BehaviourContext.h"

namespace behaviours
{

NodeStatus ScriptCondition::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    auto raised = context.scriptFlags.find(flag_);
    if (raised == context.scriptFlags.end() || raised->second.erase(entity) == 0)
        return NodeStatus::Failed;
    return NodeStatus::Succeeded;
}

} // namespace behaviours
