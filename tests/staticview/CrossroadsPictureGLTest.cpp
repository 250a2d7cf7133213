// A picture of the crossroads as the map builder draws it, offscreen at 1280 x 800 with
// a seeded presentation source: ground tiles by their joins, the river, roads, the
// stream, hedges, the fence, woods and houses. A headless build with the same seed
// chooses the same tiles.
#include "engine/Application.h"
#include "engine/Scene.h"
#include "staticmodel/World.h"
#include "staticview/MapTestBed.h"
#include "support/OffscreenWindow.h"
#include "support/PictureCompare.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

TEST(CrossroadsPicture, TheMapDrawnOffscreen)
{
    testsupport::OffscreenWindow window(WIDTH, HEIGHT, engine::Color4F(0.1f, 0.1f, 0.1f, 1.0f));
    ASSERT_TRUE(window.opened);

    {
        maptest::MapTestBed bed;
        const auto world = bed.test.build(
            testsupport::readFile(testsupport::sourceDir() / "data/scenarios/crossroads/world.json"));
        ASSERT_TRUE(world);
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<engine::Node> map = engine::Node::create();
        // The map spans about -64 .. 1250 across and -28 .. 620 up: framed with a margin below.
        map->setPosition(40, 100);
        scene->addChild(map.get());
        map->addChild(bed.terrain.get());
        map->addChild(bed.upper.get());
        t2d::utils::presentationRandom().setSeed(29);
        auto representation = bed.builder.build(*world, "data/scenarios/crossroads/state.json");

        window.director().runWithScene(scene);
        window.director().startAnimation();
        window.director().mainLoop();
        engine::Image frame;
        ASSERT_TRUE(window.director().captureFrame(frame));
        const std::string actualPath = (testsupport::binaryDir() / "crossroads-actual.png").string();
        ASSERT_TRUE(window.director().saveFrameToPng(actualPath));

        // The same seed headless: the same tiles.
        maptest::MapTestBed headless;
        t2d::utils::presentationRandom().setSeed(29);
        const auto again = headless.builder.build(*world, "data/scenarios/crossroads/state.json");
        for (int i = 0; i < world->getHexCount(); ++i)
            EXPECT_EQ(representation->getGroundTile(i), again->getGroundTile(i)) << i;
        ASSERT_EQ(representation->getOtherSprites()->size(), again->getOtherSprites()->size());
        for (size_t i = 0; i < again->getOtherSprites()->size(); ++i)
            EXPECT_EQ((*representation->getOtherSprites())[i]->getPosition(),
                (*again->getOtherSprites())[i]->getPosition());

        engine::Image expected;
        ASSERT_TRUE(
            expected.initWithImageFile(testsupport::fixturePath("staticview/crossroads.png").string()))
            << "compare " << actualPath
            << " by eye before checking it in as tests/fixtures/staticview/crossroads.png";
        const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
        representation.reset();
        window.director().mainLoop();
    }
}

// The renderer leaves out drawings beyond the view and the empty cells of sprites' quads;
// the picture must be the one drawn with every quad whole, up to the rounding of the
// pieces' texture coordinates. One view shows the whole map, one only a corner of it.
TEST(CrossroadsPicture, LeavingOutWhatCannotShowKeepsThePicture)
{
    testsupport::OffscreenWindow window(WIDTH, HEIGHT, engine::Color4F(0.1f, 0.1f, 0.1f, 1.0f));
    ASSERT_TRUE(window.opened);
    engine::GLRenderer& renderer = window.renderer();

    maptest::MapTestBed bed;
    const auto world = bed.test.build(
        testsupport::readFile(testsupport::sourceDir() / "data/scenarios/crossroads/world.json"));
    ASSERT_TRUE(world);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> map = engine::Node::create();
    scene->addChild(map.get());
    map->addChild(bed.terrain.get());
    map->addChild(bed.upper.get());
    t2d::utils::presentationRandom().setSeed(29);
    auto representation = bed.builder.build(*world, "data/scenarios/crossroads/state.json");
    window.director().runWithScene(scene);
    window.director().startAnimation();

    const auto draw = [&](bool leaveOut) {
        renderer.setLeaveOutUnseen(leaveOut);
        window.director().mainLoop();
        engine::Image frame;
        EXPECT_TRUE(window.director().captureFrame(frame));
        return frame;
    };
    struct View {
        const char* what;
        engine::Vec2 position;
        float scale;
    };
    for (const View& view : { View { "the whole map", { 40, 100 }, 1.0f },
             View { "a corner, most of the map beyond the window", { -700, -250 }, 1.0f },
             View { "zoomed in, odd scale", { -333.3f, -201.7f }, 1.37f } }) {
        map->setPosition(view.position);
        map->setScale(view.scale);
        const engine::Image whole = draw(false);
        const engine::Image trimmed = draw(true);
        ASSERT_EQ(whole.getData().size(), trimmed.getData().size()) << view.what;
        const auto& a = whole.getData();
        const auto& b = trimmed.getData();
        size_t differing = 0;
        int worst = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int pixel = 0;
            for (size_t c = 0; c < 4; ++c)
                pixel = std::max(pixel, std::abs(int(a[i + c]) - int(b[i + c])));
            differing += pixel > 0 ? 1 : 0;
            worst = std::max(worst, pixel);
        }
        // Texture coordinates interpolated over a piece instead of the whole quad differ
        // in their last bits, which moves a filtered sample by a level at most.
        EXPECT_LE(worst, 2) << view.what;
        EXPECT_LT(differing, a.size() / 4 / 1000) << view.what;
    }
    representation.reset();
    window.director().mainLoop();
}

} // namespace
