// The keyboard settings window driven by taps and key presses through the platform input:
// the rows' geometry, the keys they show, rebinding (a key freed from its old binding, the
// old primary moved to the alternate), bindings with ctrl that work at once and after a
// restart, keypad keys, the reset, the capture that keeps every key while it is open, and the
// list scrolled by the wheel and by a drag.
#include "wincontrollers/KeyboardSettingsController.h"

#include "engine/KeyCode.h"
#include "engine/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "wincontrollers/SettingsWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::KeyCode;
using settingswindowstest::SettingsWindows;
using wincontrollers::KeyboardSettingsController;

namespace
{

// The keyboard window with the in-game commands its bindings run, counted.
struct KeyboardWindow {
    KeyboardWindow()
    {
        for (const char* command : { "endTurn", "combatConfirm", "cancel", "zoomIn", "zoomOut" })
            w.sample.commands.addCommand(
                command, [this, command] { ++runs[command]; }, {}, this);
        w.open("settings-keyboard");
    }
    ~KeyboardWindow() { w.sample.commands.removeCommands(this); }

    KeyboardSettingsController* controller()
    {
        return w.controller<KeyboardSettingsController>("settings-keyboard");
    }
    engine::ui::ListView* list()
    {
        return w.node<engine::ui::ListView>("settings-keyboard", "listShortcuts");
    }
    engine::ui::Layout* row(const std::string& description)
    {
        const int index = controller()->findRow(description);
        return index < 0 ? nullptr : dynamic_cast<engine::ui::Layout*>(list()->getItem(index));
    }
    // "[primary] [alternate]" as the row shows them.
    std::string shown(const std::string& description)
    {
        engine::ui::Layout* r = row(description);
        if (!r)
            return "<no row>";
        std::vector<std::string> texts;
        for (const auto& child : r->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()); text && text->getName() != "label")
                texts.push_back(text->getString());
        return texts.size() == 2 ? texts[0] + "|" + texts[1] : "<bad row>";
    }
    // Taps the row, scrolling the list by the wheel until it is in view.
    void edit(const std::string& description)
    {
        engine::ui::Layout* r = row(description);
        ASSERT_NE(r, nullptr) << description;
        for (int attempt = 0; attempt < 30; ++attempt) {
            const engine::Vec2 centre = testsupport::WindowRig::centreOf(*r);
            const engine::Vec2 low = list()->convertToWorldSpace(engine::Vec2(0, 0));
            const float top = low.y + list()->getContentSize().height;
            if (centre.y > low.y + 1 && centre.y < top - 1) {
                w.tapAt(centre);
                ASSERT_EQ(controller()->getEditedKey() ? controller()->getEditedKey()->description : "",
                    description);
                return;
            }
            w.wheelOver(testsupport::WindowRig::centreOf(*list()), centre.y < low.y ? 1.0f : -1.0f);
            w.frame();
        }
        FAIL() << "the row of " << description << " never came into view";
    }
    // A press with ctrl held.
    void ctrlKey(KeyCode code)
    {
        w.rig.app.getInput().handleKeyDown(KeyCode::KEY_LEFT_CTRL);
        w.key(code);
        w.rig.app.getInput().handleKeyUp(KeyCode::KEY_LEFT_CTRL);
    }

    SettingsWindows w;
    std::map<std::string, int> runs;
};

} // namespace

TEST(KeyboardSettingsController, TheRowsAreLaidOutFromTheFontSizeAndTheListWidth)
{
    KeyboardWindow k;
    ASSERT_NE(k.controller(), nullptr);
    ASSERT_EQ(k.w.sample.mod.getGeneralUIFontSize(), 28);
    ASSERT_EQ(k.list()->getContentSize().width, 800);
    ASSERT_EQ(k.list()->getItems().size(), k.w.configurableKeys.size());
    for (size_t i = 0; i < k.list()->getItems().size(); ++i) {
        SCOPED_TRACE(i);
        auto* row = dynamic_cast<engine::ui::Layout*>(k.list()->getItem(static_cast<ssize_t>(i)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getContentSize().width, 800);
        EXPECT_EQ(row->getContentSize().height, 50);
        const bool striped = i % 2 == 0;
        EXPECT_EQ(row->getBackGroundColorType() == engine::ui::Layout::BackGroundColorType::SOLID, striped);
        if (striped) {
            EXPECT_EQ(row->getBackGroundColorOpacity(), 26);
            EXPECT_EQ(row->getBackGroundColor(), engine::Color3B(0, 0, 0));
        }
        struct Column {
            float x;
            float width;
        };
        // The key columns keep a gap of 11 each side, so no key's name meets the next column.
        const Column columns[] = { { 55, 138 }, { 215, 138 }, { 364, 480 } };
        ASSERT_EQ(row->getChildren().size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            auto* text = dynamic_cast<engine::ui::Text*>(row->getChildren()[c].get());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getPosition(), engine::Vec2(columns[c].x, 11));
            EXPECT_EQ(text->getContentSize().width, columns[c].width);
            EXPECT_FALSE(text->isTouchEnabled());
        }
        EXPECT_EQ(row->getChildren()[2]->getName(), "label");
    }
}

