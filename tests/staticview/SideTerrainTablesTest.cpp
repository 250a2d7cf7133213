// The hex-side terrain renderers' tables: which joining frame a side takes (and what
// stands in for a missing one), the directed corner codes, the stream's corner pieces,
// and how an Overlay64 piece follows a slope.
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "staticview/MapTestBed.h"
#include "support/LogCapture.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{

using maptest::MapTestBed;
using maptest::WorldSketch;
using staticview::DirectedEdgeJoiningTiles;
using staticview::EdgeJoiningTiles;
using staticview::EdgeStreamLayer;

constexpr int kRoad = 0;
constexpr int kWall = 1;
constexpr int kEdgeStream = 9;
constexpr int kHedge = 11;

// A side of the focus hex (direction -1) or of its neighbour in a direction.
struct Flag {
    int direction;
    int side;
};

// A 5 x 5 world whose hex (2, 2) has every neighbour, with the flags of one type set
// on exactly the hexes and sides given.
std::unique_ptr<staticmodel::World> worldWith(MapTestBed& bed, const std::vector<Flag>& flags, int type)
{
    WorldSketch sketch(5, 5);
    const staticmodel::HexGrid grid(5, 5);
    for (const Flag& f : flags) {
        int c = 2, r = 2;
        if (f.direction >= 0) {
            EXPECT_TRUE(grid.getNeighbourCell(2, 2, f.direction, c, r));
        }
        sketch.oneSide(c, r, f.side, type);
    }
    return bed.test.build(sketch.json());
}

const staticmodel::HexSideTerrain& record(const MapTestBed& bed, int type)
{
    return *bed.mod.getHexSideTerrainList().get(type);
}

TEST(EdgeJoiningTiles, FrameIndexCountsTheSidesMeetingEachEnd)
{
    MapTestBed bed(false);
    const EdgeJoiningTiles tiles(record(bed, kHedge), bed.mod, bed.spriteFrames);
    struct Case {
        std::vector<Flag> flags;
        int side;
        int expected;
    };
    const Case cases[] = {
        { {}, 0, 0 },
        { {}, 1, 16 },
        { {}, 2, 32 },
        // Side 0: N5's sides 1 and 2, N0's side 2, the hex's side 1.
        { { { 5, 1 } }, 0, 1 },
        { { { 5, 2 } }, 0, 2 },
        { { { 0, 2 } }, 0, 4 },
        { { { -1, 1 } }, 0, 8 },
        // Side 1: N0's side 2, the hex's side 0, N2's side 0, the hex's side 2.
        { { { 0, 2 } }, 1, 17 },
        { { { -1, 0 } }, 1, 18 },
        { { { 2, 0 } }, 1, 20 },
        { { { -1, 2 } }, 1, 24 },
        // Side 2: the hex's side 1, N2's side 0, N3's side 1, the hex's side 3.
        { { { -1, 1 } }, 2, 33 },
        { { { 2, 0 } }, 2, 34 },
        { { { 3, 1 } }, 2, 36 },
        { { { -1, 3 } }, 2, 40 },
        { { { 5, 1 }, { 5, 2 }, { 0, 2 }, { -1, 1 } }, 0, 15 },
        // Sides that meet neither end count for nothing.
        { { { -1, 4 }, { 3, 0 } }, 0, 0 },
    };
    for (const Case& c : cases) {
        const auto world = worldWith(bed, c.flags, kHedge);
        ASSERT_TRUE(world);
        EXPECT_EQ(tiles.frameIndex(bed.index(*world, 2, 2), c.side, *world), c.expected)
            << "side " << c.side << ", expected " << c.expected;
    }
    const auto world = worldWith(bed, {}, kHedge);
    EXPECT_EQ(tiles.frameIndex(-1, 1, *world), 0);
    EXPECT_EQ(tiles.frameIndex(world->getHexCount(), 2, *world), 0);
}

