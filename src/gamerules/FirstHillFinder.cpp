/*
 * Walks a sight line and records the first stretch of ground above its lower end. begin must run
 * first for each line, since it resets the hill and sets the heights that the visits compare with.
 * The visit methods then take one hex, or the two hexes beside the line, and return true to end
 * the walk. If the hill started at the first step, getFollowUpRule may hand over the reverse
 * finder afterwards.
 */
#include "gamerules/FirstHillFinder.h"

#include "staticmodel/Hex.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace gamerules
{

FirstHillFinder::FirstHillFinder(
    const staticmodel::World& world, const std::vector<uint8_t>& hexFlags, uint8_t lowBlockerBit)
    : hexFlags_(hexFlags)
    , lowBlockerBit_(lowBlockerBit)
{
    world_ = &world;
}

int32_t FirstHillFinder::elevation(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    return h ? h->getElevation() : 0;
}

bool FirstHillFinder::isUnobstructed(int32_t hex) const
{
    const staticmodel::Hex* h = world_->getHex(hex);
    if (!h || h->getSecondaryTerrain().blocksLineOfSight())
        return false;
    const bool lowBlocker = static_cast<size_t>(hex) < hexFlags_.size()
        && (hexFlags_[static_cast<size_t>(hex)] & lowBlockerBit_);
    // A flagged hex still counts as clear when it lies below both ends.
    return !lowBlocker || elevation(hex) < minElevation_;
}

LineOfSightRule* FirstHillFinder::begin(int32_t from, uint32_t, int32_t to, uint32_t)
{
    from_ = from;
    to_ = to;
    fromElevation_ = elevation(from);
    minElevation_ = std::min(fromElevation_, elevation(to));
    aboveBoth_ = std::max(fromElevation_, elevation(to)) + 1;
    hillTop_ = minElevation_;
    hillStart_ = -1;
    hillEnd_ = -1;
    visited_ = false;
    offMap_ = false;
    // The reverse finder is kept for reuse; it only counts once a hill makes it.
    hasReverse_ = false;
    return nullptr;
}

void FirstHillFinder::startHill(int32_t hex)
{
    hillStart_ = hillEnd_ = hex;
}

bool FirstHillFinder::visitHex(int32_t hex)
{
    if (hex == to_ && hillStart_ < 0)
        return true;
    if (hex < 0) {
        offMap_ = true;
        return false;
    }
    bool stop = false;
    // From height 2 to height 0 over hexes of height 1, 1 and 0, the first starts the hill at the
    // viewer, the second becomes its end and the third stops the walk.
    const bool low = elevation(hex) <= minElevation_;
    if (hillStart_ < 0) {
        if (!low) {
            if (visited_) {
                startHill(hex);
            } else {
                // A viewer on high ground: the hill begins under the viewer.
                startHill(elevation(hex) < fromElevation_ ? from_ : hex);
                makeReverse();
            }
        }
    } else if (low) {
        stop = true;
    } else {
        hillEnd_ = hex;
        hillTop_ = std::max(hillTop_, elevation(hex));
    }
    visited_ = true;
    return stop;
}

bool FirstHillFinder::visitHexPair(int32_t a, int32_t b)
{
    if ((a == to_ || b == to_) && hillStart_ < 0)
        return true;
    if (a < 0 && b < 0) {
        offMap_ = true;
        return false;
    }
    // With one hex of the pair off the map, the other is treated as a single hex.
    if (a < 0)
        return visitHex(b);
    if (b < 0)
        return visitHex(a);
    if (!world_->getHex(a) || !world_->getHex(b)) {
        logger_log(3, "Hexes should not be null: %d, %d", a, b);
        return true;
    }
    const bool lowA = elevation(a) <= minElevation_;
    const bool lowB = elevation(b) <= minElevation_;
    const bool onHill = hillStart_ >= 0;
    bool stop = false;
    bool start = false;
    if (lowA || lowB) {
        // With one low hex, that low hex is the one asked for blockers: low a and high b leave
        // isUnobstructed(a) to decide. Two low hexes pass without a check.
        const bool passable = (lowA || isUnobstructed(b)) && (lowB || isUnobstructed(a));
        if (onHill) {
            if (passable)
                stop = true;
            else
                hillEnd_ = a;
        } else {
            start = !passable;
        }
    } else if (onHill) {
        hillEnd_ = a;
    } else {
        start = true;
    }
    if (start) {
        if (visited_) {
            startHill(a);
        } else {
            // The hill is moved back to the viewer only when both hexes lie below it; otherwise a
            // stands for the pair.
            startHill(elevation(a) < fromElevation_ && elevation(b) < fromElevation_ ? from_ : a);
            makeReverse();
        }
    }
    visited_ = true;
    return stop;
}

void FirstHillFinder::makeReverse()
{
    if (!reverse_)
        reverse_ = std::make_unique<ReverseHillFinder>(*world_);
    hasReverse_ = true;
}

LineOfSightRule* FirstHillFinder::getFollowUpRule()
{
    // With ends at 2 and 0, aboveBoth_ is 3, so a hillTop_ of 2 still asks for the reverse walk
    // and one of 3 does not.
    return hasReverse_ && hillTop_ < aboveBoth_ ? reverse_.get() : nullptr;
}

} // namespace gamerules
