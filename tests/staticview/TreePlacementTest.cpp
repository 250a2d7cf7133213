// Tree placement in woods hexes: the frame group by woods type and variant, the spacing
// by tree count, the clearance from sides facing other ground, and the layouts kept for
// the terrain panel. The presentation source is seeded, so every run places the same trees.
#include "engine/Math.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "staticview/MapTestBed.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using maptest::MapTestBed;
using maptest::WorldSketch;
using staticview::TreeLayoutTable;
using staticview::WorldRepresentationBuilder;

// The smallest mod with woods of chosen tree counts: LightWoods 4 (variant 0) and 0
// (variant 1), MediumWoods 10, DenseWoods 8 and 9.
struct WoodsMod {
    // Writes the mod into the folder before the members that read it are made.
    static std::string writeMod(const testsupport::TempDir& dir)
    {
        std::string json = testsupport::readFile(testsupport::fixturePath("mod-required-keys-only.json"));
        const std::string empty = "\"secondaryhexterrains\": {}";
        json.replace(json.find(empty), empty.size(),
            R"("secondaryhexterrains": {
                "LightWoods": {"ends-movement": null, "tiles": "Overlay", "num-trees": [4, 0]},
                "MediumWoods": {"ends-movement": null, "tiles": "Overlay", "num-trees": [10]},
                "DenseWoods": {"ends-movement": null, "tiles": "Overlay", "num-trees": [8, 9]}})");
        testsupport::writeFile(dir.path() / "data" / "mod.json", json);
        return dir.str() + "/";
    }

    // The folder with the mod, which finds the sample art for the tile size.
    struct Folder {
        Folder() { files.setSearchPaths({ testsupport::binaryDir().string() + "/art/sd/" }); }
        testsupport::TempDir dir;
        engine::FileUtils files { writeMod(dir) };
    };

    Folder folder;
    engine::FileUtils& files = folder.files;
    staticmodel::SideSpecList sides { files };
    core::LaunchOptions options;
    core::Config config { options };
    staticmodel::Mod mod { files, sides, false, config, 1.0f, 1.0f };
    staticmodel::StaticItemSpecManager items { files };
    staticmodel::WorldBuilder worlds { mod, items };
};

struct Placed {
    staticview::SpriteList sprites;
    TreeLayoutTable light, medium, dense;
};

struct TreeBed {
    explicit TreeBed(bool sheets = true)
        : bed(sheets)
    {
        EXPECT_TRUE(woods.mod.isLoaded());
    }

    std::unique_ptr<staticmodel::World> world(const WorldSketch& sketch) const
    {
        return woods.worlds.build(sketch.json().c_str(), "woods.json");
    }

    Placed place(const staticmodel::World& world)
    {
        Placed placed;
        builder.placeTrees(placed.sprites, world, *bed.artInfo.getSubstitution("green"), placed.light,
            placed.medium, placed.dense);
        return placed;
    }

    WoodsMod woods;
    MapTestBed bed;
    WorldRepresentationBuilder builder { woods.mod, *bed.terrain, *bed.upper, bed.frames, bed.artInfo,
        bed.animations, false, bed.config, bed.files, bed.textures };
};

std::string frameName(const staticview::TreeLayout& layout, size_t i)
{
    return t2d::utils::internedCString(layout.frameNames[i]);
}