TEST(EdgeJoiningTiles, AMissingFrameFallsBackWhereTheTableSaysAndOtherwiseDrawsNothing)
{
    const std::pair<int, int> fallbacks[] = { { 0, 6 }, { 1, 5 }, { 2, 6 }, { 4, 6 }, { 8, 10 }, { 9, 8 },
        { 16, 17 }, { 20, 21 }, { 22, 18 }, { 24, 26 }, { 25, 17 }, { 32, 42 }, { 33, 41 }, { 34, 42 },
        { 36, 38 }, { 37, 36 }, { 40, 42 } };
    int withFallback = 0;
    for (int index = 0; index < EdgeJoiningTiles::FRAME_COUNT; ++index) {
        int expected = -1;
        for (const auto& [from, to] : fallbacks)
            if (from == index)
                expected = to;
        withFallback += expected >= 0;
        EXPECT_EQ(EdgeJoiningTiles::fallbackIndex(index), expected) << index;
    }
    EXPECT_EQ(withFallback, 17);
    EXPECT_EQ(EdgeJoiningTiles::fallbackIndex(48), -1);

    // A hedge with only frames 6, 10 and 17: a lone side 0 (index 0) draws frame 6, a lone
    // side 1 (index 16) frame 17, a lone side 2 (index 32, whose stand-in 42 is missing too)
    // nothing.
    MapTestBed bed(false);
    engine::Texture2D* texture
        = bed.textures.addImage(engine::Image(4, 4, std::vector<uint8_t>(64, 255)), "hedge-test-texture");
    std::map<int, engine::RefPtr<engine::SpriteFrame>> made;
    for (int j : { 6, 10, 17 }) {
        made[j] = engine::SpriteFrame::createWithTexture(texture);
        bed.spriteFrames.addSpriteFrame(made[j].get(), fmt::format("core-ingame-4444/hedge-{:02}.png", j));
    }
    const EdgeJoiningTiles tiles(record(bed, kHedge), bed.mod, bed.spriteFrames);
    ASSERT_TRUE(tiles.isUsable());
    for (const auto& [side, frame] : std::vector<std::pair<int, int>> { { 0, 6 }, { 1, 17 }, { 2, -1 } }) {
        const auto world = worldWith(bed, { { -1, side } }, kHedge);
        staticview::SpriteList sprites;
        const staticview::DrawTarget target { *world, bed.frames, *bed.upper, sprites,
            bed.mod.getHexSpacing(), bed.mod.getHeightProjection() };
        tiles.drawSide(side, bed.index(*world, 2, 2), target);
        if (frame < 0) {
            EXPECT_TRUE(sprites.empty()) << side;
            continue;
        }
        ASSERT_EQ(sprites.size(), 1u) << side;
        EXPECT_EQ(sprites[0]->getSpriteFrame(), made[frame].get()) << side;
        EXPECT_EQ(sprites[0]->getParent(), bed.upper.get());
    }

    // Two frames are not enough to draw with.
    MapTestBed sparse(false);
    for (int j : { 0, 16 })
        sparse.spriteFrames.addSpriteFrame(made[6].get(), fmt::format("core-ingame-4444/hedge-{:02}.png", j));
    const EdgeJoiningTiles unusable(record(sparse, kHedge), sparse.mod, sparse.spriteFrames);
    EXPECT_FALSE(unusable.isUsable());
    const auto world = worldWith(sparse, { { -1, 0 } }, kHedge);
    staticview::SpriteList sprites;
    unusable.drawSide(0, sparse.index(*world, 2, 2),
        { *world, sparse.frames, *sparse.upper, sprites, sparse.mod.getHexSpacing(), 0.5f });
    EXPECT_TRUE(sprites.empty());
}

TEST(DirectedEdgeJoiningTiles, CornerCodesAndTheirPieces)
{
    MapTestBed bed;
    testsupport::LogCapture log;
    const DirectedEdgeJoiningTiles tiles(record(bed, kWall), bed.mod, bed.spriteFrames);
    // The sample art has every code.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
    struct Case {
        std::vector<Flag> flags;
        int top;
        int bottom;
    };
    const Case cases[] = {
        { {}, 0, 0 },
        // Only the neighbour up-left's side 2 (this hex's side 5 seen from there).
        { { { 5, 2 } }, 96, 0 },
        { { { 5, 1 } }, 65, 0 },
        { { { 0, 4 } }, 66, 0 },
        { { { 0, 3 } }, 68, 0 },
        { { { -1, 0 } }, 72, 0 },
        { { { -1, 5 } }, 80, 0 },
        { { { 5, 2 }, { -1, 5 } }, 112, 0 },
        { { { -1, 2 } }, 0, 1 },
        { { { 2, 5 } }, 0, 2 },
        { { { 2, 4 } }, 0, 4 },
        { { { 3, 1 } }, 0, 8 },
        { { { 3, 0 } }, 0, 16 },
        { { { -1, 3 } }, 0, 32 },
        { { { -1, 0 }, { -1, 3 } }, 72, 32 },
    };
    for (const Case& c : cases) {
        const auto world = worldWith(bed, c.flags, kWall);
        const int k = bed.index(*world, 2, 2);
        EXPECT_EQ(tiles.topCode(k, *world), c.top) << c.top << "/" << c.bottom;
        EXPECT_EQ(tiles.bottomCode(k, *world), c.bottom) << c.top << "/" << c.bottom;
    }

    // Code 96 is drawn at the top corner with its own frame.
    const auto world = worldWith(bed, { { 5, 2 } }, kWall);
    const int k = bed.index(*world, 2, 2);
    staticview::SpriteList sprites;
    tiles.drawHex(k,
        { *world, bed.frames, *bed.upper, sprites, bed.mod.getHexSpacing(), bed.mod.getHeightProjection() });
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->getSpriteFrame(),
        bed.spriteFrames.getSpriteFrameByName("core-ingame-4444-green/defensivewall096.png"));
    const engine::Vec2 corner = world->getGrid().getHexCorner(0, k);
    EXPECT_NEAR(sprites[0]->getPositionX(), corner.x * bed.mod.getHexSpacing().x, 1.0f);
}

