#include "t2d/utils/PresentationRandom.h"

#include "t2d/utils/SplitMix.h"

namespace t2d::utils
{

void PresentationRandom::setSeed(uint64_t seed)
{
    // Spread the seed so that small seeds do not start on a run of near-zero states;
    // a zero state would stay zero.
    state_ = splitMix64(seed + kSplitMixGamma) | 1u;
}

uint32_t PresentationRandom::next32()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

int32_t PresentationRandom::next()
{
    return static_cast<int32_t>(next32() >> 1);
}

PresentationRandom& presentationRandom()
{
    static PresentationRandom source;
    return source;
}

} // namespace t2d::utils