// "t2": 1 LightWoods, 2 DenseWoods, 8 MediumWoods.
TEST(TreePlacement, EachWoodsTypeAndVariantTakesItsGroupAndKeepsItsOwnLayouts)
{
    TreeBed t;
    WorldSketch sketch(9, 3);
    sketch.set(1, 1, R"("t2": 2, "t2v": 0)");
    sketch.set(3, 1, R"("t2": 2, "t2v": 1)");
    sketch.set(5, 1, R"("t2": 1, "t2v": 0)");
    sketch.set(7, 1, R"("t2": 8, "t2v": 0)");
    // A second DenseWoods hex of variant 0 records no second layout.
    sketch.set(1, 0, R"("t2": 2, "t2v": 0)");
    const auto world = t.world(sketch);
    ASSERT_TRUE(world);
    const Placed placed = t.place(*world);
    EXPECT_EQ(placed.sprites.size(), 8u + 8u + 9u + 4u + 10u);
    for (const auto& sprite : placed.sprites)
        EXPECT_EQ(sprite->getParent(), t.bed.upper.get());

    struct Case {
        const TreeLayoutTable& table;
        int variant;
        const char* group;
        size_t trees;
    };
    for (const Case& c : { Case { placed.dense, 0, "core-ingame-4444/tree-a", 8 },
             Case { placed.dense, 1, "core-ingame-4444/tree-c", 9 },
             Case { placed.light, 0, "core-ingame-4444/tree-b", 4 },
             Case { placed.medium, 0, "core-ingame-4444/tree-d", 10 } }) {
        const auto it = c.table.find(c.variant);
        ASSERT_NE(it, c.table.end()) << c.group;
        const staticview::TreeLayout& layout = *it->second;
        ASSERT_EQ(layout.frameNames.size(), c.trees) << c.group;
        ASSERT_EQ(layout.offsets.size(), c.trees) << c.group;
        for (size_t i = 0; i < c.trees; ++i)
            EXPECT_EQ(frameName(layout, i).rfind(c.group, 0), 0u) << frameName(layout, i);
    }
    // Each table holds only its own type's variants.
    EXPECT_EQ(placed.dense.size(), 2u);
    EXPECT_EQ(placed.light.size(), 1u);
    EXPECT_EQ(placed.medium.size(), 1u);
}

TEST(TreePlacement, GroupsWithoutFramesFallBackToGroupA)
{
    TreeBed t(false);
    engine::Texture2D* texture
        = t.bed.textures.addImage(engine::Image(4, 4, std::vector<uint8_t>(64, 255)), "tree-test-texture");
    const auto frame = engine::SpriteFrame::createWithTexture(texture);
    t.bed.spriteFrames.addSpriteFrame(frame.get(), "core-ingame-4444/tree-a0.png");
    t.bed.spriteFrames.addSpriteFrame(frame.get(), "core-ingame-4444/tree-c0.png");
    WorldSketch sketch(7, 3);
    sketch.set(1, 1, R"("t2": 1, "t2v": 0)");
    sketch.set(3, 1, R"("t2": 8, "t2v": 0)");
    sketch.set(5, 1, R"("t2": 2, "t2v": 1)");
    const auto world = t.world(sketch);
    const Placed placed = t.place(*world);
    EXPECT_EQ(frameName(*placed.light.at(0), 0), "core-ingame-4444/tree-a0.png");
    EXPECT_EQ(frameName(*placed.medium.at(0), 0), "core-ingame-4444/tree-a0.png");
    EXPECT_EQ(frameName(*placed.dense.at(1), 0), "core-ingame-4444/tree-c0.png");

    // Without group a but with the plain "tree<k>" frames, those serve as group a.
    TreeBed plain(false);
    plain.bed.spriteFrames.addSpriteFrame(frame.get(), "core-ingame-4444/tree0.png");
    const Placed fromPlain = plain.place(*plain.world(sketch));
    EXPECT_EQ(frameName(*fromPlain.light.at(0), 0), "core-ingame-4444/tree0.png");
}

