// Walking a chain of path nodes back from its end, shared by every kind of path
// node: each has getHex() and getPrevious(), the first node's previous being null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamerules
{

template <typename Node> int32_t hexPathLength(const Node* end)
{
    int32_t length = 0;
    for (const Node* node = end; node; node = node->getPrevious())
        ++length;
    return length;
}

// The hexes from the start to end, in that order.
template <typename Node> void hexPathIndices(const Node* end, std::vector<int32_t>& out)
{
    out.assign(static_cast<size_t>(hexPathLength(end)), 0);
    size_t at = out.size();
    for (const Node* node = end; node; node = node->getPrevious())
        out[--at] = node->getHex();
}

} // namespace gamerules
