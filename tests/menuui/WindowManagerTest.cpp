// The window manager over the fixture layouts: the scenes that follow the kinds of
// windows open, closing, the top window's scripts and keys, layout variants, missing
// layouts, and the controllers the session's flows ask for.
#include "menuui/WindowManager.h"

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/SessionTestSupport.h"
#include "app/WindowPointerListener.h"
#include "engine/ProgramState.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
#include "support/LogCapture.h"
#include "support/StartupTest.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using wincontrollers::ChooseDifficultyController;
using wincontrollers::ChooseForceController;
using wincontrollers::ScenarioBriefingController;
using Names = std::vector<std::string>;

namespace
{

// The sample mod (or a patched copy of it) with a window manager over it.
struct WindowsFixture {
    explicit WindowsFixture(
        const std::string& hudPatch = {}, const std::vector<std::string>& extraFolders = {})
        : patched(
            hudPatch.empty() ? std::nullopt : std::make_optional<sessiontest::PatchedSampleRoot>(hudPatch))
        , sample(patched ? patched->root() : testsupport::binaryDir().string() + "/")
        , rig(sample.graph, sample.config, extraFolders)
    {
    }

    bool hidden(const std::string& window)
    {
        auto* controller = windows.getWindowController<menuui::WindowController>(window);
        return controller && !controller->getRootNode()->isVisible();
    }

    std::optional<sessiontest::PatchedSampleRoot> patched;
    testsupport::SampleModFactories sample;
    testsupport::WindowRig rig;
    menuui::WindowManager& windows = rig.windows;
};

// Raises the log to debug while it lives.
class DebugLog
{
public:
    DebugLog()
        : saved_(logger_getLevel())
    {
        logger_setLevel(1);
    }
    ~DebugLog() { logger_setLevel(saved_); }

private:
    unsigned saved_;
};

} // namespace

