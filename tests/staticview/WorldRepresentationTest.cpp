// The drawn map's owner and the pre-rendered background: animated statics play, pause
// and restart; the tables answer null outside their range; a background is cut into
// 1024-unit tiles and is all or nothing; destroying either takes its sprites off the map.
#include "art/ArtTestTree.h"
#include "engine/Image.h"
#include "staticmodel/HexGrid.h"
#include "staticview/MapTestBed.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

using staticview::MapBackground;
using staticview::WorldRepresentation;

// The clock is read back from the representation before and after each step, so visibility and
// frame are checked against the time it actually holds. The 200 steps run past one whole cycle of
// 180 but end well short of a second one, so exactly one restart is expected.
TEST(WorldRepresentation, AnAnimatedStaticPlaysThenHidesForItsPauseThenStartsAgain)
{
    arttest::ArtTestTree tree;
    tree.catalogue(R"({"animations": {"spin/": 30}})");
    tree.sheet("spin.plist", "spin/", 30);
    tree.load();
    art::FrameAnimation* animation = tree.animations->getAnimation("spin/");
    ASSERT_NE(animation, nullptr);
    const float duration = animation->getDuration();
    // The step counts below rest on this length: 1 s of play plus 2 s of pause is 3 s, or 180
    // steps of 1/60 s.
    ASSERT_NEAR(duration, 1.0f, 1e-5f);

    auto sprite = engine::Sprite::create();
    WorldRepresentation::Contents contents;
    // The clock starts at 0 and the pause is 2 s. The test keeps its own handle to the sprite so
    // that it can look at it after each update.
    contents.animatedStatics.push_back({ sprite, animation, 0.0f, 2.0f });
    WorldRepresentation representation(std::move(contents));

    // One simulation step of 1/6 s moves the animation clock by 1/60 s.
    int shown = 0, hidden = 0, restartedAt = -1;
    for (int step = 1; step <= 200; ++step) {
        const float before = representation.getAnimatedStatics()[0].time;
        representation.updateAnimatedStatics(1.0f / 6.0f);
        const float time = representation.getAnimatedStatics()[0].time;
        // The clock only falls when the cycle starts over, so a drop marks the restart.
        if (time < before) {
            EXPECT_EQ(restartedAt, -1) << "restarted twice";
            restartedAt = step;
            // The restart sets the clock to exactly 0; whatever the step overshot the end by is
            // not carried into the next cycle.
            EXPECT_EQ(time, 0.0f);
            EXPECT_GE(before + 1.0f / 60.0f, duration + 2.0f - 1e-4f);
        }
        // The boundary belongs to the pause: at a time equal to the duration the sprite is already
        // hidden. On the restart step the time is 0, so that step counts as shown.
        if (time < duration) {
            EXPECT_TRUE(sprite->isVisible()) << step;
            EXPECT_EQ(sprite->getSpriteFrame(), animation->getFrameAtTime(time)) << step;
            ++shown;
        } else {
            EXPECT_FALSE(sprite->isVisible()) << step;
            EXPECT_LT(time, duration + 2.0f) << step;
            ++hidden;
        }
    }
    // 60 steps shown (1 s), 120 hidden (2 s), then the clock returns to 0.
    EXPECT_NEAR(restartedAt, 180, 1);
    // Steps 60 to 179 have times from 1 s up to just under 3 s, which makes 120 hidden; steps 1 to
    // 59 and 180 to 200 make 80 shown. The margin of one allows for rounding in the summed clock.
    EXPECT_NEAR(hidden, 120, 1);
    EXPECT_EQ(shown + hidden, 200);
}

