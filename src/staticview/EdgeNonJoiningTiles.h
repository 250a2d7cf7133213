// Draws a hex-side terrain whose pieces do not join (fences and the like): each side
// gets one of the type's variations, chosen at random. The world representation
// builder keeps one per such type for the whole run.
#pragma once

#include "staticview/SpritePlacement.h"

#include <cstdint>

namespace engine
{
class SpriteFrameCache;
}
namespace staticmodel
{
class HexSideTerrain;
class Mod;
} // namespace staticmodel

namespace staticview
{

class EdgeNonJoiningTiles
{
public:
    // Counts the variations "<name>-a-0.png", "-a-1.png", ... (green set first).
    EdgeNonJoiningTiles(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& mod,
        engine::SpriteFrameCache& spriteFrames);

    int getVariationCount() const { return count_; }
    // Side 0..2 of the hex: a random variation of letter a, b or c at the side's midpoint.
    void drawSide(int side, int32_t hexIndex, const DrawTarget& target) const;

private:
    engine::SpriteFrame* findFrame(const std::string& leaf) const;

    const staticmodel::HexSideTerrain& record_;
    engine::SpriteFrameCache& spriteFrames_;
    int count_ = 0;
};

} // namespace staticview