TEST(WindowManager, ScenesFollowTheKindsOfWindowsOpen)
{
    WindowsFixture f("windows/three-hud-windows.json");
    menuui::WindowManager& w = f.windows;
    testsupport::WindowRig& rig = f.rig;
    EXPECT_TRUE(w.isWindowSceneRunning());

    // HUD windows hide each other and run in the map scene.
    w.showWindow("map-overlay");
    rig.frame();
    EXPECT_FALSE(w.isWindowSceneRunning());
    EXPECT_EQ(rig.runningScene(), rig.mapScene.get());
    EXPECT_EQ(rig.consoleLayer->getParent(), rig.mapScene.get());
    EXPECT_EQ(rig.overlayLayer->getParent(), rig.mapScene.get());
    w.showWindow("objectives");
    w.showWindow("hud-c");
    EXPECT_TRUE(f.hidden("map-overlay"));
    EXPECT_TRUE(f.hidden("objectives"));
    EXPECT_FALSE(f.hidden("hud-c"));
    // Closing the newest of three leaves two, still hidden; closing one more shows the last.
    w.closeCurrentWindow();
    EXPECT_EQ(w.getOpenWindows(), (Names { "map-overlay", "objectives" }));
    EXPECT_TRUE(f.hidden("map-overlay"));
    EXPECT_TRUE(f.hidden("objectives"));
    w.closeWindow("objectives");
    EXPECT_FALSE(f.hidden("map-overlay"));

    // closeAllWindows keeps the map scene running, with no window.
    w.closeAllWindows();
    rig.frame();
    EXPECT_EQ(w.getOpenWindows(), Names {});
    EXPECT_FALSE(w.isWindowSceneRunning());
    EXPECT_EQ(rig.runningScene(), rig.mapScene.get());
    EXPECT_EQ(rig.hudLayer->getChildrenCount(), 0u);

    // From the map, a full-screen window shown closing the others switches scenes and
    // unloads the HUD windows at once: their commands go with them.
    w.showWindow("map-overlay");
    w.showWindow("objectives");
    int hudCommandRuns = 0;
    auto* overlay = w.getWindowController<menuui::WindowController>("map-overlay");
    f.sample.commands.addCommand(
        "overlayCommand", [&hudCommandRuns] { ++hudCommandRuns; }, {}, overlay);
    {
        DebugLog debug;
        testsupport::LogCapture log;
        w.showWindowClosingOthers("settings");
        // Closed together, newest first.
        const Names lines = log.lines();
        auto lineOf = [&lines](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(),
                [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        const auto objectives = lineOf("Will unload window after transition: objectives");
        const auto mapOverlay = lineOf("Will unload window after transition: map-overlay");
        EXPECT_TRUE(objectives != lines.end() && mapOverlay != lines.end() && objectives < mapOverlay)
            << (lines.empty() ? "" : lines.front());
    }
    rig.frame();
    EXPECT_TRUE(w.isWindowSceneRunning());
    EXPECT_EQ(rig.runningScene(), rig.windowScene.get());
    EXPECT_EQ(rig.consoleLayer->getParent(), rig.windowScene.get());
    EXPECT_EQ(w.getOpenWindows(), Names { "settings" });
    EXPECT_EQ(rig.hudLayer->getChildrenCount(), 0u);
    EXPECT_EQ(f.sample.commands.findCommand("overlayCommand"), nullptr);
    f.sample.commands.run("overlayCommand();");
    EXPECT_EQ(hudCommandRuns, 0);

    // closeAllWindows keeps the window scene running too.
    w.closeAllWindows();
    rig.frame();
    EXPECT_TRUE(w.isWindowSceneRunning());
    EXPECT_EQ(rig.runningScene(), rig.windowScene.get());
    EXPECT_EQ(rig.windowLayer->getChildrenCount(), 0u);

    // switchWindow closes the full-screen window though a HUD window is newer...
    w.showWindow("settings");
    w.showWindow("map-overlay");
    w.switchWindow("new-game");
    EXPECT_EQ(w.getOpenWindows(), (Names { "map-overlay", "new-game" }));
    // ... and, naming the current window, closes it: the map scene takes over.
    w.switchWindow("new-game");
    rig.frame();
    EXPECT_EQ(w.getOpenWindows(), Names { "map-overlay" });
    EXPECT_FALSE(w.isWindowSceneRunning());

    // genericCancel runs the script of the newest window, a HUD window included:
    // the overlay's cancel opens "hud-c", the settings' would close the settings.
    w.showWindow("settings");
    w.closeWindow("map-overlay");
    w.showWindow("map-overlay");
    w.genericCancel();
    EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "map-overlay", "hud-c" }));

    // A second show keeps the first opening order.
    w.showWindow("settings");
    EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "map-overlay", "hud-c" }));

    // Controllers closed so far wait for the next frame; none is left after it.
    w.closeAllWindows();
    EXPECT_GT(w.getPendingDeleteCount(), 0u);
    rig.frame();
    EXPECT_EQ(w.getPendingDeleteCount(), 0u);
}

TEST(WindowManager, TheMapOverlayTakesItsSmallLayoutWhenOneExists)
{
    struct Case {
        std::vector<std::string> extraFolders;
        const char* title;
    };
    for (const Case& c : { Case { {}, "map-overlay" },
             Case { { testsupport::fixturePath("windows-small").string() + "/" }, "small overlay" } }) {
        WindowsFixture f({}, c.extraFolders);
        f.windows.showWindow("map-overlay");
        // Stored under the name asked for, whichever file was loaded.
        auto* controller = f.windows.getWindowController<menuui::WindowController>("map-overlay");
        ASSERT_NE(controller, nullptr);
        auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(controller->getRootNode(), "title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.title);
        EXPECT_EQ(f.sample.gameLog.getEntries().back().menuName, "map-overlay");
    }
}

TEST(WindowManager, AWindowThatCannotBeLoadedChangesNothing)
{
    WindowsFixture f;
    menuui::WindowManager& w = f.windows;
    w.showWindow("settings");
    w.showWindow("new-game");
    for (const std::string name : { "no-such-window", "../settings" }) {
        w.showWindowClosingOthers(name);
        EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "new-game" })) << name;
        w.switchWindow(name);
        EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "new-game" })) << name;
    }
    testsupport::LogCapture log;
    w.showWindow("no-such-window");
    EXPECT_TRUE(log.contains("Window file does not exist: no-such-window.layout.json")) << log.lines().size();
    // Closing a window that is not open does nothing either.
    w.closeWindow("objectives");
    EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "new-game" }));
    EXPECT_TRUE(w.windowExists("settings"));
    EXPECT_FALSE(w.windowExists("no-such-window"));
}

