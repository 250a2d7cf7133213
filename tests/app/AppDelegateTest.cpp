// The start-up on the headless backend: what it settles before the game (window,
// design resolution, art folders, content scale, settings file, start-up messages),
// the game it builds, and the lifecycle events.
#include "app/AppDelegate.h"

#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "core/Config.h"
#include "drawing/DrawSystem.h"
#include "drawing/EmitterSystem.h"
#include "drawing/FloatingItemSystem.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/SoundSystem.h"
#include "drawing/StackManager.h"
#include "drawing/StaticDrawSystem.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "gamerules/AirMovementAbility.h"
#include "gameui/InGameUI.h"
#include "platform/Device.h"
#include "scripting/CommandManager.h"
#include "scripting/StateBuilder.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/StateWriter.h"
#include "support/StartupTest.h"
#include "support/TestComponents.h"
#include "systems/DeploymentSystem.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/DataSource.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/NestedJsonReader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

// Runs the delegate without a window. The settings file lies under the fixture's home folder, so a
// test that needs particular settings writes them before it starts the delegate.
class AppDelegateTest : public testsupport::StartupTest
{
protected:
    fs::path library() const { return home.path() / "tessel"; }
    void writeSettings(const std::string& json) { testsupport::writeFile(library() / "config.json", json); }
    std::string settingsFile() const { return testsupport::readFile(library() / "config.json"); }
    // Gives an empty text when there is no log history, so it can be streamed into any failure
    // message.
    std::string logText() const
    {
        const t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
        return history ? history->getText() : "";
    }

    // A member, while each test's delegate is a local: the delegate is destroyed first and the
    // application outlives it.
    engine::Application application { engine::createHeadlessBackend() };
};

} // namespace

