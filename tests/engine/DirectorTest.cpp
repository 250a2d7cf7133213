/*
 * Steps a Director by hand on a manual clock and checks what a frame does: the order nodes are
 * drawn in, the delta time updates receive, when a scene change takes effect, and how sizes and
 * points convert. The drawing tests share one string log, which the recording renderer extends
 * when a camera pass begins and the recording nodes extend when drawn, so one comparison covers
 * passes and nodes together. Frames run only from mainLoop, and only after startAnimation. The
 * last test projects points through a camera without a director.
 */
#include "engine/Director.h"
#include "engine/Clock.h"
#include "engine/View.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// A node that notes its name when a camera pass draws it.
class RecordingNode : public Node
{
public:
    static RefPtr<RecordingNode> create(const std::string& name, std::vector<std::string>& log)
    {
        RefPtr<RecordingNode> node(new RecordingNode(log));
        node->setName(name);
        return node;
    }
    void draw(Renderer&, const DrawItem& item) override
    {
        // Opacity is logged only when it differs from 255: "a@128" was drawn at 128, plain "top"
        // fully opaque.
        log_.push_back(
            getName() + (item.displayedOpacity != 255 ? "@" + std::to_string(item.displayedOpacity) : ""));
    }

private:
    explicit RecordingNode(std::vector<std::string>& log)
        : log_(log)
    {
    }
    // Shared with the pass recorder, so node entries fall in between pass entries; the vector must
    // outlive the node.
    std::vector<std::string>& log_;
};

class PassRecorder : public Renderer
{
public:
    explicit PassRecorder(std::vector<std::string>& log)
        : log_(log)
    {
    }
    void beginCameraPass(const Camera& camera, const Mat4&) override
    {
        // The flag is logged as its number: the default camera gives "pass 1", USER1 gives "pass
        // 2".
        log_.push_back("pass " + std::to_string(static_cast<int>(camera.getCameraFlag())));
    }

private:
    std::vector<std::string>& log_;
};

void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(Director, DrawsByGlobalZThenLocalZThenInsertionPerCamera)
{
    ManualClock clock;
    Director director(clock);
    std::vector<std::string> log;
    PassRecorder recorder(log);
    director.setRenderer(&recorder);

    RefPtr<Scene> scene = Scene::create();
    auto root = RecordingNode::create("root", log);
    auto a = RecordingNode::create("a", log);
    auto b = RecordingNode::create("b", log);
    auto c = RecordingNode::create("c", log);
    auto below = RecordingNode::create("below", log);
    auto top = RecordingNode::create("top", log);
    auto bottom = RecordingNode::create("bottom", log);
    auto hidden = RecordingNode::create("hidden", log);
    auto underHidden = RecordingNode::create("underHidden", log);
    auto faded = RecordingNode::create("faded", log);
    scene->addChild(root);
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1); // same local z as a: after it
    root->addChild(below, -1); // negative local z: before its parent
    a->addChild(top); // global z beats tree order
    top->setGlobalZOrder(1000);
    c->addChild(bottom);
    bottom->setGlobalZOrder(-10);
    root->addChild(hidden, 2);
    hidden->addChild(underHidden);
    hidden->setVisible(false); // skipped with its subtree
    root->addChild(faded, 3);
    // Only root cascades, so its direct children log @128. The parents of top and bottom, a and c,
    // do not pass it on, and those two log no suffix.
    root->setOpacity(128);
    root->setCascadeOpacityEnabled(true);

    // A map camera that draws only nodes of mask USER1, drawn before the default camera.
    RefPtr<Camera> mapCamera = Camera::createOrthographic(640, 400, -1024, 1024);
    mapCamera->setCameraFlag(CameraFlag::USER1);
    scene->addChild(mapCamera);
    auto mapNode = RecordingNode::create("map", log);
    scene->addChild(mapNode);
    mapNode->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));

    director.runWithScene(scene);
    director.startAnimation();
    director.mainLoop();
    // Global z sorts first: bottom at -10 opens the default pass and top at 1000 closes it,
    // however deep they sit in the tree. Between them local z arranges the children around root:
    // below (-1), root, b (0), a and c (1), faded (3).
    EXPECT_EQ(log,
        (std::vector<std::string> { "pass 2", "map", "pass 1", "bottom", "below@128", "root@128", "b@128",
            "a@128", "c@128", "faded@128", "top" }));
}

TEST(Director, MeasuresFrameTimeOnItsClockAndStopsAtEnd)
{
    // Starting far from zero shows that the first frame is not measured from zero: its delta must
    // still be 0.
    ManualClock clock(5000000000);
    Director director(clock);
    std::vector<float> times;
    int owner = 0;
    director.getScheduler().scheduleUpdate(&owner, 0, [&](float dt) { times.push_back(dt); });

    director.mainLoop(); // not animating yet: nothing runs
    EXPECT_TRUE(times.empty());
    director.startAnimation();
    director.mainLoop();
    clock.advanceMilliseconds(20);
    director.mainLoop();
    director.stopAnimation();
    // If the pause counted, the frame after the restart would receive about 1 second.
    clock.advanceMilliseconds(1000);
    director.mainLoop();
    director.startAnimation(); // a restart does not count the pause
    director.mainLoop();
    director.end();
    director.mainLoop();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_FLOAT_EQ(times[0], 0.0f);
    EXPECT_FLOAT_EQ(times[1], 0.02f);
    EXPECT_FLOAT_EQ(times[2], 0.0f);
    // Six calls of mainLoop give three frames: those before the first start, during the stop and
    // after end() do not count.
    EXPECT_EQ(director.getTotalFrames(), 3u);
}