TEST(WindowManager, EscapeAndSpaceRunTheTopWindowsScripts)
{
    WindowsFixture f;
    menuui::WindowManager& w = f.windows;
    testsupport::WindowRig& rig = f.rig;
    EXPECT_EQ(rig.keyHandler.getGlobalKeyMap(), w.getKeyMap());
    w.showWindow("settings");
    rig.frame();
    // Space: the settings' continue script opens "new-game" above them.
    rig.pressKey(engine::KeyCode::KEY_SPACE);
    EXPECT_EQ(w.getOpenWindows(), (Names { "settings", "new-game" }));
    // Escape: each window's cancel script closes it, the newest first.
    rig.pressKey(engine::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(w.getOpenWindows(), Names { "settings" });
    // The last window goes back to the start menu, which has nothing to continue or cancel.
    rig.pressKey(engine::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });
    rig.pressKey(engine::KeyCode::KEY_ESCAPE);
    rig.pressKey(engine::KeyCode::KEY_SPACE);
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });
    // With no window open the keys do nothing.
    w.closeAllWindows();
    rig.pressKey(engine::KeyCode::KEY_ESCAPE);
    rig.pressKey(engine::KeyCode::KEY_SPACE);
    EXPECT_EQ(w.getOpenWindows(), Names {});

    // A script that does not parse runs nothing and says which.
    w.showWindow("settings");
    w.getWindowController<menuui::WindowController>("settings")->continueAction = "showWindow(";
    testsupport::LogCapture log;
    w.genericContinue();
    EXPECT_TRUE(log.contains("In window continue: ")) << log.lines().size();
    EXPECT_EQ(w.getOpenWindows(), Names { "settings" });
}

TEST(WindowManager, TheWindowCommandsRunFromScripts)
{
    WindowsFixture f;
    menuui::WindowManager& w = f.windows;
    scripting::CommandManager& commands = f.sample.commands;
    struct Step {
        const char* script;
        Names open;
    };
    for (const Step& s : {
             Step { "showWindow(\"settings\");", { "settings" } },
             Step { "showWindow(\"new-game\"); showWindow(\"objectives\");",
                 { "settings", "new-game", "objectives" } },
             Step { "closeCurrentWindow();", { "settings", "objectives" } },
             Step { "switchWindow(\"multiplayer\");", { "objectives", "multiplayer" } },
             Step { "showWindowClosingOthers(\"start-menu\");", { "start-menu" } },
             Step { "genericContinue();", { "start-menu" } },
             // The start menu, last and alone, has nothing behind it to go back to.
             Step { "genericCancel();", { "start-menu" } },
             Step { "showWindow(\"settings\"); closeAllWindows();", {} },
         }) {
        EXPECT_TRUE(commands.run(s.script)) << s.script;
        EXPECT_EQ(w.getOpenWindows(), s.open) << s.script;
    }
}

