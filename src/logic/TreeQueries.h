// What a unit's behaviour tree lets it do, as the queries of the rules ask it.
#pragma once

#include "simtypes/BehaviourTree.h"
#include "simtypes/NodeType.h"
#include "simtypes/OrderType.h"

#include <cstdint>

namespace logic
{

// Order types the rules ask about.
inline constexpr int32_t kOrderTypeMove = static_cast<int32_t>(orders::OrderType::Move);
inline constexpr int32_t kOrderTypeCharge = static_cast<int32_t>(orders::OrderType::Charge);

// The tree has a HaveOrder condition for the type below its root.
inline bool acceptsOrderType(const behaviours::BehaviourTree* tree, int32_t orderType)
{
    return tree && behaviours::acceptsOrderType(tree->getRoot(), static_cast<orders::OrderType>(orderType));
}

inline bool hasNodeType(const behaviours::BehaviourTree* tree, behaviours::NodeType type)
{
    return tree && tree->hasNodeType(type);
}

} // namespace logic
