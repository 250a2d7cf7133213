// The components of one type in the entity store: one array of (id, component)
// sorted by id, without a node per entry. A walk visits the components in
// ascending id order, as every rule that picks the first or last match and
// everything that is saved, hashed or sent needs.
//
// A walk behaves as one over an ordered map does: a component added or removed
// while it runs does not upset it (one with a higher id is still visited), and
// the pair it shows lives in the iterator, so it stays valid while the body of
// a loop adds components. Removal leaves a hole that walks skip; the holes are
// squeezed out once they outnumber the components.
//
// An entity made from a blueprint may share the blueprint's component of a
// type instead of holding a copy. Everything that can reach a component for
// writing (get, a walk, find) first gives the entity its own copy, so a shared
// component is never seen, let alone changed, from outside; only the read-only
// paths (Cursor, visit) read it where it lies.
#pragma once

#include "components/Component.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace state
{

class EntityManager;

// A component of the store as a walk shows it; the store keeps the ownership.
class ComponentRef
{
public:
    ComponentRef() = default;
    explicit ComponentRef(components::Component* component)
        : component_(component)
    {
    }

    components::Component* get() const { return component_; }
    components::Component& operator*() const { return *component_; }
    components::Component* operator->() const { return component_; }
    explicit operator bool() const { return component_ != nullptr; }
    friend bool operator==(const ComponentRef& a, const ComponentRef& b)
    {
        return a.component_ == b.component_;
    }
    friend bool operator==(const ComponentRef& a, std::nullptr_t) { return a.component_ == nullptr; }

private:
    components::Component* component_ = nullptr;
};

class ComponentTable
{
public:
    using key_type = uint32_t;
    using value_type = std::pair<uint32_t, ComponentRef>;
    using size_type = size_t;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ComponentTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;

        reference operator*() const
        {
            refresh();
            return current_;
        }
        pointer operator->() const
        {
            refresh();
            return &current_;
        }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b);

    private:
        friend class ComponentTable;
        static constexpr size_t kEnd = static_cast<size_t>(-1);

        const_iterator(const ComponentTable* table, size_t index);
        // Finds the entry again after the table was reordered under the walk.
        void sync() const
        {
            if (table_ && version_ != table_->version_)
                resync();
        }
        void resync() const;
        void refresh() const;
        bool atEnd() const;
        void settle();

        const ComponentTable* table_ = nullptr;
        mutable size_t index_ = kEnd;
        mutable uint64_t version_ = 0;
        mutable value_type current_ {};
    };
    using iterator = const_iterator;

    ComponentTable() = default;
    ComponentTable(const ComponentTable&) = delete;
    ComponentTable& operator=(const ComponentTable&) = delete;
    ~ComponentTable();

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, const_iterator::kEnd); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // The entity's component, or end().
    const_iterator find(uint32_t id) const;
    size_t count(uint32_t id) const { return get(id) ? 1 : 0; }
    bool contains(uint32_t id) const { return get(id) != nullptr; }
    // The first component of an id at or above id, or end().
    const_iterator lower_bound(uint32_t id) const { return const_iterator(this, lowerIndex(id)); }
    const_iterator upper_bound(uint32_t id) const
    {
        return id == UINT32_MAX ? end() : const_iterator(this, lowerIndex(id + 1));
    }

    // The entity's component, or null.
    components::Component* get(uint32_t id) const;
    // The entity's component to read where it lies (one shared with its
    // blueprint stays shared), or null.
    const components::Component* peek(uint32_t id) const;

    // Calls visit(id, component) for every component in ascending id order,
    // reading shared ones where they lie; visit must not change the table.
    template <class Visit> void visit(Visit&& visit) const
    {
        for (const Entry& entry : entries_)
            if (const components::Component* component = entry.component())
                visit(entry.id, *component);
    }

    // A walk in ascending id order that reads components where they lie, so it
    // takes no copies, and that keeps its place as a walk of a map does when
    // components are added or removed on the way (the component it last showed
    // is only valid until then).
    class IdWalk
    {
    public:
        explicit IdWalk(const ComponentTable& table)
            : table_(table)
            , version_(table.version_)
        {
        }
        // The next id and its component; false at the end.
        bool next(uint32_t& id, const components::Component*& component);

    private:
        const ComponentTable& table_;
        size_t index_ = 0;
        uint64_t version_;
        bool started_ = false;
        uint32_t last_ = 0;
    };

    // A walk over ascending ids that looks components up in passing: each
    // call must name an id at or above the one before. Costs one pass over the
    // table for a whole walk of the store; a table reordered on the way (an
    // insertion or a squeeze) is searched once and the walk goes on from there.
    class Cursor
    {
    public:
        explicit Cursor(const ComponentTable& table)
            : table_(table)
            , version_(table.version_)
        {
        }
        // Reads the component where it lies (one shared with a blueprint stays shared).
        const components::Component* seek(uint32_t id);
        // The entity's own component, to change, as get gives it.
        components::Component* seekOwned(uint32_t id);

    private:
        // The index of id's entry, or of the first entry above it.
        size_t advance(uint32_t id);
        // advance after the table was reordered: a search of the whole table.
        size_t restart(uint32_t id);
        // advance for an id further on: a search of the entries from here on.
        size_t skipTo(uint32_t id);

        const ComponentTable& table_;
        size_t index_ = 0;
        uint64_t version_;
    };

