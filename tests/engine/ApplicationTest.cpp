/*
 * Runs the application loop with no real platform and checks how many frames pass, what time steps
 * reach a scheduled update and how the loop ends. Game is the delegate: it opens the view, starts
 * a scene, and records time steps and lifecycle calls in lists that the tests read after run()
 * returns. ScriptedBackend plays the platform, firing events by pass number from pollEvents(). A
 * run ends through a frame limit, a failed launch, end() or a quit request.
 */
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// Start-up as the game does it: a view with a design resolution, a scene, an update.
class Game : public ApplicationDelegate
{
public:
    // When set, this replaces the whole default launch, so the view and the scene are then its own
    // job.
    std::function<bool(Application&)> launch;
    std::vector<std::string> lifecycle;
    std::vector<float> frameTimes;

    bool applicationDidFinishLaunching(Application& app) override
    {
        if (launch)
            return launch(app);
        if (!app.createView(ViewOptions { "Test", 1600, 1000 }))
            return false;
        app.getView()->setDesignResolutionSize(1280, 800, ResolutionPolicy::ShowAll);
        app.getDirector().runWithScene(Scene::create());
        app.getDirector().getScheduler().scheduleUpdate(
            this, 0, [this](float dt) { frameTimes.push_back(dt); });
        return true;
    }
    void applicationDidEnterBackground(Application& app) override
    {
        lifecycle.push_back("background");
        // Stopping the animation is what keeps the passes spent in the background from drawing;
        // the loop itself goes on polling.
        app.getDirector().stopAnimation();
    }
    void applicationWillEnterForeground(Application& app) override
    {
        lifecycle.push_back("foreground");
        app.getDirector().startAnimation();
    }
    void applicationDidReceiveMemoryWarning(Application&) override { lifecycle.push_back("memory"); }
};

// A headless backend whose platform sends lifecycle events on given passes of the loop.
class ScriptedBackend : public HeadlessBackend
{
public:
    std::function<void(int pass, BackendHost&)> script;
    void pollEvents(BackendHost& host) override
    {
        // The script sees the number before it is raised, so the first pass is 0.
        if (script)
            script(pass_, host);
        ++pass_;
    }

private:
    int pass_ = 0;
};

} // namespace

TEST(Application, HeadlessRunStopsAfterTheFrameLimitOnVirtualTime)
{
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& headless = *backend;
    Application app(std::move(backend));
    app.setFrameLimit(4);
    Game game;
    EXPECT_EQ(app.run(game), 0);

    EXPECT_EQ(app.getFrameCount(), 4u);
    ASSERT_EQ(game.frameTimes.size(), 4u);
    // The first update has no earlier frame to measure from, so its step is 0; the later ones get
    // a sixtieth of a second, which is 16666667 ns when rounded.
    EXPECT_FLOAT_EQ(game.frameTimes[0], 0.0f);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(game.frameTimes[i], 1.0f / 60.0f, 1e-6f);
    // Three waits between four frames, and none after the last.
    EXPECT_EQ(headless.getManualClock().nowNanoseconds(), 3 * 16666667);
    EXPECT_EQ(app.getDirector().getWinSize(), Size(1280, 800));
    EXPECT_STREQ(app.getBackend().getName(), "headless");
}

TEST(Application, StopsWhenStartUpFailsOrTheDirectorEnds)
{
    {
        Application app(createHeadlessBackend());
        Game game;
        game.launch = [](Application&) { return false; };
        EXPECT_EQ(app.run(game), 1);
        EXPECT_EQ(app.getFrameCount(), 0u);
    }
    {
        Application app(createHeadlessBackend());
        Game game;
        game.launch = [](Application& a) {
            // A view cannot be empty, and there is only one.
            EXPECT_FALSE(a.createView(ViewOptions { "Test", 0, 600 }));
            EXPECT_TRUE(a.createView(ViewOptions { "Test", 800, 600 }));
            EXPECT_FALSE(a.createView(ViewOptions { "Test", 800, 600 }));
            a.getDirector().runWithScene(Scene::create());
            // The count reads 2 during the third frame, as it rises only once a frame is done.
            // end() lets that frame finish, hence the 3 below.
            a.getDirector().getScheduler().scheduleUpdate(&a, 0, [&a](float) {
                if (a.getDirector().getTotalFrames() == 2)
                    a.end();
            });
            return true;
        };
        EXPECT_EQ(app.run(game), 0); // no frame limit: end() stops it
        EXPECT_EQ(app.getDirector().getTotalFrames(), 3u);
    }
}

TEST(Application, ForwardsLifecycleEventsAndQuitsWhenThePlatformAsks)
{
    auto backend = std::make_unique<ScriptedBackend>();
    backend->script = [](int pass, BackendHost& host) {
        if (pass == 1)
            host.onEnterBackground();
        if (pass == 3) {
            host.onEnterForeground();
            host.onMemoryWarning();
        }
        if (pass == 5)
            host.onQuitRequested();
    };
    Application app(std::move(backend));
    Game game;
    EXPECT_EQ(app.run(game), 0);
    EXPECT_EQ(game.lifecycle, (std::vector<std::string> { "background", "foreground", "memory" }));
    // Passes 0, 3 and 4 drew frames; 1 and 2 were in the background; 5 quit.
    EXPECT_EQ(game.frameTimes.size(), 3u);
    // This counts passes of the loop and not drawings: passes 0 to 4 make 5, and the pass that
    // quit is left out.
    EXPECT_EQ(app.getFrameCount(), 5u);
}