TEST(WindowManager, TheSessionsControllersAreFoundByClassAndByName)
{
    WindowsFixture f;
    menuui::WindowManager& w = f.windows;
    EXPECT_EQ(w.getController<ChooseDifficultyController>(), nullptr);
    w.showWindow("start-menu");
    w.showWindow("choose-difficulty-level");
    w.showWindow("choose-campaign-force");
    auto* plain = w.getWindowController<ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(w.getController<ChooseDifficultyController>(), plain);
    EXPECT_NE(w.getController<ChooseForceController>(), nullptr);
    EXPECT_EQ(w.getController<ScenarioBriefingController>(), nullptr);
    // A window of another class under that name answers none.
    EXPECT_EQ(w.getWindowController<ChooseForceController>("choose-difficulty-level"), nullptr);

    w.showWindow("choose-difficulty-level-army-builder");
    auto* builder = w.getWindowController<ChooseDifficultyController>("choose-difficulty-level-army-builder");
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(w.getController<ChooseDifficultyController>(), builder);
    // Shown again, the first keeps its place below the newer one.
    w.showWindow("choose-difficulty-level");
    EXPECT_EQ(w.getController<ChooseDifficultyController>(), builder);
    w.closeAllWindows();
    EXPECT_EQ(w.getController<ChooseDifficultyController>(), nullptr);
}

// Pointer moves through the platform input, as the mouse gives them, over the hover
// fixture: overlapping pictures, an enabled and a disabled button.
TEST(WindowManager, PointerMovesHighlightTheButtonAndShowTheTooltipUnderThePointer)
{
    WindowsFixture f({}, { testsupport::fixturePath("windows/hover").string() + "/" });
    menuui::WindowManager& w = f.windows;
    t2d::utils::ShaderManager shaders;
    const engine::RefPtr<engine::ProgramState> highlight
        = engine::ProgramState::create(shaders.getProgram(t2d::utils::ShaderManager::CAMERA_CLEAR));
    w.setHighlightProgramState(highlight.get());
    app::WindowPointerListener listener(f.rig.app.getDirector(), f.rig.app.getInput(), w);
    auto move
        = [&f](float x, float y) { f.rig.app.getInput().handleMouseMove(f.rig.pixel(engine::Vec2(x, y))); };

    // No window: nothing to route to.
    move(340, 212);
    EXPECT_EQ(w.getHighlightedButton(), nullptr);

    w.showWindow("hover");
    auto* controller = w.getWindowController<menuui::WindowController>("hover");
    ASSERT_NE(controller, nullptr);
    engine::Node* root = controller->getRootNode();
    auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(root, "toolTipText");
    auto* background = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "toolTipBackground");
    auto* go = t2d::utils::findOptionalControl<engine::ui::Button>(root, "go");
    auto* off = t2d::utils::findOptionalControl<engine::ui::Button>(root, "off");
    ASSERT_TRUE(label && background && go && off);

    // Where the two pictures overlap the later one wins.
    move(80, 230);
    EXPECT_EQ(label->getString(), "Over");
    EXPECT_TRUE(background->isVisible());
    move(30, 205);
    EXPECT_EQ(label->getString(), "Under");

    // The enabled button lights up and shows its tooltip.
    move(340, 212);
    EXPECT_EQ(w.getHighlightedButton(), go);
    EXPECT_EQ(go->getRendererNormal().getProgramState(), highlight.get());
    EXPECT_EQ(label->getString(), "Go");

    // Over the disabled button: the highlight is gone, the disabled button never gets
    // one, and the picture inside it shows its tooltip.
    move(340, 120);
    EXPECT_EQ(w.getHighlightedButton(), nullptr);
    EXPECT_EQ(go->getRendererNormal().getProgramState(), nullptr);
    EXPECT_EQ(off->getRendererNormal().getProgramState(), nullptr);
    EXPECT_EQ(label->getString(), "Inside a disabled button");

    // Off every node: no tooltip.
    move(5, 5);
    EXPECT_EQ(label->getString(), "");
    EXPECT_FALSE(background->isVisible());

    // Showing any window takes the highlight away.
    move(340, 212);
    ASSERT_EQ(w.getHighlightedButton(), go);
    w.showWindow("settings");
    EXPECT_EQ(w.getHighlightedButton(), nullptr);
    EXPECT_EQ(go->getRendererNormal().getProgramState(), nullptr);

    // A window that closes while its button is lit forgets it.
    w.closeWindow("settings");
    move(340, 212);
    ASSERT_EQ(w.getHighlightedButton(), go);
    w.closeWindow("hover");
    EXPECT_EQ(w.getHighlightedButton(), nullptr);
    move(340, 212);
    EXPECT_EQ(w.getHighlightedButton(), nullptr);
}

