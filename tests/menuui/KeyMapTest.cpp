// Key maps: the configurable bindings read from the settings (defaults, the player's keys,
// keys with ctrl or command, values that name nothing), shortcut texts parsed on first use,
// callbacks that let the key pass on, and the modifier flags of the looked-up code. Last, a
// binding with ctrl in "config.json" works in the built game and is still there after a restart.
#include "menuui/KeyMap.h"

#include "app/AppDelegate.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/backend/HeadlessBackend.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"
#include "t2d/utils/KeyDescriptions.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using menuui::KeyMap;
namespace fs = std::filesystem;

namespace
{

// The in-game key map over a Library directory of the test's own, with every command of the
// bindings registered as a probe that records its name.
class KeyMapTest : public testing::Test
{
protected:
    KeyMapTest()
    {
        for (const char* name : { "endTurn", "showMainMenu", "selectNextEntity", "combatConfirm", "cancel",
                 "selectedUnitInfo", "changeFormation", "zoomIn", "zoomOut", "genericCancel" })
            commands.addCommand(name, [this, name] { ran.push_back(name); });
        commands.addCommand(
            "toggleSetting", [this](const std::string& key) { ran.push_back("toggle " + key); });
    }

    // Settings read from the fixture's "config.json", or none stored.
    void loadSettings(const std::string& fixture = {})
    {
        if (!fixture.empty()) {
            fs::create_directories(libraryDir());
            fs::copy_file(testsupport::fixturePath(fixture), configFile());
        }
        settings = std::make_unique<core::Config>(options);
    }

    std::unique_ptr<KeyMap> inGameKeyMap()
    {
        if (!settings)
            loadSettings();
        return std::make_unique<KeyMap>(factory, commands, "bind-ingame ", "bind-ingame-alternate ",
            *settings, &configurableKeys, keyNames);
    }
    // A key map of a window: no prefixes, no configurable keys.
    std::unique_ptr<KeyMap> plainKeyMap()
    {
        if (!settings)
            loadSettings();
        return std::make_unique<KeyMap>(factory, commands, "", "", *settings, nullptr, keyNames);
    }

    // What pressing the key with no modifier ran, and whether the key map handled it.
    std::vector<std::string> press(KeyMap& keyMap, int key, bool* handled = nullptr, bool ctrl = false)
    {
        ran.clear();
        const bool result = keyMap.handleKey(key, ctrl, false, false);
        if (handled)
            *handled = result;
        return ran;
    }

