/*
 * Builds one sample scene both in a headless application and in an SDL window on the offscreen
 * driver, and checks that the two describe it alike. The drawn picture is held against a stored
 * one within small tolerances, and a change to the masks' shared program state must show in a
 * later frame. A second test steps through the renderer's skipping of unchanged frames. Both open
 * the view before building the scene's resources, then run the scene and start the animation
 * before stepping the main loop by hand.
 */
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/window/WindowBackend.h"
#include "support/PictureCompare.h"
#include "support/SampleScene.h"

#include <cstdlib>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace
{

// The design size equals the window size, so one design unit covers one pixel and positions in the
// scene can be checked as pixel positions. Returns false when the view cannot be created, before
// getView() is used.
bool openView(Application& app)
{
    if (!app.createView(ViewOptions { "tessel test", SAMPLE_WIDTH, SAMPLE_HEIGHT }))
        return false;
    app.getView()->setDesignResolutionSize(SAMPLE_WIDTH, SAMPLE_HEIGHT, ResolutionPolicy::ShowAll);
    return true;
}

} // namespace

TEST(SampleScene, DrawsTheExpectedPictureOffscreenAndAgreesWithHeadless)
{
    // Must be set before a WindowBackend opens its window. The final 0 keeps a driver already
    // chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // The same scene without a GPU.
    Application headless(createHeadlessBackend());
    ASSERT_TRUE(openView(headless));
    SampleResources headlessResources;
    SampleScene headlessScene;
    ASSERT_TRUE(buildSampleScene(headlessResources, headlessScene)) << "the build makes art/ and fonts/";
    headless.getDirector().runWithScene(headlessScene.scene);
    headless.getDirector().startAnimation();
    headless.getDirector().mainLoop();
    // The headless run has no picture to hand out, so the capture must report failure rather than
    // return an empty image as a success.
    Image none;
    EXPECT_FALSE(headless.getDirector().captureFrame(none));

    auto owned = std::make_unique<WindowBackend>();
    // The reference is taken before ownership moves into the application, since owned is null
    // afterwards. It stays valid for as long as app lives.
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    ASSERT_TRUE(openView(app));
    backend.getGLRenderer()->setClearColor(Color4F(0.1f, 0.1f, 0.12f, 1.0f));
    SampleResources resources;
    SampleScene scene;
    ASSERT_TRUE(buildSampleScene(resources, scene));
    app.getDirector().runWithScene(scene.scene);
    app.getDirector().startAnimation();
    app.getDirector().mainLoop();

    // The descriptions are compared after both sides have run one main loop, so each scene has
    // been through the same steps.
    EXPECT_EQ(describeSampleScene(scene), describeSampleScene(headlessScene));

    // Fifteen tiles of one sheet draw at once, the two tanks at once, the two masks of
    // one program state at once; then the box, the lines and each label.
    EXPECT_EQ(backend.getGLRenderer()->getDrawCallCount(), 7u);

    Image frame;
    ASSERT_TRUE(app.getDirector().captureFrame(frame));
    ASSERT_EQ(frame.getWidth(), SAMPLE_WIDTH);
    ASSERT_EQ(frame.getHeight(), SAMPLE_HEIGHT);
    const std::string actualPath = (binaryDir() / "sample-scene-actual.png").string();
    // The picture is written before the stored one is loaded, so a missing or differing fixture
    // still leaves a file to look at. PNG is lossless, so reading it back must give exactly the
    // captured bytes.
    ASSERT_TRUE(app.getDirector().saveFrameToPng(actualPath));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(actualPath));
    EXPECT_EQ(saved.getData(), frame.getData());

    Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("sample-scene.png").string()))
        << "compare " << actualPath << " by eye before checking it in as tests/fixtures/sample-scene.png";
    ASSERT_EQ(expected.getWidth(), frame.getWidth());
    ASSERT_EQ(expected.getHeight(), frame.getHeight());
    // The sizes are asserted first so that the pixels compared lie at the same places. The limits
    // allow slight differences over the whole picture but far-off values in less than 0.5 percent
    // of the pixels.
    const PictureDifference d = comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;

    // A changed uniform of the shared state reaches both sprites: the masks fade out.
    const float transparent = 0.0f;
    // The 4 is the byte size of the one float passed. The state is changed once and neither sprite
    // is touched.
    scene.maskState->setUniform(scene.maskState->getUniformLocation("u_opacity"), &transparent, 4);
    app.getDirector().mainLoop();
    Image faded;
    ASSERT_TRUE(app.getDirector().captureFrame(faded));
    // With the sprites hidden, the next capture shows the bare background, which is what fully
    // faded masks must look like.
    for (const auto& sprite : scene.masks)
        sprite->setVisible(false);
    app.getDirector().mainLoop();
    Image without;
    ASSERT_TRUE(app.getDirector().captureFrame(without));
    for (const int x : { 270, 298 }) {
        const int y = SAMPLE_HEIGHT - 60;
        // This shows that a mask really covered the point in the first picture. Without it, the
        // equality below could hold at a spot where no mask was ever drawn.
        EXPECT_NE(frame.getPixel(x, y), faded.getPixel(x, y)) << x;
        EXPECT_EQ(faded.getPixel(x, y), without.getPixel(x, y)) << x;
    }
}

