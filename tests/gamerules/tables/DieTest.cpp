// The die: its state as saved games and network turns carry it, the draws and
// faces that every peer must agree on, clock seeding, and the two probability
// tables of the combat rules with their exact single-precision values.
#include "gamerules/tables/Die.h"
#include "gamerules/RerollProbabilities.h"

#include <bit>
#include <gtest/gtest.h>
#include <set>
#include <vector>

TEST(Die, StateTravelsAsDecimalText)
{
    gamerules::Die die;
    EXPECT_EQ(die.getState(), 1u);
    EXPECT_EQ(die.getStateText(), "1");
    struct Case {
        const char* text;
        bool read;
        uint32_t state;
    };
    for (const Case& c : {
             Case { "12345", true, 12345 },
             Case { " \t42", true, 42 },
             // Reading stops at the first character that is no digit.
             Case { "77abc", true, 77 },
             Case { "2147483646", true, 2147483646 },
             // 0 would stick at 0, and the generator never reaches 2^31 - 1 or more.
             Case { "0", false, 77 },
             Case { "2147483647", false, 77 },
             Case { "4294967297", false, 77 },
             Case { "-5", false, 77 },
             Case { "+5", false, 77 },
             Case { "", false, 77 },
             Case { "abc", false, 77 },
         }) {
        ASSERT_TRUE(die.setStateText("77"));
        EXPECT_EQ(die.setStateText(c.text), c.read) << c.text;
        EXPECT_EQ(die.getState(), c.state) << c.text;
        EXPECT_EQ(die.getStateText(), std::to_string(c.state)) << c.text;
    }
}

TEST(Die, DrawsFollowTheMinimalStandardGenerator)
{
    gamerules::Die die;
    const std::vector<uint32_t> expected = { 16807u, 282475249u, 1622650073u, 984943658u, 1144108930u };
    for (uint32_t value : expected)
        EXPECT_EQ(die.next(), value);
    // Every form of draw advances the same state by one step; faces are remainders.
    struct Case {
        const char* name;
        int32_t (gamerules::Die::*roll)();
        std::vector<int32_t> faces;
    };
    for (const Case& c : { Case { "D6", &gamerules::Die::rollD6, { 2, 2, 6, 3, 5 } },
             Case { "D12", &gamerules::Die::rollD12, { 8, 2, 6, 3, 11 } },
             Case { "D3", &gamerules::Die::rollD3, { 2, 2, 3, 3, 2 } },
             Case { "D10", &gamerules::Die::rollD10, { 8, 10, 4, 9, 1 } } }) {
        gamerules::Die fresh;
        for (size_t i = 0; i < c.faces.size(); ++i)
            EXPECT_EQ((fresh.*c.roll)(), c.faces[i]) << c.name << " draw " << i;
        EXPECT_EQ(fresh.getState(), expected.back()) << c.name;
    }
    gamerules::Die fresh;
    EXPECT_EQ(fresh.uniform(), 16807.0 / 2147483646.0);
    // The largest state steps to the largest value but one; the step never leaves 1 .. 2^31 - 2.
    ASSERT_TRUE(fresh.setStateText("2147483646"));
    EXPECT_EQ(fresh.next(), 2147466840u);
    ASSERT_TRUE(fresh.setStateText("127773"));
    EXPECT_EQ(fresh.next(), static_cast<uint32_t>(127773ull * 16807ull % 2147483647ull));
}

TEST(Die, AReloadedStateDrawsTheSameNumbers)
{
    gamerules::Die a;
    for (int i = 0; i < 100; ++i)
        a.next();
    gamerules::Die b;
    ASSERT_TRUE(b.setStateText(a.getStateText()));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.rollD6(), b.rollD6());
}

TEST(Die, SeedingFromTheClock)
{
    struct Case {
        int64_t milliseconds;
        uint32_t state;
    };
    for (const Case& c : { Case { 0, 1 }, Case { 2147483646, 1 }, Case { 3 * 2147483646ll, 1 }, Case { 5, 5 },
             Case { 2147483647, 1 }, Case { 2147483646ll + 77, 77 }, Case { 2147483645, 2147483645u },
             Case { -1, 2147483645u } }) {
        gamerules::Die die;
        die.next();
        die.seedFromMilliseconds(c.milliseconds);
        EXPECT_EQ(die.getState(), c.state) << c.milliseconds;
    }
    gamerules::Die die;
    die.seedFromClock();
    EXPECT_GE(die.getState(), 1u);
    EXPECT_LE(die.getState(), gamerules::Die::kMaxState);
}