private:
    friend class EntityManager;

    // 12 bytes rather than 16: a state holds one entry for every component of
    // every entity, so the owned flag lives in the address's low bit, which a
    // component's alignment leaves free.
    struct __attribute__((packed, aligned(4))) Entry {
        static constexpr uintptr_t kOwned = 1;

        Entry() = default;
        Entry(uint32_t entryId, components::Component* entryComponent, bool entryOwned)
            : id(entryId)
            , slot(reinterpret_cast<uintptr_t>(entryComponent) | (entryOwned ? kOwned : 0))
        {
        }
        // Null once removed: a hole that walks skip.
        components::Component* component() const
        {
            return reinterpret_cast<components::Component*>(slot & ~kOwned);
        }
        // False while the component is a blueprint's, shared.
        bool owned() const { return (slot & kOwned) != 0; }
        void set(components::Component* entryComponent, bool entryOwned)
        {
            slot = reinterpret_cast<uintptr_t>(entryComponent) | (entryOwned ? kOwned : 0);
        }

        uint32_t id;
        uintptr_t slot;
    };
    static_assert(sizeof(Entry) == 12);
    static_assert(alignof(components::Component) > 1);

    size_t lowerIndex(uint32_t id) const;
    // The entry's own copy of a shared component.
    components::Component* own(size_t index) const
    {
        Entry& entry = entries_[index];
        return entry.owned() || !entry.component() ? entry.component() : ownShared(entry);
    }
    components::Component* ownShared(Entry& entry) const;
    // False, keeping the one held, when the entity already has a component here.
    bool insert(uint32_t id, std::unique_ptr<components::Component>& component)
    {
        if (!place(id, component.get(), true))
            return false;
        component.release();
        return true;
    }
    // Shares a blueprint's component, which must outlive the entry; false as insert.
    bool share(uint32_t id, const components::Component& component)
    {
        // Never changed through the entry: it is copied before anyone outside can reach it.
        return place(id, const_cast<components::Component*>(&component), false);
    }
    // False when the entity has none; out receives the component when it was the entity's own.
    bool take(uint32_t id, std::unique_ptr<components::Component>& out);
    // Empties the table, then frees the components it held.
    void clear();
    void compactIfSparse();
    // Inline: a load places a score of components per entity.
    [[gnu::always_inline]] bool place(uint32_t id, components::Component* component, bool owned)
    {
        // Loads and automatic ids come in ascending order: the common case appends.
        if (entries_.empty() || lastId_ < id) {
            entries_.emplace_back(id, component, owned);
            lastId_ = id;
            ++live_;
            owned_ += owned;
            return true;
        }
        return placeBefore(id, component, owned);
    }
    // place for an id at or below the last one.
    bool placeBefore(uint32_t id, components::Component* component, bool owned);

    // Mutable: a shared component is replaced by a copy when it is first reached.
    mutable std::vector<Entry> entries_;
    size_t live_ = 0;
    // The entries that own their component: a table of shared ones alone is
    // emptied without a walk.
    mutable size_t owned_ = 0;
    // Moves on whenever entries change places, so that running walks find theirs again.
    uint64_t version_ = 0;
    // The id of the last entry, a hole or not; meaningless while the table is empty.
    // Kept here because reading it from the array's far end, a page of its own in a
    // large table, stalls every append of a load.
    uint32_t lastId_ = 0;
};

