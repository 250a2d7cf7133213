#include "menuui/LoadScreen.h"

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "drawing/ResourceManager.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backend/HeadlessBackend.h"
#include "state/NewGameSetup.h"
#include "support/SampleModFactories.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

// Loads each sheet for real through the game's caches, lets the engine's test clock run
// 30 ms a sheet and notes the engine frame it was loaded in.
class LoadScreenTimedSheets : public core::ResourceManager
{
public:
    // Three sheets take 90 ms and stay under the 100 ms budget; the fourth reaches 120 ms and
    // closes the frame, so a full frame holds four.
    static constexpr int64_t kSheetMs = 30;

    LoadScreenTimedSheets(
        app::GameObjects& game, engine::ManualClock& clock, const engine::Director& director)
        : core::ResourceManager(game.simulation->commandManager, game.simulation->modelResources,
            *game.spriteFrames, *game.textures)
        , clock_(clock)
        , director_(director)
    {
    }
    void addSpriteSheet(const std::string& plist) override
    {
        core::ResourceManager::addSpriteSheet(plist);
        clock_.advanceMilliseconds(kSheetMs);
        // Read inside the load, from the same counter the completion reads later, so the two frame
        // numbers can be compared directly.
        frames.push_back(director_.getTotalFrames());
    }
    // One entry per sheet in load order: repeated numbers are sheets that shared a frame, and the
    // last entry is the frame of the last sheet.
    std::vector<uint64_t> frames;

private:
    engine::ManualClock& clock_;
    const engine::Director& director_;
};

// Records each sheet it is asked for and lets the test clock run by the sheet's cost.
class LoadScreenProbeResources : public core::ResourceManager
{
public:
    LoadScreenProbeResources(app::SimulationObjects& sim, engine::SpriteFrameCache& frames,
        engine::TextureCache& textures, engine::ManualClock& clock)
        : core::ResourceManager(sim.commandManager, sim.modelResources, frames, textures)
        , clock_(clock)
    {
    }
    // The base method is not called, so nothing is read from disk and the tests can use sheet
    // names that have no file.
    void addSpriteSheet(const std::string& plist) override
    {
        loaded.push_back(plist);
        // Looked up with find because operator[] would insert a cost of 0 for an unlisted sheet,
        // and the default would then never apply.
        const auto cost = costMs.find(plist);
        clock_.advanceMilliseconds(cost == costMs.end() ? defaultCostMs : cost->second);
    }
    std::vector<std::string> loaded;
    std::map<std::string, int64_t> costMs;
    int64_t defaultCostMs = 0;

private:
    engine::ManualClock& clock_;
};

// Everything a load screen needs, without a running game. Members are built in the order they are
// declared and destroyed in reverse: the caches need the files, the probe needs the caches and the
// clock, and the screen needs nearly all of them, so it comes after them. The width callback
// captures this, so a rig must stay where it was built.
struct LoadScreenRig {
    LoadScreenRig()
        : sample(testsupport::binaryDir().string() + "/")
    {
    }
    // One engine frame: the scheduler runs, then 16 ms pass.
    void frame()
    {
        scheduler.update(1.0f / 60.0f);
        // The time passes after the update, so a load sees the 16 ms of a frame only in the next
        // one.
        clock.advanceMilliseconds(16);
        ++frames;
    }
    std::vector<std::string> sheets(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back("sheet" + std::to_string(i) + ".plist");
        return names;
    }
    // The right edge of the filled part, or -1 when nothing is filled.
    float filledRight() const
    {
        const auto& v = screen.getBarNode()->getTriangleVertices();
        if (v.empty())
            return -1.0f;
        float right = v[0].position.x;
        for (const auto& vertex : v)
            right = std::max(right, vertex.position.x);
        return right;
    }
    bool shown() const
    {
        // The outline is tested for null first because a load that showed nothing may have no
        // nodes. The bar node is taken to exist whenever the outline does.
        return screen.getOutlineNode() && screen.getOutlineNode()->isVisible() && screen.getBarNode()->isVisible();
    }

