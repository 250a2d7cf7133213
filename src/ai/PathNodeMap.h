// Where a flood fill reached: per hex index the pool index of the cheapest node
// found. Dense over the map; reusable from one fill to the next without clearing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ai
{

class PathNodeMap
{
public:
    // Empties the map for a world of hexCount hexes.
    void reset(int32_t hexCount);
    // -1 when the hex has no entry.
    int64_t find(int32_t hexIndex) const
    {
        return isEntered(hexIndex) ? nodes_[static_cast<size_t>(hexIndex)] : -1;
    }
    bool contains(int32_t hexIndex) const { return isEntered(hexIndex); }
    void set(int32_t hexIndex, int64_t node);
    void erase(int32_t hexIndex);
    // The entered hexes, in the order they were first entered.
    const std::vector<int32_t>& getHexes() const { return hexes_; }
    size_t size() const { return hexes_.size(); }

private:
    bool isEntered(int32_t hexIndex) const
    {
        return hexIndex >= 0 && static_cast<size_t>(hexIndex) < stamps_.size()
            && stamps_[static_cast<size_t>(hexIndex)] == generation_;
    }

    std::vector<int64_t> nodes_;
    std::vector<uint32_t> stamps_;
    uint32_t generation_ = 1;
    std::vector<int32_t> hexes_;
};

} // namespace ai
