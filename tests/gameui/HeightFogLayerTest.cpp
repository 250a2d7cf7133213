// The fog of war layer on generated flat maps, on hill-112 and on animated water maps:
// which tile each hex and border hex gets, the merged blocks, slopes, the drifting fog's
// distance classes, jitter and choices, bad visibility sets and missing art.
#include "gameui/HeightFogLayer.h"

#include "MapOverlayScene.h"
#include "art/FrameAnimation.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "support/LogCapture.h"
#include "t2d/utils/PresentationRandom.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace
{

using gameui::AnimatedFogCell;
using gameui::HeightFogLayer;

// The fog layer gets a parent node of its own, apart from the base scene's nodes, so that a test
// can count the node's children and know that they belong to the fog. The members hexTiles and
// borderCodes read the static tiles, while animated fog is read through the layer's cells.
struct FogScene : testsupport::MapOverlayScene {
    // worldJson: a generated map, or "" to keep the scenario's.
    explicit FogScene(
        const std::string& worldJson, const std::string& patch = "", const std::string& scenario = "")
        : MapOverlayScene(patch, scenario)
    {
        // The sheet must be in the sprite frame cache before a test looks a tile's frame up by
        // name, as the frame comparison for the single unseen hex does.
        EXPECT_TRUE(headless.spriteFrames().addSpriteFramesWithFile("core-ingame-alpha-fow.plist"));
        if (!worldJson.empty())
            sim.loadWorld(sim.worldBuilder.build(worldJson.c_str(), "flat.json"));
        // The layer is built after the generated map has been loaded, and setWorld comes last, so
        // it is handed the map the test asked for and not the scenario's. A test can therefore
        // call showFog at once.
        layer = std::make_unique<HeightFogLayer>(*fog, sim.mod, shaders, frames, sim.frameAnimations);
        layer->setWorld(sim.getWorld());
    }
    std::vector<bool> bits(bool value) const
    {
        // One bit per hex, in hex index order. The length has to match the world exactly, because
        // showFog refuses a set of another size.
        return std::vector<bool>(static_cast<size_t>(world().getHexCount()), value);
    }
    // The codes of the tiles on map hexes, by hex.
    std::multimap<int32_t, int> hexTiles() const
    {
        // A multimap keeps two tiles on one hex apart, so the count and size checks notice a
        // duplicate that a plain map would hide. A merged block appears once, under the hex of its
        // lowest row and column.
        std::multimap<int32_t, int> tiles;
        for (const auto& t : layer->getTiles())
            if (t.hex >= 0)
                tiles.emplace(t.hex, t.code);
        return tiles;
    }
    // Tiles of the ring around the map have no hex of their own and carry a negative index, which
    // is how they are told from map tiles here and in the loops of the tests.
    std::vector<int> borderCodes() const
    {
        std::vector<int> codes;
        for (const auto& t : layer->getTiles())
            if (t.hex < 0)
                codes.push_back(t.code);
        return codes;
    }
    // Turns a point in hex units into the layer's art position. Both coordinates are rounded to
    // whole numbers after scaling, so the tests can compare positions for equality without a
    // tolerance.
    engine::Vec2 art(engine::Vec2 hexPoint) const
    {
        const engine::Vec2 spacing = layer->getShading().getSpacing();
        return engine::Vec2(std::nearbyint(spacing.x * hexPoint.x), std::nearbyint(spacing.y * hexPoint.y));
    }

    // Declared before the layer, so it exists when the constructor body passes it on, and it is
    // destroyed after the layer, since members go in reverse order of declaration.
    engine::RefPtr<engine::Node> fog = engine::Node::create();
    std::unique_ptr<HeightFogLayer> layer;
};

// The extras are keyed by hex index and hold a piece of JSON for that hex, such as the terrain
// entry given to hex 63 in the distance test.
std::string waterWorld(int columns, int rows, const std::map<int, std::string>& extras = {})
{
    return testsupport::terrainWorldJson(columns, rows, extras, "water");
}

} // namespace

