/*
 * Builds a stream along hex sides in two passes that share the corner table. In the first,
 * collectHex places an end, bend or junction piece at a corner and writes its code into the
 * entries of the hexes that meet there. In the second, drawEdges reads the codes at both ends of
 * each side and picks the straight piece that fits them. All hexes must be collected before
 * drawEdges runs, because a hex's codes may come from its neighbours, and clear must come before
 * another map's hexes.
 */
#include "staticview/EdgeStreamLayer.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace staticview
{

const std::array<std::array<int, 3>, 24> EdgeStreamLayer::cornerJoinTable = { {
    { 0, 2, 0 },
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 0, 2, 0 },
    { 0, 0, 2 },
    { 0, 0, 2 },
    { 0, 0, 1 },
    { 0, 0, 1 },
    { 0, 1, 0 },
    { 1, 0, 0 },
    { 1, 0, 0 },
    { 0, 1, 0 },
    { 0, 2, 1 },
    { 2, 0, 1 },
    { 2, 1, 0 },
    { 1, 2, 0 },
    { 1, 0, 2 },
    { 0, 1, 2 },
    { 3, 1, 2 },
    { 1, 3, 2 },
    { 1, 2, 3 },
    { 2, 1, 3 },
    { 2, 3, 1 },
    { 3, 2, 1 },
} };

namespace
{

constexpr const char* kListCodes[EdgeStreamLayer::LIST_COUNT] = { "c2", "c3", "e1", "e2", "t2" };

bool hasStreamEdge(const staticmodel::Hex* hex, int side, int type)
{
    return hex && hex->hasSideTerrain(side, type);
}

// A code outside the table joins nothing. Code 0, the value of a corner without a piece, has no 1
// in its row and so does not join either.
int joinAt(int code, int column)
{
    return code >= 0 && code < 24
        ? EdgeStreamLayer::cornerJoinTable[static_cast<size_t>(code)][static_cast<size_t>(column)]
        : 0;
}

} // namespace

EdgeStreamLayer::EdgeStreamLayer(const staticmodel::HexSideTerrain& record, const staticmodel::Mod& /*mod*/,
    engine::SpriteFrameCache& spriteFrames, const art::Frames& frames)
    : type_(static_cast<int>(record.getType()))
    , frames_(frames)
{
    for (int list = 0; list < LIST_COUNT; ++list)
        for (int i = 0; i < 6; ++i) {
            engine::SpriteFrame* frame = spriteFrames.getSpriteFrameByName(
                fmt::format("core-ingame-4444/edgestream-{}-{}.png", kListCodes[list], i));
            // A gap ends this list only, so each list holds an unbroken run from 0 and getFrame
            // can check an index against its size.
            if (!frame)
                break;
            lists_[static_cast<size_t>(list)].emplace_back(frame);
        }
}

engine::SpriteFrame* EdgeStreamLayer::getFrame(List list, int i) const
{
    const auto& frames = lists_[static_cast<size_t>(list)];
    return i >= 0 && static_cast<size_t>(i) < frames.size() ? frames[static_cast<size_t>(i)].get() : nullptr;
}

// Looks up with find, so asking about a hex without corners adds no entry.
std::array<int, 6> EdgeStreamLayer::getCornerCodes(int32_t hexIndex) const
{
    const auto it = corners_.find(hexIndex);
    return it == corners_.end() ? std::array<int, 6> {} : it->second;
}

void EdgeStreamLayer::addPiece(
    const DrawTarget& target, engine::SpriteFrame* frame, const engine::Vec2& centre, float h) const
{
    engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteFromFrame(frame);
    if (!sprite)
        return;
    sprite->setPosition(scenePosition(target.spacing, target.projection, centre, h));
    target.sprites.push_back(sprite);
}

