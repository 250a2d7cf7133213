/*
 * Checks state::lowerIndexOfId against std::lower_bound over many layouts of ascending ids. The
 * test joins runs of ids into slot lists, and each list is then probed at the edges of the id
 * range, around its slots and at drawn ids. Fixed seeds make each layout and probe repeatable.
 */
#include "state/IdSearch.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct Slot {
    uint32_t id;
};

// A fixed generator, so a failure names a case that can be run again.
struct Draw {
    uint64_t s;
    uint32_t below(uint32_t n)
    {
        // The product wraps modulo 2^64, where the low bits repeat soonest, so the top 31 bits are
        // used. Results therefore stay under 2^31 even for a larger n, and n must not be 0.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((s >> 33) % n);
    }
};

// Ids rise by 1 to maxGap + 1, so a maxGap of 3 gives steps of 1 to 4. With 0 the ids are
// consecutive and nothing is drawn.
std::vector<Slot> run(uint32_t first, size_t count, uint32_t maxGap, Draw& draw)
{
    std::vector<Slot> slots;
    uint32_t id = first;
    for (size_t i = 0; i < count; ++i) {
        slots.push_back({ id });
        id += 1 + (maxGap ? draw.below(maxGap + 1) : 0);
    }
    return slots;
}

// The first id added must exceed the last one held, since both searches need ascending order.
void append(std::vector<Slot>& to, const std::vector<Slot>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Every id around every slot, and a sample of ids in between, against std::lower_bound.
void expectLikeLowerBound(const std::vector<Slot>& slots, const std::string& name)
{
    auto expected = [&](uint32_t id) {
        return static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), id,
                                       [](const Slot& s, uint32_t v) { return s.id < v; })
            - slots.begin());
    };
    std::vector<uint32_t> ids { 0, 1, UINT32_MAX, UINT32_MAX - 1, 0x80000000u, 0xC0000000u };
    // For id 0 the subtraction wraps to UINT32_MAX, which is still a valid probe.
    for (const Slot& slot : slots)
        for (uint32_t id : { slot.id - 1, slot.id, slot.id + 1 })
            ids.push_back(id);
    Draw draw { slots.size() * 7919 + 1 };
    for (int i = 0; i < 2000; ++i)
        ids.push_back(draw.below(UINT32_MAX));
    // A failed ASSERT_EQ leaves only this function, so the remaining cases still run.
    for (uint32_t id : ids)
        ASSERT_EQ(state::lowerIndexOfId(slots.data(), slots.size(), id), expected(id))
            << name << ": id " << id << " among " << slots.size() << " slots";
}

TEST(IdSearch, FindsWhatALowerBoundFindsWhateverTheRunsOfIds)
{
    // The cases share this generator, so adding a draw early changes the ids of later cases.
    Draw draw { 47 };
    struct Case {
        std::string name;
        std::vector<Slot> slots;
    };
    std::vector<Case> cases;
    cases.push_back({ "empty", {} });
    cases.push_back({ "one", { { 10 } } });
    cases.push_back({ "below the tail", run(5, 9, 0, draw) });
    cases.push_back({ "dense", run(10, 20000, 0, draw) });
    cases.push_back({ "gaps", run(10, 5000, 3, draw) });
    cases.push_back({ "wide gaps", run(0, 3000, 1000, draw) });
    for (size_t automatic : { 2, 7, 8, 9, 40, 3000 }) {
        std::vector<Slot> slots = run(10, 4000, 2, draw);
        append(slots, run(0x80000000u, automatic, 0, draw));
        cases.push_back({ "data then " + std::to_string(automatic) + " automatic", slots });
    }
    {
        std::vector<Slot> slots = run(0, 2, 0, draw);
        append(slots, run(10, 1000, 1, draw));
        append(slots, run(0x80000000u, 500, 0, draw));
        append(slots, run(0xC0000000u, 300, 4, draw));
        // Gives UINT32_MAX - 5 to UINT32_MAX - 1, so probing UINT32_MAX must return the slot
        // count.
        append(slots, run(UINT32_MAX - 5, 5, 0, draw));
        cases.push_back({ "sides, data, automatic, transient, top", slots });
    }
    {
        // Holes squeezed out unevenly: a dense start and a sparse end.
        std::vector<Slot> slots = run(10, 3000, 0, draw);
        append(slots, run(20000, 300, 60, draw));
        cases.push_back({ "dense then sparse", slots });
    }
    for (const Case& c : cases)
        expectLikeLowerBound(c.slots, c.name);
}

} // namespace