TEST(HeightFogLayer, AFullyVisibleMapFogsOnlyTheBorderRingWithPartialTiles)
{
    FogScene s(testsupport::flatWorldJson(4, 4));
    ASSERT_FALSE(s.layer->isAnimated());
    s.layer->showFog(s.bits(true));
    EXPECT_TRUE(s.hexTiles().empty());
    const std::vector<int> border = s.borderCodes();
    // Without this check an empty ring would pass the loop below unnoticed.
    ASSERT_FALSE(border.empty());
    for (int code : border) {
        EXPECT_GT(code, 0) << "every ring hex touches the map";
        EXPECT_LT(code, 63);
    }
    // Nothing visible: the ring is whole fog.
    s.layer->showFog(s.bits(false));
    for (int code : s.borderCodes())
        EXPECT_EQ(code, 63);
    // The number of ring tiles depends on the map's size and not on what is visible: seeing hexes
    // changes a ring tile's code, but does not remove the tile.
    EXPECT_EQ(s.borderCodes().size(), border.size());
    // No bits at all: no world to fog (size refused), nothing changes.
    testsupport::LogCapture log;
    const size_t tiles = s.layer->getTiles().size();
    s.layer->showFog({});
    EXPECT_EQ(s.layer->getTiles().size(), tiles);
}

TEST(HeightFogLayer, AVisibleHexNextToAnUnseenOneGetsTheTileOfTheOtherFiveSides)
{
    FogScene s(testsupport::flatWorldJson(6, 6));
    const staticmodel::World& world = s.world();
    // Hexes are numbered row by row, so this is hex 14, in row 2 and column 2. It lies far enough
    // from the edges of the 6 by 6 map to have a neighbour in all six directions.
    const int32_t unseen = 2 * 6 + 2;
    std::vector<bool> bits = s.bits(true);
    bits[static_cast<size_t>(unseen)] = false;
    s.layer->showFog(bits);
    const auto tiles = s.hexTiles();
    const staticmodel::Hex* centre = world.getHex(unseen);
    // The count is asserted first because find would otherwise return the end iterator, which must
    // not be dereferenced.
    ASSERT_EQ(tiles.count(unseen), 1u);
    EXPECT_EQ(tiles.find(unseen)->second, 63);
    // The neighbour in direction d sees the unseen hex in the opposite direction.
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = centre->getNeighbour(d);
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(tiles.count(next->getIndex()), 1u) << d;
        // A code is a six-bit mask with one bit per side, and 63 has all of them set. Taking away
        // the bit of the side that faces the unseen hex leaves the other five: for the western
        // neighbour that bit is 8, and 63 - 8 = 55.
        const int expected = 63 - static_cast<int>(staticmodel::directionMaskBit(staticmodel::oppositeDirection(d)));
        EXPECT_EQ(tiles.find(next->getIndex())->second, expected) << "direction " << d;
    }
    // West of the unseen hex: its east neighbour is missing, tile 55.
    EXPECT_EQ(tiles.find(centre->getNeighbour(4)->getIndex())->second, 55);
    // The unseen hex and its six neighbours make seven. The other 29 hexes see no fog beside them
    // and get no tile.
    EXPECT_EQ(tiles.size(), 7u);
    for (const auto& t : s.layer->getTiles())
        EXPECT_EQ(t.sprite->getSpriteFrame(),
            s.headless.spriteFrames().getSpriteFrameByName(HeightFogLayer::tileFrameName(t.code)));
}