// A walk's steps and a cursor's look-ups run for every unit, often every frame:
// they are inline, and only a table reordered under them is searched out of line.

inline void ComponentTable::const_iterator::settle()
{
    const auto& entries = table_->entries_;
    while (index_ < entries.size() && !entries[index_].component())
        ++index_;
    if (index_ < entries.size())
        current_ = { entries[index_].id, ComponentRef(table_->own(index_)) };
    else
        index_ = kEnd;
}

inline void ComponentTable::const_iterator::refresh() const
{
    sync();
    const auto& entries = table_->entries_;
    if (index_ < entries.size() && entries[index_].id == current_.first)
        current_.second = ComponentRef(table_->own(index_));
}

inline bool ComponentTable::const_iterator::atEnd() const
{
    sync();
    return !table_ || index_ >= table_->entries_.size();
}

inline ComponentTable::const_iterator& ComponentTable::const_iterator::operator++()
{
    sync();
    const auto& entries = table_->entries_;
    if (index_ >= entries.size())
        return *this;
    // After a reorder the walk may already stand on the next entry.
    if (entries[index_].id == current_.first)
        ++index_;
    settle();
    return *this;
}

inline bool operator==(const ComponentTable::const_iterator& a, const ComponentTable::const_iterator& b)
{
    const bool aEnd = a.atEnd();
    const bool bEnd = b.atEnd();
    if (aEnd || bEnd)
        return aEnd == bEnd;
    return a.table_ == b.table_ && a.index_ == b.index_;
}

inline bool ComponentTable::IdWalk::next(uint32_t& id, const components::Component*& component)
{
    const auto& entries = table_.entries_;
    if (version_ != table_.version_) {
        // Entries moved: find the place after the last id shown again.
        version_ = table_.version_;
        index_ = !started_ ? 0 : last_ == UINT32_MAX ? entries.size() : table_.lowerIndex(last_ + 1);
    }
    while (index_ < entries.size() && !entries[index_].component())
        ++index_;
    if (index_ >= entries.size())
        return false;
    id = entries[index_].id;
    component = entries[index_].component();
    last_ = id;
    started_ = true;
    ++index_;
    return true;
}

inline size_t ComponentTable::Cursor::advance(uint32_t id)
{
    const auto& entries = table_.entries_;
    if (version_ != table_.version_)
        return restart(id);
    // A walk of most of the table steps entry by entry; one that skips far (a
    // few units among many) searches the rest of the table from where it stands.
    constexpr int kSteps = 8;
    for (int step = 0; step < kSteps; ++step) {
        if (index_ >= entries.size() || entries[index_].id >= id)
            return index_;
        ++index_;
    }
    return skipTo(id);
}

inline const components::Component* ComponentTable::Cursor::seek(uint32_t id)
{
    const auto& entries = table_.entries_;
    const size_t index = advance(id);
    return index < entries.size() && entries[index].id == id ? entries[index].component() : nullptr;
}

inline components::Component* ComponentTable::Cursor::seekOwned(uint32_t id)
{
    const auto& entries = table_.entries_;
    const size_t index = advance(id);
    return index < entries.size() && entries[index].id == id ? table_.own(index) : nullptr;
}

} // namespace state