    testsupport::SampleModFactories sample;
    app::SimulationObjects& sim = sample.graph;
    engine::FileUtils files { testsupport::binaryDir().string() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::ManualClock clock;
    engine::Scheduler scheduler;
    LoadScreenProbeResources resources { sim, spriteFrames, textures, clock };
    engine::RefPtr<engine::Node> scene = engine::Node::create();
    // Read by the screen through its callback, so a test can change it between two loads.
    float width = 1280.0f;
    menuui::LoadScreen screen { scheduler, clock, *scene, sim.mod, &resources, [this] { return width; } };
    int frames = 0;
    int completions = 0;
};

} // namespace

TEST(LoadScreen, LaysOutTheBarFromTheVisibleWidth)
{
    LoadScreenRig r;
    ASSERT_TRUE(r.screen.start(r.sheets(10), [&r] { ++r.completions; }));
    EXPECT_EQ(r.scene->getChildren().size(), 2u);
    const menuui::LoadScreen::BarRect& bar = r.screen.getBarRect();
    // At 1280 the outline starts at 128 and the bar 6 further in, at 134; the right side mirrors
    // this with 1152 - 6 = 1146.
    EXPECT_EQ(bar.left, 134.0f);
    EXPECT_EQ(bar.right, 1146.0f);
    EXPECT_EQ(bar.bottom, 12.0f);
    EXPECT_EQ(bar.top, 19.0f);
    // A border of width 2 centred on the outline from (128, 6) to (1152, 25).
    const auto& outline = r.screen.getOutlineNode()->getTriangleVertices();
    // Stops the test here if there are no vertices, since outline[0] is read below.
    ASSERT_FALSE(outline.empty());
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : outline) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    EXPECT_EQ(x0, 127.0f);
    EXPECT_EQ(x1, 1153.0f);
    EXPECT_EQ(y0, 5.0f);
    EXPECT_EQ(y1, 26.0f);
    const engine::Color4B colour = r.sim.mod.getLoadProgressColour();
    EXPECT_EQ(outline[0].color, colour);

    // 3 of 10 sheets loaded: 30 % of 1012 is 303.6, so the filled part ends at 134 + 304.
    r.resources.defaultCostMs = 34;
    r.frame(); // nothing loaded
    r.frame(); // three sheets: 34, 68, 102 ms
    // The third sheet is the one that passes 100 ms. At 33 ms a sheet, three would make only 99
    // and a fourth would load in this frame.
    EXPECT_EQ(r.resources.loaded.size(), 3u);
    EXPECT_EQ(r.filledRight(), 438.0f);
    EXPECT_EQ(r.screen.getBarNode()->getTriangleVertices()[0].color, colour);
    // A second layout after the first reuses the nodes.
    while (r.screen.isLoading())
        r.frame();
    r.width = 640.0f;
    // An empty list is still laid out, and a null completion is accepted; no frame follows, so the
    // end of this load is not exercised.
    ASSERT_TRUE(r.screen.start({}, nullptr));
    EXPECT_EQ(r.scene->getChildren().size(), 2u);
    // Margin and inset both halve with the width: 128 + 6 at 1280 becomes 64 + 3 at 640.
    EXPECT_EQ(r.screen.getBarRect().left, 64.0f + 3.0f);
}