TEST(DirectedEdgeJoiningTiles, WarnsOnceForEachMissingCode)
{
    MapTestBed bed(false);
    testsupport::LogCapture log;
    const DirectedEdgeJoiningTiles tiles(record(bed, kWall), bed.mod, bed.spriteFrames);
    EXPECT_EQ(log.lines().size(), DirectedEdgeJoiningTiles::kCornerCodes.size());
    EXPECT_TRUE(log.contains("Missing EdgeJoiningDirected frame defensivewall096.png"));
    const auto world = worldWith(bed, { { 5, 2 } }, kWall);
    staticview::SpriteList sprites;
    tiles.drawHex(
        bed.index(*world, 2, 2), { *world, bed.frames, *bed.upper, sprites, bed.mod.getHexSpacing(), 0 });
    EXPECT_TRUE(sprites.empty());
}

TEST(EdgeStreamLayer, CornerPiecesByTheEdgesMeetingAtTheSideStart)
{
    MapTestBed bed;
    EdgeStreamLayer stream(record(bed, kEdgeStream), bed.mod, bed.spriteFrames, bed.frames);
    for (auto list : { EdgeStreamLayer::C2, EdgeStreamLayer::C3, EdgeStreamLayer::E1, EdgeStreamLayer::E2,
             EdgeStreamLayer::T2 })
        EXPECT_EQ(stream.getListSize(list), 6u);
    struct Case {
        const char* what;
        std::vector<Flag> flags;
        std::array<int, 6> codes;
        size_t pieces;
    };
    const Case cases[] = {
        { "a lone side 1 ends in t2", { { -1, 1 } }, { 0, 7, 0, 0, 0, 0 }, 1 },
        { "a lone side 4 ends in t2", { { -1, 4 } }, { 0, 0, 0, 0, 10, 0 }, 1 },
        { "side 1 after side 0 turns with c2", { { -1, 0 }, { -1, 1 } }, { 6, 13, 0, 0, 0, 0 }, 2 },
        // Side 0's start meets the hex's side 5 and N0's side 4.
        { "three ways at corner 0 take c3", { { -1, 0 }, { -1, 5 }, { 0, 4 } }, { 18, 0, 0, 0, 0, 11 }, 2 },
        { "three ways at corner 1 take c3", { { -1, 1 }, { -1, 0 }, { 1, 5 } }, { 6, 19, 0, 0, 0, 0 }, 2 },
        // The same at corner 2 draws nothing from side 2.
        { "no c3 from side 2", { { -1, 2 }, { -1, 1 }, { 2, 0 } }, { 0, 7, 0, 0, 0, 0 }, 1 },
        // Only the neighbour continues at the start of side 0: nothing there.
        { "only the neighbour continues", { { -1, 0 }, { 0, 4 } }, { 0, 0, 0, 0, 0, 0 }, 0 },
    };
    for (const Case& c : cases) {
        const auto world = worldWith(bed, c.flags, kEdgeStream);
        stream.clear();
        staticview::SpriteList sprites;
        const int k = bed.index(*world, 2, 2);
        stream.collectHex(
            *world->getHex(k), { *world, bed.frames, *bed.terrain, sprites, bed.mod.getHexSpacing(), 0 });
        EXPECT_EQ(stream.getCornerCodes(k), c.codes) << c.what;
        EXPECT_EQ(sprites.size(), c.pieces) << c.what;
        // Pieces are collected, not yet on a layer.
        for (const auto& sprite : sprites)
            EXPECT_EQ(sprite->getParent(), nullptr) << c.what;
    }
}

TEST(EdgeStreamLayer, TheCodeIsNotedOnTheThreeHexesAtTheCorner)
{
    MapTestBed bed;
    EdgeStreamLayer stream(record(bed, kEdgeStream), bed.mod, bed.spriteFrames, bed.frames);
    const auto world = worldWith(bed, { { -1, 1 } }, kEdgeStream);
    staticview::SpriteList sprites;
    const int k = bed.index(*world, 2, 2);
    stream.collectHex(
        *world->getHex(k), { *world, bed.frames, *bed.terrain, sprites, bed.mod.getHexSpacing(), 0 });
    const staticmodel::Hex& hex = *world->getHex(k);
    // Corner 1 is N1's corner 5 and N0's corner 3.
    EXPECT_EQ(stream.getCornerCodes(hex.getNeighbour(1)->getIndex())[5], 7);
    EXPECT_EQ(stream.getCornerCodes(hex.getNeighbour(0)->getIndex())[3], 7);
    stream.clear();
    EXPECT_EQ(stream.getCornerCodes(k), (std::array<int, 6> {}));
}

