// Draws a hex-side terrain whose pieces join at the corners (hedges and the like):
// each side's frame depends on the four other sides that meet at its two ends, with a
// fallback for the combinations the art leaves out. Kept by the world representation
// builder for the whole run; it holds its frames so that a purge cannot free them.
#pragma once

#include "engine/SpriteFrame.h"
#include "staticview/SpritePlacement.h"

#include <array>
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

class EdgeJoiningTiles
{
public:
    static constexpr int FRAME_COUNT = 48;

    EdgeJoiningTiles(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& mod,
        engine::SpriteFrameCache& spriteFrames);

    // More than two frames were found; otherwise the type draws nothing.
    bool isUsable() const { return usable_; }
    // 0..47: 16 x side plus one bit for each side meeting the side's ends; 0 for a
    // missing hex.
    int frameIndex(int32_t hexIndex, int side, const staticmodel::World& world) const;
    // The index drawn in place of a missing frame; -1 for none.
    static int fallbackIndex(int index);
    void drawSide(int side, int32_t hexIndex, const DrawTarget& target) const;

private:
    const staticmodel::HexSideTerrain& record_;
    bool usable_ = false;
    std::array<engine::RefPtr<engine::SpriteFrame>, FRAME_COUNT> frames_;
};

} // namespace staticview
