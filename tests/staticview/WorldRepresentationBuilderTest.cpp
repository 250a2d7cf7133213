// The map builder over the sample's crossroads (headless, standard-definition art): a
// ground tile for every hex by the tile-name rules, hex-side terrain, trees and static
// items on their layers; the sprite sheets a load collects; a pre-rendered background
// in place of the terrain; and the small worlds that show the edge cases.
#include "art/FrameAnimation.h"
#include "engine/Math.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "staticview/MapTestBed.h"
#include "support/LogCapture.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace
{

using maptest::MapTestBed;
using maptest::WorldSketch;
using staticview::WorldRepresentation;

const std::string kCrossroads = "data/scenarios/crossroads/state.json";

std::unique_ptr<staticmodel::World> crossroads(MapTestBed& bed)
{
    return bed.test.build(
        testsupport::readFile(testsupport::sourceDir() / "data/scenarios/crossroads/world.json"));
}

std::string name(t2d::utils::InternedString s)
{
    return s ? t2d::utils::internedCString(s) : "(null)";
}

// The join mask written in a tile name ("...open37.png" -> 37).
uint32_t maskOf(const std::string& tile)
{
    return static_cast<uint32_t>(std::stoi(tile.substr(tile.size() - 6, 2)));
}

std::set<const engine::SpriteFrame*> framesOf(const staticview::SpriteList& sprites)
{
    std::set<const engine::SpriteFrame*> frames;
    for (const auto& sprite : sprites)
        frames.insert(sprite->getSpriteFrame());
    return frames;
}

TEST(WorldRepresentationBuilder, CrossroadsGroundTiles)
{
    MapTestBed bed;
    const auto world = crossroads(bed);
    ASSERT_TRUE(world);
    testsupport::LogCapture log;
    const auto representation = bed.builder.build(*world, kCrossroads);
    ASSERT_TRUE(representation);
    EXPECT_FALSE(representation->hasMapTiles());

    // One ground sprite per hex (the crossroads has no Blocked hex), each on the terrain layer.
    for (int i = 0; i < world->getHexCount(); ++i) {
        engine::Sprite* sprite = representation->getGroundSprite(i);
        ASSERT_NE(sprite, nullptr) << i;
        EXPECT_EQ(sprite->getParent(), bed.terrain.get()) << i;
        EXPECT_EQ(bed.spriteFrames.getSpriteFrameByName(name(representation->getGroundTile(i))),
            sprite->getSpriteFrame())
            << i;
    }

    // Hexes whose names follow from the map alone.
    struct Case {
        int column, row;
        const char* tile;
        const char* why;
    };
    for (const Case& c : {
             Case { 15, 11, "core-ingame-5551-green/hills00.png", "a hill top: every neighbour lower" },
             Case { 15, 9, "core-ingame-5551-green/hills06.png",
                 "a slope: only the two neighbours above not lower" },
             Case { 1, 1, "core-ingame-5551-green/fields-b00.png", "fields of variant 1" },
             Case { 3, 6, "core-ingame-5551-green/fields-a00.png", "a house's fields, variant 0" },
         })
        EXPECT_EQ(name(representation->getGroundTile(c.row * 20 + c.column)), c.tile) << c.why;

    // Open ground joins open ground: a join runs both ways between two open hexes, never
    // towards water, and some joins to the map's edge are kept while others are broken.
    int edgeJoins = 0, edgeBreaks = 0, broken = 0;
    for (int i = 0; i < world->getHexCount(); ++i) {
        const staticmodel::Hex& hex = *world->getHex(i);
        const std::string tile = name(representation->getGroundTile(i));
        if (tile.find("/open") == std::string::npos)
            continue;
        const uint32_t mask = maskOf(tile);
        for (int d = 0; d < 6; ++d) {
            const bool joined = mask & staticmodel::directionMaskBit(d);
            const staticmodel::Hex* n = hex.getNeighbour(d);
            if (!n) {
                (joined ? edgeJoins : edgeBreaks)++;
                continue;
            }
            const std::string other = name(representation->getGroundTile(n->getIndex()));
            if (n->getTerrainIndex() != 0) {
                EXPECT_FALSE(joined) << i << " towards " << other;
                continue;
            }
            broken += !joined;
            if (other.find("/open") != std::string::npos) {
                EXPECT_EQ(joined, bool(maskOf(other) & staticmodel::directionMaskBit((d + 3) % 6)))
                    << i << " " << d;
            }
        }
    }
    EXPECT_GT(edgeJoins, 0);
    EXPECT_GT(edgeBreaks, 0);
    EXPECT_GT(broken, 0);
    EXPECT_EQ(name(representation->getDefaultGroundTile()).rfind("core-ingame-5551-green/open", 0), 0u);

    // The houses: base and roof drawn, and the smoke of each chimney rising.
    EXPECT_EQ(name(representation->getStaticItemTile(6 * 20 + 3)), "statics/house-roof.png");
    EXPECT_FALSE(representation->getStaticItemTile(0));
    EXPECT_FALSE(log.contains("Static item")) << log.lines().front();
    EXPECT_FALSE(log.contains("Missing frame"));
    ASSERT_EQ(representation->getAnimatedStatics().size(), world->getStaticItemCount());
    for (const staticview::AnimatedStatic& smoke : representation->getAnimatedStatics()) {
        ASSERT_NE(smoke.animation, nullptr);
        EXPECT_EQ(smoke.animation->getName(), "house_smoke/");
        EXPECT_GT(smoke.animation->getFrameCount(), 1);
        EXPECT_EQ(smoke.sprite->getParent(), bed.upper.get());
    }
}

// A level marked animated that names a frame, not an animation of the catalogue: the
// level is left out with a warning naming the item, the level and the name, and the
// item's other levels are still drawn.
TEST(WorldRepresentationBuilder, AnAnimatedLevelTheCatalogueLacksIsLeftOutWithAWarning)
{
    MapTestBed bed;
    testsupport::WorldTestMod broken("WW2");
    broken.addStaticItemSpec("house",
        testsupport::readFile(
            testsupport::fixturePath("staticview/static-item-animation-not-catalogued.json")));
    WorldSketch sketch(3, 3);
    const auto world
        = broken.build(sketch.json("", R"("staticitems": [{"spec": "house", "pos": [1.1547005, 1, 0]}], )"));
    ASSERT_TRUE(world);
    ASSERT_EQ(world->getStaticItemCount(), 1u);
    testsupport::LogCapture log;
    const auto representation = bed.builder.build(*world, "data/scenarios/broken/state.json");
    EXPECT_TRUE(log.contains("Static item 'house: missing L2 animation 'statics/house-smoke.png'"));
    EXPECT_FALSE(log.contains("missing L0") || log.contains("missing L1"));
    EXPECT_TRUE(representation->getAnimatedStatics().empty());
    EXPECT_EQ(representation->getOtherSprites()->size(), 2u);
}

TEST(WorldRepresentationBuilder, CrossroadsSideTerrainTreesAndLayers)
{
    MapTestBed bed;
    const auto world = crossroads(bed);
    const auto representation = bed.builder.build(*world, kCrossroads);
    const auto frames = framesOf(*representation->getOtherSprites());
    const auto has = [&](const std::string& frame) {
        return frames.count(bed.spriteFrames.getSpriteFrameByName(frame)) != 0;
    };
    // The north-south road through (5, 7) and the east-west one meet there.
    EXPECT_TRUE(has("core-ingame-4444/road"
        + fmt::format("{:02}", world->getHex(7 * 20 + 5)->getSideTerrainMask(0)) + ".png"));
    const auto any
        = [&](const std::vector<std::string>& names) { return std::any_of(names.begin(), names.end(), has); };
    std::vector<std::string> hedges, fences, trees, corners, straights;
    for (int j = 0; j < 48; ++j)
        hedges.push_back(fmt::format("core-ingame-4444/hedge-{:02}.png", j));
    for (char side : { 'a', 'b', 'c' })
        for (int v = 0; v < 2; ++v)
            fences.push_back(fmt::format("core-ingame-4444-green/fence-{}-{}.png", side, v));
    for (char group : { 'a', 'b', 'c', 'd' })
        for (int k = 0; k < 3; ++k)
            trees.push_back(fmt::format("core-ingame-4444/tree-{}{}.png", group, k));
    for (int i = 0; i < 6; ++i) {
        for (const char* list : { "c2", "c3", "t2" })
            corners.push_back(fmt::format("core-ingame-4444/edgestream-{}-{}.png", list, i));
        for (const char* list : { "e1", "e2" })
            straights.push_back(fmt::format("core-ingame-4444/edgestream-{}-{}.png", list, i));
    }
    EXPECT_TRUE(any(hedges));
    EXPECT_TRUE(any(fences));
    EXPECT_TRUE(any(trees));
    EXPECT_TRUE(any(corners));
    EXPECT_TRUE(any(straights));
    EXPECT_NE(representation->getDenseWoodsLayout(0), nullptr);
    EXPECT_NE(representation->getLightWoodsLayout(0), nullptr);

    // Everything is on the terrain layer or the upper one, and the terrain layer sits below.
    for (const auto& sprite : *representation->getOtherSprites())
        EXPECT_TRUE(sprite->getParent() == bed.terrain.get() || sprite->getParent() == bed.upper.get());
    EXPECT_EQ(bed.terrain->getGlobalZOrder(), -10.0f);
    EXPECT_EQ(bed.terrain->getPositionZ(), -10.0f);
    EXPECT_TRUE(representation->getOutlineNodes().empty());
}

TEST(WorldRepresentationBuilder, ASecondBuildReusesTheRenderersAndTheFirstTakesItsSpritesAlong)
{
    MapTestBed bed;
    const auto world = crossroads(bed);
    auto first = bed.builder.build(*world, kCrossroads);
    const size_t terrainChildren = bed.terrain->getChildrenCount();
    const size_t upperChildren = bed.upper->getChildrenCount();
    ASSERT_GT(terrainChildren, 300u);
    ASSERT_GT(upperChildren, 0u);
    const auto* stream = bed.builder.getRenderer(9).stream.get();
    ASSERT_NE(stream, nullptr);
    auto second = bed.builder.build(*world, kCrossroads);
    EXPECT_EQ(bed.builder.getRenderer(9).stream.get(), stream);
    EXPECT_EQ(bed.terrain->getChildrenCount(), 2 * terrainChildren);
    first.reset();
    EXPECT_EQ(bed.terrain->getChildrenCount(), terrainChildren);
    EXPECT_EQ(bed.upper->getChildrenCount(), upperChildren);
    second.reset();
    EXPECT_EQ(bed.terrain->getChildrenCount(), 0u);
    EXPECT_EQ(bed.upper->getChildrenCount(), 0u);
}

TEST(WorldRepresentationBuilder, TheSameSeedBuildsTheSameMap)
{
    MapTestBed bed;
    const auto world = crossroads(bed);
    t2d::utils::presentationRandom().setSeed(11);
    const auto first = bed.builder.build(*world, kCrossroads);
    t2d::utils::presentationRandom().setSeed(11);
    const auto second = bed.builder.build(*world, kCrossroads);
    for (int i = 0; i < world->getHexCount(); ++i)
        EXPECT_EQ(first->getGroundTile(i), second->getGroundTile(i)) << i;
    ASSERT_EQ(first->getOtherSprites()->size(), second->getOtherSprites()->size());
    for (size_t i = 0; i < first->getOtherSprites()->size(); ++i)
        EXPECT_EQ(
            (*first->getOtherSprites())[i]->getPosition(), (*second->getOtherSprites())[i]->getPosition())
            << i;
}

TEST(WorldRepresentationBuilder, BlockedHexesAndTilesFoundNowhere)
{
    MapTestBed bed;
    WorldSketch sketch(4, 3);
    sketch.set(1, 1, R"("t": 4)");
    sketch.side(1, 1, 1, 11);
    sketch.side(1, 1, 2, 11);
    sketch.set(2, 0, R"("t": 3)");
    const auto world = bed.test.build(sketch.json());
    ASSERT_TRUE(world);
    testsupport::LogCapture log;
    const auto representation = bed.builder.build(*world, "data/scenarios/small/state.json");
    // Blocked: no ground sprite, no name, but its hedge is drawn.
    const int blocked = 1 * 4 + 1;
    EXPECT_EQ(representation->getGroundSprite(blocked), nullptr);
    EXPECT_FALSE(representation->getGroundTile(blocked));
    int hedges = 0;
    for (const auto& sprite : *representation->getOtherSprites())
        for (int j = 0; j < 48; ++j)
            hedges += sprite->getSpriteFrame()
                == bed.spriteFrames.getSpriteFrameByName(fmt::format("core-ingame-4444/hedge-{:02}.png", j));
    EXPECT_EQ(hedges, 2);
    // Impassable has no tile in the sample art: no sprite, and the last name tried.
    const int impassable = 2;
    EXPECT_EQ(representation->getGroundSprite(impassable), nullptr);
    const std::string tile = name(representation->getGroundTile(impassable));
    EXPECT_EQ(tile.rfind("core-ingame-5551/impassable", 0), 0u) << tile;
    EXPECT_TRUE(log.contains("Missing frame: " + tile));
    EXPECT_EQ(log.lines().size(), 1u);
    // Every other hex has its sprite on the terrain layer.
    int sprites = 0;
    for (int i = 0; i < world->getHexCount(); ++i)
        sprites += representation->getGroundSprite(i) != nullptr;
    EXPECT_EQ(sprites, world->getHexCount() - 2);
}

// A tile found nowhere is looked for once per build: each hex of its name still
// goes without a sprite, keeps the name tried and says so.
TEST(WorldRepresentationBuilder, HexesOfOneMissingTileEachGoWithout)
{
    MapTestBed bed;
    WorldSketch sketch(8, 3);
    sketch.set(2, 1, R"("t": 3)");
    sketch.set(5, 1, R"("t": 3)");
    const auto world = bed.test.build(sketch.json());
    ASSERT_TRUE(world);
    testsupport::LogCapture log;
    const auto representation = bed.builder.build(*world, "data/scenarios/small/state.json");
    const int first = 1 * 8 + 2;
    const int second = 1 * 8 + 5;
    const std::string tile = name(representation->getGroundTile(first));
    EXPECT_EQ(tile.rfind("core-ingame-5551/impassable", 0), 0u) << tile;
    EXPECT_EQ(name(representation->getGroundTile(second)), tile);
    EXPECT_EQ(representation->getGroundSprite(first), nullptr);
    EXPECT_EQ(representation->getGroundSprite(second), nullptr);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("Missing frame: " + tile), std::string::npos) << line;
    int sprites = 0;
    for (int i = 0; i < world->getHexCount(); ++i)
        sprites += representation->getGroundSprite(i) != nullptr;
    EXPECT_EQ(sprites, world->getHexCount() - 2);
}