TEST(LoadScreen, LoadsOverFramesShowsTheBarLateAndCompletesOnce)
{
    {
        SCOPED_TRACE("an empty list completes on the next frame and shows nothing");
        LoadScreenRig r;
        ASSERT_TRUE(r.screen.start({}, [&r] { ++r.completions; }));
        // Even with nothing to load, the screen counts as loading until the next update has run
        // the completion.
        EXPECT_TRUE(r.screen.isLoading());
        r.frame();
        EXPECT_EQ(r.completions, 1);
        EXPECT_FALSE(r.shown());
        EXPECT_FALSE(r.screen.isLoading());
        r.frame();
        EXPECT_EQ(r.completions, 1);
    }
    {
        SCOPED_TRACE("one sheet: nothing, then the sheet and a full hidden bar, then the completion");
        LoadScreenRig r;
        ASSERT_TRUE(r.screen.start({ "a.plist" }, [&r] { ++r.completions; }));
        r.frame();
        EXPECT_TRUE(r.resources.loaded.empty());
        EXPECT_EQ(r.filledRight(), -1.0f);
        r.frame();
        EXPECT_EQ(r.resources.loaded, std::vector<std::string> { "a.plist" });
        // One of one sheet is a full bar, yet it stays hidden because the load has taken far less
        // than 1,000 ms.
        EXPECT_EQ(r.filledRight(), r.screen.getBarRect().right);
        EXPECT_FALSE(r.shown());
        EXPECT_EQ(r.completions, 0);
        r.frame();
        EXPECT_EQ(r.completions, 1);
        // Completing also empties both drawings, so no old bar is left in the scene.
        EXPECT_TRUE(r.screen.getBarNode()->getTriangleVertices().empty());
        EXPECT_TRUE(r.screen.getOutlineNode()->getTriangleVertices().empty());
    }
    {
        SCOPED_TRACE("a load of 1.2 s shows the bar from the first frame past 1,000 ms");
        LoadScreenRig r;
        r.resources.defaultCostMs = 50;
        // The sheets alone take 24 * 50 = 1,200 ms, so the threshold is passed however they are
        // split over frames.
        ASSERT_TRUE(r.screen.start(r.sheets(24), [&r] { ++r.completions; }));
        int64_t shownAt = -1;
        // The frame limit makes a load that never ends fail the checks below instead of hanging
        // the test.
        while (r.screen.isLoading() && r.frames < 100) {
            r.frame();
            // The time at the end of the frame's update.
            const int64_t after = r.clock.nowMilliseconds() - 16;
            if (r.shown() && shownAt < 0)
                shownAt = after;
            // The frame that completes is left out: the time is past 1,000 ms there too, but the
            // bar has been cleared.
            if (r.completions == 0) {
                EXPECT_EQ(r.shown(), after > 1000) << after;
            }
        }
        // Also fails if the bar never showed, as shownAt is then still -1.
        EXPECT_GT(shownAt, 1000);
        EXPECT_EQ(r.completions, 1);
        EXPECT_EQ(r.resources.loaded.size(), 24u);
    }
    {
        SCOPED_TRACE("the bar shows at 1,001 ms, not at 1,000");
        for (const int64_t total : { 1000, 1001 }) {
            LoadScreenRig r;
            // The first frame loads nothing and adds 16 ms, so the second update ends at exactly
            // the total: 16 + 984 = 1,000 or 16 + 985 = 1,001.
            r.resources.costMs["last.plist"] = total - 16;
            ASSERT_TRUE(r.screen.start({ "last.plist" }, [&r] { ++r.completions; }));
            r.frame();
            r.frame();
            EXPECT_EQ(r.shown(), total > 1000) << total;
        }
    }
    {
        SCOPED_TRACE("a sheet of 150 ms loads alone in its frame; the budget closes a frame");
        LoadScreenRig r;
        r.resources.costMs["big.plist"] = 150;
        r.resources.defaultCostMs = 40;
        ASSERT_TRUE(r.screen.start({ "big.plist", "b.plist", "c.plist", "d.plist", "e.plist" }, [&r] {
            ++r.completions;
        }));
        std::vector<size_t> perFrame;
        size_t before = 0;
        while (r.screen.isLoading() && r.frames < 20) {
            r.frame();
            // Sheets loaded in this frame alone. The zero that ends the expected list is the frame
            // that only runs the completion.
            perFrame.push_back(r.resources.loaded.size() - before);
            before = r.resources.loaded.size();
        }
        // Nothing, the big sheet alone, then 40+40+40 ms reaches the budget, then the last.
        EXPECT_EQ(perFrame, (std::vector<size_t> { 0, 1, 3, 1, 0 }));
        EXPECT_EQ(r.completions, 1);
    }
}

TEST(LoadScreen, RefusesASecondStartWhileLoadingSoTheFirstCompletionStillRuns)
{
    LoadScreenRig r;
    int first = 0, second = 0;
    ASSERT_TRUE(r.screen.start(r.sheets(3), [&first] { ++first; }));
    r.frame();
    // Refused although no sheet has loaded yet; the refusal must leave the first load's list and
    // completion untouched.
    EXPECT_FALSE(r.screen.start({ "other.plist" }, [&second] { ++second; }));
    for (int i = 0; i < 10; ++i)
        r.frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(r.resources.loaded, r.sheets(3));
    // Once done, a new load is taken.
    EXPECT_TRUE(r.screen.start({ "other.plist" }, [&second] { ++second; }));
    // Three frames are just enough: one that loads nothing, one for the sheet and one for the
    // completion.
    for (int i = 0; i < 3; ++i)
        r.frame();
    EXPECT_EQ(second, 1);
}