TEST_F(AppDelegateTest, StartsTheGameAndRunsTheAskedFrames)
{
    app::AppDelegate delegate(options({ "--headless", "--frames", "3" }));
    // With the limit set, run() comes back after three frames and the state it leaves can be
    // examined below.
    application.setFrameLimit(3);
    ASSERT_EQ(application.run(delegate), 0) << logText();
    EXPECT_EQ(application.getFrameCount(), 3u);

    const std::string resources = testsupport::binaryDir().string() + "/";
    EXPECT_NE(logText().find("Welcome to Tessel\nMultiplayer content: v1.2."), std::string::npos)
        << logText();
    EXPECT_NE(logText().find("\nEngine: Linux v1.0.0+1\n"), std::string::npos) << logText();
    EXPECT_NE(logText().find("\nResources: " + resources + "\n"), std::string::npos) << logText();
    // A first run writes the settings file with the defaults.
    EXPECT_NE(settingsFile().find("\"full-screen\": \"1\""), std::string::npos);

    // 1280 x 800 from "screen-res" is 16:10, laid out at 1280 x 800; no large window.
    engine::View& view = *application.getView();
    EXPECT_EQ(view.getFrameSize(), engine::Size(1280, 800));
    EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(1280, 800));
    EXPECT_FLOAT_EQ(static_cast<float>(application.getDirector().getAnimationInterval()), 1.0f / 60.0f);
    const uint64_t memory = platform::getPhysicalMemory();
    // The threshold is 1920 MiB, as the shift by 20 turns MiB into bytes. It depends on the
    // machine running the test, so the expectations that follow are worked out from the same
    // figure and not fixed.
    const bool hd = memory >= 1920ull << 20;
    // The whole list is compared, so an additional message or a change of order fails as well. The
    // memory is reported in whole MiB, rounded down by the shift.
    EXPECT_EQ(delegate.getStartupMessages(),
        (std::vector<std::string> { fmt::format("mem={}", memory >> 20),
            fmt::format("largeWindow=false resSetting=high lowMemoryDefinitionOverride=false hdMode={} "
                        "generalScale=1",
                hd) }));
    EXPECT_EQ(application.getDirector().getContentScaleFactor(), hd ? 2.0f : 1.0f);
    const std::string first = hd ? "art/hd/" : "art/sd/";
    const std::string second = hd ? "art/sd/" : "art/hd/";
    // Order matters, as earlier folders are searched first: the chosen definition comes before the
    // other one, which remains as a fallback, and the folder for the 16:10 ratio before the
    // general one.
    EXPECT_EQ(delegate.getFiles().getSearchPaths(),
        (std::vector<std::string> { resources + first, resources + second, resources + "cs_16_10/",
            resources + "cs/", resources + "art/" }));

    // The game: the window scene runs, the map scene holds the map camera and the layers.
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(application.getDirector().getRunningScene(), game->windowScene.get());
    EXPECT_EQ(game->mapCamera->getParent(), game->mapScene.get());
    EXPECT_EQ(game->mapCamera->getCameraFlag(), engine::CameraFlag::USER1);
    EXPECT_EQ(game->mapCamera->getOrthographicWidth(), view.getViewportRect().size.width);
    EXPECT_EQ(game->mapRoot->getParent(), game->mapScene.get());
    // Layer numbers start at 1, so layer n finds its depth at index n - 1, and a new layer needs
    // an entry here. Depths need not rise with the number: layer 12 is at 230 and layer 13 back at
    // 220.
    const float depths[] = { 0, 0, 0, 100, 100, 200, 200, 200, 200, 200, 220, 230, 220 };
    for (int n = 1; n <= app::kMapLayerCount; ++n) {
        engine::Node& layer = game->mapLayer(static_cast<app::MapLayer>(n));
        EXPECT_EQ(layer.getParent(), game->mapRoot.get()) << n;
        EXPECT_EQ(layer.getPositionZ(), depths[n - 1]) << n;
        // Child order is checked along with depth, because several layers share a depth and the
        // engine then draws them in the order they were added.
        EXPECT_EQ(game->mapRoot->getChildren()[static_cast<size_t>(n - 1)], &layer) << n;
    }
    EXPECT_EQ(game->mapWindowLayer->getParent(), game->mapScene.get());
    const auto& windowChildren = game->windowScene->getChildren();
    ASSERT_EQ(windowChildren.size(), 3u);
    // Later children are drawn over earlier ones at equal depth, so this order puts the console
    // above the menu and the overlay above both.
    EXPECT_EQ(windowChildren[0], game->menuWindowLayer.get());
    EXPECT_EQ(windowChildren[1], game->consoleLayer.get());
    EXPECT_EQ(windowChildren[2], game->overlayLayer.get());
    // The settings' commands and the component factories built so far are in place.
    EXPECT_EQ(game->simulation->commandManager.getCommandNamesStartingWith("toggleS"),
        (std::vector<std::string> { "toggleSetting" }));
    EXPECT_NE(game->simulation->entityFactory.getFactory(components::ComponentType::Quality), nullptr);
    // Mobility hands out the game's own movement rules; BehaviourTree finds the mod's trees.
    components::DraftEntity draft;
    // Reads a small entity through the game's real factories, which shows that they were
    // registered with working dependencies and not merely that they exist.
    ASSERT_TRUE(testsupport::readEntity(game->simulation->entityFactory, draft,
        R"({"Mobility":{"ma":"Air"},"BehaviourTree":{"t":"ground-unit"}})"));
    const auto* mobility
        = static_cast<const components::MobilityComponent*>(draft[components::ComponentType::Mobility].get());
    ASSERT_NE(mobility, nullptr);
    // Compares addresses: the component must point at the simulation's own rule object, not at an
    // equal one elsewhere.
    EXPECT_EQ(mobility->movementAbility, &game->simulation->airMovement);
    EXPECT_NE(draft[components::ComponentType::BehaviourTree], nullptr);
    EXPECT_EQ(game->startupMessages, delegate.getStartupMessages());
    // The sound system steps once, after the replay and before the deployment systems.
    ASSERT_NE(game->soundSystem, nullptr);
    const systems::SystemManager& manager = game->simulation->systemManager;
    // Collects each index at which the system is registered. An empty result means it was never
    // added and two entries mean it would step twice, so a size of 1 is asserted before the first
    // place is used.
    auto placeOf = [&manager](const systems::System& system) {
        std::vector<size_t> places;
        for (size_t i = 0; i < manager.getSystemCount(); ++i)
            if (&manager.getSystem(i) == &system)
                places.push_back(i);
        return places;
    };
    const std::vector<size_t> sound = placeOf(*game->soundSystem);
    ASSERT_EQ(sound.size(), 1u);
    ASSERT_EQ(placeOf(game->simulation->replaySystem).size(), 1u);
    ASSERT_EQ(placeOf(game->simulation->deploymentSystem).size(), 1u);
    EXPECT_LT(placeOf(game->simulation->replaySystem)[0], sound[0]);
    EXPECT_GT(placeOf(game->simulation->deploymentSystem)[0], sound[0]);
    // The stats overlay, then the symbols, step between the models and the static items; the plan view last.
    for (const systems::System* system :
        std::initializer_list<const systems::System*> { game->drawSystem.get(), game->statsDrawSystem.get(),
            game->symbolDrawSystem.get(), game->staticDrawSystem.get(), game->planViewSystem.get() }) {
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(placeOf(*system).size(), 1u);
    }
    // Three pairwise comparisons fix the whole chain of models, stats, symbols and static items,
    // while leaving room for other systems in between.
    EXPECT_LT(placeOf(*game->drawSystem)[0], placeOf(*game->statsDrawSystem)[0]);
    EXPECT_LT(placeOf(*game->statsDrawSystem)[0], placeOf(*game->symbolDrawSystem)[0]);
    EXPECT_LT(placeOf(*game->symbolDrawSystem)[0], placeOf(*game->staticDrawSystem)[0]);
    EXPECT_GT(placeOf(*game->planViewSystem)[0], placeOf(game->simulation->deploymentSystem)[0]);
    EXPECT_NE(game->stackManager, nullptr);
    // The map screen's hub holds its commands from the start.
    ASSERT_NE(game->inGameUI, nullptr);
    // Commands are looked up by their owner's address. The exact count means that adding or
    // removing a command of the map screen calls for a new number here.
    EXPECT_EQ(game->simulation->commandManager.getCommandNamesOf(game->inGameUI.get()).size(), 29u);
    // The effects step just before the sound, the floating texts after the remnants.
    ASSERT_NE(game->emitterSystem, nullptr);
    ASSERT_NE(game->floatingItemSystem, nullptr);
    const std::vector<size_t> effects = placeOf(*game->emitterSystem);
    const std::vector<size_t> floating = placeOf(*game->floatingItemSystem);
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_EQ(floating.size(), 1u);
    ASSERT_EQ(placeOf(game->simulation->remnantSystem).size(), 1u);
    // Directly adjacent, unlike the looser comparisons around it: no other system may be
    // registered between effects and sound.
    EXPECT_EQ(effects[0] + 1, sound[0]);
    EXPECT_GT(effects[0], placeOf(game->simulation->replaySystem)[0]);
    EXPECT_GT(floating[0], placeOf(game->simulation->remnantSystem)[0]);
    EXPECT_LT(floating[0], placeOf(game->simulation->deploymentSystem)[0]);

    // The game's own state objects start the sample scenario and write it back.
    const std::string folder = resources + "data/scenarios/crossroads/";
    // Mode, original path and folder are set before the read, because the reader is then given the
    // builder itself to fill.
    game->simulation->stateBuilder.setLoadMode(state::StateBuilder::LoadMode::NewScenario, nullptr, "");
    game->simulation->stateBuilder.setOriginalState("data/scenarios/crossroads/state.json");
    game->simulation->stateBuilder.setStateDirectory(folder);
    t2d::utils::NestedJsonReader reader;
    ASSERT_TRUE(reader.read(
        t2d::utils::DataSource(folder + "state.json", "state.json"), &game->simulation->stateBuilder))
        << logText();
    // Well-formed JSON is not enough: the builder keeps its own verdict on the content, so it is
    // asked separately after the read.
    EXPECT_TRUE(game->simulation->stateBuilder.getSuccess()) << logText();
    EXPECT_NE(game->simulation->stateBuilder.getWorld(), nullptr);
    // A lower bound, so the scenario may gain entities without breaking the test.
    EXPECT_GE(game->simulation->entityManager.size(), 12u);
    const std::string written
        = game->simulation->stateWriter.writeText("data/scenarios/crossroads/state.json", "world.json", "");
    EXPECT_NE(written.find("\"world\":\"world.json\""), std::string::npos) << written.substr(0, 200);
}