TEST(WorldRepresentationBuilder, HillsNameByTheNotLowerMask)
{
    MapTestBed bed;
    ASSERT_FALSE(bed.mod.elevationColouring());
    WorldSketch sketch(3, 3);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            sketch.set(c, r, R"("e": 2)");
    // (2, 2) neighbours (2, 1) but not (1, 1).
    sketch.set(2, 2, R"("e": 1)");
    const auto world = bed.test.build(sketch.json());
    const staticmodel::Hex& top = *world->getHex(4);
    ASSERT_EQ(top.getNotLowerMask(), 63u);
    // Without elevation colouring a hex with no lower neighbour has no hills tile.
    EXPECT_EQ(bed.builder.getHillsTileName(top), "");
    const staticmodel::Hex& slope = *world->getHex(5);
    ASSERT_NE(slope.getNotLowerMask(), 63u);
    EXPECT_EQ(bed.builder.getHillsTileName(slope), fmt::format("hills{:02}.png", slope.getNotLowerMask()));
}

TEST(WorldRepresentationBuilder, CollectsTheTerrainSheets)
{
    MapTestBed bed;
    const auto world = crossroads(bed);
    std::set<std::string> sheets;
    bed.builder.collectSpriteSheets(sheets, *world, kCrossroads);
    EXPECT_EQ(sheets,
        (std::set<std::string> { "core-ingame-5551-green/core-ingame-5551-green.plist",
            "core-ingame-4444-green/core-ingame-4444-green.plist",
            "core-ingame-4444/core-ingame-4444.plist" }));

    // Numbered sheets with multipack; a leftover single sheet is reported and ignored.
    testsupport::TempDir dir;
    for (const char* file : { "core-ingame-5551-green/core-ingame-5551-green0.plist",
             "core-ingame-5551-green/core-ingame-5551-green1.plist",
             "core-ingame-4444-green/core-ingame-4444-green0.plist",
             "hd/core-ingame-4444-green/core-ingame-4444-green.plist" })
        testsupport::writeFile(dir.path() / file, "<plist/>");
    engine::FileUtils files(dir.str() + "/");
    staticview::WorldRepresentationBuilder multipack(bed.mod, *bed.terrain, *bed.upper, bed.frames,
        bed.artInfo, bed.animations, true, bed.config, files, bed.textures);
    testsupport::LogCapture log;
    sheets.clear();
    multipack.collectSpriteSheets(sheets, *world, kCrossroads);
    EXPECT_EQ(sheets,
        (std::set<std::string> { "core-ingame-5551-green/core-ingame-5551-green0.plist",
            "core-ingame-5551-green/core-ingame-5551-green1.plist",
            "core-ingame-4444-green/core-ingame-4444-green0.plist",
            "core-ingame-4444/core-ingame-4444.plist" }));
    EXPECT_EQ(log.lines(),
        std::vector<std::string> {
            "warning: Obsolete non-multipack file exists: "
            "'hd/core-ingame-4444-green/core-ingame-4444-green.plist'. (Recommendation: "
            "delete this file, and any corresponding png file, then re-run the art "
            "converter.)" });
}

