/*
 * Turns the terrain around a hex's top and bottom corners into a number and uses that number as
 * the index of the frame to draw there. The constructor fills the frame table once; drawHex then
 * works out both codes from the world and hands each to drawCorner. Bottom codes stay below 64 and
 * top codes lie above it, so both kinds share one table.
 */
#include "staticview/DirectedEdgeJoiningTiles.h"

#include "engine/SpriteFrameCache.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace staticview
{

namespace
{

bool has(const staticmodel::Hex* hex, int side, int type)
{
    return hex && hex->hasSideTerrain(side, type);
}

} // namespace

DirectedEdgeJoiningTiles::DirectedEdgeJoiningTiles(const staticmodel::HexSideTerrain& record,
    const staticmodel::Mod& /*mod*/, engine::SpriteFrameCache& spriteFrames)
    : record_(record)
    , type_(static_cast<int>(record.getType()))
{
    // Slots for codes not in kCornerCodes stay empty, as does a slot whose frame is in neither
    // sheet; drawCorner then draws nothing for them.
    for (int code : kCornerCodes) {
        const std::string leaf = fmt::format("{}{:03}.png", record_.getName(), code);
        engine::SpriteFrame* frame = spriteFrames.getSpriteFrameByName("core-ingame-4444-green/" + leaf);
        if (!frame)
            frame = spriteFrames.getSpriteFrameByName("core-ingame-4444/" + leaf);
        if (!frame)
            logger_log(3, "Missing EdgeJoiningDirected frame %s", leaf.c_str());
        frames_[static_cast<size_t>(code)] = engine::RefPtr<engine::SpriteFrame>(frame);
    }
}

// Each of the three sides meeting at the corner is asked from both of its hexes, and each answer
// has its own bit. With only this hex's side 0 set the code is 64 + 8 = 72; with nothing set the
// bare 64 becomes 0.
int DirectedEdgeJoiningTiles::topCode(int32_t hexIndex, const staticmodel::World& world) const
{
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex)
        return 0;
    const staticmodel::Hex* n0 = hex->getNeighbour(0);
    const staticmodel::Hex* n5 = hex->getNeighbour(5);
    int code = 64 + (has(n5, 1, type_) ? 1 : 0) + (has(n0, 4, type_) ? 2 : 0) + (has(n0, 3, type_) ? 4 : 0)
        + (has(hex, 0, type_) ? 8 : 0) + (has(hex, 5, type_) ? 16 : 0);
    if (has(n5, 2, type_))
        return code + 32;
    return code > 64 ? code : 0;
}

// Pairs the sides as topCode does, but without the 64: this hex's side 2 with n3's side 1 gives 1
// + 8 = 9, and all six bits give 63.
int DirectedEdgeJoiningTiles::bottomCode(int32_t hexIndex, const staticmodel::World& world) const
{
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex)
        return 0;
    const staticmodel::Hex* n2 = hex->getNeighbour(2);
    const staticmodel::Hex* n3 = hex->getNeighbour(3);
    int code = (has(hex, 2, type_) ? 1 : 0) + (has(n2, 5, type_) ? 2 : 0) + (has(n2, 4, type_) ? 4 : 0)
        + (has(n3, 1, type_) ? 8 : 0) + (has(n3, 0, type_) ? 16 : 0);
    if (has(hex, 3, type_))
        code += 32;
    return code;
}

void DirectedEdgeJoiningTiles::drawCorner(
    int code, int corner, int32_t hexIndex, const DrawTarget& target) const
{
    if (code <= 0 || code >= static_cast<int>(frames_.size()))
        return;
    if (engine::SpriteFrame* frame = frames_[static_cast<size_t>(code)].get())
        placePiece(target, frame, target.world.getGrid().getHexCorner(corner, hexIndex));
}

void DirectedEdgeJoiningTiles::drawHex(int32_t hexIndex, const DrawTarget& target) const
{
    drawCorner(topCode(hexIndex, target.world), 0, hexIndex, target);
    drawCorner(bottomCode(hexIndex, target.world), 3, hexIndex, target);
}

} // namespace staticview