TEST(WindowManager, TheWheelIsConsumedWhenMoreThanOneWindowIsOpenAndPinchesNeedAWindow)
{
    WindowsFixture f({}, { testsupport::fixturePath("windows/hover").string() + "/" });
    menuui::WindowManager& w = f.windows;
    const engine::Vec2 at(100, 100);
    EXPECT_FALSE(w.handleMouseScroll(at, engine::Vec2(0, 1)));
    w.handlePinch(at, 1.1f);
    w.showWindow("hover");
    EXPECT_FALSE(w.handleMouseScroll(at, engine::Vec2(0, 1)));
    w.showWindow("settings");
    EXPECT_TRUE(w.handleMouseScroll(at, engine::Vec2(0, 1)));
    w.closeWindow("settings");
    EXPECT_FALSE(w.handleMouseScroll(at, engine::Vec2(0, 1)));
}

TEST(WindowManager, TheWheelScrollsTheTopStandardWindowNoFurtherThanItsContent)
{
    WindowsFixture f({}, { testsupport::fixturePath("windows/scroll").string() + "/" });
    menuui::WindowManager& w = f.windows;
    w.showWindow("scroll-window");
    auto* window = w.getWindowController<menuui::StandardWindowController>("scroll-window");
    ASSERT_NE(window, nullptr);
    engine::ui::ScrollView* view = window->getMainScrollView();
    ASSERT_NE(view, nullptr);
    const engine::Vec2 over = testsupport::WindowRig::centreOf(*view);
    // From the top, wherever the layout left the view.
    w.handleMouseScroll(over, engine::Vec2(0, -10000));
    struct Turn {
        float delta;
        float percent;
    };
    // The content is 300 points taller than the view; the turns are in points, handed in as
    // notches. Every turn is used, even one that cannot move the view: the map under a window
    // must not scroll.
    for (const Turn& t : {
             Turn { -40, 0 }, // past the top
             Turn { 75, 25 },
             Turn { 150, 75 },
             Turn { 500, 100 }, // past the bottom
             Turn { 1, 100 },
             Turn { -150, 50 },
             Turn { -151, 0 },
         }) {
        EXPECT_TRUE(w.handleMouseScroll(over, engine::Vec2(0, t.delta / menuui::WindowManager::kWheelNotchPoints)))
            << t.delta;
        EXPECT_NEAR(view->getScrolledPercentVertical(), t.percent, 0.01) << t.delta;
    }
    // A sideways turn is not the window's, and with one window open it goes on to the map.
    EXPECT_FALSE(w.handleMouseScroll(over, engine::Vec2(3, 0)));
    EXPECT_NEAR(view->getScrolledPercentVertical(), 0, 0.01);
}

