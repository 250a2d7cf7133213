// The open list of the hex path searches: the entry of least cost first and,
// among equal costs, the one added last. Every entry has a sequence number of its
// own, so the order is total and does not depend on the shape of the heap: a
// four-way heap on one packed key. Its storage is kept from search to search.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamerules
{

template <class Payload> class HexPathOpenList
{
public:
    void clear()
    {
        entries_.clear();
        sequence_ = 0;
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    void push(float cost, const Payload& payload)
    {
        const Entry added { keyOf(cost, sequence_++), payload };
        size_t at = entries_.size();
        entries_.push_back(added);
        while (at > 0) {
            const size_t parent = (at - 1) / kWays;
            if (entries_[parent].key <= added.key)
                break;
            entries_[at] = entries_[parent];
            at = parent;
        }
        entries_[at] = added;
    }
    // Takes the first entry; false when the list is empty.
    bool pop(Payload& payload)
    {
        if (entries_.empty())
            return false;
        payload = entries_.front().payload;
        const Entry last = entries_.back();
        entries_.pop_back();
        const size_t count = entries_.size();
        if (count == 0)
            return true;
        size_t at = 0;
        while (true) {
            const size_t first = at * kWays + 1;
            if (first >= count)
                break;
            const size_t end = first + kWays < count ? first + kWays : count;
            size_t least = first;
            for (size_t child = first + 1; child < end; ++child)
                if (entries_[child].key < entries_[least].key)
                    least = child;
            if (!(entries_[least].key < last.key))
                break;
            entries_[at] = entries_[least];
            at = least;
        }
        entries_[at] = last;
        return true;
    }

private:
    static constexpr size_t kWays = 4;
    struct Entry {
        uint64_t key;
        Payload payload;
    };
    // The cost's bits with the sign folded in order as the costs do (adding 0 makes
    // -0 into +0, which compare equal); below them the sequence number, reversed,
    // so that of two equal costs the later entry has the smaller key.
    static uint64_t keyOf(float cost, uint32_t sequence)
    {
        uint32_t bits = std::bit_cast<uint32_t>(cost + 0.0f);
        bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        return (static_cast<uint64_t>(bits) << 32) | (0xFFFFFFFFu - sequence);
    }

    std::vector<Entry> entries_;
    uint32_t sequence_ = 0;
};

} // namespace gamerules