    fs::path libraryDir() const { return home.path() / "tessel"; }
    fs::path configFile() const { return libraryDir() / "config.json"; }

    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptions options;
    std::unique_ptr<core::Config> settings;
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands { factory };
    t2d::utils::KeyDescriptions keyNames;
    menuui::ConfigurableKeys configurableKeys { staticmodel::Era::WW2 };
    std::vector<std::string> ran;
};

using Ran = std::vector<std::string>;

TEST_F(KeyMapTest, WithNoSettingsTheDefaultsAreBound)
{
    std::unique_ptr<KeyMap> keys = inGameKeyMap();
    struct Case {
        int key;
        Ran commands;
    };
    for (const Case& c : {
             Case { 164, { "endTurn" } },
             Case { 6, { "showMainMenu" } },
             Case { 59, { "selectNextEntity" } },
             Case { 128, { "combatConfirm" } },
             Case { 7, { "cancel" } },
             Case { 126, { "toggle combat-analysis-enabled" } },
             Case { 132, { "selectedUnitInfo" } },
             Case { 129, { "changeFormation" } },
             Case { 89, { "zoomIn" } },
             Case { 73, { "zoomOut" } },
         }) {
        bool handled = false;
        EXPECT_EQ(press(*keys, c.key, &handled), c.commands) << c.key;
        EXPECT_TRUE(handled) << c.key;
        // Pressed again, the stored parse runs.
        EXPECT_EQ(press(*keys, c.key), c.commands) << c.key;
    }
    // The pan keys are held, not pressed; keys nobody bound and keys with modifiers pass on.
    for (int key : { 146, 28, 140, 10, 31 }) {
        bool handled = true;
        EXPECT_EQ(press(*keys, key, &handled), Ran {}) << key;
        EXPECT_FALSE(handled) << key;
    }
    EXPECT_FALSE(keys->handleKey(128, false, false, true));
    EXPECT_FALSE(keys->handleKey(128, true, false, false));
    EXPECT_EQ(ran, Ran {});

    struct Held {
        int id;
        int key;
        int alternate;
    };
    for (const Held& h : { Held { 1, 146, 28 }, Held { 2, 142, 29 }, Held { 3, 124, 26 }, Held { 4, 127, 27 },
             Held { 0, -1, -1 }, Held { 5, -1, -1 } }) {
        EXPECT_EQ(keys->getHeldKey(h.id), h.key) << h.id;
        EXPECT_EQ(keys->getAlternateHeldKey(h.id), h.alternate) << h.id;
    }
    EXPECT_EQ(keys->getPrefix(), "bind-ingame ");
    EXPECT_EQ(keys->getAlternatePrefix(), "bind-ingame-alternate ");
}

TEST_F(KeyMapTest, ThePlayersBindingsReplaceTheDefaults)
{
    testsupport::LogCapture log;
    loadSettings("keys/config-bindings.json");
    const std::string stored = testsupport::readFile(configFile());
    std::unique_ptr<KeyMap> keys = inGameKeyMap();

    EXPECT_EQ(press(*keys, 143), Ran { "endTurn" });
    bool handled = true;
    EXPECT_EQ(press(*keys, 164, &handled), Ran {});
    EXPECT_FALSE(handled);
    EXPECT_EQ(keys->getHeldKey(1), 132);
    EXPECT_EQ(keys->getAlternateHeldKey(1), 40);
    // "i" also keeps its own default command.
    EXPECT_EQ(press(*keys, 132), Ran { "selectedUnitInfo" });

    // A binding stored with ctrl fires on ctrl with the key, and only then.
    EXPECT_EQ(press(*keys, 147, nullptr, true), Ran { "cancel" });
    EXPECT_EQ(press(*keys, 147), Ran {});
    EXPECT_EQ(press(*keys, 7), Ran {});

    // A value that names no key binds nothing, says so with the file, and the default is gone.
    EXPECT_EQ(press(*keys, 89), Ran {});
    EXPECT_TRUE(log.contains(
        "KeyMap: 'config.json': the setting 'bind-ingame Zoom In' holds 'numpad plus', which names no key"));

    const menuui::ConfigurableKey* cancel = configurableKeys.findByDescription("Cancel");
    struct Bound {
        const char* description;
        bool alternate;
        int code;
    };
    for (const Bound& b : {
             Bound { "Cancel", false, 4243 },
             Bound { "End Turn", false, 143 },
             Bound { "Pan Up", true, 40 },
             Bound { "Zoom In", false, 0 },
             // Not stored: the defaults.
             Bound { "Menu", false, 6 },
             Bound { "Menu", true, 0 },
             Bound { "Pan Down", true, 29 },
         })
        EXPECT_EQ(keys->getBoundKey(configurableKeys.findByDescription(b.description), b.alternate), b.code)
            << b.description << (b.alternate ? " (alternate)" : "");
    EXPECT_EQ(keys->getBoundKey(nullptr, false), 0);
    ASSERT_NE(cancel, nullptr);

    // The reload reads the same bindings again.
    keys->reload();
    EXPECT_EQ(press(*keys, 147, nullptr, true), Ran { "cancel" });
    EXPECT_EQ(press(*keys, 143), Ran { "endTurn" });
    EXPECT_EQ(keys->getHeldKey(1), 132);
    // Reading changed nothing the player stored.
    EXPECT_EQ(testsupport::readFile(configFile()), stored);
    EXPECT_EQ(settings->getString("bind-ingame Cancel"), "ctrl + x");
    EXPECT_EQ(settings->getString("bind-ingame Zoom In"), "numpad plus");
}

TEST_F(KeyMapTest, ASettingForNoConfigurableKeyIsReportedOnEveryLoad)
{
    testsupport::LogCapture log;
    loadSettings("keys/config-bindings.json");
    std::unique_ptr<KeyMap> keys = inGameKeyMap();
    auto reports = [&log] {
        int count = 0;
        for (const std::string& line : log.lines())
            count += line.find("No configurable key for description 'Warp Drive'") != std::string::npos;
        return count;
    };
    EXPECT_EQ(reports(), 1);
    keys->reload();
    EXPECT_EQ(reports(), 2);
    // "j" is bound to nothing.
    EXPECT_EQ(press(*keys, 133), Ran {});
}

TEST_F(KeyMapTest, AnEmptyValueLeavesTheDefault)
{
    // What the keyboard settings show for an empty value is the default; the key map agrees.
    loadSettings("keys/config-empty-binding.json");
    std::unique_ptr<KeyMap> keys = inGameKeyMap();
    EXPECT_EQ(press(*keys, 164), Ran { "endTurn" });
    EXPECT_EQ(keys->getAlternateHeldKey(1), 28);
    EXPECT_EQ(keys->getBoundKey(configurableKeys.findByDescription("End Turn"), false), 164);
    EXPECT_EQ(keys->getBoundKey(configurableKeys.findByDescription("Pan Up"), true), 28);
}

TEST_F(KeyMapTest, AShortcutThatDoesNotParseIsReportedOnceAndDropped)
{
    std::unique_ptr<KeyMap> keys = plainKeyMap();
    keys->addShortcut(6, "genericCancel(;");
    {
        testsupport::LogCapture log;
        bool handled = true;
        EXPECT_EQ(press(*keys, 6, &handled), Ran {});
        EXPECT_FALSE(handled);
        ASSERT_EQ(log.lines().size(), 1u);
        // With the parser's own message.
        EXPECT_NE(log.lines()[0].find("Can't parse keyboard shortcut: Line 1, col 15: "), std::string::npos)
            << log.lines()[0];
    }
    {
        testsupport::LogCapture log;
        EXPECT_EQ(press(*keys, 6), Ran {});
        EXPECT_TRUE(log.empty());
    }
    // Bound again, it runs.
    keys->addShortcut(6, "genericCancel();");
    EXPECT_EQ(press(*keys, 6), Ran { "genericCancel" });
}

TEST_F(KeyMapTest, ACallbackRunsAndLetsTheKeyPassOn)
{
    std::unique_ptr<KeyMap> keys = plainKeyMap();
    int calls = 0;
    keys->addShortcut(8, "genericCancel();");
    keys->addFunction(8, [&calls] { ++calls; });
    bool handled = true;
    // The callback comes first; the shortcut of the same code does not run.
    EXPECT_EQ(press(*keys, 8, &handled), Ran {});
    EXPECT_FALSE(handled);
    EXPECT_EQ(calls, 1);
    keys->addFunction(8, [&calls] { calls += 10; });
    press(*keys, 8);
    EXPECT_EQ(calls, 11);
    // A reload forgets what was bound by hand.
    keys->reload();
    EXPECT_EQ(press(*keys, 8), Ran {});
    EXPECT_EQ(calls, 11);
}

TEST_F(KeyMapTest, ModifiersAddTheirFlagsToTheCode)
{
    std::unique_ptr<KeyMap> keys = plainKeyMap();
    std::vector<int> reached;
    for (int flags : { 0, 4096, 8192, 12288, 16384, 20480, 24576, 28672 })
        keys->addFunction(148 + flags, [&reached, flags] { reached.push_back(148 + flags); });
    struct Case {
        bool ctrl;
        bool command;
        bool shift;
        int code;
    };
    for (const Case& c : {
             Case { false, false, false, 148 },
             Case { true, false, false, 4244 },
             Case { false, true, false, 8340 },
             Case { true, true, false, 12436 },
             Case { false, false, true, 16532 },
             Case { true, false, true, 20628 },
             Case { true, true, true, 28820 },
         }) {
        reached.clear();
        keys->handleKey(148, c.ctrl, c.command, c.shift);
        EXPECT_EQ(reached, std::vector<int> { c.code }) << c.code;
    }
}

TEST_F(KeyMapTest, RebindingDropsTheStoredParse)
{
    std::unique_ptr<KeyMap> keys = plainKeyMap();
    keys->addShortcut(59, "zoomIn();");
    EXPECT_EQ(press(*keys, 59), Ran { "zoomIn" });
    keys->addShortcut(59, "zoomOut(); zoomOut();");
    EXPECT_EQ(press(*keys, 59), (Ran { "zoomOut", "zoomOut" }));
}

TEST_F(KeyMapTest, ACommandThatReloadsTheKeyMapFinishesItsList)
{
    // The keyboard settings reload the in-game key map from a command; the list being run
    // must outlive that.
    std::unique_ptr<KeyMap> keys = inGameKeyMap();
    commands.addCommand("reloadKeys", [&] {
        ran.push_back("reloadKeys");
        keys->reload();
        keys->addFunction(59, [] {});
    });
    keys->addShortcut(59 + KeyMap::kShift, "reloadKeys(); zoomIn();");
    EXPECT_TRUE(keys->handleKey(59, false, false, true));
    EXPECT_EQ(ran, (Ran { "reloadKeys", "zoomIn" }));
    // And a callback that replaces itself.
    int calls = 0;
    keys->addFunction(60, [&] {
        ++calls;
        keys->addFunction(60, [] {});
        ++calls;
    });
    keys->handleKey(60, false, false, false);
    EXPECT_EQ(calls, 2);
}

TEST_F(KeyMapTest, TextGoesToTheTextHandlerWhenOneIsSet)
{
    std::unique_ptr<KeyMap> keys = plainKeyMap();
    keys->handleText("a");
    std::string typed;
    keys->setTextHandler([&typed](const std::string& text) { typed += text; });
    keys->handleText("a");
    keys->handleText("b");
    EXPECT_EQ(typed, "ab");
}

// The game built over a Library directory whose "config.json" binds End Turn to ctrl + t.
class KeyMapInTheGame : public testsupport::StartupTest
{
protected:
    struct Run {
        std::vector<std::string> ran;
        int boundEndTurn = 0;
    };