namespace
{

class WindowManagerInGame : public testsupport::StartupTest
{
protected:
    // Clicks at a design point through the platform input, as the mouse does.
    engine::Vec2 pixelOf(const engine::Vec2& design)
    {
        const engine::View& view = *application.getView();
        const engine::Rect viewport = view.getViewportRect();
        return engine::Vec2(viewport.origin.x + design.x * view.getScaleX(),
            viewport.origin.y + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
    }
    void moveTo(const engine::Vec2& design) { application.getInput().handleMouseMove(pixelOf(design)); }
    void click(const engine::Vec2& design)
    {
        const engine::View& view = *application.getView();
        const engine::Rect viewport = view.getViewportRect();
        const engine::Vec2 pixel(viewport.origin.x + design.x * view.getScaleX(),
            viewport.origin.y + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
        application.getInput().handleMouseMove(pixel);
        application.getInput().handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        application.getInput().handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    void clickControl(menuui::WindowManager& windows, const std::string& window, const std::string& name)
    {
        auto* controller = windows.getWindowController<menuui::WindowController>(window);
        ASSERT_NE(controller, nullptr) << window;
        engine::Node* control = t2d::utils::findNodeByName(controller->getRootNode(), name);
        ASSERT_NE(control, nullptr) << name;
        click(testsupport::WindowRig::centreOf(*control));
    }
    void press(engine::KeyCode key)
    {
        application.getInput().handleKeyDown(key);
        application.getInput().handleKeyUp(key);
    }

    engine::Application application { engine::createHeadlessBackend() };
};

} // namespace

TEST_F(WindowManagerInGame, TheStartMenusButtonsOpenTheirWindowsAndTheKeysCloseThem)
{
    app::AppDelegate delegate(options({}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& w = *game->windowManager;
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });

    struct Case {
        const char* button;
        const char* window;
        // The window Space opens; none: the window continues nowhere.
        const char* continuesTo;
    };
    for (const Case& c : { Case { "btnNewGame", "choose-scenario", "choose-difficulty-level" },
             Case { "btnLoadGame", "load-game", nullptr }, Case { "btnSettings", "settings", nullptr },
             Case { "btnArmies", "armies-list", nullptr }, Case { "btnAbout", "about", nullptr } }) {
        clickControl(w, "start-menu", c.button);
        ASSERT_TRUE(application.runFrame());
        EXPECT_EQ(w.getOpenWindows(), (Names { "start-menu", c.window })) << c.button;
        // Space: the scenario window plays its chosen scenario, the others continue nowhere.
        // Escape: their cancel script closes them.
        press(engine::KeyCode::KEY_SPACE);
        if (c.continuesTo) {
            EXPECT_EQ(w.getOpenWindows(), (Names { "start-menu", c.window, c.continuesTo })) << c.button;
            press(engine::KeyCode::KEY_ESCAPE);
            ASSERT_TRUE(application.runFrame());
        }
        EXPECT_EQ(w.getOpenWindows(), (Names { "start-menu", c.window })) << c.button;
        press(engine::KeyCode::KEY_ESCAPE);
        ASSERT_TRUE(application.runFrame());
        EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" }) << c.button;
        // The start menu itself has nothing to cancel.
        press(engine::KeyCode::KEY_ESCAPE);
        EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" }) << c.button;
    }

    // A back button closes its own window from inside its own click.
    clickControl(w, "start-menu", "btnSettings");
    ASSERT_TRUE(application.runFrame());
    clickControl(w, "settings", "btnBack");
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getPendingDeleteCount(), 0u);

    // The about button's tooltip went to its window's tooltips, not to its commands.
    auto* menu = w.getWindowController<menuui::WindowController>("start-menu");
    EXPECT_EQ(menu->tooltips->getTooltip(t2d::utils::findNodeByName(menu->getRootNode(), "btnAbout")),
        "Who made the game");

    // Hovering the about button lights it and shows its tooltip; moving off removes both.
    auto* about = t2d::utils::findOptionalControl<engine::ui::Button>(menu->getRootNode(), "btnAbout");
    auto* tip = t2d::utils::findOptionalControl<engine::ui::Text>(menu->getRootNode(), "toolTipText");
    ASSERT_TRUE(about && tip);
    moveTo(testsupport::WindowRig::centreOf(*about));
    EXPECT_EQ(w.getHighlightedButton(), about);
    EXPECT_NE(about->getRendererNormal().getProgramState(), nullptr);
    EXPECT_EQ(tip->getString(), "Who made the game");
    moveTo(engine::Vec2(5, 5));
    EXPECT_EQ(w.getHighlightedButton(), nullptr);
    EXPECT_EQ(about->getRendererNormal().getProgramState(), nullptr);
    EXPECT_EQ(tip->getString(), "");

    // Multiplayer asks for a log-in first: nobody has logged in on this machine.
    clickControl(w, "start-menu", "btnMultiplayer");
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), (Names { "start-menu", "multiplayer-login" }));
    press(engine::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });

    // Quit asks first; "Stay" takes the question back.
    clickControl(w, "start-menu", "btnQuit");
    ASSERT_TRUE(application.runFrame());
    ASSERT_EQ(w.getOpenWindows(), (Names { "start-menu", "confirm-exit" }));
    clickControl(w, "confirm-exit", "btnNo");
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });
    EXPECT_FALSE(application.getDirector().isEnded());
    // Its Quit ends the game at the end of the frame.
    clickControl(w, "start-menu", "btnQuit");
    ASSERT_TRUE(application.runFrame());
    clickControl(w, "confirm-exit", "btnYes");
    application.runFrame();
    EXPECT_TRUE(application.getDirector().isEnded());
}