TEST(TreePlacement, SpacingByTreeCount)
{
    const float expected[]
        = { 0.325f, 0.325f, 0.325f, 0.325f, 0.28f, 0.25f, 0.22f, 0.21f, 0.19f, 0.16f, 0.16f };
    for (int n = 1; n <= 11; ++n)
        EXPECT_FLOAT_EQ(WorldRepresentationBuilder::treeSpacing(n), expected[n - 1]) << n;
    // Ten trees: at least 0.16 apart, and the band 0.168 .. 0.272 is avoided while there is room.
    EXPECT_FLOAT_EQ(1.05f * WorldRepresentationBuilder::treeSpacing(10), 0.168f);
    EXPECT_FLOAT_EQ(1.7f * WorldRepresentationBuilder::treeSpacing(10), 0.272f);

    TreeBed t;
    WorldSketch sketch(3, 3);
    sketch.set(1, 1, R"("t2": 8)");
    const Placed placed = t.place(*t.world(sketch));
    const staticview::TreeLayout& layout = *placed.medium.at(0);
    ASSERT_EQ(layout.offsets.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(layout.offsets[i].distance(layout.offsets[j]), 0.16f) << i << " " << j;
}

TEST(TreePlacement, TreesStayInTheirHexAndClearOfSidesFacingOtherGround)
{
    TreeBed t;
    // A block of dense woods in open ground, and a lone light wood.
    WorldSketch sketch(7, 6);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            sketch.set(column, row, R"("t2": 2)");
    sketch.set(5, 4, R"("t2": 1)");
    const auto world = t.world(sketch);
    // Every tree's position back from its sprite is not kept, so walk the hexes again with
    // the same seed and one hex at a time through the layouts: one layout per hex.
    const staticmodel::HexGrid& grid = world->getGrid();
    int checked = 0;
    int nearWoodsSide = 0;
    for (int32_t k = 0; k < world->getHexCount(); ++k) {
        const staticmodel::Hex& hex = *world->getHex(k);
        if (!hex.getSecondaryTerrain().isPresent())
            continue;
        // Place this hex's trees alone but with its neighbours as they are: a world where
        // the other woods hexes have another variant records a layout for this hex only.
        WorldSketch single = sketch;
        for (auto& [cell, members] : single.cells)
            if (cell != std::make_pair(static_cast<int>(hex.getColumn()), static_cast<int>(hex.getRow())))
                members += R"(, "t2v": 1)";
        const auto one = t.world(single);
        const Placed placed = t.place(*one);
        const TreeLayoutTable& table
            = hex.getSecondaryTerrainType() == staticmodel::SecondaryHexTerrainType::LightWoods
            ? placed.light
            : placed.dense;
        const staticview::TreeLayout& layout = *table.at(0);
        for (const engine::Vec2& offset : layout.offsets) {
            const engine::Vec2 p = hex.getPosition() + offset;
            EXPECT_EQ(grid.getHexIndexAt(p), k);
            for (int side = 0; side < 6; ++side) {
                const staticmodel::Hex* n = hex.getNeighbour(side);
                const float d = staticmodel::distanceFromLine(
                    grid.getHexCorner(side, k), grid.getHexCorner((side + 1) % 6, k), p);
                if (n && n->getSecondaryTerrainType() == hex.getSecondaryTerrainType()) {
                    nearWoodsSide += d < WorldRepresentationBuilder::TREE_EDGE_CLEARANCE;
                    continue;
                }
                EXPECT_GE(d, WorldRepresentationBuilder::TREE_EDGE_CLEARANCE - 1e-5f)
                    << k << " side " << side;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 9 * 8 + 4);
    // Inside the block trees may come close to the sides between woods hexes.
    EXPECT_GT(nearWoodsSide, 0);
}

// The placement's quick facing and side must answer as the angle does for every spot a
// tree may try (offsets of whole hundredths around centres near and far from the origin,
// where the float steps differ), and for vectors on and a few steps beside the sector edges.
TEST(TreePlacement, QuickFacingAndSideAgreeWithTheAngle)
{
    const auto check = [](const engine::Vec2& v) {
        int facing = -1, side = -1;
        WorldRepresentationBuilder::treeFacingAndSide(v, facing, side);
        const bool same
            = facing == staticmodel::facingFromVector(v) && side == staticmodel::sideFromVector(v);
        EXPECT_TRUE(same) << v.x << ", " << v.y << ": " << facing << " " << side;
        return same;
    };
    int wrong = 0;
    for (const engine::Vec2 c :
        { engine::Vec2(0.0f, 0.0f), engine::Vec2(1.1547005f, 1.0f), engine::Vec2(57.157673f, 49.0f),
            engine::Vec2(114.89270f, 99.0f), engine::Vec2(300.02f, 700.0f) })
        for (int i = 0; i < 120 && wrong < 5; ++i)
            for (int j = 0; j < 120 && wrong < 5; ++j) {
                const engine::Vec2 p(
                    c.x + static_cast<float>(i - 59) * 0.01f, c.y + static_cast<float>(j - 59) * 0.01f);
                wrong += !check(p - c);
            }
    // Every sector edge, at lengths from tiny to large, and the floats just beside it.
    for (int edge = 0; edge < 12 && wrong < 5; ++edge) {
        const engine::Vec2 unit = staticmodel::vectorFromAngle(static_cast<float>(edge) * 0.5235987756f);
        for (const float length : { 1e-3f, 0.01f, 0.3f, 0.59f, 1.0f, 250.0f })
            for (int step = -3; step <= 3; ++step) {
                engine::Vec2 v(unit.x * length, unit.y * length);
                for (int s = 0; s < std::abs(step); ++s)
                    v.x = std::nextafter(v.x, step > 0 ? HUGE_VALF : -HUGE_VALF);
                wrong += !check(v);
                v.y = std::nextafter(v.y, step > 0 ? -HUGE_VALF : HUGE_VALF);
                wrong += !check(v);
            }
    }
    // The axes, the exact diagonals of the sectors and the zero vector.
    for (const engine::Vec2 v :
        { engine::Vec2(0.0f, 0.0f), engine::Vec2(0.5f, 0.0f), engine::Vec2(-0.5f, 0.0f),
            engine::Vec2(0.0f, 0.5f), engine::Vec2(0.0f, -0.5f), engine::Vec2(-0.0f, 0.25f),
            engine::Vec2(0.25f, -0.0f), engine::Vec2(0.3f, 0.3f), engine::Vec2(-0.3f, -0.3f) })
        wrong += !check(v);
    EXPECT_EQ(wrong, 0);
}

TEST(TreePlacement, AHexWithNoTreesRecordsNoLayout)
{
    TreeBed t;
    WorldSketch sketch(5, 3);
    sketch.set(1, 1, R"("t2": 1, "t2v": 1)");
    sketch.set(3, 1, R"("t2": 1, "t2v": 0)");
    const Placed placed = t.place(*t.world(sketch));
    EXPECT_EQ(placed.light.count(1), 0u);
    ASSERT_EQ(placed.light.count(0), 1u);
    EXPECT_EQ(placed.sprites.size(), 4u);
}

TEST(TreePlacement, WithoutTreeFramesWoodsStayBareWithOneWarning)
{
    TreeBed t(false);
    testsupport::LogCapture log;
    WorldSketch sketch(5, 3);
    sketch.set(1, 1, R"("t2": 2)");
    sketch.set(3, 1, R"("t2": 1)");
    const Placed placed = t.place(*t.world(sketch));
    EXPECT_TRUE(placed.sprites.empty());
    EXPECT_TRUE(placed.dense.empty());
    EXPECT_EQ(log.lines(),
        std::vector<std::string> { "warning: This scenario has trees, but there are no tree frames." });

    // Without woods there is nothing to warn about.
    testsupport::LogCapture quiet;
    t.place(*t.world(WorldSketch(3, 3)));
    EXPECT_TRUE(quiet.empty());
}

TEST(TreePlacement, TheSameSeedPlacesTheSameTrees)
{
    TreeBed t;
    WorldSketch sketch(3, 3);
    sketch.set(1, 1, R"("t2": 2)");
    const auto world = t.world(sketch);
    t2d::utils::presentationRandom().setSeed(7);
    const Placed first = t.place(*world);
    t2d::utils::presentationRandom().setSeed(7);
    const Placed second = t.place(*world);
    ASSERT_EQ(first.sprites.size(), second.sprites.size());
    for (size_t i = 0; i < first.sprites.size(); ++i) {
        EXPECT_EQ(first.sprites[i]->getPosition(), second.sprites[i]->getPosition());
        EXPECT_EQ(first.sprites[i]->getSpriteFrame(), second.sprites[i]->getSpriteFrame());
        EXPECT_EQ(first.sprites[i]->getLocalZOrder(), second.sprites[i]->getLocalZOrder());
    }
}

} // namespace