// Handles side i only at the corner where it starts. Its other end is where the same side starts
// when seen from the neighbour, as side i + 3, so that hex deals with it.
void EdgeStreamLayer::collectHex(const staticmodel::Hex& hex, const DrawTarget& target)
{
    const int32_t k = hex.getIndex();
    const staticmodel::HexGrid& grid = target.world.getGrid();
    for (int i = 0; i < 6; ++i) {
        if (!hex.hasSideTerrain(i, type_))
            continue;
        // The two other edges that meet at corner i, where side i starts.
        const staticmodel::Hex* ni = hex.getNeighbour(i);
        const bool c = hex.hasSideTerrain((i + 5) % 6, type_);
        const bool d = hasStreamEdge(ni, (i + 4) % 6, type_);
        List list;
        int base;
        // No other stream side reaches the corner, so the stream ends here.
        if (!c && !d) {
            list = T2;
            base = 6;
        } else if (c && !d) {
            list = C2;
            base = 12;
        } else if (c && d && i < 2) {
            // A three-way corner is met by three hexes under numbers two apart, such as 0, 2 and 4
            // or 1, 3 and 5. Accepting only 0 and 1 places the junction once.
            list = C3;
            base = 18;
        } else {
            // When only d is set, the bend lies between two sides of the neighbour, which sees it
            // as its own c case.
            continue;
        }
        engine::SpriteFrame* frame = getFrame(list, i);
        // Without a frame no code is noted either, so the straight pieces treat this corner as not
        // joining.
        if (!frame)
            continue;
        const engine::Vec2 corner = grid.getHexCorner(i, k);
        const float h
            = staticmodel::getTerrainHeight(target.world.getHeightHelper(), true, corner.x, corner.y);
        // The piece is placed from the hex's centre, while its height is taken at the corner.
        addPiece(target, frame, hex.getPosition(), h);

        const int code = base + i;
        // Looking up a new hex creates six zeros. The same corner is i here, i + 4 in the hex
        // across side i and i + 2 in the one across the side before: corner 0 is their corners 4
        // and 2.
        corners_[k][static_cast<size_t>(i)] = code;
        if (ni)
            corners_[ni->getIndex()][static_cast<size_t>((i + 4) % 6)] = code;
        if (const staticmodel::Hex* previous = hex.getNeighbour((i + 5) % 6))
            corners_[previous->getIndex()][static_cast<size_t>((i + 2) % 6)] = code;
    }
}

void EdgeStreamLayer::drawEdges(const DrawTarget& target) const
{
    const staticmodel::World& world = target.world;
    for (int32_t k = 0; k < world.getHexCount(); ++k) {
        const staticmodel::Hex* hex = world.getHex(k);
        const std::array<int, 6> codes = getCornerCodes(k);
        for (int i = 0; i < 3; ++i) {
            if (!hex->hasSideTerrain(i, type_))
                continue;
            const int a = codes[static_cast<size_t>(i)];
            const int e = codes[static_cast<size_t>(i + 1)];
            // The column stands for this side among the three at the corner. A lone side 0 has
            // code 6 at its start, whose column 2 is 1, and code 9 at its end, whose column 0 is
            // 1, so both ends join and E2 frame 0 is drawn.
            const bool start = joinAt(a, i < 2 ? 2 : 1) == 1;
            const bool end = joinAt(e, i < 2 ? 0 : 1) == 1;
            const engine::Vec2 centre = hex->getPosition();
            // The piece drawn from the neighbour's centre mirrors the one from this hex.
            const engine::Vec2 moved = centre + staticmodel::vectorFromFacing(i) * staticmodel::HEX_WIDTH;
            engine::SpriteFrame* frame = nullptr;
            engine::Vec2 at = centre;
            if (start && !end) {
                frame = getFrame(E1, i);
            } else if (!start && end) {
                // Frames 3 to 5 go at the centre across the side. That point is computed rather
                // than read from a neighbour, so it also exists at the map's border.
                frame = getFrame(E1, i + 3);
                at = moved;
            } else if (start && end) {
                frame = getFrame(E2, i);
            } else {
                frame = getFrame(E2, i + 3);
                at = moved;
            }
            if (!frame)
                continue;
            const engine::Vec3 midpoint = world.getGrid().getEdgeMidpoint(i, k);
            const float h
                = staticmodel::getTerrainHeight(world.getHeightHelper(), true, midpoint.x, midpoint.y);
            addPiece(target, frame, at, h);
        }
    }
}

} // namespace staticview
