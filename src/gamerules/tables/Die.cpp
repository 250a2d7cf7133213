/*
 * Supplies the random numbers of the rules from one 32-bit state, and the odds of two dice from a
 * table built at compile time. Seeding and setStateText keep the state above 0, because the
 * generator could never leave 0; next advances it and uniform scales the result.
 */
#include "gamerules/tables/Die.h"

#include "t2d/utils/SplitMix.h"

#include <array>
#include <bit>
#include <charconv>
#include <chrono>

namespace gamerules
{

namespace
{

constexpr uint32_t kModulus = 2147483647u;

// One addition of this per pair of faces whose total reaches the entry: one
// unit in the last place above the single nearest to 1/36.
constexpr float kOneThirtySixth = std::bit_cast<float>(0x3CE38E3Au);

// Entry n - 2 gathers one share for each of the 36 pairs totalling n or more: for 11 these are
// 5+6, 6+5 and 6+6, so about 3/36.
constexpr std::array<float, 11> buildTwoD6Table()
{
    std::array<float, 11> table {};
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int total = 2; total <= a + b; ++total)
                table[static_cast<size_t>(total - 2)] += kOneThirtySixth;
    return table;
}

constexpr std::array<float, 11> kTwoD6AtLeast = buildTwoD6Table();

} // namespace

uint32_t Die::next()
{
    // Schrage's method: state * 16807 mod (2^31 - 1) without leaving 32 bits.
    const uint32_t q = state_ / 127773u;
    const uint32_t r = state_ % 127773u;
    const uint32_t up = 16807u * r;
    const uint32_t down = 2836u * q;
    // The unsigned difference would wrap when down is larger, so the modulus is added first. From
    // state 1, q is 0 and r is 1, giving 16807.
    state_ = up >= down ? up - down : up + (kModulus - down);
    return state_;
}

// The result lies above 0 and reaches 1 at the largest state.
double Die::uniform()
{
    return static_cast<double>(next()) / 2147483646.0;
}

// Leaves the current state alone; the seed takes effect at the next seedFromClock.
void Die::setFixedSeed(uint64_t seed)
{
    fixedSeed_ = t2d::utils::splitMix64(seed + t2d::utils::kSplitMixGamma);
    hasFixedSeed_ = true;
}

void Die::seedFromClock()
{
    if (hasFixedSeed_) {
        // Taken modulo the state range as a clock reading would be.
        seedFromMilliseconds(static_cast<int64_t>(fixedSeed_ % kMaxState));
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    seedFromMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Die::seedFromMilliseconds(int64_t milliseconds)
{
    int64_t seed = milliseconds % static_cast<int64_t>(kMaxState);
    if (seed < 0)
        seed += kMaxState;
    seed %= kModulus;
    // Zero would repeat for ever, so it becomes 1.
    state_ = seed == 0 ? 1u : static_cast<uint32_t>(seed);
}

std::string Die::getStateText() const
{
    return std::to_string(state_);
}

// Leading blanks are skipped and text after the digits is ignored, so "42abc" gives 42. On failure
// the state stays unchanged.
bool Die::setStateText(std::string_view text)
{
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return false;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc() || value < 1 || value > kMaxState)
        return false;
    state_ = static_cast<uint32_t>(value);
    return true;
}

float twoD6AtLeastProbability(int32_t n)
{
    if (n > 12)
        return 0.0f;
    if (n < 2)
        n = 2;
    return kTwoD6AtLeast[static_cast<size_t>(n - 2)];
}

} // namespace gamerules
