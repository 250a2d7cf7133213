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
    // What pop returns for an entry pushed without a node.
    static constexpr int64_t kPlaceHolder = -2;
    // An entry with an estimate but no node: it takes its place in the heap as a
    // node's would, and pop hands it back as kPlaceHolder.
    void pushPlaceHolder(float estimate);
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

    static constexpr uint64_t kPlaceHolderIndex = UINT64_MAX;
    void add(const Entry& added);
    static int64_t toResult(uint64_t index);

    const LongDistanceHexPathPool& pool_;
    std::vector<Entry> heap_;
    mutable std::vector<uint64_t> indices_;
};

} // namespace ai