TEST_F(WindowManagerInGame, EveryBackLeadsToTheWindowItCameFromOrToTheStartMenu)
{
    app::AppDelegate delegate(options({}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    menuui::WindowManager& w = *delegate.getGame()->windowManager;

    // A campaign's window takes the place of the campaign choice and the start menu; its Back
    // brings the choice back, whose Back brings the start menu back.
    clickControl(w, "start-menu", "btnCampaigns");
    ASSERT_TRUE(application.runFrame());
    ASSERT_EQ(w.getOpenWindows(), (Names { "start-menu", "choose-campaign-menu-1" }));
    clickControl(w, "choose-campaign-menu-1", "btnBreakout");
    ASSERT_TRUE(application.runFrame());
    ASSERT_EQ(w.getOpenWindows(), Names { "campaign-menu-breakout" });
    clickControl(w, "campaign-menu-breakout", "btnBack");
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), Names { "choose-campaign-menu-1" });
    press(engine::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });
    // The start menu, last and alone, stays.
    press(engine::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });

    // A window shown after every other closed (the scenario window after a score screen)
    // goes back to the start menu.
    w.closeAllWindows();
    w.showWindow("choose-scenario");
    ASSERT_TRUE(application.runFrame());
    clickControl(w, "choose-scenario", "btnBack");
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(w.getOpenWindows(), Names { "start-menu" });

    // Over the map, Back from a window leaves the map's windows as they were.
    w.closeAllWindows();
    w.showWindow("main-menu");
    w.showWindow("settings");
    ASSERT_TRUE(application.runFrame());
    press(engine::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(w.getOpenWindows(), Names { "main-menu" });
}

TEST_F(WindowManagerInGame, QuitFromTheInGameMenuAsksFirst)
{
    app::AppDelegate delegate(options({}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    menuui::WindowManager& w = *delegate.getGame()->windowManager;
    // The in-game menu over the map scene, as in a game.
    w.closeAllWindows();
    w.showWindow("main-menu");
    ASSERT_TRUE(application.runFrame());

    // "Play on" (or Escape) takes the question back and leaves the menu.
    clickControl(w, "main-menu", "quitButton");
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(w.isWindowOpen("confirm-quit"));
    EXPECT_FALSE(application.getDirector().isEnded());
    clickControl(w, "confirm-quit", "btnNo");
    ASSERT_TRUE(application.runFrame());
    EXPECT_FALSE(w.isWindowOpen("confirm-quit"));
    EXPECT_TRUE(w.isWindowOpen("main-menu"));
    EXPECT_FALSE(application.getDirector().isEnded());

    // Quit then ends the program at the end of the frame.
    clickControl(w, "main-menu", "quitButton");
    ASSERT_TRUE(application.runFrame());
    clickControl(w, "confirm-quit", "btnYes");
    application.runFrame();
    EXPECT_TRUE(application.getDirector().isEnded());
}
