// The open list of the hex path searches takes the cheapest entry and, among
// equal costs, the one added last. It is held against a plain list that scans
// for that entry, under random pushes and pops with many equal costs, both
// zeros, negative and infinite costs.
#include "gamerules/HexPathOpenList.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{

// What a plain scan takes: the least cost, the latest entry among equal ones.
class PlainOpenList
{
public:
    void push(float cost, int payload) { entries_.push_back(Entry { cost, payload }); }
    bool pop(int& payload)
    {
        if (entries_.empty())
            return false;
        size_t best = 0;
        for (size_t at = 1; at < entries_.size(); ++at)
            if (entries_[at].cost <= entries_[best].cost)
                best = at;
        payload = entries_[best].payload;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(best));
        return true;
    }

private:
    struct Entry {
        float cost;
        int payload;
    };
    std::vector<Entry> entries_;
};

TEST(HexPathOpenListTest, EqualCostsComeOutLastInFirstOutAndBothZerosAreEqual)
{
    gamerules::HexPathOpenList<int> list;
    const struct {
        float cost;
        int payload;
    } pushes[]
        = { { 2.0f, 1 }, { 0.0f, 2 }, { 1.0f, 3 }, { -0.0f, 4 }, { 2.0f, 5 }, { 0.0f, 6 }, { -1.5f, 7 } };
    for (const auto& push : pushes)
        list.push(push.cost, push.payload);
    EXPECT_EQ(list.size(), 7u);
    std::vector<int> taken;
    int payload = 0;
    while (list.pop(payload))
        taken.push_back(payload);
    EXPECT_EQ(taken, (std::vector<int> { 7, 6, 4, 2, 3, 5, 1 }));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.pop(payload));
}

TEST(HexPathOpenListTest, RandomPushesAndPopsTakeWhatAPlainScanTakes)
{
    const float costs[] = { 0.0f, -0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -2.0f, -0.25f, 1e-30f, 7.25f, 1e30f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    gamerules::HexPathOpenList<int> list;
    std::mt19937 draw(20261215);
    int compared = 0;
    for (int round = 0; round < 200; ++round) {
        // The same list is reused, as a search context reuses it.
        list.clear();
        PlainOpenList plain;
        int next = 0;
        const auto operations = 1 + draw() % 400;
        for (uint32_t step = 0; step < operations; ++step) {
            if (draw() % 3 != 0) {
                // Few distinct costs, so that ties are common.
                const float cost = costs[draw() % (round % 2 == 0 ? 4 : std::size(costs))];
                list.push(cost, next);
                plain.push(cost, next);
                ++next;
                continue;
            }
            int fromList = -1;
            int fromPlain = -1;
            const bool listHad = list.pop(fromList);
            ASSERT_EQ(listHad, plain.pop(fromPlain)) << "round " << round;
            ASSERT_EQ(fromList, fromPlain) << "round " << round << ", step " << step;
            compared += listHad ? 1 : 0;
        }
        int fromList = -1;
        int fromPlain = -1;
        while (plain.pop(fromPlain)) {
            ASSERT_TRUE(list.pop(fromList)) << "round " << round;
            ASSERT_EQ(fromList, fromPlain) << "round " << round;
            ++compared;
        }
        EXPECT_TRUE(list.empty());
    }
    EXPECT_GT(compared, 10000);
}

} // namespace
