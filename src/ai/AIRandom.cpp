#include "ai/AIRandom.h"

#include "t2d/utils/SplitMix.h"

namespace ai
{

AIRandom::AIRandom(uint64_t seed)
    : seed_(seed)
    , state_(seed)
{
}

AIRandom::AIRandom(uint64_t seed, uint64_t state)
    : seed_(seed)
    , state_(state)
{
}

uint32_t AIRandom::draw()
{
    // A counter mixed by a fixed bijection: every seed gives a full-period stream.
    state_ += t2d::utils::kSplitMixGamma;
    return static_cast<uint32_t>(t2d::utils::splitMix64(state_) >> 33);
}

} // namespace ai
