// What a unit's behaviour tree lets it do, as the queries of the rules ask it.
// Trees have no nodes yet, so no tree accepts an order or holds a node; these
// answers move to the trees themselves when their nodes exist.
#pragma once

#include "behaviours/NodeType.h"

#include <cstdint>

namespace behaviours
{
class BehaviourTree;
}

namespace logic
{

// Order types the rules ask about.
inline constexpr int32_t kOrderTypeMove = 0;
inline constexpr int32_t kOrderTypeCharge = 4;

inline bool acceptsOrderType(const behaviours::BehaviourTree*, int32_t)
{
    return false;
}

inline bool hasNodeType(const behaviours::BehaviourTree*, behaviours::NodeType)
{
    return false;
}

} // namespace logic
