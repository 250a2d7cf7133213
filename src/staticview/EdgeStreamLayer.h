// Draws a stream that runs along hex sides: while the builder walks the hexes it places
// the corner pieces and notes each corner's join code; afterwards it draws the straight
// pieces between the corners from those codes. One per stream type, kept for the whole
// run; the corner table belongs to one map and is emptied by every build.
#pragma once

#include "engine/SpriteFrame.h"
#include "staticview/SpritePlacement.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace engine
{
class SpriteFrameCache;
}
namespace staticmodel
{
class Hex;
class HexSideTerrain;
class Mod;
} // namespace staticmodel

namespace staticview
{

class EdgeStreamLayer
{
public:
    // The piece lists, named "c2", "c3", "e1", "e2" and "t2" in the art.
    enum List { C2, C3, E1, E2, T2, LIST_COUNT };
    // cornerJoinTable[code]: how the corner of that code meets the three edges there;
    // only the value 1 matters to the drawing.
    static const std::array<std::array<int, 3>, 24> cornerJoinTable;

    EdgeStreamLayer(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& mod,
        engine::SpriteFrameCache& spriteFrames, const art::Frames& frames);

    // Forgets the previous map's corners.
    void clear() { corners_.clear(); }
    // The corner pieces of the hex's stream sides (appended to the stream sprites).
    void collectHex(const staticmodel::Hex& hex, const DrawTarget& target);
    // The straight pieces of sides 0..2 of every hex, from the corner codes.
    void drawEdges(const DrawTarget& target) const;

    // The corner codes noted for a hex (zeros when none).
    std::array<int, 6> getCornerCodes(int32_t hexIndex) const;
    size_t getListSize(List list) const { return lists_[list].size(); }
    engine::SpriteFrame* getFrame(List list, int i) const;

private:
    void addPiece(
        const DrawTarget& target, engine::SpriteFrame* frame, const engine::Vec2& centre, float h) const;

    const int type_;
    std::array<std::vector<engine::RefPtr<engine::SpriteFrame>>, LIST_COUNT> lists_;
    // Hex index -> six corner codes; ordered so that the drawing walks hexes in order.
    std::map<int32_t, std::array<int, 6>> corners_;
    const art::Frames& frames_;
};

} // namespace staticview
