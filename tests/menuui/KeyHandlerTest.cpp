// The key handler fed through the engine's platform input, as the window backend feeds it:
// the modifiers a key reaches the key maps with, the order capture, console, window map with
// the global map behind it, the held set, typed characters, and the held pan keys the camera
// polls through the in-game key map.
#include "menuui/KeyHandler.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/PlatformInput.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/KeyDescriptions.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::KeyCode;
using menuui::KeyHandler;
using menuui::KeyMap;

namespace
{

using Lines = std::vector<std::string>;

// A key handler on a director's dispatcher, fed by a platform input, with the window
// manager's global key map and recording key maps for a window and the console.
struct KeyRig {
    // Handles gives the window a key map of shortcuts, which take the key, so nothing behind it
    // sees that key. PassesOn gives it a map of callbacks, which run but leave the key unhandled,
    // so the global map is asked next with the same code.
    enum class Window { None, Handles, PassesOn };

    // The arguments only decide which maps the handler is given; all the maps are filled either
    // way. The commands capture this and the handler gets pointers to members, so a rig has to
    // stay at the address where it was built.
    explicit KeyRig(Window window = Window::None, bool withConsole = false)
    {
        // The shortcut texts made by bindAll call this with the map's name and the looked-up code:
        // y on the global map adds the line "global 148".
        commands.addCommand("took", [this](const std::string& what) { lines.push_back(what); });
        for (const char* name : { "showCommandInterface", "genericCancel", "genericContinue" })
            commands.addCommand(name, [this, name] { lines.push_back(name); });
        // Every key, with every modifier, reaches a recording command in these maps.
        bindAll(global, "global");
        // These come after bindAll because a later shortcut on the same code replaces the earlier
        // one. 4244 is 148 + 4096, y with ctrl, so ctrl + y records "showCommandInterface" instead
        // of "global 4244".
        global.addShortcut(123, "showCommandInterface();");
        global.addShortcut(4244, "showCommandInterface();");
        global.addShortcut(6, "genericCancel();");
        global.addShortcut(59, "genericContinue();");
        bindAll(console, "console");
        bindAll(handlingWindow, "window");
        // The sum is captured by value as c, since both loop variables are gone by the time a key
        // arrives.
        for (int code = 1; code < engine::KEY_CODE_COUNT; ++code)
            for (int flags : { 0, 4096, 8192, 12288, 16384, 20480, 24576, 28672 })
                passingWindow.addFunction(code + flags,
                    [this, c = code + flags] { lines.push_back("window saw " + std::to_string(c)); });
        handler.setGlobalKeyMap(&global);
        if (window == Window::Handles)
            handler.setWindowKeyMap(&handlingWindow);
        if (window == Window::PassesOn)
            handler.setWindowKeyMap(&passingWindow);
        if (withConsole)
            handler.setConsoleKeyMap(&console);
    }

    void bindAll(KeyMap& keyMap, const std::string& name)
    {
        // The flags are 4096 for ctrl, 8192 for command and 16384 for shift, in their eight
        // combinations; 28672 is all three together. The full code goes into the recorded line, so
        // a wrong modifier shows up as a different number.
        for (int code = 1; code < engine::KEY_CODE_COUNT; ++code)
            for (int flags : { 0, 4096, 8192, 12288, 16384, 20480, 24576, 28672 })
                keyMap.addShortcut(
                    code + flags, "took(\"" + name + " " + std::to_string(code + flags) + "\");");
    }

    // With the default arguments this is a plain map without configurable bindings. The tests of
    // the pan keys pass the two setting prefixes and the configurable keys, and the map then reads
    // its bindings from the rig's settings.
    std::unique_ptr<KeyMap> keyMap(const char* prefix = "", const char* alternatePrefix = "",
        const menuui::ConfigurableKeys* configurable = nullptr)
    {
        return std::make_unique<KeyMap>(
            factory, commands, prefix, alternatePrefix, settings, configurable, names);
    }

    // Keys go in at the platform input and reach the handler through the director's dispatcher, so
    // these tests also cover the handler's listening and not just its own methods.
    void press(KeyCode key) { input.handleKeyDown(key); }
    void release(KeyCode key) { input.handleKeyUp(key); }

    testsupport::TempDir home;
    // Has to be set before settings is built further down, because the config is looked up under
    // this directory. In the temporary home there is no "config.json", so the default bindings
    // apply whatever the machine's user has stored.
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    engine::ManualClock clock;
    engine::Director director { clock };
    engine::PlatformInput input { director };
    core::LaunchOptions options;
    core::Config settings { options };
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands { factory };
    t2d::utils::KeyDescriptions names;
    KeyMap global { factory, commands, "", "", settings, nullptr, names };
    KeyMap console { factory, commands, "", "", settings, nullptr, names };
    KeyMap handlingWindow { factory, commands, "", "", settings, nullptr, names };
    KeyMap passingWindow { factory, commands, "", "", settings, nullptr, names };
    // Declared after the director and the key maps, so it is destroyed before them and never
    // outlives the dispatcher it listens on or the maps it points to.
    KeyHandler handler { director.getEventDispatcher() };
    Lines lines;
};

// One key event of a case; down() and up() below keep the table of steps readable.
struct Step {
    bool down;
    KeyCode key;
};
Step down(KeyCode key)
{
    return { true, key };
}
Step up(KeyCode key)
{
    return { false, key };
}

} // namespace