TEST(WorldRepresentation, TablesAnswerNullOutsideTheirRange)
{
    WorldRepresentation::Contents contents;
    contents.groundSprites = std::make_unique<staticview::SpriteList>();
    auto ground = engine::Sprite::create();
    contents.groundSprites->push_back(ground);
    // A null entry inside the range must read the same as an index outside it, so index 1 is
    // checked together with -1 and 2.
    contents.groundSprites->push_back(nullptr);
    const auto open = t2d::utils::internString("core-ingame-5551-green/open00.png");
    contents.groundTiles = { open, {} };
    contents.overlayTiles = { {}, t2d::utils::internString("core-ingame-4444/road09.png") };
    contents.staticItemTiles = { {}, {} };
    contents.defaultGroundTile = open;
    // Only slot 1 of the dense table is filled, so the null answers for light and medium woods at
    // 1 show that the three tables are kept apart.
    contents.denseWoodsLayouts[1] = std::make_unique<staticview::TreeLayout>();
    WorldRepresentation representation(std::move(contents));

    EXPECT_EQ(representation.getGroundSprite(0), ground.get());
    for (int index : { -1, 1, 2 })
        EXPECT_EQ(representation.getGroundSprite(index), nullptr) << index;
    EXPECT_EQ(representation.getGroundTile(0), open);
    // Past the end the answer is empty, not the default ground tile, although one is set; a caller
    // wanting the default has to ask for it.
    EXPECT_FALSE(representation.getGroundTile(2));
    EXPECT_FALSE(representation.getOverlayTile(-1));
    EXPECT_TRUE(representation.getOverlayTile(1));
    EXPECT_FALSE(representation.getStaticItemTile(5));
    EXPECT_NE(representation.getDenseWoodsLayout(1), nullptr);
    EXPECT_EQ(representation.getDenseWoodsLayout(0), nullptr);
    EXPECT_EQ(representation.getLightWoodsLayout(1), nullptr);
    EXPECT_EQ(representation.getMediumWoodsLayout(1), nullptr);
    EXPECT_EQ(representation.getDefaultGroundTile(), open);
    // Filled ground and overlay tables do not count as map tiles.
    EXPECT_FALSE(representation.hasMapTiles());

    // Without a ground table every index answers null.
    WorldRepresentation empty { WorldRepresentation::Contents {} };
    EXPECT_EQ(empty.getGroundSprite(0), nullptr);
    EXPECT_FALSE(empty.getDefaultGroundTile());
}

TEST(WorldRepresentation, DestroyingItTakesEverySpriteOffTheLayers)
{
    auto layer = engine::Node::create();
    WorldRepresentation::Contents contents;
    contents.groundSprites = std::make_unique<staticview::SpriteList>();
    contents.otherSprites = std::make_unique<staticview::SpriteList>();
    for (int i = 0; i < 3; ++i) {
        auto sprite = engine::Sprite::create();
        layer->addChild(sprite.get());
        (i ? contents.otherSprites : contents.groundSprites)->push_back(sprite);
    }
    // The lists may hold null entries, and destruction has to pass over them.
    contents.groundSprites->push_back(nullptr);
    auto animated = engine::Sprite::create();
    layer->addChild(animated.get());
    contents.animatedStatics.push_back({ animated, nullptr, 0, 0 });
    auto outline = engine::DrawNode::create();
    layer->addChild(outline.get());
    contents.outlineNodes.push_back(outline);
    // This node is on the same layer but not in the contents, so it must survive.
    auto unrelated = engine::Node::create();
    layer->addChild(unrelated.get());
    {
        WorldRepresentation representation(std::move(contents));
        // Three plain sprites, the animated one, the outline and the unrelated node make six:
        // construction neither adds nor removes children.
        EXPECT_EQ(layer->getChildrenCount(), 6u);
    }
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getChildren()[0].get(), unrelated.get());
}