TEST_F(AppDelegateTest, AnUnknownTextureResolutionIsRewrittenToAuto)
{
    // Written before the delegate exists, so the start-up finds a settings file holding one
    // unknown value and one unusable window size.
    writeSettings(R"({"texture-res": "ultra", "screen-res": "800x200"})");
    app::AppDelegate delegate(options({}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application)) << logText();
    EXPECT_NE(settingsFile().find("\"texture-res\": \"auto\""), std::string::npos) << settingsFile();
    // "auto" in a window that is not large wants no HD art; the message keeps the value read.
    ASSERT_EQ(delegate.getStartupMessages().size(), 2u);
    // The message says "ultra" although the file now says "auto": the text reports what was read,
    // while the HD decision follows the corrected value.
    EXPECT_EQ(delegate.getStartupMessages()[1],
        "largeWindow=false resSetting=ultra lowMemoryDefinitionOverride=false hdMode=false generalScale=1");
    EXPECT_EQ(application.getDirector().getContentScaleFactor(), 1.0f);
    // 800 x 200 is too small: 1280 x 720, which is 16:9.
    EXPECT_EQ(application.getView()->getFrameSize(), engine::Size(1280, 720));
    EXPECT_EQ(application.getView()->getDesignResolutionSize(), engine::Size(1280, 720));
    // Index 2 follows the two art folders, which is where the folder for the chosen ratio stands.
    EXPECT_NE(delegate.getFiles().getSearchPaths()[2].find("/cs_16_9/"), std::string::npos);
}