// A key's code is looked up with the modifiers held before it went down, so ctrl itself arrives as
// plain 14 and only the key after it carries the flag. Ctrl and command before x give 147 + 4096 +
// 8192 = 12435. The first of capture, console and window that takes the key ends the search; the
// global map comes last.
TEST(KeyHandler, EachKeyReachesOneConsumerWithTheModifiersHeldBeforeIt)
{
    using W = KeyRig::Window;
    // The lines are compared as a whole and in order, so a key that reached a second consumer
    // fails the case just as a missing one does.
    struct Case {
        const char* what;
        W window;
        bool console;
        bool capture;
        std::vector<Step> steps;
        Lines lines;
    };
    const std::vector<Case> cases = {
        { "ctrl then y", W::None, false, false, { down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_Y) },
            { "global 14", "showCommandInterface" } },
        { "shift then a", W::None, false, false, { down(KeyCode::KEY_LEFT_SHIFT), down(KeyCode::KEY_A) },
            { "global 12", "global 16508" } },
        { "command then v", W::None, false, false, { down(KeyCode::KEY_HYPER), down(KeyCode::KEY_V) },
            { "global 19", "global 8337" } },
        { "ctrl and command then x", W::None, false, false,
            { down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_HYPER), down(KeyCode::KEY_X) },
            { "global 14", "global 4115", "global 12435" } },
        // Right ctrl, right shift and alt are ordinary keys.
        { "right ctrl then y", W::None, false, false, { down(KeyCode::KEY_RIGHT_CTRL), down(KeyCode::KEY_Y) },
            { "global 15", "global 148" } },
        { "alt then y", W::None, false, false, { down(KeyCode::KEY_LEFT_ALT), down(KeyCode::KEY_Y) },
            { "global 16", "global 148" } },
        { "ctrl alone, released", W::None, false, false,
            { down(KeyCode::KEY_LEFT_CTRL), up(KeyCode::KEY_LEFT_CTRL) }, { "global 14" } },
        { "ctrl released before y", W::None, false, false,
            { down(KeyCode::KEY_LEFT_CTRL), up(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_Y) },
            { "global 14", "global 148" } },
        { "a window map that passes Escape on", W::PassesOn, false, false, { down(KeyCode::KEY_ESCAPE) },
            { "window saw 6", "genericCancel" } },
        { "a window map that handles Escape", W::Handles, false, false, { down(KeyCode::KEY_ESCAPE) },
            { "window 6" } },
        { "a window map with ctrl + y", W::Handles, false, false,
            { down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_Y) }, { "window 14", "window 4244" } },
        { "the console before a window", W::Handles, true, false,
            { down(KeyCode::KEY_ESCAPE), down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_Y) },
            { "console 6", "console 14", "console 4244" } },
        { "the console alone", W::None, true, false, { down(KeyCode::KEY_GRAVE) }, { "console 123" } },
        { "a capture before everything", W::Handles, true, true,
            { down(KeyCode::KEY_ESCAPE), down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_X) },
            { "capture 6 0 0", "capture 14 0 0", "capture 147 1 0" } },
        { "a capture is not told of shift", W::None, false, true,
            { down(KeyCode::KEY_LEFT_SHIFT), down(KeyCode::KEY_HYPER), down(KeyCode::KEY_A) },
            { "capture 12 0 0", "capture 19 0 0", "capture 124 0 1" } },
        { "releasing a key never pressed", W::None, false, false,
            { up(KeyCode::KEY_LEFT_CTRL), up(KeyCode::KEY_A), down(KeyCode::KEY_Y) }, { "global 148" } },
        // A repeated ctrl sees ctrl held already.
        { "auto-repeat", W::None, false, false,
            { down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_A),
                down(KeyCode::KEY_A), up(KeyCode::KEY_LEFT_CTRL), down(KeyCode::KEY_A) },
            { "global 14", "global 4110", "global 4220", "global 4220", "global 124" } },
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so no key left held by one case adds a modifier to the next.
        KeyRig rig(c.window, c.console);
        if (c.capture)
            rig.handler.setKeyCapture([&rig](int key, bool ctrl, bool command) {
                // A capture gets the bare key code with ctrl and command as separate flags,
                // written as 0 or 1: x with ctrl is "capture 147 1 0", not 4243. Shift has no
                // argument, which is why the case with shift held shows none.
                rig.lines.push_back("capture " + std::to_string(key) + " " + std::to_string(ctrl) + " "
                    + std::to_string(command));
            });
        for (const Step& step : c.steps)
            step.down ? rig.press(step.key) : rig.release(step.key);
        EXPECT_EQ(rig.lines, c.lines) << c.what;
    }
}