TEST(KeyboardSettingsController, EveryKeysNameStaysInsideItsColumnOnOneLine)
{
    KeyboardWindow k;
    EXPECT_EQ(k.shown("Pan Left"), "[a]|[left arrow]");
    for (engine::ui::Widget* row : k.list()->getItems())
        for (const auto& child : row->getChildren()) {
            auto* text = dynamic_cast<engine::ui::Text*>(child.get());
            if (!text || text->getName() == "label" || !text->getLabel())
                continue;
            const std::vector<int> widths = text->getLabel()->getLineWidths();
            EXPECT_LE(widths.size(), 1u) << text->getString();
            for (int width : widths)
                EXPECT_LE(static_cast<float>(width), text->getContentSize().width) << text->getString();
        }
}

TEST(KeyboardSettingsController, TheListScrollsANotchARowAtATimeAndByADragWithTheSliderInStep)
{
    KeyboardWindow k;
    auto* slider = k.w.node<engine::ui::Slider>("settings-keyboard", "mainSlider");
    ASSERT_NE(slider, nullptr);
    engine::ui::ListView* list = k.list();
    const float top = list->getInnerContainerPosition().y;
    ASSERT_LT(top, -200.0f);
    const engine::Vec2 over = testsupport::WindowRig::centreOf(*list);
    // One notch away from the player shows the rows below by a notch's points.
    k.w.wheelOver(over, 1);
    k.w.frame();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + menuui::WindowManager::kWheelNotchPoints);
    EXPECT_GT(slider->getPercent(), 0);
    // A finger (the mouse held down) dragged up by 100 points carries the rows with it; the
    // slider follows, and the row under the press is not edited.
    const int before = slider->getPercent();
    k.w.drag(over, over + engine::Vec2(0, 100));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + menuui::WindowManager::kWheelNotchPoints + 100);
    EXPECT_GT(slider->getPercent(), before);
    EXPECT_EQ(slider->getPercent(), static_cast<int>(list->getScrolledPercentVertical()));
    EXPECT_EQ(k.controller()->getEditedKey(), nullptr);
    // Dragged back down past the top, the list stops at its first row.
    k.w.drag(over, over + engine::Vec2(0, -1000));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top);
    EXPECT_EQ(slider->getPercent(), 0);
}

TEST(KeyboardSettingsController, TheRowsShowTheDefaultKeys)
{
    KeyboardWindow k;
    struct Case {
        const char* description;
        const char* shown;
    };
    for (const Case& c : { Case { "End Turn", "[enter]|" }, Case { "Pan Up", "[w]|[up arrow]" },
             Case { "Cancel", "[backspace]|" }, Case { "Zoom In", "[=]|" } })
        EXPECT_EQ(k.shown(c.description), c.shown) << c.description;
}

TEST(KeyboardSettingsController, AKeyIsFreedFromItsOldBindingAndTheOldPrimaryBecomesTheAlternate)
{
    KeyboardWindow k;
    auto* panel = k.w.node<engine::ui::Widget>("settings-keyboard", "typeKeyPanel");
    auto* prompt = k.w.node<engine::ui::Text>("settings-keyboard", "typeKeyText");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(panel->isVisible());
    k.edit("Cancel");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(prompt->getString(), "Press the new key for 'Cancel'");
    k.w.key(KeyCode::KEY_E);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(k.controller()->getEditedKey(), nullptr);
    EXPECT_EQ(k.shown("Confirm Combat"), "|");
    EXPECT_EQ(k.shown("Cancel"), "[e]|[backspace]");
    EXPECT_EQ(k.w.stored("bind-ingame Confirm Combat"), "none");
    EXPECT_EQ(k.w.stored("bind-ingame Cancel"), "e");
    EXPECT_EQ(k.w.stored("bind-ingame-alternate Cancel"), "backspace");
    // The in-game key map has the new bindings at once.
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_E), false, false, false));
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_BACKSPACE), false, false, false));
    EXPECT_EQ(k.runs["cancel"], 2);
    EXPECT_EQ(k.runs["combatConfirm"], 0);
}

TEST(KeyboardSettingsController, PressingTheDefaultKeyAgainStoresNothingAndAKeyWithNoRowEditedChangesNothing)
{
    KeyboardWindow k;
    k.w.sample.config.setString("sound-enabled", "1");
    const std::string before = k.w.storedFile();
    k.w.key(KeyCode::KEY_Q);
    k.w.key(KeyCode::KEY_ENTER);
    EXPECT_EQ(k.w.storedFile(), before);
    EXPECT_EQ(k.shown("End Turn"), "[enter]|");

    k.edit("End Turn");
    k.w.key(KeyCode::KEY_ENTER);
    EXPECT_EQ(k.w.stored("bind-ingame End Turn"), "<absent>");
    EXPECT_EQ(k.w.stored("bind-ingame-alternate End Turn"), "<absent>");
    EXPECT_EQ(k.shown("End Turn"), "[enter]|");
}

