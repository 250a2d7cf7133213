// The keyboard settings as the player sees them with the prompt open for a row clicked;
// then ctrl + x pressed as real key events binds "Zoom In", and ctrl + x zooms in.
#include "core/Config.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyMap.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/KeyboardSettingsController.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

class KeyboardSettingsControllerWindow : public testsupport::WindowPictureTest
{
};

} // namespace

TEST_F(KeyboardSettingsControllerWindow, ThePromptAndACtrlBinding)
{
    ASSERT_TRUE(start());
    windows().showWindow("settings");
    frames(1);
    pushClick(centreOf("settings", "keyboardButton"));
    frames(2);
    auto* controller
        = windows().getWindowController<wincontrollers::KeyboardSettingsController>("settings-keyboard");
    ASSERT_NE(controller, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(
        t2d::utils::findNodeByName(controller->getRootNode(), "listShortcuts"));
    ASSERT_NE(list, nullptr);
    const int row = controller->findRow("Cancel");
    ASSERT_GE(row, 0);
    pushClick(GameWindowTest::centreOf(*list->getItem(row)));
    frames(2);
    ASSERT_NE(controller->getEditedKey(), nullptr);
    EXPECT_EQ(controller->getEditedKey()->description, "Cancel");
    pushMove(engine::Vec2(2, 798));
    frames(2);
    expectPicture("settings-keyboard");
    // Escape is a key like any other here: it does not close the window.
    pushKeyPress(SDLK_ESCAPE);
    frames(2);
    EXPECT_TRUE(windows().isWindowOpen("settings-keyboard"));
    EXPECT_EQ(controller->getEditedKey(), nullptr);

    // Scrolled into view by the wheel, "Zoom In" gets ctrl + x.
    const int zoomRow = controller->findRow("Zoom In");
    ASSERT_GE(zoomRow, 0);
    pushMove(GameWindowTest::centreOf(*list));
    pushWheel(400);
    frames(2);
    pushClick(GameWindowTest::centreOf(*list->getItem(zoomRow)));
    frames(2);
    ASSERT_NE(controller->getEditedKey(), nullptr);
    EXPECT_EQ(controller->getEditedKey()->description, "Zoom In");
    pushKey(SDL_KEYDOWN, SDLK_LCTRL);
    pushKeyPress(SDLK_x);
    pushKey(SDL_KEYUP, SDLK_LCTRL);
    frames(2);
    core::Config& settings = delegate->getGame()->settings;
    EXPECT_EQ(settings.getString("bind-ingame Zoom In"), "ctrl + x");

    // The in-game key map has it at once: ctrl + x runs the zoom, x alone nothing.
    menuui::KeyMap& inGame = *delegate->getGame()->inGameKeyMap;
    EXPECT_EQ(inGame.getBoundKey(
                  &*std::find_if(delegate->getGame()->configurableKeys->begin(),
                      delegate->getGame()->configurableKeys->end(),
                      [](const menuui::ConfigurableKey& key) { return key.description == "Zoom In"; }),
                  false),
        menuui::KeyMap::kCtrl + static_cast<int>(engine::KeyCode::KEY_X));
    EXPECT_TRUE(inGame.handleKey(static_cast<int>(engine::KeyCode::KEY_X), true, false, false));
    EXPECT_FALSE(inGame.handleKey(static_cast<int>(engine::KeyCode::KEY_X), false, false, false));
}
