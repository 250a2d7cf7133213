// The nodes of the computer player's long-distance searches, in one array that is
// reused from search to search and never shrinks. One user holds it at a time:
// acquire before a search, release after its result has been read; release makes
// every node reusable, handing them out again from the highest index down. The
// in-use flag only catches nested or unbalanced use (it logs); it is no lock.
#pragma once

#include "ai/PathNode.h"
#include "ai/PathNodeMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ai
{

// One entry of a flood fill's frontier: a hex with the cost it was added at.
struct FillEntry {
    float cost;
    // Counts the entries of one fill in the order they were added.
    uint32_t sequence;
    int32_t hex;
};

class LongDistanceHexPathPool
{
public:
    LongDistanceHexPathPool() = default;
    LongDistanceHexPathPool(const LongDistanceHexPathPool&) = delete;
    LongDistanceHexPathPool& operator=(const LongDistanceHexPathPool&) = delete;

    void acquire();
    void release();
    bool isInUse() const { return inUse_; }

    // A node with no parent, cost 0 and estimate 0.
    int64_t addStartNode(const staticmodel::Hex& hex, const PathQuery& query);
    int64_t addNode(
        const staticmodel::Hex& hex, const PathQuery& query, int64_t parent, float cost, float estimate);

    // Valid until the next release; a node added later may move the array.
    const std::vector<PathNode>& getNodes() const { return nodes_; }
    const PathNode& getNode(int64_t index) const { return nodes_[static_cast<size_t>(index)]; }
    // How many nodes at the low end may still be reused.
    uint64_t getFreeCount() const { return freeCount_; }

    // Storage of the flood fills kept with the nodes, so that repeated fills allocate nothing:
    // a result map for whoever holds the pool, and the fill's frontier.
    PathNodeMap& getFillResult() { return fillResult_; }
    std::vector<FillEntry>& getFrontier() { return frontier_; }
    // Per hex index, the cost of the fill's node there (valid where its result holds the hex).
    std::vector<float>& getFillCosts() { return fillCosts_; }

private:
    int64_t take(const PathNode& node);

    std::vector<PathNode> nodes_;
    uint64_t freeCount_ = 0;
    bool inUse_ = false;
    PathNodeMap fillResult_;
    std::vector<FillEntry> frontier_;
    std::vector<float> fillCosts_;
};

} // namespace ai
