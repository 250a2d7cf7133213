// The map's input in a real window on the offscreen driver, with SDL events pushed into its
// queue as a player's mouse, wheel and keys make them: crossroads at 1280 x 800 zoomed by the
// wheel to its first, largest and smallest views, a drag of the left button, ctrl + wheel,
// and a held pan key.
#include "app/Session.h"
#include "gameui/CameraHandler.h"
#include "gameui/InputHandler.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "state/NewGameSetup.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Plays crossroads in a real window by pushing SDL events and running whole frames, then checks
// the zoom, the camera and, for the wheel, the picture drawn. The setup starts the game, puts the
// test layout in the search paths and runs frames until the load reports success. Pushed events
// wait in SDL's queue until a frame takes them out, so each test runs frames between its input and
// its checks.
class InputHandlerGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        // The test "map-overlay" layout puts the map on screen.
        std::vector<std::string> paths = delegate->getFiles().getSearchPaths();
        // Goes in front of the other paths, so that the test's layout is looked for first, and is
        // set before the scenario starts.
        paths.insert(paths.begin(), testsupport::fixturePath("layouts").string() + "/");
        delegate->getFiles().setSearchPaths(paths);
        bool started = false;
        game->simulation->session.startGame("data/scenarios/crossroads/state.json", "", state::NewGameSetup {},
            [&started](bool ok) { started = ok; });
        // The load needs frames to proceed. A load that fails or takes more than 300 frames leaves
        // started false, and the assertion ends the setup.
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        ASSERT_TRUE(started);
        // The player closes the objectives the HUD opens at the start, before touching the map.
        game->windowManager->closeWindow("objectives");
        frames(5);
    }

    gameui::InputHandler& handler() const { return *game->inputHandler; }
    engine::Vec2 cameraPixels() const
    {
        // Dividing by the camera's scale turns map units into screen pixels: a position of 10 at
        // scale 0.5 is pixel 20. Drags can so be checked in pixels at any zoom.
        const engine::Vec3 at = game->mapCamera->getPosition3D();
        return engine::Vec2(at.x / game->mapCamera->getScaleX(), at.y / game->mapCamera->getScaleY());
    }

    static void pushButton(Uint32 type, Uint8 button, SDL_Point at)
    {
        SDL_Event event {};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = at.x;
        event.button.y = at.y;
        // SDL returns 1 for a queued event, 0 for one that was filtered out and a negative number
        // for an error, so just 1 will do.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The wheel turned steps notches away from the player, one frame each.
    void wheel(int notches)
    {
        // The wheel zooms at the pointer, so it is put in the middle of the 1280 x 800 view first.
        // The sign of notches gives the direction.
        pushMove(engine::Vec2(640, 400));
        for (int i = 0; i < std::abs(notches); ++i) {
            pushWheel(notches > 0 ? 1 : -1);
            frames(1);
        }
        frames(2);
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(InputHandlerGL, TheWheelZoomsCrossroadsToItsLargestAndSmallestViews)
{
    const float initial = handler().getZoom();
    expectPicture("zoom-initial");
    // More notches than there are levels, so the zoom runs into its upper limit. The 40 back
    // further down cross the whole range and run into the lower one.
    wheel(20);
    const std::vector<float>& levels = handler().getZoomLevels();
    // Half a tile's width in whole pixels. Zooms are rounded down to steps of one such pixel: with
    // a half of 32, a level of 2.4414 gives 78.125, so 78 / 32 = 2.4375.
    const float half = std::rint(std::rint(game->simulation->mod.getHexSpacing().x * 1.1547005f) * 0.5f);
    EXPECT_FLOAT_EQ(handler().getZoom(), std::floor(levels.back() * half) / half);
    expectPicture("zoom-largest");
    wheel(-40);
    EXPECT_LT(handler().getZoom(), initial);
    EXPECT_FLOAT_EQ(handler().getZoom(),
        std::floor(std::max(levels.front(), game->cameraHandler->getMinimumZoom(handler().getViewportSize())) * half)
            / half);
    expectPicture("zoom-smallest");
}

TEST_F(InputHandlerGL, ALeftDragPansAndCtrlWheelPinchesAboutTheCentre)
{
    // At the largest zoom the map is bigger than the view, so a pan about the middle is not
    // stopped at the border.
    game->simulation->commandManager.run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    game->cameraHandler->moveCamera(0, engine::Vec2(10.0f, 7.0f));
    // The camera glides to its target over several frames. It has to arrive before its position is
    // noted, or the glide would be taken for part of the drag.
    frames(42);
    const engine::Vec2 before = cameraPixels();
    pushMove(engine::Vec2(640, 400));
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, windowPixel(engine::Vec2(640, 400)));
    frames(1);
    pushMove(engine::Vec2(740, 400));
    frames(1);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, windowPixel(engine::Vec2(740, 400)));
    frames(1);
    // The map follows the pointer, so 100 pixels to the right take the camera 100 to the left.
    EXPECT_EQ(cameraPixels(), engine::Vec2(before.x - 100, before.y));

    const engine::Vec3 at = game->mapCamera->getPosition3D();
    const float zoom = handler().getZoom();
    pushKey(SDL_KEYDOWN, SDLK_LCTRL);
    // Far from the centre on purpose: a zoom at the pointer would shift the view's middle, while
    // the pinch must keep it to within one pixel.
    pushMove(engine::Vec2(100, 100));
    pushWheel(-1);
    pushKey(SDL_KEYUP, SDLK_LCTRL);
    frames(2);
    EXPECT_LT(handler().getZoom(), zoom);
    EXPECT_NEAR(game->mapCamera->getPosition3D().x, at.x, game->mapCamera->getScaleX());
    EXPECT_NEAR(game->mapCamera->getPosition3D().y, at.y, game->mapCamera->getScaleY());
}

TEST_F(InputHandlerGL, AHeldPanKeyMovesTheViewUntilReleased)
{
    game->simulation->commandManager.run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    game->cameraHandler->moveCamera(0, engine::Vec2(10.0f, 7.0f));
    frames(42);
    // The pan key is looked up in the window's key map, so the game's own map has to be in place
    // before the key goes down.
    game->keyHandler->setWindowKeyMap(game->inGameKeyMap.get());
    const engine::Vec2 before = cameraPixels();
    pushKey(SDL_KEYDOWN, SDLK_d);
    frames(1);
    // The speeds fit a halving in each frame with 0.15 added while the key is held: 0.15, then
    // 0.075 + 0.15 = 0.225, and after the release 0.225 / 2 = 0.1125.
    EXPECT_FLOAT_EQ(game->cameraHandler->getKeyVelocity().x, 0.15f);
    frames(1);
    EXPECT_FLOAT_EQ(game->cameraHandler->getKeyVelocity().x, 0.225f);
    pushKey(SDL_KEYUP, SDLK_d);
    frames(1);
    EXPECT_FLOAT_EQ(game->cameraHandler->getKeyVelocity().x, 0.1125f);
    EXPECT_GT(cameraPixels().x, before.x);
}
