#include "simtypes/NodeDataMap.h"

namespace behaviours
{

std::unique_ptr<NodeData>& NodeDataMap::operator[](uint32_t key)
{
    iterator at = lowerBound(key);
    if (at != end() && at->first == key)
        return at->second;
    return insert_or_assign(key, nullptr).first->second;
}

std::pair<NodeDataMap::iterator, bool> NodeDataMap::insert_or_assign(
    uint32_t key, std::unique_ptr<NodeData> data)
{
    iterator at = lowerBound(key);
    if (at != end() && at->first == key) {
        at->second = std::move(data);
        return { at, false };
    }
    // The place as an index: making the storage moves the entries' start.
    const auto index = at - begin();
    if (!entries_) {
        entries_ = std::make_unique<std::vector<value_type>>();
        // A running order keeps a few records: room for them in one allocation.
        entries_->reserve(4);
    }
    auto placed = entries_->emplace(entries_->begin() + index, key, std::move(data));
    return { &*placed, true };
}

size_t NodeDataMap::erase(uint32_t key)
{
    iterator at = find(key);
    if (at == end())
        return 0;
    entries_->erase(entries_->begin() + (at - begin()));
    if (entries_->empty())
        entries_.reset();
    return 1;
}

} // namespace behaviours