    // Starts the game, presses ctrl + t and enter on the platform input while the in-game key
    // map is the window key map, and ends the game.
    Run startPressAndEnd()
    {
        Run run;
        engine::Application application { engine::createHeadlessBackend() };
        app::AppDelegate delegate(options({ "--headless", "--frames", "1" }));
        application.setFrameLimit(1);
        EXPECT_EQ(application.run(delegate), 0);
        app::GameObjects* game = delegate.getGame();
        if (!game || !game->inGameKeyMap || !game->keyHandler || !game->configurableKeys) {
            ADD_FAILURE() << "the game has no key handler or in-game key map";
            return run;
        }
        // A probe in place of whatever the game runs for it.
        game->simulation->commandManager.removeCommand("endTurn");
        game->simulation->commandManager.addCommand("endTurn", [&run] { run.ran.push_back("endTurn"); });
        game->keyHandler->setWindowKeyMap(game->inGameKeyMap.get());
        engine::PlatformInput& input = application.getInput();
        input.handleKeyDown(engine::KeyCode::KEY_LEFT_CTRL);
        input.handleKeyDown(engine::KeyCode::KEY_T);
        input.handleKeyUp(engine::KeyCode::KEY_T);
        input.handleKeyUp(engine::KeyCode::KEY_LEFT_CTRL);
        input.handleKeyDown(engine::KeyCode::KEY_ENTER);
        input.handleKeyUp(engine::KeyCode::KEY_ENTER);
        run.boundEndTurn
            = game->inGameKeyMap->getBoundKey(game->configurableKeys->findByDescription("End Turn"), false);
        return run;
    }

    fs::path configFile() const { return home.path() / "tessel" / "config.json"; }
};

TEST_F(KeyMapInTheGame, ACtrlBindingWorksAndSurvivesARestart)
{
    fs::create_directories(configFile().parent_path());
    fs::copy_file(testsupport::fixturePath("keys/config-end-turn-ctrl-t.json"), configFile());
    for (int start = 1; start <= 2; ++start) {
        const Run run = startPressAndEnd();
        EXPECT_EQ(run.ran, std::vector<std::string> { "endTurn" }) << "start " << start;
        EXPECT_EQ(run.boundEndTurn, 143 + 4096) << "start " << start;
        EXPECT_NE(testsupport::readFile(configFile()).find("\"bind-ingame End Turn\": \"ctrl + t\""),
            std::string::npos)
            << "start " << start;
    }
}

} // namespace
