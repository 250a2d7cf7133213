// Walking a chain of path nodes back from its end, shared by every kind of path
// node: each has getHex() and getPrevious(), the first node's previous being null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamerules
{

// The base of a path node class Node: its length and hexes, read back along getPrevious().
template <typename Node> class HexPathWalk
{
public:
    // Nodes from the start to this one, both included.
    int32_t getLength() const
    {
        int32_t length = 0;
        for (const Node* node = self(); node; node = node->getPrevious())
            ++length;
        return length;
    }
    // The hexes from the start to this node, in that order.
    std::vector<int32_t> getHexIndices() const
    {
        std::vector<int32_t> hexes;
        getHexIndices(hexes);
        return hexes;
    }
    void getHexIndices(std::vector<int32_t>& out) const
    {
        out.assign(static_cast<size_t>(getLength()), 0);
        size_t at = out.size();
        for (const Node* node = self(); node; node = node->getPrevious())
            out[--at] = node->getHex();
    }

protected:
    HexPathWalk() = default;

private:
    const Node* self() const { return static_cast<const Node*>(this); }
};

} // namespace gamerules
