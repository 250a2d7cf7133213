// Succeeds once for each raise of a script flag for the unit: the flag is
// taken down as the condition succeeds.
#pragma once

#include "simtypes/BehaviourNode.h"

#include <string>

namespace behaviours
{

class ScriptCondition : public BehaviourNode
{
public:
    ScriptCondition(int32_t id, std::string flag)
        : BehaviourNode(id)
        , flag_(std::move(flag))
    {
    }

    NodeType nodeType() const override { return NodeType::Script; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    const std::string& flag() const { return flag_; }

private:
    std::string flag_;
};

} // namespace behaviours
