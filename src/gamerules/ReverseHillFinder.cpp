/*
 * Follows a walk over hexes, told to it one hex or one pair at a time, and records the last hex
 * before the ground falls to the level of the lower end. begin resets all the state, so it must
 * come before the visits. The visits share previous_ and pastTarget_, and return true to stop the
 * walk.
 */
#include "gamerules/ReverseHillFinder.h"

#include "staticmodel/Hex.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace gamerules
{

int32_t ReverseHillFinder::elevation(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    return h ? h->getElevation() : 0;
}

bool ReverseHillFinder::isClear(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    return h && !h->getSecondaryTerrain().blocksLineOfSight();
}

LineOfSightRule* ReverseHillFinder::begin(int32_t start, uint32_t, int32_t target, uint32_t)
{
    target_ = target;
    minElevation_ = std::min(elevation(start), elevation(target));
    pastTarget_ = false;
    offMap_ = false;
    result_ = -1;
    // When the viewer is the first hex visited (adjacent ends), the high ground
    // ends where the walk began.
    previous_ = start;
    return nullptr;
}

bool ReverseHillFinder::visitHex(int32_t hex)
{
    bool stop = false;
    if (hex == target_) {
        // A viewer's hex that is no higher than the lower end has no high ground behind it, so the
        // search ends here.
        if (elevation(hex) <= minElevation_) {
            result_ = previous_;
            stop = true;
        } else {
            pastTarget_ = true;
        }
    } else if (hex < 0) {
        result_ = previous_;
        offMap_ = true;
    } else if (pastTarget_ && elevation(hex) <= minElevation_) {
        result_ = previous_;
        stop = true;
    }
    previous_ = hex;
    return stop;
}

// Two high hexes go on and two low ones do not. With one of each, the pair goes on just when the
// low hex is not clear, which includes a hex off the map.
bool ReverseHillFinder::pairGoesOn(int32_t a, int32_t b) const
{
    const bool lowA = a < 0 || elevation(a) <= minElevation_;
    const bool highB = b >= 0 && elevation(b) > minElevation_;
    if (highB && !lowA)
        return true;
    const bool clearA = a >= 0 && isClear(a);
    const bool clearB = b >= 0 && isClear(b);
    const bool open = !(lowA || clearB);
    return (clearA || open) ? open : highB;
}

bool ReverseHillFinder::visitHexPair(int32_t a, int32_t b)
{
    bool stop = false;
    if (a == target_ || b == target_) {
        if (pairGoesOn(a, b)) {
            pastTarget_ = true;
        } else {
            result_ = previous_;
            stop = true;
        }
    } else if (a < 0 || b < 0) {
        result_ = previous_;
        offMap_ = true;
    } else if (pastTarget_ && !pairGoesOn(a, b)) {
        result_ = previous_;
        stop = true;
    }
    // Only the first hex of a pair is remembered, so a result found after a pair names that one.
    previous_ = a;
    return stop;
}

} // namespace gamerules
