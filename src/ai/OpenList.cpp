#include "ai/OpenList.h"

#include "ai/LongDistanceHexPathPool.h"

namespace ai
{

void OpenList::push(uint64_t index)
{
    add(Entry { pool_.getNode(static_cast<int64_t>(index)).estimate, index });
}

void OpenList::pushPlaceHolder(float estimate)
{
    add(Entry { estimate, kPlaceHolderIndex });
}

void OpenList::add(const Entry& added)
{
    heap_.push_back(added);
    // The entry moves up past every parent with a larger estimate.
    size_t position = heap_.size() - 1;
    while (position > 0) {
        const size_t parent = (position - 1) / 2;
        if (!(added.estimate < heap_[parent].estimate))
            break;
        heap_[position] = heap_[parent];
        position = parent;
    }
    heap_[position] = added;
}

int64_t OpenList::pop()
{
    if (heap_.empty())
        return -1;
    const uint64_t first = heap_.front().index;
    const Entry last = heap_.back();
    heap_.pop_back();
    const size_t count = heap_.size();
    if (count == 0)
        return toResult(first);
    // The last entry goes down from the top past every smaller child, the right
    // child taken only when it is smaller than the left.
    size_t position = 0;
    while (true) {
        const size_t left = 2 * position + 1;
        if (left >= count)
            break;
        size_t child = left;
        const size_t right = left + 1;
        if (right < count && heap_[right].estimate < heap_[left].estimate)
            child = right;
        if (!(heap_[child].estimate < last.estimate))
            break;
        heap_[position] = heap_[child];
        position = child;
    }
    heap_[position] = last;
    return toResult(first);
}

int64_t OpenList::toResult(uint64_t index)
{
    return index == kPlaceHolderIndex ? kPlaceHolder : static_cast<int64_t>(index);
}

const std::vector<uint64_t>& OpenList::getEntries() const
{
    indices_.clear();
    for (const Entry& entry : heap_)
        indices_.push_back(entry.index);
    return indices_;
}

} // namespace ai
