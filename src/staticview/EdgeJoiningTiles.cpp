/*
 * Picks the picture for one hex side from the sides that touch its ends, so that neighbouring
 * pieces appear connected. The constructor loads up to 48 frames, 16 for each of sides 0 to 2, and
 * decides whether there are enough to draw with. For each side, drawSide gets an index from
 * frameIndex, falls back once if that frame is missing, and places the result at the side's
 * midpoint.
 */
#include "staticview/EdgeJoiningTiles.h"

#include "engine/SpriteFrameCache.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace staticview
{

namespace
{

// Frame index -> the index whose frame stands in for it; -1 for none.
constexpr std::array<int, EdgeJoiningTiles::FRAME_COUNT> kFallbacks
    = { 6, 5, 6, -1, 6, -1, -1, -1, 10, 8, -1, -1, -1, -1, -1, -1, 17, -1, -1, -1, 21, -1, 18, -1, 26, 17, -1,
          -1, -1, -1, -1, -1, 42, 41, 42, -1, 38, 36, -1, -1, 42, -1, -1, -1, -1, -1, -1, -1 };

bool hasJoiningEdge(const staticmodel::Hex* hex, int side, int type)
{
    return hex && hex->hasSideTerrain(side, type);
}

} // namespace

EdgeJoiningTiles::EdgeJoiningTiles(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& /*mod*/,
    engine::SpriteFrameCache& spriteFrames)
    : record_(record)
{
    int found = 0;
    for (int j = 0; j < FRAME_COUNT; ++j) {
        engine::SpriteFrame* frame = spriteFrames.getSpriteFrameByName(
            fmt::format("core-ingame-4444/{}-{:02}.png", record_.getName(), j));
        frames_[static_cast<size_t>(j)] = engine::RefPtr<engine::SpriteFrame>(frame);
        if (frame)
            ++found;
    }
    // Fewer than three frames turn the whole type off, so drawSide returns before it looks at the
    // world.
    usable_ = found > 2;
}

int EdgeJoiningTiles::fallbackIndex(int index)
{
    return index >= 0 && index < FRAME_COUNT ? kFallbacks[static_cast<size_t>(index)] : -1;
}

// Side 1 of a hex whose sides 0 and 2 also carry the terrain gives 16 + 2 + 8 = 26. A side outside
// 0..2 gives 0, which is also the index of side 0 with nothing joining it.
int EdgeJoiningTiles::frameIndex(int32_t hexIndex, int side, const staticmodel::World& world) const
{
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex || side < 0 || side > 2)
        return 0;
    const int t = static_cast<int>(record_.getType());
    const staticmodel::Hex* n0 = hex->getNeighbour(0);
    const staticmodel::Hex* n2 = hex->getNeighbour(2);
    const staticmodel::Hex* n3 = hex->getNeighbour(3);
    const staticmodel::Hex* n5 = hex->getNeighbour(5);
    // The two other sides meeting at each end of the side.
    bool b[4] = {};
    switch (side) {
    case 0:
        b[0] = hasJoiningEdge(n5, 1, t), b[1] = hasJoiningEdge(n5, 2, t), b[2] = hasJoiningEdge(n0, 2, t), b[3] = hasJoiningEdge(hex, 1, t);
        break;
    case 1:
        b[0] = hasJoiningEdge(n0, 2, t), b[1] = hasJoiningEdge(hex, 0, t), b[2] = hasJoiningEdge(n2, 0, t), b[3] = hasJoiningEdge(hex, 2, t);
        break;
    default:
        b[0] = hasJoiningEdge(hex, 1, t), b[1] = hasJoiningEdge(n2, 0, t), b[2] = hasJoiningEdge(n3, 1, t), b[3] = hasJoiningEdge(hex, 3, t);
        break;
    }
    return 16 * side + int(b[0]) + 2 * int(b[1]) + 4 * int(b[2]) + 8 * int(b[3]);
}

// Does not ask whether the side itself carries the terrain; the caller chooses the sides to draw.
void EdgeJoiningTiles::drawSide(int side, int32_t hexIndex, const DrawTarget& target) const
{
    if (!usable_)
        return;
    const int index = frameIndex(hexIndex, side, target.world);
    engine::SpriteFrame* frame = frames_[static_cast<size_t>(index)].get();
    // Only one step is taken: if 9 is missing, 8 is tried, but not the 10 that stands in for 8.
    if (!frame && fallbackIndex(index) >= 0)
        frame = frames_[static_cast<size_t>(fallbackIndex(index))].get();
    if (!frame)
        return;
    const engine::Vec3 midpoint = target.world.getGrid().getEdgeMidpoint(side, hexIndex);
    placePiece(target, frame, engine::Vec2(midpoint.x, midpoint.y));
}

} // namespace staticview
