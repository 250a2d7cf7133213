// The search the entity store's id-sorted arrays share: the records and every
// component table.
//
// The ids of a store come in a few dense runs: the data ids of the scenario
// (with the gaps its losses leave), then the automatic ids far above them, and
// the transient ones further up. Within a run an id's place is nearly its
// distance from the run's first id, so a guess from the ids at both ends of the
// range lands on the slot or next to it. Guesses alternate with halvings, so a
// range whose ends lie in different runs is split within a step or two and a
// search never takes more than about twice the probes of a plain binary search.
#pragma once

#include <cstddef>
#include <cstdint>

namespace state
{

// The index of the first slot whose id is at or above id (count when there is
// none), in count slots sorted by ascending, unique id.
template <class Slot> size_t lowerIndexOfId(const Slot* slots, size_t count, uint32_t id)
{
    // The ends first: appends and the newest entity are the common case.
    if (count == 0 || slots[count - 1].id < id)
        return count;
    if (slots[count - 1].id == id)
        return count - 1;
    // A load adds its entities just before the few automatically numbered ones
    // a scenario lists first; look there one by one.
    constexpr size_t kTail = 8;
    size_t high = count - 1;
    const size_t tailStart = count > kTail ? count - kTail : 0;
    if (slots[tailStart].id < id) {
        while (slots[high - 1].id >= id)
            --high;
        return high;
    }
    // Every slot before low is below id; the slot at high is at or above it.
    size_t low = 0;
    high = tailStart;
    bool guess = true;
    while (high - low > 4) {
        size_t probe;
        if (guess) {
            const uint32_t first = slots[low].id;
            const uint32_t last = slots[high - 1].id;
            if (id <= first)
                return low;
            if (id > last)
                return high;
            probe = low
                + static_cast<size_t>(static_cast<uint64_t>(id - first) * (high - 1 - low) / (last - first));
        } else
            probe = low + (high - low) / 2;
        guess = !guess;
        const uint32_t at = slots[probe].id;
        if (at == id)
            return probe;
        if (at < id)
            low = probe + 1;
        else
            high = probe;
    }
    while (low < high && slots[low].id < id)
        ++low;
    return low;
}

} // namespace state