TEST(WorldRepresentationBuilder, OverABackgroundNoTerrainIsBuilt)
{
    MapTestBed bed;
    bed.files.setSearchPaths({ "art/hd/", "art/sd/" });
    const auto world = crossroads(bed);
    const std::string path = "data/scenarios/crossroads-" + std::to_string(getpid()) + "/state.json";
    const std::string folder = t2d::utils::getExecutableDirectory() + "art/hd/map-"
        + staticview::MapBackground::getMapName(path) + "/";
    std::filesystem::create_directories(folder);
    struct Cleanup {
        std::string folder;
        ~Cleanup() { std::filesystem::remove_all(folder); }
    } cleanup { folder };
    // The crossroads spans two tiles across and one down.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(engine::Image(4, 4, std::vector<uint8_t>(64, 90))
                        .saveToPNG(folder + fmt::format("map-{:04}-0000.png", i)));

    std::set<std::string> sheets;
    bed.builder.collectSpriteSheets(sheets, *world, path);
    EXPECT_EQ(sheets.count("core-ingame-5551-green/core-ingame-5551-green.plist"), 0u);
    EXPECT_EQ(sheets.size(), 2u);

    const auto representation = bed.builder.build(*world, path);
    ASSERT_TRUE(representation->hasMapTiles());
    EXPECT_EQ(representation->getMapBackground()->getTiles().size(), 2u);
    EXPECT_EQ(bed.terrain->getChildrenCount(), 2u);
    EXPECT_EQ(bed.upper->getChildrenCount(), 0u);
    EXPECT_EQ(representation->getGroundSprites(), nullptr);
    EXPECT_EQ(representation->getOtherSprites(), nullptr);
    EXPECT_FALSE(representation->getGroundTile(0));
    EXPECT_FALSE(representation->getDefaultGroundTile());
    EXPECT_EQ(representation->getDenseWoodsLayout(0), nullptr);
    // The static items still name their hexes' tiles.
    EXPECT_EQ(name(representation->getStaticItemTile(6 * 20 + 3)), "statics/house-roof.png");

    // A missing tile gives no background: the terrain is drawn after all.
    std::filesystem::remove(folder + "map-0001-0000.png");
    const auto drawn = bed.builder.build(*world, path);
    EXPECT_FALSE(drawn->hasMapTiles());
    EXPECT_NE(drawn->getGroundSprite(0), nullptr);
}

