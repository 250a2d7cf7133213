// The regions of a map for one kind of mover: two hexes share a region when steps
// the mover's terrain test allows lead from one to the other. The computer
// opponent asks it whether a destination can be reached at all before it
// searches for a path. Built once per mover kind, type and avoided area; never
// changes afterwards.
#pragma once

#include <cstdint>
#include <vector>

namespace gamerules
{
class MovementAbility;
}
namespace staticmodel
{
struct Area;
class InterpenetrationType;
class World;
} // namespace staticmodel

namespace ai
{

class LongDistanceHexPathPool;

class HexRegionPartition
{
public:
    // An empty partition: no hex is in any region.
    HexRegionPartition() = default;
    // moverType may be null (terrain alone decides); avoid may be null. Each
    // region is one flood fill of the long-distance search, which holds the pool
    // while it runs: the pool must not be held by the caller.
    HexRegionPartition(const gamerules::MovementAbility& ability,
        const staticmodel::InterpenetrationType* moverType, const staticmodel::Area* avoid,
        const staticmodel::World& world, LongDistanceHexPathPool& pool);

    // Whether a mover in hex a can reach hex b. A mover standing where no region
    // is (an impassable hex) counts as able to reach every region.
    bool isSameRegion(int32_t a, int32_t b) const;
    // The hex's region number, -1 for none (or an index off the map).
    int32_t getRegion(int32_t hexIndex) const;
    int32_t getRegionCount() const { return count_; }

private:
    // Region numbers by hex index, in the order the regions were found.
    std::vector<int32_t> regions_;
    int32_t count_ = 0;
};

} // namespace ai
