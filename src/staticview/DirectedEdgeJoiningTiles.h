// Draws a hex-side terrain that faces one way (defensive walls and the like) as pieces
// at the top and bottom corner of every hex, chosen by which of the sides meeting there
// carry the terrain. Kept by the world representation builder for the whole run.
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

class DirectedEdgeJoiningTiles
{
public:
    // The corner codes the art provides.
    static constexpr std::array<int, 24> kCornerCodes
        = { 1, 2, 4, 6, 8, 9, 16, 18, 24, 32, 33, 36, 65, 66, 68, 70, 72, 73, 80, 82, 88, 96, 97, 100 };

    DirectedEdgeJoiningTiles(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& mod,
        engine::SpriteFrameCache& spriteFrames);

    // The code of the top corner (64 and up) and of the bottom corner; 0 when the
    // corner draws nothing.
    int topCode(int32_t hexIndex, const staticmodel::World& world) const;
    int bottomCode(int32_t hexIndex, const staticmodel::World& world) const;
    void drawHex(int32_t hexIndex, const DrawTarget& target) const;

private:
    void drawCorner(int code, int corner, int32_t hexIndex, const DrawTarget& target) const;

    const staticmodel::HexSideTerrain& record_;
    int type_;
    std::array<engine::RefPtr<engine::SpriteFrame>, 128> frames_;
};

} // namespace staticview