TEST(MapBackground, MapNameFromTheScenarioPath)
{
    // A leading "data/" is dropped only at the start, one ".json" is dropped only at the end, and
    // slashes become underscores. So "other/data/x.json" keeps its "data", and "a.json.json" loses
    // one suffix.
    const std::pair<const char*, const char*> cases[] = {
        { "data/scenarios/coast/state.json", "scenarios_coast_state" },
        { "scenarios/coast/state.json", "scenarios_coast_state" },
        { "data/scenarios/coast/state", "scenarios_coast_state" },
        { "other/data/x.json", "other_data_x" },
        { "data/", "" },
        { "a.json.json", "a.json" },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(MapBackground::getMapName(path), name) << path;
}

TEST(MapBackground, TilesCoverTheMapIn1024UnitSteps)
{
    // The count rounds up, and an exact multiple gets no extra tile: 2048 needs 2, 2049 needs 3.
    EXPECT_EQ(MapBackground::tilesFor(1.0f), 1);
    EXPECT_EQ(MapBackground::tilesFor(1024.0f), 1);
    EXPECT_EQ(MapBackground::tilesFor(2048.0f), 2);
    EXPECT_EQ(MapBackground::tilesFor(2049.0f), 3);
}

// A picture of 2 x 2 tiles beside the test executable, where the game looks for it.
class BackgroundFiles
{
public:
    // The process id in the path keeps test programs running at the same time out of each other's
    // folder. Each image has 8 x 8 pixels of 4 bytes, hence 256, and for 2 x 2 tiles the fill
    // values 0, 40, 80 and 120 all differ.
    explicit BackgroundFiles(int columns, int rows)
        : path_("data/scenarios/background-" + std::to_string(getpid()) + "/state.json")
        , folder_(
              t2d::utils::getExecutableDirectory() + "art/hd/map-" + MapBackground::getMapName(path_) + "/")
    {
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                EXPECT_TRUE(
                    engine::Image(8, 8, std::vector<uint8_t>(256, static_cast<uint8_t>(40 * (i + 2 * j))))
                        .saveToPNG(folder_ + fmt::format("map-{:04}-{:04}.png", i, j)));
    }
    ~BackgroundFiles()
    {
        // The overload with an error code keeps a failed clean-up from throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    void remove(int i, int j) const
    {
        std::filesystem::remove(folder_ + fmt::format("map-{:04}-{:04}.png", i, j));
    }
    const std::string& path() const { return path_; }

private:
    // Must stay declared before folder_, whose initializer reads it.
    std::string path_;
    std::string folder_;
};

TEST(MapBackground, ABackgroundOfFourTilesAndOneWithATileMissing)
{
    maptest::MapTestBed bed(false);
    bed.files.setSearchPaths({ "art/hd/" });
    // 20 x 30 hexes span a little over 1024 units each way with the sample's spacing.
    const staticmodel::HexGrid grid(20, 30);
    const engine::Vec2 spacing = bed.mod.getHexSpacing();
    // Both directions must need two tiles, or the 2 x 2 picture below would not match the grid.
    ASSERT_EQ(MapBackground::tilesFor(spacing.x * (grid.getMaxCorner().x - grid.getMinCorner().x)), 2);
    ASSERT_EQ(MapBackground::tilesFor(spacing.y * (grid.getMaxCorner().y - grid.getMinCorner().y)), 2);

    EXPECT_FALSE(MapBackground::isAvailable("data/scenarios/no-such-map/state.json"));
    {
        // Constructing a background for a map without a picture is allowed and simply yields no
        // tiles.
        const MapBackground none(bed.mod, "data/scenarios/no-such-map/state.json", grid, bed.frames,
            *bed.terrain, bed.files, bed.textures);
        EXPECT_FALSE(none.hasTiles());
    }

    const BackgroundFiles picture(2, 2);
    ASSERT_TRUE(MapBackground::isAvailable(picture.path()));
    {
        // The inner scope ends the background's life before the layer and texture counts are
        // checked again.
        const MapBackground background(
            bed.mod, picture.path(), grid, bed.frames, *bed.terrain, bed.files, bed.textures);
        ASSERT_TRUE(background.hasTiles());
        ASSERT_EQ(background.getTiles().size(), 4u);
        EXPECT_EQ(bed.terrain->getChildrenCount(), 4u);
        const float x0 = spacing.x * grid.getMinCorner().x, y0 = spacing.y * grid.getMinCorner().y;
        // Column by column, row within column.
        const engine::Vec2 expected[]
            = { { x0, y0 }, { x0, y0 + 1024 }, { x0 + 1024, y0 }, { x0 + 1024, y0 + 1024 } };
        for (size_t i = 0; i < 4; ++i) {
            const auto& tile = background.getTiles()[i];
            EXPECT_EQ(tile->getPosition(), expected[i]) << i;
            // With the anchor at the corner, a tile's position is its corner, so steps of 1024
            // need no half-tile offset.
            EXPECT_EQ(tile->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_FLOAT_EQ(tile->getScaleX(), 2.0f * bed.frames.getScale());
        }
        EXPECT_EQ(bed.textures.getTextureCount(), 4u);
    }
    // Gone from the layer and from the texture cache.
    EXPECT_EQ(bed.terrain->getChildrenCount(), 0u);
    EXPECT_EQ(bed.textures.getTextureCount(), 0u);

    // Tile (1, 0) missing in both formats: no tile at all, though (0, 0) and (0, 1) were made.
    picture.remove(1, 0);
    const MapBackground partial(
        bed.mod, picture.path(), grid, bed.frames, *bed.terrain, bed.files, bed.textures);
    EXPECT_FALSE(partial.hasTiles());
    // Counted while the background is still alive, so the tiles already made were withdrawn during
    // construction, not by the destructor.
    EXPECT_EQ(bed.terrain->getChildrenCount(), 0u);
}

} // namespace
