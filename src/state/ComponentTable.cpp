/*
 * Searches, fills and empties a sorted array of entries, each of which either owns its component
 * or shares one. Removal only empties an entry's slot, and compactIfSparse erases such holes
 * later. Whenever existing entries may shift, version_ goes up; iterators and cursors compare it
 * with their own copy and search for their place again. live_ and owned_ must follow every change
 * of a slot, because size, compaction and clear rely on them.
 */
#include "state/ComponentTable.h"

#include "state/IdSearch.h"

#include <algorithm>

namespace state
{

using components::Component;

namespace
{
// Holes are squeezed out once there are more of them than this and than components.
constexpr size_t kMinHolesToCompact = 64;
} // namespace

ComponentTable::const_iterator::const_iterator(const ComponentTable* table, size_t index)
    : table_(table)
    , index_(index)
    , version_(table->version_)
{
    if (index_ != kEnd)
        settle();
}

// If the entry is gone, this lands on the next higher id. A walk standing on 7 when the table
// shrinks to 5 and 9 ends up on 9, and operator++ sees the different id and does not step past it.
void ComponentTable::const_iterator::resync() const
{
    version_ = table_->version_;
    if (index_ != kEnd)
        index_ = table_->lowerIndex(current_.first);
}

ComponentTable::~ComponentTable()
{
    clear();
}

size_t ComponentTable::lowerIndex(uint32_t id) const
{
    return lowerIndexOfId(entries_.data(), entries_.size(), id);
}

Component* ComponentTable::ownShared(Entry& entry) const
{
    Component* component = entry.component()->clone().release();
    entry.set(component, true);
    ++owned_;
    return component;
}

ComponentTable::const_iterator ComponentTable::find(uint32_t id) const
{
    const size_t index = lowerIndex(id);
    // A hole must fail here: the iterator's constructor would skip it and show the next entity's
    // component.
    if (index < entries_.size() && entries_[index].id == id && entries_[index].component())
        return const_iterator(this, index);
    return end();
}

Component* ComponentTable::get(uint32_t id) const
{
    const size_t index = lowerIndex(id);
    return index < entries_.size() && entries_[index].id == id ? own(index) : nullptr;
}

const Component* ComponentTable::peek(uint32_t id) const
{
    const size_t index = lowerIndex(id);
    return index < entries_.size() && entries_[index].id == id ? entries_[index].component() : nullptr;
}

bool ComponentTable::placeBefore(uint32_t id, Component* component, bool owned)
{
    const size_t index = lowerIndex(id);
    // place sends only ids at or below lastId_ here, so the index is inside the array.
    if (entries_[index].id == id) {
        if (entries_[index].component())
            return false;
        // Refilling a hole moves no entry, so version_ stays as it is.
        entries_[index].set(component, owned);
        ++live_;
        owned_ += owned;
        return true;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), Entry(id, component, owned));
    ++live_;
    owned_ += owned;
    ++version_;
    return true;
}

bool ComponentTable::take(uint32_t id, std::unique_ptr<Component>& out)
{
    const size_t index = lowerIndex(id);
    if (index >= entries_.size() || entries_[index].id != id || !entries_[index].component())
        return false;
    Entry& entry = entries_[index];
    // A shared component leaves out untouched, yet the call still returns true.
    if (entry.owned()) {
        out.reset(entry.component());
        --owned_;
    }
    entry.set(nullptr, false);
    --live_;
    compactIfSparse();
    return true;
}

void ComponentTable::compactIfSparse()
{
    const size_t holes = entries_.size() - live_;
    // With 64 holes, 63 components lead to a squeeze and 64 do not.
    if (holes < kMinHolesToCompact || holes <= live_)
        return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.component(); }),
        entries_.end());
    lastId_ = entries_.empty() ? 0 : entries_.back().id;
    ++version_;
}

void ComponentTable::clear()
{
    if (owned_ == 0) {
        // Nothing to free: the array keeps its size for the next load.
        entries_.clear();
        live_ = 0;
        ++version_;
        return;
    }
    // Out of the table before they die, so no destructor sees a half-freed table.
    std::vector<Entry> doomed;
    doomed.swap(entries_);
    live_ = 0;
    owned_ = 0;
    ++version_;
    for (const Entry& entry : doomed)
        if (entry.owned())
            delete entry.component();
    // The array comes back empty for the next load, which then fills it without
    // growing it step by step (and touching fresh pages at every step).
    if (entries_.empty() && entries_.capacity() < doomed.capacity()) {
        doomed.clear();
        entries_.swap(doomed);
    }
}

size_t ComponentTable::Cursor::restart(uint32_t id)
{
    version_ = table_.version_;
    index_ = table_.lowerIndex(id);
    return index_;
}

size_t ComponentTable::Cursor::skipTo(uint32_t id)
{
    const auto& entries = table_.entries_;
    // The search covers only the tail, so its result is added to the current index.
    index_ += lowerIndexOfId(entries.data() + index_, entries.size() - index_, id);
    return index_;
}

} // namespace state
