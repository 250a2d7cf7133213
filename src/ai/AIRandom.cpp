#include "ai/AIRandom.h"

namespace ai
{

AIRandom::AIRandom(uint64_t seed)
    : seed_(seed)
    , state_(seed)
{
}

uint32_t AIRandom::draw()
{
    // A counter mixed by a fixed bijection: every seed gives a full-period stream.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 33);
}

} // namespace ai
