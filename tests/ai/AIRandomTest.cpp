// The computer player's seeded source: a seed gives the same draws every time,
// seeds differ, and the draws stay in range and spread over the residues the
// plan steps test.
#include "ai/AIRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace
{

std::vector<uint32_t> draws(uint64_t seed, size_t count)
{
    ai::AIRandom random(seed);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(random.draw());
    return out;
}

TEST(AIRandomTest, TheSameSeedGivesTheSameDrawsAndOtherSeedsOthers)
{
    EXPECT_EQ(draws(42, 64), draws(42, 64));
    EXPECT_NE(draws(42, 64), draws(43, 64));
    EXPECT_NE(draws(0, 64), draws(1, 64));
    EXPECT_EQ(ai::AIRandom(42).getSeed(), 42u);
    const std::vector<uint32_t> stream = draws(7, 64);
    EXPECT_GT(std::set<uint32_t>(stream.begin(), stream.end()).size(), 60u) << "not stuck on a few values";
}

TEST(AIRandomTest, DrawsAreNonNegativeIntegersSpreadOverTheResiduesTheStepsTest)
{
    std::array<int, 10> tenths {};
    std::array<int, 2> halves {};
    for (uint32_t value : draws(2026, 10000)) {
        EXPECT_LT(value, 0x80000000u);
        ++tenths[value % 10];
        ++halves[value % 100 >= 50 ? 1 : 0];
    }
    for (int count : tenths)
        EXPECT_NEAR(count, 1000, 150);
    EXPECT_NEAR(halves[0], 5000, 300);
}

} // namespace