TEST(HeightFogLayer, UnseenFlatMapsMergeIntoBlocksOfSixteenAndFour)
{
    struct Case {
        int side;
        size_t blocks16;
        size_t blocks4;
        size_t singles;
    };
    // The largest blocks are placed first and the rest is filled with smaller ones. Side 5: one
    // block of 16 leaves 25 - 16 = 9 hexes in a strip one hex wide, where no 2 by 2 block fits.
    // Side 6: the 20 hexes left make five blocks of 4. Side 3: one block of 4 leaves 5 singles.
    for (const Case& c : { Case { 4, 1, 0, 0 }, Case { 5, 1, 0, 9 }, Case { 6, 1, 5, 0 }, Case { 3, 0, 1, 5 },
             Case { 8, 4, 0, 0 } }) {
        // A mod without hills: on a mod with them every tile follows its own slope.
        FogScene s(testsupport::flatWorldJson(c.side, c.side), "overlays/flat-hills.json");
        ASSERT_FALSE(s.layer->isHeightEnabled());
        s.layer->showFog(s.bits(false));
        std::map<int, size_t> counts;
        for (const auto& [hex, code] : s.hexTiles())
            ++counts[code];
        // The index operator adds a zero for a code that did not occur, so a kind of block that
        // should be absent compares as 0.
        EXPECT_EQ(counts[HeightFogLayer::kBlock16], c.blocks16) << c.side;
        EXPECT_EQ(counts[HeightFogLayer::kBlock4], c.blocks4) << c.side;
        EXPECT_EQ(counts[63], c.singles) << c.side;
        // The three counts above would not reveal a tile with some other code; the total does.
        EXPECT_EQ(s.hexTiles().size(), c.blocks16 + c.blocks4 + c.singles) << c.side << ": no other tile";
        // A block lies on the mean of its hexes.
        for (const auto& t : s.layer->getTiles()) {
            if (t.hex < 0 || t.code == 63)
                continue;
            const int n = t.code == HeightFogLayer::kBlock16 ? 4 : 2;
            engine::Vec2 mean(0, 0);
            // The tile is recorded under the block's hex with the lowest row and column, so the
            // block covers n rows and n columns counted upwards from there.
            const int32_t row0 = t.hex / c.side, column0 = t.hex % c.side;
            for (int32_t r = row0; r < row0 + n; ++r)
                for (int32_t col = column0; col < column0 + n; ++col) {
                    const auto centre = s.world().getHex(r * c.side + col)->getPosition();
                    // Each of the n * n centres has an equal weight, 1/16 or 1/4. The mean is
                    // formed in hex units, and art scales and rounds it once at the end, because
                    // rounding every centre first could give another position.
                    mean = mean + engine::Vec2(centre.x, centre.y) * (1.0f / static_cast<float>(n * n));
                }
            EXPECT_EQ(t.position, s.art(mean)) << c.side << " block at " << t.hex;
        }
    }
}

TEST(HeightFogLayer, OnHillsEveryUnseenHexHasItsOwnTileBentOverItsSlope)
{
    // The sample mod has hills: even its flat maps are fogged hex by hex.
    {
        // The same 4 by 4 map gives one block of 16 when hills are switched off. Here it gives 16
        // single tiles, so it is the mod's hill height and not the shape of the map that prevents
        // merging.
        FogScene flat(testsupport::flatWorldJson(4, 4));
        flat.layer->showFog(flat.bits(false));
        EXPECT_EQ(flat.hexTiles().size(), 16u);
        for (const auto& [hex, code] : flat.hexTiles())
            EXPECT_EQ(code, 63) << hex;
    }
    FogScene s("", "", "hill-112");
    ASSERT_TRUE(s.layer->isHeightEnabled());
    ASSERT_TRUE(s.layer->hasHeightTexture());
    s.layer->showFog(s.bits(false));
    const auto tiles = s.hexTiles();
    EXPECT_EQ(tiles.size(), static_cast<size_t>(s.world().getHexCount()));
    size_t shaded = 0;
    for (const auto& t : s.layer->getTiles()) {
        if (t.hex < 0)
            continue;
        EXPECT_EQ(t.code, 63);
        const staticmodel::Hex& hex = *s.world().getHex(t.hex);
        // A hex is bent over its slope exactly when some neighbour lies lower. The flag goes into
        // place as well, because a shaded tile is positioned differently from a flat one.
        EXPECT_EQ(t.heightShaded, hex.hasLowerNeighbour()) << t.hex;
        EXPECT_EQ(t.position, s.layer->getShading().place(hex, t.heightShaded)) << t.hex;
        if (t.heightShaded) {
            ++shaded;
            // A shaded tile needs a program state of its own, since its height uniforms depend on
            // the hex's slope, while flat tiles can share one. The opacity therefore has to be set
            // in the shared state and in every separate one.
            EXPECT_NE(t.sprite->getProgramState(), s.layer->getSharedProgramState());
            EXPECT_EQ(testsupport::MapOverlayScene::uniform(*t.sprite->getProgramState(), "u_opacity"), std::vector<float> { 0.5f });
        } else {
            EXPECT_EQ(t.sprite->getProgramState(), s.layer->getSharedProgramState());
        }
        EXPECT_EQ(t.sprite->getColor(), engine::Color3B(0, 0, 0));
    }
    // Makes sure the scenario has slopes, so that the shaded branch above has really run.
    EXPECT_GT(shaded, 0u);
    EXPECT_EQ(testsupport::MapOverlayScene::uniform(*s.layer->getSharedProgramState(), "u_opacity"), std::vector<float> { 0.5f });
}

