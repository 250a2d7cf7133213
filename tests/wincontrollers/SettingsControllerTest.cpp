// The settings windows ("settings", "settings-general", "confirm-end-turn") driven by taps
// through the platform input, each change read back from "config.json": the cycled
// buttons and their captions, the texture-resolution row, the on/off boxes, values of the
// wrong kind, and the buttons that open the other settings windows.
#include "wincontrollers/SettingsController.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "support/LogCapture.h"
#include "wincontrollers/SettingsWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using settingswindowstest::SettingsWindows;

// Each row may store one setting, opens the window, taps some controls and reads the result back
// from the file, so a change held only in memory would fail. Where a button shows the value, its
// caption is checked too.
TEST(SettingsController, EachTapGoesStraightIntoTheSettingsFile)
{
    struct Case {
        const char* name;
        // Stored before the window opens (none: the defaults).
        const char* presetKey;
        // Read only when presetKey is set.
        const char* presetValue;
        // Tapped once each, in order.
        std::vector<const char*> taps;
        // The setting read back after the last tap, with the text expected for it.
        const char* key;
        const char* stored;
        // The button whose caption is compared; null for the boxes, which have no caption to
        // check.
        const char* button;
        const char* caption;
    };
    // The detail threshold runs from 0 to 3 and starts at 1, so one tap gives 2 (Far) and three
    // taps give 2, 3 and then 0 (Close). The game speed wraps in the same way, from 3 to 0. A
    // texture value off the list survives the tap and still shows the caption "HD".
    const Case cases[] = {
        { "the fastest speed wraps to the slowest", "game-speed", "3", { "btnGameSpeed" }, "game-speed", "0",
            "btnGameSpeed", "Slow" },
        { "standard textures go to high", "texture-res", "standard", { "btnGraphicsSize" }, "texture-res",
            "high", "btnGraphicsSize", "HD" },
        { "a texture value off the list is left alone", "texture-res", "huge", { "btnGraphicsSize" },
            "texture-res", "huge", "btnGraphicsSize", "HD" },
        { "the threshold cycles through all four", nullptr, nullptr,
            { "btnDetailThreshold", "btnDetailThreshold", "btnDetailThreshold" }, "detailed-view-threshold",
            "0", "btnDetailThreshold", "Close" },
        { "one threshold step", nullptr, nullptr, { "btnDetailThreshold" }, "detailed-view-threshold", "2",
            "btnDetailThreshold", "Far" },
        { "the sound box", nullptr, nullptr, { "check-sound-enabled" }, "sound-enabled", "0", nullptr,
            nullptr },
        { "the pro-mode box", nullptr, nullptr, { "check-disable-loss-smoothing" }, "disable-loss-smoothing",
            "1", nullptr, nullptr },
        { "the auto texture row", nullptr, nullptr, { "check-graphics-auto" }, "texture-res", "auto",
            "btnGraphicsSize", "HD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no setting carries over from the row before.
        SettingsWindows w;
        if (c.presetKey)
            w.sample.config.setString(c.presetKey, c.presetValue);
        w.open("settings");
        ASSERT_NE(w.controller<wincontrollers::SettingsController>("settings"), nullptr);
        for (const char* tapped : c.taps) {
            // Asked for as the common base type, since the taps hit buttons as well as check
            // boxes.
            auto* target = w.node<engine::ui::Widget>("settings", tapped);
            ASSERT_NE(target, nullptr) << tapped;
            // Runs two frames after the click, which a check box needs before its script has
            // stored the change.
            w.tap(*target);
        }
        EXPECT_EQ(w.stored(c.key), c.stored);
        if (c.button) {
            auto* button = w.node<engine::ui::Button>("settings", c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(wincontrollers::SettingsController::getCaption(button), c.caption);
        }
    }
}

// Runs the boxes' command directly with a row index. Index 1 stores "auto" and 2 stores
// "standard"; 3 lies past the last row, so it clears the ticks and stores nothing.
TEST(SettingsController, TheTextureRowsTickOnlyTheChosenOneAndThreeOrMoreUnticksAll)
{
    SettingsWindows w;
    w.open("settings");
    // In the order of the command's index, so the position of the "x" in ticked() is the row
    // chosen.
    const char* const boxes[] = { "check-graphics-hd-enabled", "check-graphics-auto", "check-graphics-sd" };
    // Draws the three boxes as text, for example "-x-" when only the second is ticked. A box that
    // is not found also reads as "-".
    const auto ticked = [&] {
        std::string out;
        for (const char* name : boxes) {
            auto* box = w.node<engine::ui::CheckBox>("settings", name);
            out += box && box->isSelected() ? "x" : "-";
        }
        return out;
    };
    // The default "high" opens on the first row.
    EXPECT_EQ(ticked(), "x--");
    ASSERT_TRUE(w.run("graphicsCheckBox(1);"));
    EXPECT_EQ(ticked(), "-x-");
    EXPECT_EQ(w.stored("texture-res"), "auto");
    ASSERT_TRUE(w.run("graphicsCheckBox(2);"));
    EXPECT_EQ(ticked(), "--x");
    EXPECT_EQ(w.stored("texture-res"), "standard");
    // The whole file is kept for comparison, so a write to any setting by the call with 3 would
    // show.
    const std::string before = w.storedFile();
    ASSERT_TRUE(w.run("graphicsCheckBox(3);"));
    EXPECT_EQ(ticked(), "---");
    EXPECT_EQ(w.storedFile(), before);
}

// Two settings are stored before the window opens and the rest are left at their defaults, so both
// sources of a box's state are covered.
TEST(SettingsController, TheBoxesOpenAsStored)
{
    SettingsWindows w;
    w.sample.config.setString("disable-loss-smoothing", "1");
    w.sample.config.setString("music-enabled", "0");
    w.open("settings");
    struct Case {
        const char* box;
        bool ticked;
    };
    // Music is unticked and loss smoothing is ticked because of the values stored above. The other
    // four show defaults: sound and combat analysis on, confirm end turn and unlock all scenarios
    // off.
    for (const Case& c : { Case { "check-sound-enabled", true }, Case { "check-music-enabled", false },
             Case { "check-combat-analysis-enabled", true }, Case { "check-confirm-end-turn-enabled", false },
             Case { "check-unlock-all-scenarios", false }, Case { "check-disable-loss-smoothing", true } }) {
        auto* box = w.node<engine::ui::CheckBox>("settings", c.box);
        ASSERT_NE(box, nullptr) << c.box;
        EXPECT_EQ(box->isSelected(), c.ticked) << c.box;
    }
    auto* speed = w.node<engine::ui::Button>("settings", "btnGameSpeed");
    ASSERT_NE(speed, nullptr);
    // The default speed; it is one step below the fastest, 3.
    EXPECT_EQ(wincontrollers::SettingsController::getCaption(speed), "Fast");
}

TEST(SettingsController, TheConfirmEndTurnWindowStoresOnlyItsOwnBox)
{
    SettingsWindows w;
    // Both values differ from their defaults, so if the window wrote defaults for settings it does
    // not show, the comparison below would fail.
    w.sample.config.setString("confirm-end-turn-enabled", "1");
    w.sample.config.setString("sound-enabled", "0");
    // Parsed after the two settings are stored, as there would be no file to read before that.
    rapidjson::Document before = testsupport::parseJson(w.storedFile());
    w.open("confirm-end-turn");
    ASSERT_NE(w.controller<wincontrollers::SettingsController>("confirm-end-turn"), nullptr);
    auto* box = w.node<engine::ui::CheckBox>("confirm-end-turn", "check-confirm-end-turn-enabled");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    w.tap(*box);
    EXPECT_FALSE(box->isSelected());
    rapidjson::Document after = testsupport::parseJson(w.storedFile());
    EXPECT_EQ(w.stored("confirm-end-turn-enabled"), "0");
    // Everything else stays as it was, the other on/off settings included.
    after.RemoveMember("confirm-end-turn-enabled");
    // Removed from both copies, since this one setting is meant to differ. What remains is
    // compared as JSON, where the order of members does not count.
    before.RemoveMember("confirm-end-turn-enabled");
    EXPECT_TRUE(after == before);
    EXPECT_EQ(w.stored("sound-enabled"), "0");
}

// Stores a word where a number is expected and another where 0 or 1 is. The window shows the
// defaults and logs both, but each stored word stays until the player uses that very control.
TEST(SettingsController, AValueOfTheWrongKindShowsTheDefaultAndStaysUntilThePlayerChangesIt)
{
    SettingsWindows w;
    w.sample.config.setString("detailed-view-threshold", "far");
    w.sample.config.setString("unlock-all-scenarios", "yes");
    const std::string before = w.storedFile();
    // Starts before the window opens, because the messages are logged while it opens.
    testsupport::LogCapture log;
    w.open("settings");
    EXPECT_TRUE(log.contains("'config.json': 'detailed-view-threshold' holds 'far'"));
    EXPECT_TRUE(log.contains("'config.json': 'unlock-all-scenarios' holds 'yes'"));
    auto* threshold = w.node<engine::ui::Button>("settings", "btnDetailThreshold");
    auto* unlock = w.node<engine::ui::CheckBox>("settings", "check-unlock-all-scenarios");
    ASSERT_NE(threshold, nullptr);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(wincontrollers::SettingsController::getCaption(threshold), "Standard");
    EXPECT_FALSE(unlock->isSelected());
    // Opening wrote nothing; the first change stores the next value after the default.
    EXPECT_EQ(w.storedFile(), before);
    // The step counts from the default on show, 1 (Standard), not from the word in the file, so
    // the next value is 2 (Far).
    w.tap(*threshold);
    EXPECT_EQ(w.stored("detailed-view-threshold"), "2");
    EXPECT_EQ(wincontrollers::SettingsController::getCaption(threshold), "Far");
    // A change to one setting leaves the other unreadable one in the file as it was.
    EXPECT_EQ(w.stored("unlock-all-scenarios"), "yes");
    // Another box stores only itself.
    auto* sound = w.node<engine::ui::CheckBox>("settings", "check-sound-enabled");
    ASSERT_NE(sound, nullptr);
    w.tap(*sound);
    EXPECT_EQ(w.stored("sound-enabled"), "0");
    EXPECT_EQ(w.stored("unlock-all-scenarios"), "yes");
    // Its own box stores it once the player changes it.
    w.tap(*unlock);
    // The box was shown unticked, so the tap ticks it and "1" replaces the word.
    EXPECT_EQ(w.stored("unlock-all-scenarios"), "1");
}

// Checks first that a box in "settings-general" is stored the same way as in "settings", then that
// three buttons of "settings" each open their own window.
TEST(SettingsController, TheGeneralSettingsShareTheControllerAndTheOtherWindowsOpenFromTheSettings)
{
    SettingsWindows w;
    w.open("settings-general");
    ASSERT_NE(w.controller<wincontrollers::SettingsController>("settings-general"), nullptr);
    auto* music = w.node<engine::ui::CheckBox>("settings-general", "check-music-enabled");
    ASSERT_NE(music, nullptr);
    w.tap(*music);
    EXPECT_EQ(w.stored("music-enabled"), "0");
    // Closes the general settings, so the loop below starts without them.
    ASSERT_TRUE(w.run("closeCurrentWindow();"));
    w.frame();

    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case& c : { Case { "screenResolutionButton", "screen-res" },
             Case { "mouseButton", "settings-mouse" }, Case { "keyboardButton", "settings-keyboard" } }) {
        SCOPED_TRACE(c.button);
        w.open("settings");
        auto* button = w.node<engine::ui::Button>("settings", c.button);
        ASSERT_NE(button, nullptr);
        // The desktop has all three: the buttons stay.
        EXPECT_TRUE(button->isVisible());
        // The tap runs its own frames, so the window it opens can be checked at once.
        w.tap(*button);
        EXPECT_TRUE(w.rig.windows.isWindowOpen(c.window));
        // The same windows object serves all three passes, so both the settings and the window
        // just opened are closed before the next one.
        ASSERT_TRUE(w.run("closeAllWindows();"));
        w.frame();
    }
}
