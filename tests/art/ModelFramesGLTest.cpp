// A picture of the sample models as the game draws them: each model's standing frames
// in a row (the turret's 24 in two rows) and the tank walking along facing 1, drawn from
// the generated art through the frame-animation and model-resource classes.
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/ModelResourceManager.h"
#include "art/catalogue/ArtInfo.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "events/EventManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "support/OffscreenWindow.h"
#include "support/PictureCompare.h"
#include "support/SampleScene.h"
#include "support/SilentGameLog.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Lays sprites out on a grid of 40-point cells and compares one rendered picture with a stored
// one. The spec manager turns a name into a model spec, the resource manager turns the spec into
// standing and walking animations, and the frames taken from these become sprites in one scene.
// Rows fill from the top, and the row counter runs on from the standing frames into the walk. At
// 480 x 320 there is room for 12 columns and 8 rows.
constexpr int WIDTH = 480;
constexpr int HEIGHT = 320;
constexpr float CELL = 40;

} // namespace

TEST(ModelFrames, StandingFramesAndAWalkCycleOffscreen)
{
    testsupport::OffscreenWindow window(WIDTH, HEIGHT, engine::Color4F(0.75f, 0.78f, 0.7f, 1.0f));
    ASSERT_TRUE(window.opened);

    SampleResources res;
    art::ArtInfo artInfo(res.files);
    art::FrameAnimationManager animations(artInfo, res.files, res.frames, res.textures);
    staticmodel::ModelSpecManager specs(res.files, artInfo);
    testsupport::SilentGameLog gameLog;
    scripting::EventManager events(gameLog);
    art::ModelResourceManager models(animations, artInfo, events);
    const art::Frames frames(res.frames, 1.0f, 1.0f);

    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    // Centres the sprite in its cell. Rows count down from the top edge: column 1, row 2 gives x =
    // 60 and y = 320 - 20 - 80 = 220. A fatal assertion inside a lambda leaves just the lambda, so
    // after a null frame the test goes on with the next one.
    const auto place = [&](engine::SpriteFrame* frame, int column, int row) {
        ASSERT_NE(frame, nullptr) << column << "," << row;
        engine::RefPtr<engine::Sprite> sprite = frames.createSpriteFromFrame(frame);
        sprite->setPosition(engine::Vec2(CELL * 0.5f + CELL * static_cast<float>(column),
            static_cast<float>(HEIGHT) - CELL * 0.5f - CELL * static_cast<float>(row)));
        scene->addChild(sprite);
    };
    int row = 0;
    for (const char* name : { "rifle-squad", "medium-tank", "truck", "medium-tank-turret" }) {
        const staticmodel::ModelSpec* spec = specs.get(name);
        ASSERT_NE(spec, nullptr) << name;
        art::FrameAnimation* standing = models.getModelResources(*spec)->getStandingFrames();
        ASSERT_NE(standing, nullptr) << name;
        for (int i = 0; i < standing->getFrameCount(); ++i)
            place(standing->getFrame(i), i % 12, row + i / 12);
        // Rounds up to whole rows: 24 frames give 35 / 12 = 2, and 6 frames give 17 / 12 = 1.
        row += (standing->getFrameCount() + 11) / 12;
    }
    // The tank walking right, one frame a column, and each of its twelve walking facings.
    const staticmodel::ModelSpec* tank = specs.get("medium-tank");
    // The loop above has already asserted that this spec exists.
    art::ModelActionAnimation* walk = models.getModelResources(*tank)->getActionAnimation(
        static_cast<int>(staticmodel::ModelAction::Walk));
    ASSERT_NE(walk, nullptr);
    for (int i = 0; i < walk->getFrameCount(); ++i)
        place(walk->getFrameByDirection(engine::Vec2(1, 0), i), i, row);
    ++row;
    for (int f = 0; f < walk->getFacingCount(); ++f)
        place(walk->getFacingAnimation(f)->getFrame(0), f, row);

    window.director().runWithScene(scene);
    window.director().startAnimation();
    window.director().mainLoop();
    engine::Image frame;
    ASSERT_TRUE(window.director().captureFrame(frame));
    // Saved before the stored picture is loaded, so the new one can be looked at even when the
    // fixture is missing or differs.
    const std::string actualPath = (binaryDir() / "model-frames-actual.png").string();
    ASSERT_TRUE(window.director().saveFrameToPng(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("art/model-frames.png").string()))
        << "compare " << actualPath << " by eye before checking it in as tests/fixtures/art/model-frames.png";
    const PictureDifference d = comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
}
