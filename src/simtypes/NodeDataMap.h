// A unit's node records keyed by node id or node type, as the behaviour-tree
// component holds them. Almost every unit has none (they exist only while an
// order is carried out), so an empty map is one null pointer and allocates
// nothing; the records lie in a vector sorted by key, made on first insert and
// freed by clear. Walks go in ascending key order, the same on every machine.
#pragma once

#include "simtypes/NodeData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace behaviours
{

class NodeDataMap
{
public:
    using key_type = uint32_t;
    using mapped_type = std::unique_ptr<NodeData>;
    // The key must not be changed through an iterator: the order is the map's.
    using value_type = std::pair<uint32_t, std::unique_ptr<NodeData>>;
    // An insertion or an erase moves the entries, so iterators and references
    // to them do not outlive it; the records themselves stay where they are.
    using iterator = value_type*;
    using const_iterator = const value_type*;

    NodeDataMap() = default;
    NodeDataMap(NodeDataMap&&) noexcept = default;
    NodeDataMap& operator=(NodeDataMap&&) noexcept = default;

    bool empty() const { return !entries_ || entries_->empty(); }
    size_t size() const { return entries_ ? entries_->size() : 0; }

    iterator begin() { return entries_ ? entries_->data() : nullptr; }
    iterator end() { return entries_ ? entries_->data() + entries_->size() : nullptr; }
    const_iterator begin() const { return entries_ ? entries_->data() : nullptr; }
    const_iterator end() const { return entries_ ? entries_->data() + entries_->size() : nullptr; }

    iterator find(uint32_t key)
    {
        iterator at = lowerBound(key);
        return at != end() && at->first == key ? at : end();
    }
    const_iterator find(uint32_t key) const { return const_cast<NodeDataMap&>(*this).find(key); }
    size_t count(uint32_t key) const { return find(key) != end() ? 1 : 0; }

    // The entry under key, made empty when there is none.
    std::unique_ptr<NodeData>& operator[](uint32_t key);
    // Puts the record under key, replacing the one there; true when the key is new.
    std::pair<iterator, bool> insert_or_assign(uint32_t key, std::unique_ptr<NodeData> data);
    // The number of entries removed (0 or 1); the last one frees the storage.
    size_t erase(uint32_t key);
    // Drops every record and frees the storage.
    void clear() { entries_.reset(); }

private:
    iterator lowerBound(uint32_t key)
    {
        return std::lower_bound(
            begin(), end(), key, [](const value_type& entry, uint32_t k) { return entry.first < k; });
    }

    // Null while the map is empty: one pointer per unit instead of a tree header.
    std::unique_ptr<std::vector<value_type>> entries_;
};

} // namespace behaviours
