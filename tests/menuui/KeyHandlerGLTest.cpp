// Real keys: SDL key events pushed into the window backend's queue of the game started with an
// offscreen window reach the key handler the game built, and through it the in-game key map
// and a global key map. Each injected key is printed with the code and the map that took it.
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "support/GameWindowTest.h"
#include "t2d/utils/KeyDescriptions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class KeyHandlerWindow : public testsupport::GameWindowTest
{
};

} // namespace

TEST_F(KeyHandlerWindow, RealKeysReachTheKeyMapsThroughTheGamesKeyHandler)
{
    app::GameObjects* game = startGame("640x400");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->keyHandler, nullptr);
    ASSERT_NE(game->inGameKeyMap, nullptr);
    menuui::KeyHandler& keys = *game->keyHandler;
    scripting::CommandManager& commands = game->simulation->commandManager;

    // What each key map took, as "<map> took <code>: <command>".
    std::vector<std::string> taken;
    std::string injected;
    auto record = [&](const std::string& line) {
        taken.push_back(line);
        std::printf("injected %-16s -> %s\n", injected.c_str(), line.c_str());
    };
    // Probes in place of whatever the game runs for these commands.
    const int confirmCode
        = game->inGameKeyMap->getBoundKey(game->configurableKeys->findByDescription("Confirm Combat"), false);
    commands.removeCommand("combatConfirm");
    commands.addCommand("combatConfirm",
        [&] { record("in-game key map took " + std::to_string(confirmCode) + ": combatConfirm();"); });
    commands.removeCommand("keyTaken");
    commands.addCommand("keyTaken", [&](unsigned code, const std::string& command) {
        record("global key map took " + std::to_string(code) + (command.empty() ? "" : ": " + command));
    });
    // The global key map as the window manager binds it, every other key recorded.
    menuui::KeyMap global(game->simulation->scriptMethodFactory, commands, "", "", game->settings, nullptr,
        *game->keyDescriptions);
    for (int code = 1; code < engine::KEY_CODE_COUNT; ++code)
        for (int flags : { 0, 4096, 8192, 16384 })
            global.addShortcut(code + flags, "keyTaken(" + std::to_string(code + flags) + ", \"\");");
    global.addShortcut(4244, "keyTaken(4244, \"showCommandInterface();\");");
    keys.setGlobalKeyMap(&global);
    // The map overlay on top: the in-game key map is the window key map.
    keys.setWindowKeyMap(game->inGameKeyMap.get());

    bool shiftAtWheel = false;
    int wheelEvents = 0;
    auto wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [&](engine::EventMouse*) {
        ++wheelEvents;
        shiftAtWheel = keys.isKeyDown(12);
    };
    application.getDirector().getEventDispatcher().addEventListenerWithFixedPriority(wheel, 2);

    struct Step {
        const char* name;
        Uint32 type;
        SDL_Keycode key;
    };
    for (const Step& step : {
             Step { "e", SDL_KEYDOWN, SDLK_e },
             Step { "e", SDL_KEYUP, SDLK_e },
             Step { "left ctrl", SDL_KEYDOWN, SDLK_LCTRL },
             Step { "y", SDL_KEYDOWN, SDLK_y },
             Step { "y", SDL_KEYUP, SDLK_y },
             Step { "left ctrl", SDL_KEYUP, SDLK_LCTRL },
             Step { "left shift", SDL_KEYDOWN, SDLK_LSHIFT },
         }) {
        injected = std::string(step.name) + (step.type == SDL_KEYDOWN ? " down" : " up");
        pushKey(step.type, step.key);
        ASSERT_TRUE(application.runFrame());
    }
    EXPECT_EQ(taken,
        (std::vector<std::string> { "in-game key map took 128: combatConfirm();", "global key map took 14",
            "global key map took 4244: showCommandInterface();", "global key map took 12" }));
    EXPECT_EQ(confirmCode, 128);

    // The input handler asks for shift while the wheel turns.
    EXPECT_TRUE(keys.isKeyDown(12));
    pushWheel(1);
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(wheelEvents, 1);
    EXPECT_TRUE(shiftAtWheel);
    pushKey(SDL_KEYUP, SDLK_LSHIFT);
    pushWheel(1);
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(wheelEvents, 2);
    EXPECT_FALSE(shiftAtWheel);
    EXPECT_FALSE(keys.isKeyDown(12));

    // The held pan key, while the in-game key map is the window key map only.
    injected = "w down";
    pushKey(SDL_KEYDOWN, SDLK_w);
    ASSERT_TRUE(application.runFrame());
    EXPECT_TRUE(keys.isConfigurableKeyDown(1));
    keys.setWindowKeyMap(nullptr);
    EXPECT_FALSE(keys.isConfigurableKeyDown(1));
    keys.setWindowKeyMap(game->inGameKeyMap.get());
    pushKey(SDL_KEYUP, SDLK_w);
    ASSERT_TRUE(application.runFrame());
    EXPECT_FALSE(keys.isConfigurableKeyDown(1));

    application.getDirector().getEventDispatcher().removeEventListener(wheel.get());
    keys.setGlobalKeyMap(nullptr);
    keys.setWindowKeyMap(nullptr);
}