TEST(HeightFogLayer, TilesArePooledAndReusedAcrossRebuildsAndUnload)
{
    FogScene s(testsupport::flatWorldJson(6, 6));
    s.layer->showFog(s.bits(false));
    const size_t first = s.layer->getTiles().size();
    const size_t children = s.fog->getChildrenCount();
    std::vector<bool> bits = s.bits(false);
    // Seeing one corner hex forces a different set of tiles, after which the full fog is asked for
    // again. The same number of tiles must come back.
    bits[0] = true;
    s.layer->showFog(bits);
    s.layer->showFog(s.bits(false));
    EXPECT_EQ(s.layer->getTiles().size(), first);
    s.layer->showFog(s.bits(true));
    // A child of the node is either a tile in use or a sprite waiting in the pool, so the two
    // together bound the children. More would mean that rebuilding had made sprites and lost track
    // of them.
    EXPECT_LE(s.fog->getChildrenCount(), std::max(children, s.layer->getTiles().size() + s.layer->getPooledCount()));
    s.layer->unload();
    EXPECT_TRUE(s.layer->getTiles().empty());
    // Unloading static fog hides its sprites and leaves them on the node. Animated fog differs:
    // its unload takes the sprites off the node altogether.
    for (const auto& child : s.fog->getChildren())
        EXPECT_FALSE(child->isVisible());
    // Without a world nothing is drawn.
    s.layer->showFog(s.bits(false));
    EXPECT_TRUE(s.layer->getTiles().empty());
}

TEST(HeightFogLayer, AVisibilitySetOfAnotherLengthIsRefusedAndTheFogStays)
{
    for (const bool animated : { false, true }) {
        FogScene s(animated ? waterWorld(6, 6) : testsupport::flatWorldJson(6, 6));
        ASSERT_EQ(s.layer->isAnimated(), animated);
        // One visible hex makes the fog uneven, so a refused set that was applied in part, or that
        // cleared the fog, would change what is compared below.
        std::vector<bool> bits = s.bits(false);
        bits[14] = true;
        s.layer->showFog(bits);
        const auto before = s.hexTiles();
        std::vector<bool> visibleCells;
        // A cell may have no sprite yet, and that counts as hidden, just like a sprite that is
        // switched off.
        for (const auto& cell : s.layer->getHexCells())
            visibleCells.push_back(cell.sprite && cell.sprite->isVisible());
        testsupport::LogCapture log;
        // The map has 36 hexes, so these are an empty set and the lengths one below and one above
        // the right one. All bits are true: an accepted set would clear the fog and be noticed.
        for (const size_t size : { size_t { 0 }, size_t { 35 }, size_t { 37 } }) {
            s.layer->showFog(std::vector<bool>(size, true));
            EXPECT_EQ(s.hexTiles(), before) << size;
            for (size_t i = 0; i < s.layer->getHexCells().size(); ++i) {
                const auto& cell = s.layer->getHexCells()[i];
                EXPECT_EQ(cell.sprite && cell.sprite->isVisible(), visibleCells[i]) << size;
            }
        }
        const auto lines = log.lines();
        // One message per refused call. The capture starts after the valid showFog, so the three
        // lines come from the three bad sizes.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("visibility bits for 36 hexes") != std::string::npos; }),
            3);
    }
}