TEST(Director, ReplacesTheSceneBetweenUpdatesAndDrawing)
{
    ManualClock clock;
    Director director(clock);
    RefPtr<Scene> first = Scene::create();
    RefPtr<Scene> second = Scene::create();
    std::vector<std::string> log;
    first->setOnExitCallback([&] { log.push_back("exit first"); });
    second->setOnEnterCallback([&] { log.push_back("enter second"); });
    director.runWithScene(first);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(first->getDirector(), &director);

    int owner = 0;
    director.getScheduler().scheduleUpdate(&owner, 0, [&](float) {
        // The empty log limits the request to the first update. The running scene is still first
        // right after the call, so that update goes on to log "update in first"; the swap waits
        // until the update is over, and the old scene exits before the new one enters.
        if (director.getRunningScene() == first.get() && log.empty()) {
            director.replaceScene(second);
            log.push_back("asked");
        }
        log.push_back(director.getRunningScene() == first.get() ? "update in first" : "update in second");
    });
    director.startAnimation();
    director.mainLoop();
    director.mainLoop();
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "asked", "update in first", "exit first", "enter second", "update in second" }));
    EXPECT_EQ(first->getDirector(), nullptr);
    EXPECT_FALSE(first->isRunning());
}

TEST(Director, WithDrawingOffAFrameUpdatesButDrawsNothing)
{
    ManualClock clock;
    Director director(clock);
    std::vector<std::string> log;
    PassRecorder recorder(log);
    director.setRenderer(&recorder);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(RecordingNode::create("unit", log));
    int owner = 0;
    director.getScheduler().scheduleUpdate(&owner, 0, [&](float) { log.push_back("update"); });
    director.runWithScene(scene);
    director.startAnimation();

    // Updates still run and frames still count, but not even a camera pass begins, so no "pass 1"
    // is logged.
    director.setDrawing(false);
    director.mainLoop();
    director.mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "update", "update" }));
    EXPECT_EQ(director.getTotalFrames(), 2u);

    director.setDrawing(true);
    director.mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "update", "update", "update", "pass 1", "unit" }));
}

TEST(Director, ShowAllDesignResolutionAndSizes)
{
    ManualClock clock;
    Director director(clock);
    EXPECT_EQ(director.getWinSize(), Size::ZERO); // no view yet

    View view(Size(1920, 1080));
    // ShowAll takes the smaller of 1920 / 1280 = 1.5 and 1080 / 800 = 1.35, so the whole design
    // area fits. The spare width, 1920 - 1728 = 192, becomes two bars of 96.
    view.setDesignResolutionSize(1280, 800, ResolutionPolicy::ShowAll);
    director.setView(&view);
    director.setContentScaleFactor(2.0f);
    EXPECT_EQ(director.getWinSize(), Size(1280, 800));
    EXPECT_EQ(director.getWinSizeInPixels(), Size(2560, 1600));
    EXPECT_EQ(director.getVisibleSize(), Size(1280, 800));
    // 1080 / 800 = 1.35 pixels per unit; 1728 pixels wide, centred.
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.35f);
    EXPECT_EQ(view.getViewportRect(), Rect(96, 0, 1728, 1080));

    RefPtr<Scene> scene = Scene::create();
    director.runWithScene(scene);
    EXPECT_EQ(scene->getContentSize(), Size(1280, 800));
    EXPECT_EQ(scene->getDefaultCamera().getPosition(), Vec2(640, 400));

    // Frame pixels (y down) to design units: the viewport's corners.
    expectNear(view.frameToDesign(Vec2(96, 1080)), Vec2(0, 0));
    expectNear(view.frameToDesign(Vec2(96 + 1728, 0)), Vec2(1280, 800));
    // The same pixel with y counted from the top: the upper edge is 0 here, not 800.
    expectNear(view.frameToDesignYDown(Vec2(96 + 1728, 0)), Vec2(1280, 0));
}

TEST(Camera, ShowsTheAreaAroundItsPositionScaledByItsNodeScale)
{
    RefPtr<Camera> camera = Camera::createOrthographic(800, 600, -1024, 1024);
    camera->setPosition(1000, 500);
    expectNear(camera->projectToViewport(Vec3(1000, 500, 0)), Vec2(0.5f, 0.5f));
    // 400 right of and 300 above the camera is half of 800 x 600, hence the corner (1, 1).
    expectNear(camera->projectToViewport(Vec3(1400, 800, 0)), Vec2(1, 1));
    // Scale 2 is zoom 0.5: twice the area fits.
    camera->setScale(2);
    expectNear(camera->projectToViewport(Vec3(1800, 1100, 0)), Vec2(1, 1));
    // Depth does not change where an orthographic camera shows a point.
    expectNear(camera->projectToViewport(Vec3(1800, 1100, 230)), Vec2(1, 1));
}
