#include "ai/OpenList.h"

#include "ai/LongDistanceHexPathPool.h"

#include <utility>

namespace ai
{

float OpenList::estimateAt(size_t position) const
{
    return pool_.getNode(static_cast<int64_t>(heap_[position])).estimate;
}

void OpenList::push(uint64_t index)
{
    heap_.push_back(index);
    size_t position = heap_.size() - 1;
    while (position > 0) {
        const size_t parent = (position - 1) / 2;
        if (!(estimateAt(position) < estimateAt(parent)))
            break;
        std::swap(heap_[position], heap_[parent]);
        position = parent;
    }
}

int64_t OpenList::pop()
{
    if (heap_.empty())
        return -1;
    const uint64_t first = heap_.front();
    heap_.front() = heap_.back();
    heap_.pop_back();
    size_t position = 0;
    const size_t count = heap_.size();
    while (true) {
        const size_t left = 2 * position + 1;
        if (left >= count)
            break;
        size_t child = left;
        const size_t right = left + 1;
        if (right < count && estimateAt(right) < estimateAt(left))
            child = right;
        if (!(estimateAt(child) < estimateAt(position)))
            break;
        std::swap(heap_[position], heap_[child]);
        position = child;
    }
    return static_cast<int64_t>(first);
}

} // namespace ai