TEST(HeightFogLayer, WithoutTheHeightTextureTheFogIsFlatAtTheModsSpacing)
{
    testsupport::TempDir art;
    // The height sheet's description is copied without its picture, so the frames are listed but
    // their texture cannot be loaded.
    for (const char* file : { "core-ingame-alpha-fow.plist", "core-ingame-alpha-fow.png",
             "core-ingame-alpha-height.plist" })
        std::filesystem::copy_file(testsupport::binaryDir() / "art" / "sd" / file, art.path() / file);
    testsupport::MapOverlayScene s("", "hill-112");
    engine::FileUtils files { art.str() + "/" };
    // The search path is narrowed to the temporary folder, otherwise the picture might still be
    // found in the ordinary art folder. The caches below are built on this file access and not on
    // the scene's.
    files.setSearchPaths({ art.str() + "/" });
    engine::TextureCache textures { files };
    engine::SpriteFrameCache sheets { files, textures };
    EXPECT_TRUE(sheets.addSpriteFramesWithFile("core-ingame-alpha-fow.plist"));
    art::Frames frames { sheets, 1.0f, 1.0f };
    // The capture has to begin before the layer is built, because the constructor is what reports
    // the missing picture.
    testsupport::LogCapture log;
    engine::RefPtr<engine::Node> node = engine::Node::create();
    HeightFogLayer layer(*node, s.sim.mod, s.shaders, frames, s.sim.frameAnimations);
    EXPECT_FALSE(layer.hasHeightTexture());
    EXPECT_TRUE(log.contains("core-ingame-alpha-height.png"));
    EXPECT_EQ(layer.getShading().getSpacing(), s.sim.mod.getHexSpacing());
    layer.setWorld(s.sim.getWorld());
    layer.showFog(std::vector<bool>(static_cast<size_t>(s.world().getHexCount()), false));
    size_t onMap = 0;
    std::set<float> ys;
    for (const auto& t : layer.getTiles()) {
        EXPECT_FALSE(t.heightShaded);
        if (t.hex < 0)
            continue;
        ++onMap;
        ys.insert(t.position.y);
        EXPECT_EQ(t.position, layer.getShading().place(*s.world().getHex(t.hex), false)) << t.hex;
    }
    EXPECT_EQ(onMap, static_cast<size_t>(s.world().getHexCount())) << "each on its own level";
    // With more distinct heights than rows, at least one row must hold tiles at different heights.
    // So the level of a hex still moves its tile, even though nothing is bent over the slopes.
    EXPECT_GT(ys.size(), static_cast<size_t>(s.world().getRows())) << "not all at the origin";
}

TEST(HeightFogLayer, AnimatedFogPicksNearAnimationsCloseByAndJitteredFarOnesFartherOut)
{
    // Hex 0 visible in the corner of an 8 x 8 water map; hex 63 is of terrain entry 4.
    FogScene s(waterWorld(8, 8, { { 63, R"("t": 4)" } }));
    ASSERT_TRUE(s.layer->isAnimated());
    ASSERT_EQ(s.layer->getNearAnimations().size(), 1u);
    ASSERT_EQ(s.layer->getFarAnimations().size(), 1u);
    art::FrameAnimation* nearOne = s.layer->getNearAnimations()[0];
    art::FrameAnimation* farOne = s.layer->getFarAnimations()[0];
    EXPECT_EQ(nearOne->getName(), "fog-drift/");
    EXPECT_EQ(farOne->getName(), "fog-drift-far/");
    // The random source is shared, so it is seeded just before showFog, which draws the animation,
    // start time and jitter for the cells. Seeding any earlier would let other draws come in
    // between.
    t2d::utils::presentationRandom().setSeed(7);
    std::vector<bool> bits = s.bits(false);
    bits[0] = true;
    s.layer->showFog(bits);
    const staticmodel::World& world = s.world();
    const staticmodel::Hex* origin = world.getHex(0);
    for (int32_t i = 0; i < world.getHexCount(); ++i) {
        const AnimatedFogCell& cell = s.layer->getHexCells()[static_cast<size_t>(i)];
        const staticmodel::Hex* hex = world.getHex(i);
        const int32_t steps = origin->distanceTo(hex);
        // The classes count the steps to the visible hex up to 2, and everything from 3 steps on
        // is far. Classes 1 and 2 take a near animation.
        const int expectedClass = steps == 0 ? 0 : steps == 1 ? 1 : steps == 2 ? 2 : AnimatedFogCell::kFar;
        EXPECT_EQ(cell.distanceClass, expectedClass) << i;
        // Hex 63 is in the far corner and is classed as far, yet its terrain entry keeps it
        // without fog. It is left out of the checks below for that reason.
        if (steps == 0 || i == 63) {
            EXPECT_TRUE(!cell.sprite || !cell.sprite->isVisible()) << i;
            continue;
        }
        ASSERT_TRUE(cell.sprite) << i;
        EXPECT_TRUE(cell.sprite->isVisible()) << i;
        EXPECT_EQ(cell.animation, steps >= 3 ? farOne : nearOne) << i;
        EXPECT_EQ(cell.flag, steps >= 3) << i;
        // Each animation starts at a random point of its own length, from 0 up to but not
        // including the duration.
        EXPECT_GE(cell.time, 0.0f);
        EXPECT_LT(cell.time, cell.animation->getDuration());
        EXPECT_GE(cell.jitterX, -0.15f);
        EXPECT_LT(cell.jitterX, 0.15f);
        const auto centre = hex->getPosition();
        // Jitter is in hex units and is added before the scaling to art. A near cell holds jitter
        // values too, but is drawn exactly on its centre.
        const engine::Vec2 point = steps >= 3
            ? engine::Vec2(centre.x + cell.jitterX, centre.y + cell.jitterY)
            : engine::Vec2(centre.x, centre.y);
        EXPECT_EQ(cell.sprite->getPosition(), s.art(point)) << i;
        EXPECT_FLOAT_EQ(cell.sprite->getScaleX(), s.frames.getScale() * 2.0f);
    }
    // Border cells: none beside a visible hex or a hex next to one, the rest shown.
    const auto& border = s.layer->getBorderCells();
    // The ring has 2 * (8 + 8) + 8 = 40 cells, shown or not.
    EXPECT_EQ(border.size(), static_cast<size_t>((8 + 8) * 2 + 8));
    size_t shown = 0;
    for (const auto& cell : border) {
        // In a border cell the flag means that the cell is shown, whereas in a hex cell it means
        // that the cell is far.
        EXPECT_EQ(cell.flag, cell.sprite && cell.sprite->isVisible());
        if (cell.flag) {
            ++shown;
            EXPECT_EQ(cell.animation, farOne);
            const engine::Vec2 at = cell.sprite->getPosition();
            // Dividing by the spacing turns the art position back into hex units, so the distance
            // can be compared with a number of steps.
            const engine::Vec2 spacing = s.layer->getShading().getSpacing();
            // Far enough from hex 0 (the map's bottom-left corner).
            EXPECT_GT(std::hypot(at.x / spacing.x, at.y / spacing.y), 2.0f);
        }
    }
    EXPECT_GT(shown, 20u);
    EXPECT_LT(shown, border.size());
}

