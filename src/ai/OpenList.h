// The open list of the long-distance search: pool node indices in a binary
// min-heap on the nodes' estimates. Its storage is kept between searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ai
{

class LongDistanceHexPathPool;

class OpenList
{
public:
    explicit OpenList(const LongDistanceHexPathPool& pool)
        : pool_(pool)
    {
    }

    void clear() { heap_.clear(); }
    void push(uint64_t index);
    // The index of the node with the smallest estimate, -1 when the list is empty.
    int64_t pop();
    size_t size() const { return heap_.size(); }
    // The node indices in heap order, for checks.
    const std::vector<uint64_t>& getEntries() const;

private:
    // A node's estimate never changes while it is listed, so it is kept beside
    // its index: the sift reads one array and never the pool.
    struct Entry {
        float estimate;
        uint64_t index;
    };

    const LongDistanceHexPathPool& pool_;
    std::vector<Entry> heap_;
    mutable std::vector<uint64_t> indices_;
};

} // namespace ai