TEST(EdgeStreamLayer, CornerJoinTableMarksTheJoiningColumns)
{
    // Rows whose column holds 1: the straight pieces read these.
    int ones[3] = {};
    for (const auto& row : EdgeStreamLayer::cornerJoinTable)
        for (int column = 0; column < 3; ++column)
            ones[column] += row[static_cast<size_t>(column)] == 1;
    EXPECT_EQ(ones[0], 6);
    EXPECT_EQ(ones[1], 6);
    EXPECT_EQ(ones[2], 6);
    EXPECT_EQ(EdgeStreamLayer::cornerJoinTable[9], (std::array<int, 3> { 1, 0, 0 }));
    EXPECT_EQ(EdgeStreamLayer::cornerJoinTable[18], (std::array<int, 3> { 3, 1, 2 }));
}

// A road through the hex's sides 1 and 4 (mask 9) on a slope.
TEST(WorldRepresentationBuilder, OverlaySideTerrainFollowsTheSlope)
{
    MapTestBed bed;
    const engine::Vec2 spacing = bed.mod.getHexSpacing();
    const float b = bed.mod.getHeightProjection() * bed.mod.getHillHeight() * spacing.y;
    const float tileW = bed.mod.getTileSize().x;
    ASSERT_GT(b, 0.0f);
    struct Case {
        const char* what;
        // Elevations of the hex, its left (N4), right (N1) and upper right (N0) neighbours.
        int hex, left, right, upperRight;
        float skew;
        float lift;
    };
    const Case cases[] = {
        { "climbing from a lower left neighbour", 1, 0, 1, 1, std::tan(b / tileW) * 180.0f / 3.14159265f,
            0.5f * b },
        { "falling to a lower right neighbour", 1, 1, 0, 1, std::tan(-b / tileW) * 180.0f / 3.14159265f,
            0.5f * b },
        { "a lower neighbour off the road", 1, 1, 1, 0, 0.0f, b },
        { "flat", 0, 0, 0, 0, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        WorldSketch sketch(5, 5);
        sketch.set(2, 2, "\"e\": " + std::to_string(c.hex));
        sketch.set(1, 2, "\"e\": " + std::to_string(c.left));
        sketch.set(3, 2, "\"e\": " + std::to_string(c.right));
        int column = 0, row = 0;
        ASSERT_TRUE(staticmodel::HexGrid(5, 5).getNeighbourCell(2, 2, 0, column, row));
        sketch.set(column, row, "\"e\": " + std::to_string(c.upperRight));
        sketch.oneSide(2, 2, 1, kRoad);
        sketch.oneSide(2, 2, 4, kRoad);
        const auto world = bed.test.build(sketch.json());
        ASSERT_TRUE(world);
        const staticmodel::Hex& hex = *world->getHex(bed.index(*world, 2, 2));
        ASSERT_EQ(hex.getSideTerrainMask(kRoad), 9u) << c.what;
        staticview::SpriteList other, overlays;
        std::string name = "before";
        bed.builder.drawOverlaySideTerrain(record(bed, kRoad), hex, 9, other, overlays,
            *bed.artInfo.getSubstitution("green"), 100.0f, 200.0f, b, name);
        ASSERT_EQ(overlays.size(), 1u) << c.what;
        ASSERT_EQ(other.size(), 1u) << c.what;
        EXPECT_EQ(other[0].get(), overlays[0].get()) << c.what;
        EXPECT_EQ(name, "core-ingame-4444/road09.png");
        EXPECT_FLOAT_EQ(overlays[0]->getSkewY(), c.skew) << c.what;
        EXPECT_FLOAT_EQ(overlays[0]->getPositionY(), 200.0f + c.lift) << c.what;
        EXPECT_FLOAT_EQ(overlays[0]->getPositionX(), 100.0f) << c.what;
        // Not on a layer yet: the builder adds all overlays after the hexes.
        EXPECT_EQ(overlays[0]->getParent(), nullptr);
    }

    // A mask without a frame draws nothing and leaves the overlay name alone.
    const auto world = bed.test.build(WorldSketch(3, 3).json());
    staticview::SpriteList other, overlays;
    std::string name = "kept";
    bed.builder.drawOverlaySideTerrain(record(bed, 7 /* railroad */), *world->getHex(4), 0, other, overlays,
        *bed.artInfo.getSubstitution("green"), 0, 0, b, name);
    EXPECT_TRUE(overlays.empty());
    EXPECT_EQ(name, "kept");
}

} // namespace
