// The first pre-pass of the standard line-of-sight rule: walks from the viewer
// towards the target and finds the first stretch of hexes that rises above the
// lower end. Owned by the standard rule, which reads the hill's ends from it.
#pragma once

#include "gamerules/LineOfSightRule.h"
#include "gamerules/ReverseHillFinder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gamerules
{

class FirstHillFinder : public LineOfSightRule
{
public:
    // lowBlockers: the standard rule's per-hex flags; bit lowBlockerBit marks a
    // hex holding an entity whose sight block is 0 or less.
    FirstHillFinder(
        const staticmodel::World& world, const std::vector<uint8_t>& hexFlags, uint8_t lowBlockerBit);

    LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t a, int32_t b) override;
    // The reverse finder, when the hill found is lower than both ends plus one.
    LineOfSightRule* getFollowUpRule() override;

    int32_t getHillStart() const { return hillStart_; }
    int32_t getHillEnd() const { return hillEnd_; }
    int32_t getHillTop() const { return hillTop_; }
    bool isOffMap() const { return offMap_; }
    // The reverse finder of the current line; null when no hill started under the viewer.
    const ReverseHillFinder* getReverseFinder() const { return hasReverse_ ? reverse_.get() : nullptr; }

private:
    int32_t elevation(int32_t hex) const;
    bool isUnobstructed(int32_t hex) const;
    void startHill(int32_t hex);
    void makeReverse();

    const std::vector<uint8_t>& hexFlags_;
    uint8_t lowBlockerBit_;
    int32_t hillStart_ = -1;
    int32_t hillEnd_ = -1;
    bool offMap_ = false;
    int32_t from_ = -1;
    int32_t to_ = -1;
    int32_t minElevation_ = 0;
    int32_t aboveBoth_ = 0;
    int32_t fromElevation_ = 0;
    int32_t hillTop_ = 0;
    std::unique_ptr<ReverseHillFinder> reverse_;
    bool hasReverse_ = false;
    bool visited_ = false;
};

} // namespace gamerules
