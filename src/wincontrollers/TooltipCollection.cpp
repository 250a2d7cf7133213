/*
 * Looks up what was collected per node, without changing the collection.
 */
#include "wincontrollers/TooltipCollection.h"

#include <algorithm>

namespace wincontrollers
{

std::string TooltipCollection::getTooltip(engine::Node* node) const
{
    // find is used because operator[] would insert an empty text for an unknown node and cannot
    // run in a const method.
    const auto found = tooltips_.find(node);
    return found == tooltips_.end() ? std::string() : found->second;
}

bool TooltipCollection::isDynamicMultiline(const engine::Node* node) const
{
    return std::find(dynamicMultiline_.begin(), dynamicMultiline_.end(), node) != dynamicMultiline_.end();
}

} // namespace wincontrollers