// Follows the renderer's skip flag over repeated, changed and again repeated frames. A skipped
// frame must still read back in full.
TEST(SampleScene, AFrameLikeTheOneOnScreenIsLeftOutYetReadsBackWhole)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<WindowBackend>();
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    ASSERT_TRUE(openView(app));
    SampleResources resources;
    SampleScene scene;
    ASSERT_TRUE(buildSampleScene(resources, scene));
    Director& director = app.getDirector();
    director.runWithScene(scene.scene);
    director.startAnimation();
    GLRenderer& renderer = *backend.getGLRenderer();
    // A frame, shown as the window shows it; true when it was drawn.
    const auto frame = [&]() {
        director.mainLoop();
        const bool drawn = !renderer.wasLastFrameSkipped();
        backend.present();
        return drawn;
    };
    // There is no earlier frame to match, so the first one has to be drawn.
    ASSERT_TRUE(frame());
    Image first;
    ASSERT_TRUE(director.captureFrame(first));
    backend.present();

    // Nothing moved: nothing is drawn, and a read-back still gets the whole frame.
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    // Counts just the two repeats above: neither the first frame nor the capture after it adds to
    // the number.
    EXPECT_EQ(renderer.getSkippedFrameCount(), 2u);
    Image again;
    ASSERT_TRUE(director.captureFrame(again));
    EXPECT_EQ(again.getData(), first.getData());

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const float faded = 0.25f;
    const std::vector<Change> changes {
        { "a sprite moved", [&] { scene.tank->setPosition(scene.tank->getPosition() + Vec2(3, 0)); } },
        { "a shared state's uniform",
            [&] { scene.maskState->setUniform(scene.maskState->getUniformLocation("u_opacity"), &faded, 4); } },
        { "a label's text (its texture redrawn)", [&] { scene.title->setString("Another title"); } },
        { "a node hidden", [&] { scene.lines->setVisible(false); } },
        { "the window uncovered", [&] { renderer.invalidateFrame(); } },
    };
    // The changes run in order and stay in force. After each one the first frame must be drawn and
    // the second skipped, so a single change costs one drawn frame and does not switch skipping
    // off for good.
    for (const Change& change : changes) {
        change.make();
        EXPECT_TRUE(frame()) << change.what;
        EXPECT_FALSE(frame()) << "after " << change.what;
    }
    Image changed;
    ASSERT_TRUE(director.captureFrame(changed));
    EXPECT_NE(changed.getData(), first.getData());

    // Benchmarks time every frame.
    renderer.setSkipUnchangedFrames(false);
    // Nothing has changed since the last frame, so it would be skipped if the switch were still
    // on.
    EXPECT_TRUE(frame());
}