TEST(KeyboardSettingsController, TheResetRestoresEveryRowAndTheKeyMapAtOnce)
{
    KeyboardWindow k;
    k.edit("Cancel");
    k.w.key(KeyCode::KEY_E);
    k.edit("Zoom In");
    k.w.key(KeyCode::KEY_Z);
    auto* reset = k.w.node<engine::ui::Widget>("settings-keyboard", "btnReset");
    ASSERT_NE(reset, nullptr);
    k.w.tap(*reset);
    for (const menuui::ConfigurableKey& key : k.w.configurableKeys) {
        EXPECT_EQ(k.w.stored("bind-ingame " + key.description), "<absent>") << key.description;
        EXPECT_EQ(k.w.stored("bind-ingame-alternate " + key.description), "<absent>") << key.description;
    }
    EXPECT_EQ(k.shown("Cancel"), "[backspace]|");
    EXPECT_EQ(k.shown("Confirm Combat"), "[e]|");
    EXPECT_EQ(k.shown("Zoom In"), "[=]|");
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_E), false, false, false));
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_EQUAL), false, false, false));
    EXPECT_FALSE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_Z), false, false, false));
    EXPECT_EQ(k.runs["combatConfirm"], 1);
    EXPECT_EQ(k.runs["zoomIn"], 1);
}

TEST(KeyboardSettingsController, ABindingWithCtrlWorksAtOnceAndAfterARestart)
{
    KeyboardWindow k;
    k.edit("Zoom In");
    // The ctrl key's own press waits for the key it modifies.
    k.ctrlKey(KeyCode::KEY_X);
    EXPECT_EQ(k.shown("Zoom In"), "[ctrl + x]|[=]");
    EXPECT_EQ(k.w.stored("bind-ingame Zoom In"), "ctrl + x");
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_X), true, false, false));
    EXPECT_FALSE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_X), false, false, false));
    EXPECT_EQ(k.runs["zoomIn"], 1);

    // A restart: the settings and the key map read again from the file.
    core::Config settings { core::LaunchOptions() };
    menuui::KeyMap restarted { k.w.sample.scriptMethods, k.w.sample.commands,
        core::SETTING_BIND_INGAME_PREFIX, core::SETTING_BIND_INGAME_ALTERNATE_PREFIX, settings,
        &k.w.configurableKeys, k.w.rig.keyDescriptions };
    EXPECT_TRUE(restarted.handleKey(static_cast<int>(KeyCode::KEY_X), true, false, false));
    EXPECT_TRUE(restarted.handleKey(static_cast<int>(KeyCode::KEY_EQUAL), false, false, false));
    EXPECT_EQ(k.runs["zoomIn"], 3);
}

TEST(KeyboardSettingsController, KeypadKeysAreStoredUnderTheirOwnNames)
{
    KeyboardWindow k;
    k.edit("Zoom Out");
    k.w.key(KeyCode::KEY_KP_PLUS);
    EXPECT_EQ(k.w.stored("bind-ingame Zoom Out"), "kp +");
    EXPECT_EQ(k.shown("Zoom Out"), "[kp +]|[-]");
    EXPECT_TRUE(k.w.inGameKeys.handleKey(static_cast<int>(KeyCode::KEY_KP_PLUS), false, false, false));
    EXPECT_EQ(k.runs["zoomOut"], 1);
}

TEST(KeyboardSettingsController, WhileTheWindowIsOpenEscapeReachesOnlyTheCapture)
{
    KeyboardWindow k;
    // The window manager's Escape would close the window on top.
    k.w.key(KeyCode::KEY_ESCAPE);
    k.w.frame();
    EXPECT_TRUE(k.w.rig.windows.isWindowOpen("settings-keyboard"));
    // Escape can be bound like any key.
    k.edit("Menu");
    k.w.key(KeyCode::KEY_ESCAPE);
    k.w.frame();
    EXPECT_TRUE(k.w.rig.windows.isWindowOpen("settings-keyboard"));
    EXPECT_EQ(k.w.stored("bind-ingame Menu"), "<absent>");
    auto* back = k.w.node<engine::ui::Widget>("settings-keyboard", "btnBack");
    ASSERT_NE(back, nullptr);
    k.w.tap(*back);
    k.w.frame();
    EXPECT_FALSE(k.w.rig.windows.isWindowOpen("settings-keyboard"));
    // The keys go to the key maps again: Escape closes the next window.
    k.w.open("settings-mouse");
    k.w.key(KeyCode::KEY_ESCAPE);
    k.w.frame();
    EXPECT_FALSE(k.w.rig.windows.isWindowOpen("settings-mouse"));
}