TEST(Die, AFixedSeedTakesThePlaceOfTheClock)
{
    // Seeds that once fell together modulo the state range, and near seeds, now
    // start unrelated sequences; each seed restarts its own sequence every scenario.
    std::set<uint32_t> states;
    std::set<int32_t> firstRolls;
    const uint64_t seeds[]
        = { 0, 1, 2, 3, 4, 5, 6, 7, 2147483646, 2147483647, 2147483646ull + 77, 77, 18446744073709551615ull };
    for (uint64_t seed : seeds) {
        gamerules::Die die;
        die.setFixedSeed(seed);
        die.seedFromClock();
        const uint32_t state = die.getState();
        EXPECT_GE(state, 1u);
        EXPECT_LE(state, gamerules::Die::kMaxState);
        states.insert(state);
        firstRolls.insert(die.rollD6() * 10 + die.rollD6());
        die.seedFromClock();
        EXPECT_EQ(die.getState(), state) << seed;
    }
    EXPECT_EQ(states.size(), std::size(seeds));
    // Eight near seeds roll more than three different first pairs.
    EXPECT_GT(firstRolls.size(), 3u);
}

TEST(Die, TwoDiceTableHoldsItsExactSums)
{
    struct Case {
        int32_t n;
        uint32_t bits;
    };
    // 1.0000004 for 2 and below, 0.5833335 for 7, 0.027777780 for 12, nothing above.
    for (const Case& c :
        { Case { 2, std::bit_cast<uint32_t>(1.0000004f) }, Case { 1, std::bit_cast<uint32_t>(1.0000004f) },
            Case { -5, std::bit_cast<uint32_t>(1.0000004f) }, Case { 7, std::bit_cast<uint32_t>(0.5833335f) },
            Case { 12, 0x3CE38E3Au }, Case { 13, 0u }, Case { 1000, 0u } })
        EXPECT_EQ(std::bit_cast<uint32_t>(gamerules::twoD6AtLeastProbability(c.n)), c.bits) << c.n;
    // Each total needs fewer pairs than the one before.
    for (int32_t n = 3; n <= 12; ++n)
        EXPECT_LT(gamerules::twoD6AtLeastProbability(n), gamerules::twoD6AtLeastProbability(n - 1)) << n;
}

TEST(Die, RerollTables)
{
    struct Case {
        uint32_t faces;
        std::vector<int> counts;
    };
    for (const Case& c : { Case { 0b000001, { 1, 7, 7, 7, 7, 7 } }, Case { 0b000011, { 1, 3, 8, 8, 8, 8 } },
             Case { 0b100000, { 7, 7, 7, 7, 7, 1 } }, Case { 0b111111, { 4, 6, 8, 6, 6, 6 } },
             Case { 0, { 6, 6, 6, 6, 6, 6 } } }) {
        const auto& table = gamerules::RerollProbabilities::lookup(c.faces);
        for (int32_t face = 1; face <= 6; ++face)
            EXPECT_EQ(table.getProbability(face),
                static_cast<float>(c.counts[static_cast<size_t>(face - 1)]) / 36.0f)
                << c.faces << " face " << face;
    }
    const auto& none = gamerules::RerollProbabilities::lookup(0);
    EXPECT_EQ(&none, &gamerules::RerollProbabilities::lookup(0));
    EXPECT_EQ(&gamerules::RerollProbabilities::lookup(0b100), &gamerules::RerollProbabilities::lookup(0b100));
    const float sixth = 6.0f / 36.0f;
    EXPECT_EQ(none.atLeast(7), sixth * (sixth + sixth));
    EXPECT_EQ(none.atLeast(8), sixth * sixth);
    EXPECT_EQ(none.atLeast(9), 0.0f);
    EXPECT_EQ(none.atLeast(6), sixth);
    // Below the table the answer is the chance of any face, never a read before it.
    EXPECT_EQ(none.atLeast(0), none.atLeast(1));
    EXPECT_EQ(none.atLeast(-100), none.atLeast(1));
    EXPECT_NEAR(none.atLeast(1), 1.0f, 1e-6f);
}

TEST(Die, RollsWithRerolls)
{
    // From state 1 the D6 faces are 2, 2, 6, 3, 5: a re-rolled 2 meets another 2.
    gamerules::Die die;
    gamerules::RerolledRoll roll = gamerules::rollD6WithRerolls(0b000010, die);
    EXPECT_EQ(roll.first, 2);
    EXPECT_EQ(roll.result, 2);
    EXPECT_EQ(gamerules::rerolledRollText(roll), "2r2");
    EXPECT_EQ(die.getState(), 282475249u);
    // Not a re-roll face: one draw only.
    roll = gamerules::rollD6WithRerolls(0b000010, die);
    EXPECT_EQ(roll.first, 0);
    EXPECT_EQ(roll.result, 6);
    EXPECT_EQ(gamerules::rerolledRollText(roll), "6");
    EXPECT_EQ(die.getState(), 1622650073u);
    EXPECT_EQ(gamerules::rerolledRollText({ 2, 5 }), "2r5");
    // A first roll of 3 or less stays when the second is lower.
    gamerules::Die second;
    ASSERT_TRUE(second.setStateText("1622650073"));
    roll = gamerules::rollD6WithRerolls(0b000100, second);
    EXPECT_EQ(roll.first, 3);
    EXPECT_EQ(roll.result, 5);
}