TEST(HeightFogLayer, AnimationsKeepTheirPlaceAcrossRebuildsAndLoopBackToTheStart)
{
    FogScene s(waterWorld(6, 6));
    t2d::utils::presentationRandom().setSeed(3);
    s.layer->showFog(s.bits(false));
    // A copy and not a reference, because the next showFog updates the cells. Hex 20 is in row 3,
    // at least three steps from hex 0, so it stays far when hex 0 becomes visible and has no
    // reason to choose again.
    AnimatedFogCell kept = s.layer->getHexCells()[20];
    std::vector<bool> bits = s.bits(false);
    bits[0] = true;
    s.layer->showFog(bits);
    const AnimatedFogCell& after = s.layer->getHexCells()[20];
    EXPECT_EQ(after.sprite.get(), kept.sprite.get());
    EXPECT_EQ(after.animation, kept.animation);
    EXPECT_EQ(after.time, kept.time) << "the animation does not restart";
    EXPECT_EQ(after.jitterX, kept.jitterX);
    // Hex 1 moved from far to next to the visible hex: a near animation now.
    EXPECT_EQ(s.layer->getHexCells()[1].animation, s.layer->getNearAnimations()[0]);
    // Time runs on, and past the end starts again from 0.
    const AnimatedFogCell& cell = s.layer->getHexCells()[20];
    const float duration = cell.animation->getDuration();
    const float start = cell.time;
    s.layer->update(0.01f);
    EXPECT_FLOAT_EQ(cell.time, start + 0.01f);
    EXPECT_EQ(cell.sprite->getSpriteFrame(), cell.animation->getFrameAtTime(cell.time));
    // The cell's time is already above 0, so adding a whole duration passes the end. The time is
    // set to exactly 0 and the excess is dropped: at 0.3 of a 1 second animation it becomes 0, not
    // 0.3.
    s.layer->update(duration);
    EXPECT_EQ(cell.time, 0.0f);
    EXPECT_EQ(cell.sprite->getSpriteFrame(), cell.animation->getFrame(0));
    // Visible hexes do not advance.
    EXPECT_FALSE(s.layer->getHexCells()[0].sprite && s.layer->getHexCells()[0].sprite->isVisible());
    s.layer->unload();
    EXPECT_TRUE(s.layer->getHexCells().empty());
    EXPECT_TRUE(s.layer->getBorderCells().empty());
    EXPECT_EQ(s.fog->getChildrenCount(), 0u);
}