TEST_F(AppDelegateTest, ALargeWindowDoublesTheGeneralScale)
{
    // The settings file is absent here, so the resolution setting is the default "high" and the
    // window size comes from the option.
    app::AppDelegate delegate(options({ "--screen-res", "1920x1080" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application)) << logText();
    const bool enoughMemory = platform::getPhysicalMemory() >= 1920ull << 20;
    // With 1920 MiB or more, the override is false and HD is on; with less, the override is true
    // and HD is off. The general scale is 2 in both cases, as it follows the window and not the
    // memory.
    EXPECT_EQ(delegate.getStartupMessages()[1],
        fmt::format(
            "largeWindow=true resSetting=high lowMemoryDefinitionOverride={} hdMode={} generalScale=2",
            !enoughMemory, enoughMemory));
    // The layout stays at the size of the 16:9 ratio; the larger window changes the scale, not the
    // design resolution.
    EXPECT_EQ(application.getView()->getDesignResolutionSize(), engine::Size(1280, 720));
}

TEST_F(AppDelegateTest, BackgroundStopsTheFramesAndForegroundRestartsThem)
{
    app::AppDelegate delegate(options({}));
    // Before the start-up a memory warning finds nothing to free.
    delegate.applicationDidReceiveMemoryWarning(application);
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    engine::Director& director = application.getDirector();
    // These tests call the delegate's events directly instead of going through run(), so the
    // animation has to be started by hand.
    director.startAnimation();
    delegate.applicationDidEnterBackground(application);
    EXPECT_FALSE(director.isAnimating());
    const uint64_t frames = director.getTotalFrames();
    // While stopped, a pass through the main loop must not count as a frame; the unchanged total
    // shows that it returns without drawing.
    director.mainLoop();
    EXPECT_EQ(director.getTotalFrames(), frames);
    // This second warning arrives with the game built and in the background, so there is now
    // something to work on, unlike the call before the start-up.
    delegate.applicationDidReceiveMemoryWarning(application);
    delegate.applicationWillEnterForeground(application);
    EXPECT_TRUE(director.isAnimating());
    director.mainLoop();
    // Exactly one more frame, so the pass made in the background was dropped and not caught up
    // later.
    EXPECT_EQ(director.getTotalFrames(), frames + 1);
}