// The handler remembers held keys by code without modifier flags, as a set and not as a count.
// Here 12 is left shift, 124 is a, 140 is q and 142 is s.
TEST(KeyHandler, KeepsTheKeysHeldDownOnce)
{
    KeyRig rig;
    EXPECT_FALSE(rig.handler.isKeyDown(12));
    rig.press(KeyCode::KEY_LEFT_SHIFT);
    EXPECT_TRUE(rig.handler.isKeyDown(12));
    // An auto-repeated key is held once: one release lets it go.
    rig.press(KeyCode::KEY_A);
    rig.press(KeyCode::KEY_A);
    rig.release(KeyCode::KEY_A);
    // Two presses and one release: a count would still stand at 1 here.
    EXPECT_FALSE(rig.handler.isKeyDown(124));
    EXPECT_TRUE(rig.handler.isKeyDown(12));
    // Releasing a key never pressed changes nothing.
    rig.release(KeyCode::KEY_Q);
    EXPECT_TRUE(rig.handler.isKeyDown(12));
    EXPECT_FALSE(rig.handler.isKeyDown(140));
    rig.release(KeyCode::KEY_LEFT_SHIFT);
    EXPECT_FALSE(rig.handler.isKeyDown(12));
    // Code 0 is ignored altogether.
    rig.lines.clear();
    // Called on the handler directly, without going through the platform input. The lines were
    // cleared first because the presses above have already been recorded by the global map.
    rig.handler.keyPressed(0);
    EXPECT_FALSE(rig.handler.isKeyDown(0));
    EXPECT_EQ(rig.lines, Lines {});
    // A capture also holds the keys it takes.
    rig.handler.setKeyCapture([](int, bool, bool) {});
    // The capture records nothing, so the check at the end of the test, which finds only
    // "genericCancel", also proves that this s never reached the global map.
    rig.press(KeyCode::KEY_S);
    EXPECT_TRUE(rig.handler.isKeyDown(142));
    // An empty capture clears it.
    rig.handler.setKeyCapture({});
    rig.press(KeyCode::KEY_ESCAPE);
    EXPECT_EQ(rig.lines, Lines { "genericCancel" });
}

// Character events carry a 16-bit unit instead of a key. Enter, backspace, tab and the unit 167
// are turned into key codes 164, 7, 8 and 123 and looked up like pressed keys. The rest is text,
// and only for a console: units 32 to 126 reach its text handler, while 31 and 127, just outside
// that range, are dropped.
TEST(KeyHandler, TypedCharactersBecomeKeysOrConsoleText)
{
    struct Case {
        uint16_t codeUnit;
        bool console;
        Lines lines;
    };
    for (const Case& c : {
             Case { 13, false, { "global 164" } },
             Case { 10, false, { "global 164" } },
             Case { 8, false, { "global 7" } },
             Case { 9, false, { "global 8" } },
             Case { 167, false, { "showCommandInterface" } },
             Case { 65, false, {} },
             Case { 65, true, { "text A" } },
             Case { 32, true, { "text  " } },
             Case { 126, true, { "text ~" } },
             Case { 127, true, {} },
             Case { 31, true, {} },
             Case { 13, true, { "console 164" } },
         }) {
        KeyRig rig(KeyRig::Window::None, c.console);
        // Set in every case, also where the handler has no console map. That makes the empty
        // result for 65 without a console meaningful: the text handler was there and was not
        // called.
        rig.console.setTextHandler([&rig](const std::string& text) { rig.lines.push_back("text " + text); });
        uint16_t unit = c.codeUnit;
        // The event carries a pointer to the unit, so the unit must live through the dispatch. The
        // handler is called before this returns, and the lines can be checked straight away.
        rig.director.getEventDispatcher().dispatchCustomEvent(KeyHandler::kCharacterEvent, &unit);
        EXPECT_EQ(rig.lines, c.lines) << c.codeUnit;
        // A typed key is pressed and released at once.
        for (int key : { 164, 7, 8, 123, 65 })
            EXPECT_FALSE(rig.handler.isKeyDown(key)) << c.codeUnit;
    }
}