TEST(HeightFogLayer, WithoutFarAnimationsTheBorderTakesANearOne)
{
    FogScene s(waterWorld(5, 5), "overlays/fog-no-far.json");
    ASSERT_TRUE(s.layer->isAnimated());
    ASSERT_TRUE(s.layer->getFarAnimations().empty());
    // With nothing visible every hex is far, which is the case that would normally ask for a far
    // animation. Near animations alone are enough for animated fog, and they stand in here.
    s.layer->showFog(s.bits(false));
    size_t shown = 0;
    for (const auto& cell : s.layer->getBorderCells())
        if (cell.flag) {
            ++shown;
            EXPECT_EQ(cell.animation, s.layer->getNearAnimations()[0]);
        }
    EXPECT_GT(shown, 0u);
    for (const auto& cell : s.layer->getHexCells())
        EXPECT_EQ(cell.animation, s.layer->getNearAnimations()[0]) << "far hexes too";
}

TEST(HeightFogLayer, TheSameSeedFogsTheSameWay)
{
    const auto run = [](uint64_t seed) {
        FogScene s(waterWorld(7, 7));
        // Each run builds a new scene and seeds afterwards, so random draws made while building
        // cannot shift the sequence.
        t2d::utils::presentationRandom().setSeed(seed);
        std::vector<bool> bits = s.bits(false);
        bits[24] = true;
        s.layer->showFog(bits);
        std::vector<float> values;
        for (const auto* cells : { &s.layer->getHexCells(), &s.layer->getBorderCells() })
            for (const auto& cell : *cells) {
                values.push_back(cell.time);
                values.push_back(cell.jitterX);
                values.push_back(cell.jitterY);
                if (cell.sprite) {
                    values.push_back(cell.sprite->getPosition().x);
                    values.push_back(cell.sprite->getPosition().y);
                }
            }
        return values;
    };
    EXPECT_EQ(run(11), run(11));
    // Guards the line above: values that ignored the random source would be equal for any seed.
    EXPECT_NE(run(11), run(12));
}

TEST(HeightFogLayer, WorldsTheModDoesNotAnimateGetStaticFog)
{
    struct Case {
        std::string world;
        const char* patch;
        bool animated;
    };
    // The third case splices a key into the generated JSON. It cuts the first nine characters, the
    // opening of the map object, and puts back the same opening followed by the new key, so it
    // relies on the generator's text beginning exactly that way.
    for (const Case& c : { Case { waterWorld(4, 4), "", true }, Case { testsupport::flatWorldJson(4, 4), "", false },
             // "saf" set: never animated.
             Case { R"({"map": {"saf": 1, )" + waterWorld(4, 4).substr(9), "", false },
             Case { waterWorld(4, 4), "overlays/fog-no-near.json", false } }) {
        FogScene s(c.world, c.patch);
        EXPECT_EQ(s.layer->isAnimated(), c.animated) << c.world.substr(0, 40) << c.patch;
    }
}

TEST(HeightFogLayer, SheetsAreTheTilesTheHeightsAndTheNearAnimations)
{
    testsupport::MapOverlayScene s("", "");
    std::set<std::string> sheets;
    HeightFogLayer::collectSpriteSheets(sheets, s.sim.mod);
    EXPECT_EQ(sheets,
        (std::set<std::string> {
            "core-ingame-alpha-height.plist", "core-ingame-alpha-fow.plist", "fog-drift/fog-drift.plist" }));
    // Codes are padded to two digits, and a merged block uses the name of the whole tile, 63, with
    // the number of its hexes added.
    EXPECT_EQ(HeightFogLayer::tileFrameName(5), "core-ingame-alpha-fow/fow05.png");
    EXPECT_EQ(HeightFogLayer::tileFrameName(HeightFogLayer::kBlock4), "core-ingame-alpha-fow/fow63-04.png");
    EXPECT_EQ(HeightFogLayer::tileFrameName(HeightFogLayer::kBlock16), "core-ingame-alpha-fow/fow63-16.png");
}
