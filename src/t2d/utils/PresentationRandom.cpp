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

PresentationRandom& presentationRandom()
{
    static PresentationRandom source;
    return source;
}

} // namespace t2d::utils
