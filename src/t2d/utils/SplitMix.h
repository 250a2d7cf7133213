#pragma once

#include <cstdint>

namespace t2d::utils
{

// The finaliser of a 64-bit splitmix step: a bijection that spreads neighbouring
// inputs over unrelated outputs. Integer maths only, the same on every machine.
constexpr uint64_t splitMix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The splitmix step's increment, the golden ratio in 64 bits.
constexpr uint64_t kSplitMixGamma = 0x9E3779B97F4A7C15ull;

} // namespace t2d::utils