TEST(WorldRepresentationBuilder, WithoutASetOfTheBaseTerrainTheFirstSetServes)
{
    MapTestBed bed;
    WorldSketch sketch(2, 2);
    const auto plain = bed.test.build(sketch.json());
    const auto other = bed.test.build(sketch.json("\"baseterrain\": \"desert\", "));
    const auto green = bed.test.build(sketch.json("\"baseterrain\": \"green\", "));
    for (const auto* world : { plain.get(), other.get(), green.get() })
        EXPECT_EQ(bed.builder.chooseSubstitutions(*world), bed.artInfo.getSubstitution("green"));
    // A catalogue without sets still gives the identity set, so the map is drawn.
    testsupport::TempDir empty;
    engine::FileUtils files(empty.str() + "/");
    art::ArtInfo none(files);
    art::FrameAnimationManager animations(none, files, bed.spriteFrames, bed.textures);
    staticview::WorldRepresentationBuilder builder(bed.mod, *bed.terrain, *bed.upper, bed.frames, none,
        animations, false, bed.config, bed.files, bed.textures);
    ASSERT_NE(builder.chooseSubstitutions(*plain), nullptr);
    const auto representation = builder.build(*plain, "data/scenarios/plain/state.json");
    // The identity set finds no green tile under the plain names: every hex logs its miss.
    EXPECT_EQ(name(representation->getGroundTile(0)).rfind("core-ingame-5551/open", 0), 0u);
}

} // namespace

