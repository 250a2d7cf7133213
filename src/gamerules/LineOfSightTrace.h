// A line-of-sight rule that only records the hexes the line crosses, from the
// start hex to the target; projectiles follow this track.
#pragma once

#include "gamerules/LineOfSightRule.h"

#include <vector>

namespace gamerules
{

class LineOfSightTrace : public LineOfSightRule
{
public:
    explicit LineOfSightTrace(const staticmodel::World& world) { world_ = &world; }

    LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t a, int32_t b) override;

    // The start hex, then every hex visited (both of a pair), off-map ones as negative indices.
    const std::vector<int32_t>& getHexes() const { return hexes_; }

private:
    int32_t from_ = -1;
    int32_t to_ = -1;
    std::vector<int32_t> hexes_;
};

} // namespace gamerules
