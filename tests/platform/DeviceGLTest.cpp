// The clipboard of the windowed backend, read through the device queries.
#include "engine/backend/window/WindowBackend.h"
#include "platform/Device.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(DeviceWithWindow, ClipboardTextComesFromTheWindowsClipboard)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowBackend backend;
    // Nothing open yet: no clipboard to ask.
    EXPECT_EQ(platform::getClipboardText(backend), "");
    ASSERT_TRUE(backend.openView(engine::ViewOptions { "clipboard", 64, 64 }));
    ASSERT_EQ(SDL_SetClipboardText("player \xC3\xA9 1"), 0) << SDL_GetError();
    EXPECT_EQ(platform::getClipboardText(backend), "player \xC3\xA9 1");
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    EXPECT_EQ(platform::getClipboardText(backend), "");
}