// The held set follows the keyboard, while isConfigurableKeyDown also asks which maps are current.
// It answers true only if the in-game map is the window map, no console is set and one of the two
// keys bound to the id is held.
TEST(KeyHandler, PanKeysAreHeldOnlyWhileTheInGameKeyMapIsTheWindowKeyMap)
{
    KeyRig rig;
    const menuui::ConfigurableKeys configurable(staticmodel::Era::WW2);
    std::unique_ptr<KeyMap> inGame = rig.keyMap("bind-ingame ", "bind-ingame-alternate ", &configurable);
    // Each id has a main key and an alternate, so it appears twice: id 1 is held by w (146) or by
    // the up arrow (28).
    struct Case {
        KeyCode key;
        int heldKeyId;
    };
    for (const Case& c : {
             Case { KeyCode::KEY_W, 1 },
             Case { KeyCode::KEY_UP_ARROW, 1 },
             Case { KeyCode::KEY_S, 2 },
             Case { KeyCode::KEY_DOWN_ARROW, 2 },
             Case { KeyCode::KEY_A, 3 },
             Case { KeyCode::KEY_LEFT_ARROW, 3 },
             Case { KeyCode::KEY_D, 4 },
             Case { KeyCode::KEY_RIGHT_ARROW, 4 },
         }) {
        const int key = static_cast<int>(c.key);
        rig.handler.setWindowKeyMap(inGame.get());
        rig.handler.setConsoleKeyMap(nullptr);
        // On later passes this also shows that the previous key was let go, since an id's second
        // key comes right after its first.
        EXPECT_FALSE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
        rig.press(c.key);
        // The other three ids must stay false, so a mix-up of directions is caught as well as a
        // missing one.
        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ(rig.handler.isConfigurableKeyDown(id), id == c.heldKeyId) << key << " id " << id;
        // Another window on top, no window, or the console: no panning.
        rig.handler.setWindowKeyMap(&rig.handlingWindow);
        EXPECT_FALSE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
        rig.handler.setWindowKeyMap(nullptr);
        EXPECT_FALSE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
        rig.handler.setWindowKeyMap(inGame.get());
        rig.handler.setConsoleKeyMap(&rig.console);
        EXPECT_FALSE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
        rig.handler.setConsoleKeyMap(nullptr);
        // The key was never released while the maps changed, so panning goes on without a new
        // press. Clearing the held set on a change of map would break this.
        EXPECT_TRUE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
        rig.release(c.key);
        EXPECT_FALSE(rig.handler.isConfigurableKeyDown(c.heldKeyId)) << key;
    }
    // The in-game map is the window map again and no console is set, so it is the ids that fail:
    // only 1 to 4 exist, and the key map gives -1 for others.
    EXPECT_FALSE(rig.handler.isConfigurableKeyDown(0));
    EXPECT_FALSE(rig.handler.isConfigurableKeyDown(5));
}

TEST(KeyHandler, ABindingOutsideTheKeyCodesIsNeverHeld)
{
    // A pan key bound with ctrl carries the ctrl flag, which no held key has; its alternate
    // still pans.
    KeyRig rig;
    // Stored before the key map is made, because the map reads its bindings when it is built and
    // would otherwise hold the default w.
    rig.settings.setString("bind-ingame Pan Up", "ctrl + w");
    const menuui::ConfigurableKeys configurable(staticmodel::Era::WW2);
    std::unique_ptr<KeyMap> inGame = rig.keyMap("bind-ingame ", "bind-ingame-alternate ", &configurable);
    rig.handler.setWindowKeyMap(inGame.get());
    // 4242 in all. The held set will contain 14 for ctrl and 146 for w as two separate codes, so a
    // lookup of 4242 finds nothing even with both keys down.
    EXPECT_EQ(inGame->getHeldKey(1), 146 + 4096);
    rig.press(KeyCode::KEY_LEFT_CTRL);
    rig.press(KeyCode::KEY_W);
    EXPECT_FALSE(rig.handler.isConfigurableKeyDown(1));
    // Only the main binding was stored, so the alternate keeps its default, the up arrow, code 28.
    // Ctrl and w are still held and do not get in its way.
    rig.press(KeyCode::KEY_UP_ARROW);
    EXPECT_TRUE(rig.handler.isConfigurableKeyDown(1));
}

TEST(KeyHandler, AGoneHandlerNoLongerListens)
{
    KeyRig rig;
    {
        KeyHandler second(rig.director.getEventDispatcher());
        // The second handler uses the console's map as its global map, so the recorded lines tell
        // which of the two handlers took a key.
        second.setGlobalKeyMap(&rig.console);
        rig.press(KeyCode::KEY_B);
        EXPECT_TRUE(second.isKeyDown(125));
    }
    // Both handlers took the first "b"; only the one still there takes the next.
    rig.press(KeyCode::KEY_C);
    // The inner scope has ended before the second key. A listener left on the dispatcher would add
    // "console 126", or call into a destroyed handler.
    EXPECT_EQ(rig.lines, (Lines { "global 125", "console 125", "global 126" }));
}