namespace
{

// The game started headless on the start menu, its session loading through a load screen
// over the real sheets.
class LoadScreenThroughTheSession : public testsupport::StartupTest
{
protected:
    // Declared before the delegate, so it is destroyed after it.
    engine::Application application { engine::createHeadlessBackend() };
    app::AppDelegate delegate { options({ "--headless" }) };
};

} // namespace

TEST_F(LoadScreenThroughTheSession, CrossroadsLoadsItsSheetsOverFramesAndCompletesOnTheNextFrame)
{
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    engine::Director& director = application.getDirector();
    director.startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    // The cast is valid only because the fixture creates the application with the headless
    // backend. Sheets advance this clock while the screen measures with the director's, so the
    // budget is exercised only if both tell the same time.
    engine::ManualClock& clock
        = static_cast<engine::HeadlessBackend&>(application.getBackend()).getManualClock();
    LoadScreenTimedSheets resources(*game, clock, director);
    menuui::LoadScreen screen(director.getScheduler(), director.getClock(), *game->windowScene,
        game->simulation->mod, &resources, [&director] { return director.getVisibleSize().width; });
    app::Session& session = game->simulation->session;
    // The session gets the game's own resource manager, while the screen holds the timed one, so
    // only sheets loaded through the screen are recorded.
    session.setPresentation({ game->windowManager.get(), &screen, game->inGameUI.get(),
        game->worldRepresentationBuilder.get(), game->resourceManager.get(), [] {} });

    // Stays -1 until the completion runs, which is what ends the loop below.
    int64_t completedAt = -1;
    bool succeeded = false;
    session.startGame("data/scenarios/crossroads/state.json", "", state::NewGameSetup {}, [&](bool success) {
        succeeded = success;
        completedAt = static_cast<int64_t>(director.getTotalFrames());
    });
    for (int i = 0; i < 300 && completedAt < 0; ++i) {
        const uint64_t before = director.getTotalFrames();
        ASSERT_TRUE(application.runFrame());
        // No frame is held back by the load: the engine runs and draws each one.
        ASSERT_EQ(director.getTotalFrames(), before + 1);
    }
    ASSERT_TRUE(succeeded);
    // Must stop the test when empty, because back() is called on the list below.
    ASSERT_FALSE(resources.frames.empty());
    // Four sheets of 30 ms fit in one frame, so only a fifth proves that the load carries over
    // into another.
    EXPECT_GT(resources.frames.size(), 4u) << "crossroads has few sheets: the budget is not exercised";
    // At most 100 ms of sheets a frame, plus the sheet that crossed the mark.
    std::map<uint64_t, int64_t> perFrame;
    for (uint64_t frame : resources.frames)
        ++perFrame[frame];
    // The last sheet of a frame may cross the mark, so it is not counted: four sheets give 3 * 30
    // = 90 and pass, five give 120 and fail. The budget is in nanoseconds and is divided down to
    // milliseconds.
    for (const auto& [frame, count] : perFrame)
        EXPECT_LT((count - 1) * LoadScreenTimedSheets::kSheetMs, menuui::LoadScreen::kFrameBudgetNs / 1000000)
            << "frame " << frame << " loaded " << count << " sheets";
    EXPECT_GT(perFrame.size(), 1u);
    // The completion runs on the frame after the last sheet.
    EXPECT_EQ(completedAt, static_cast<int64_t>(resources.frames.back()) + 1);
    EXPECT_TRUE(session.isGameLoaded());
    // The game outlives this load screen.
    session.setPresentation({ game->windowManager.get(), game->loadScreen.get(), game->inGameUI.get(),
        game->worldRepresentationBuilder.get(), game->resourceManager.get(),
        [&director] { director.end(); } });
}
