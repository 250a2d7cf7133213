// The second pre-pass of the standard line-of-sight rule: walks back from the
// target past the viewer and finds where the viewer's own high ground ends, the
// near edge of the dead ground that the standard rule works out.
#pragma once

#include "gamerules/LineOfSightRule.h"

namespace gamerules
{

class ReverseHillFinder : public LineOfSightRule
{
public:
    explicit ReverseHillFinder(const staticmodel::World& world) { world_ = &world; }

    // start is where the walk begins (the line's target), target the viewer's hex.
    LineOfSightRule* begin(int32_t start, uint32_t startLevel, int32_t target, uint32_t targetLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t a, int32_t b) override;

    // The last hex of the high ground, -1 when none was found.
    int32_t getResult() const { return result_; }
    bool isOffMap() const { return offMap_; }

private:
    int32_t elevation(int32_t hex) const;
    bool isClear(int32_t hex) const;
    // True when the walk goes on past the pair.
    bool pairGoesOn(int32_t a, int32_t b) const;

    int32_t target_ = -1;
    int32_t minElevation_ = 0;
    int32_t previous_ = -1;
    int32_t result_ = -1;
    bool offMap_ = false;
    bool pastTarget_ = false;
};

} // namespace gamerules
