// The computer player's long-distance path search: best first over the six hex
// neighbours towards one target hex, every step costing 1 (or the mover's whole
// allowance where the move must end), with no threat or terrain weighting; and
// the flood fill of every hex reachable from a start, which the region
// partitions use. Both take their nodes from the shared pool, which the caller
// holds (acquirePool/releasePool) around a search and the reading of its result.
#pragma once

#include "ai/LongDistanceHexPathPool.h"
#include "ai/OpenList.h"
#include "ai/PathQuery.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace staticmodel
{
class Hex;
class World;
} // namespace staticmodel

namespace ai
{

// Fills result with the cheapest node found for every hex reachable from the
// start (the start itself is left out). Hexes are taken cheapest first and, among
// equal costs, the one added last first: that order decides which of two equally
// cheap nodes a hex keeps and the order of the result's hexes. The query's
// ends-move cost must not be negative. The caller holds the pool.
void floodFillPathNodes(PathNodeMap& result, const staticmodel::World& world, const staticmodel::Hex& start,
    const PathQuery& query, LongDistanceHexPathPool& pool);

class PathFinder
{
public:
    // A search generates at most this many nodes before it gives up.
    static constexpr int kMaxGenerated = 50000;

    explicit PathFinder(LongDistanceHexPathPool& pool);
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    void acquirePool() { pool_.acquire(); }
    void releasePool() { pool_.release(); }
    const std::vector<PathNode>& getPathPool() const { return pool_.getNodes(); }

    // The pool index of a node on the target hex, whose parents lead back to the
    // start, or -1. The first node generated on the target ends the search, so it
    // need not be the cheapest. exhausted: every hex the search could reach was
    // tried (also when start and target are one hex); false when the search gave
    // up after too many nodes. closeOnGenerate: a hex is closed once reached, which
    // is faster but may miss a cheaper path.
    int64_t findPath(uint32_t targetHexIndex, const staticmodel::World& world, bool& exhausted,
        bool closeOnGenerate, const staticmodel::Hex& start, const PathQuery& query);

private:
    bool isClosed(int32_t hexIndex) const { return closed_[static_cast<size_t>(hexIndex)] == generation_; }
    void close(int32_t hexIndex);
    bool isOpen(int32_t hexIndex) const { return openStamps_[static_cast<size_t>(hexIndex)] == generation_; }
    // Notes a node listed on the hex; the hex keeps the cheapest cost listed.
    void listOpen(int32_t hexIndex, float cost);
    // Marks the hex expanded; false when it already was in this search.
    bool markExpanded(int32_t hexIndex);

    LongDistanceHexPathPool& pool_;
    OpenList open_;
    // The closed hexes of the current search: those whose stamp is the generation.
    std::vector<uint32_t> closed_;
    // The hexes whose neighbours were tried in the current search. A hex pushed
    // twice before it is taken would otherwise be expanded again from its dearer
    // node, adding duplicates that are themselves expanded again in turn. Apart
    // from the closed set, which closeOnGenerate fills before a hex is taken.
    std::vector<uint32_t> expanded_;
    // Per hex, the cost of the cheapest node listed on it in the current search
    // (valid where the stamp is the generation), so that no dearer or equal node
    // of a hex is listed beside it.
    std::vector<uint32_t> openStamps_;
    std::vector<float> openCosts_;
    uint32_t generation_ = 0;
    size_t closedCount_ = 0;
};

} // namespace ai
