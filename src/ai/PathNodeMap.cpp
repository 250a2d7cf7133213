/*
 * Empties a hex-to-node table without clearing it: a slot counts only while its stamp equals the
 * current generation, so reset raises the generation and the old nodes go stale.
 */
#include "ai/PathNodeMap.h"

#include <algorithm>

namespace ai
{

void PathNodeMap::reset(int32_t hexCount)
{
    const auto count = static_cast<size_t>(std::max(hexCount, 0));
    if (stamps_.size() < count) {
        stamps_.resize(count, 0);
        nodes_.resize(count, -1);
    }
    if (++generation_ == 0) {
        // After a wrap-around an old stamp could match again.
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        generation_ = 1;
    }
    hexes_.clear();
}

void PathNodeMap::set(int32_t hexIndex, int64_t node)
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= stamps_.size())
        return;
    const auto index = static_cast<size_t>(hexIndex);
    // Setting a hex again replaces its node but keeps its place in hexes_.
    if (stamps_[index] != generation_) {
        stamps_[index] = generation_;
        hexes_.push_back(hexIndex);
    }
    nodes_[index] = node;
}

void PathNodeMap::erase(int32_t hexIndex)
{
    if (!isEntered(hexIndex))
        return;
    // The generation is never 0 after a reset, so this stamp reads as not entered.
    stamps_[static_cast<size_t>(hexIndex)] = 0;
    hexes_.erase(std::find(hexes_.begin(), hexes_.end(), hexIndex));
}

} // namespace ai