namespace
{

TEST(WorldRepresentationBuilder, AnimatedStaticItemsPlayFromARandomPointWithTheirPause)
{
    MapTestBed bed;
    WorldSketch sketch(3, 3);
    const auto world = bed.test.build(
        sketch.json("", R"("staticitems": [{"spec": "windmill", "pos": [1.1547005, 1, 0]}], )"));
    ASSERT_TRUE(world);
    ASSERT_EQ(world->getStaticItemCount(), 1u);
    testsupport::LogCapture log;
    const auto representation = bed.builder.build(*world, "data/scenarios/windmill/state.json");
    EXPECT_TRUE(log.empty()) << log.lines()[0];

    // The sails (the middle level) turn on the upper layer, from frame 0, at a random
    // point of their animation, with the item's delay of 60 frames as the pause.
    ASSERT_EQ(representation->getAnimatedStatics().size(), 1u);
    const staticview::AnimatedStatic& sails = representation->getAnimatedStatics()[0];
    ASSERT_NE(sails.animation, nullptr);
    EXPECT_EQ(sails.animation->getName(), "windmill_sails/");
    EXPECT_EQ(sails.sprite->getParent(), bed.upper.get());
    EXPECT_EQ(sails.sprite->getSpriteFrame(), sails.animation->getFrame(0));
    EXPECT_GE(sails.time, 0.0f);
    EXPECT_LT(sails.time, sails.animation->getDuration());
    EXPECT_FLOAT_EQ(sails.pause, 2.0f);
    // The base is a plain sprite on the terrain layer; the windmill gives its hex no terrain.
    ASSERT_EQ(representation->getOtherSprites()->size(), 1u);
    const auto& base = (*representation->getOtherSprites())[0];
    EXPECT_EQ(base->getSpriteFrame(), bed.spriteFrames.getSpriteFrameByName("statics/windmill-base.png"));
    EXPECT_EQ(base->getParent(), bed.terrain.get());
    EXPECT_FALSE(representation->getStaticItemTile(4));
    // Both stand where the item does.
    const engine::Vec2 spacing = bed.mod.getHexSpacing();
    EXPECT_NEAR(base->getPositionX(), spacing.x * 1.1547005f, 1.0f);
    EXPECT_NEAR(sails.sprite->getPositionY(), base->getPositionY(), 1.0f);
}

} // namespace
