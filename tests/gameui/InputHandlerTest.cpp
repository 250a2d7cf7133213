// The map's mouse, wheel and pinch input on crossroads at 1280 x 800, fed through the
// platform input of the headless game: drags, taps, long presses, the right button, the
// wheel's zoom and pan, the zoom's levels and limits, and what stops input reaching the map.
#include "gameui/InputHandler.h"

#include "app/Session.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "drawing/StackManager.h"
#include "engine/KeyCode.h"
#include "gameui/InGameUI.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/GameInputBed.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

class InputHandlerTest : public testsupport::GameInputBed
{
protected:
    void SetUp() override
    {
        ASSERT_NE(startGame(), nullptr);
        ASSERT_TRUE(startScenario());
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        ASSERT_EQ(ui().getViewingPlayer()->getPlayer(), 0u);
        ASSERT_TRUE(handler().isActive());
    }

    gameui::InGameUI& ui() const { return *game->inGameUI; }
    core::Config& settings() const { return game->settings; }
    int32_t selected() const { return ui().getViewingPlayer()->getSelected(); }
    void deselect() const { ui().selectEntity(-1, false, false); }
    float zoom() const { return handler().getZoom(); }

    // Zooms in far enough that the map is wider and taller than the view, so that pans of a
    // few hundred pixels about the centre are not clamped.
    void zoomIntoTheMiddle()
    {
        run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
        // The middle of crossroads.
        camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
        frames(41);
        ASSERT_FALSE(camera().hasTarget());
    }

    // The design point (y up) where a map point shows.
    engine::Vec2 onScreen(engine::Vec2 mapPoint) const
    {
        handler().mapToScreen(mapPoint);
        return mapPoint;
    }
    // Side 0's medium tank at (0.5774, 9): alone on its hex, its turret carried.
    static constexpr uint32_t kTank = 14;
    static constexpr float kTankX = 0.5774f;
    static constexpr float kTankY = 9.0f;
    engine::Vec2 tankOnScreen() const
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        return onScreen(engine::Vec2(kTankX * spacing.x, kTankY * spacing.y));
    }
};

} // namespace

TEST(InputHandlerZoom, LevelsGrowBy125UpToTwentyFourHexesAndShrinkBy08DownToTheMostHexes)
{
    struct Case {
        float area;
        float hexArea;
        float mostHexes;
        std::vector<float> levels;
    };
    const std::vector<float> twelveUp = { 1.0f, 1.25f, 1.5625f, 1.953125f, 2.4414062f, 3.0517578f, 3.8146973f,
        4.7683716f, 5.9604645f, 7.4505806f, 9.3132257f, 11.641532f };
    std::vector<float> capped = { 0.8f };
    capped.insert(capped.end(), twelveUp.begin(), twelveUp.end());
    for (const Case& c : {
             // Twenty-four hexes fill the screen at 1: nothing above it; 0.64 would show too many.
             Case { 24.0f, 1.0f, 24.0f / 0.45f, { 0.8f, 1.0f } },
             // Up to 3 hexes' area per hex at the top: 1.5625² fits, 1.953125² does not.
             Case { 72.0f, 1.0f, 72.0f / 0.45f, { 0.8f, 1.0f, 1.25f, 1.5625f } },
             // Two levels below 0.8: 0.64² and 0.512² show fewer than the most, 0.4096² more.
             Case { 24.0f, 1.0f, 24.0f / 0.25f, { 0.512f, 0.64f, 0.8f, 1.0f } },
             // A huge screen stops at twelve levels above 0.8.
             Case { 1e9f, 1.0f, 1e9f, capped },
             // No art: just the two levels around 1.
             Case { 1000.0f, 0.0f, 6144.0f, { 0.8f, 1.0f } },
         }) {
        const std::vector<float> levels = gameui::InputHandler::buildZoomLevels(c.area, c.hexArea, c.mostHexes);
        ASSERT_EQ(levels.size(), c.levels.size()) << c.area;
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_FLOAT_EQ(levels[i], c.levels[i]) << c.area << " level " << i;
    }
}

TEST(InputHandlerZoom, InitialZoomShowsAboutTenTilesOnHalfTilePixelsAndNeverMagnifiesPastTheCap)
{
    struct Case {
        float viewportWidth;
        float tileWidth;
        bool largeScreenStandardArt;
        float zoom;
    };
    for (const Case& c : {
             // Twenty tiles would fit: capped at 1.
             Case { 1280, 64, false, 1.0f },
             // A large screen with standard art may double.
             Case { 1280, 64, true, 2.0f },
             Case { 2560, 64, true, 2.0f },
             // 1280 / 10 / 150 = 0.8533, on 75ths: 64 / 75.
             Case { 1280, 150, false, 64.0f / 75.0f },
             // 1000 / 10 / 150 = 0.6667: 50 / 75.
             Case { 1000, 150, false, 50.0f / 75.0f },
             // A viewport narrower than a tile still gets one pixel step above 0.
             Case { 1, 150, false, 1.0f / 75.0f },
         })
        EXPECT_FLOAT_EQ(gameui::InputHandler::initialZoom(c.viewportWidth, c.tileWidth, c.largeScreenStandardArt),
            c.zoom)
            << c.viewportWidth << " " << c.tileWidth;
}

TEST_F(InputHandlerTest, SampleTilesAt1280x800GiveTheirLevelsAndTheInitialZoom)
{
    EXPECT_EQ(handler().getViewportSize(), engine::Size(1280, 800));
    const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
    const float tile = std::rint(spacing.x * 1.1547005f);
    const std::vector<float>& levels = handler().getZoomLevels();
    EXPECT_EQ(levels, gameui::InputHandler::buildZoomLevels(1280.0f * 800.0f, tile * std::rint(spacing.y), 6144.0f));
    const auto one = std::find(levels.begin(), levels.end(), 1.0f);
    ASSERT_NE(one, levels.end());
    ASSERT_GE(levels.end() - one, 3);
    ASSERT_GE(one - levels.begin(), 1);
    EXPECT_FLOAT_EQ(one[1], 1.25f);
    EXPECT_FLOAT_EQ(one[2], 1.5625f);
    EXPECT_FLOAT_EQ(one[-1], 0.8f);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_EQ(zoom(), gameui::InputHandler::initialZoom(1280.0f, tile, false));
    EXPECT_LE(zoom(), 1.0f);
}

TEST_F(InputHandlerTest, ADragMovesTheCameraByWholePixelsIntoTheViewingSidesCamera)
{
    zoomIntoTheMiddle();
    for (const engine::Vec2 by : { engine::Vec2(100, 0), engine::Vec2(0, -100), engine::Vec2(-37.5f, 12.25f) }) {
        const engine::Vec2 before = cameraPixels();
        drag(engine::Vec2(640, 400), by);
        const engine::Vec2 after = cameraPixels();
        // The design is the viewport's size: one design unit is one pixel, whole pixels only.
        EXPECT_FLOAT_EQ(after.x, std::rint(before.x - by.x)) << by.x << "," << by.y;
        EXPECT_FLOAT_EQ(after.y, std::rint(before.y - by.y)) << by.x << "," << by.y;
        const engine::Vec2 stored = camera().pixelsToHexUnits(after);
        EXPECT_FLOAT_EQ(sideCentre(0).x, stored.x);
        EXPECT_FLOAT_EQ(sideCentre(0).y, stored.y);
    }
    // Far past the map's edge the view stops at the border.
    for (int i = 0; i < 20; ++i)
        drag(engine::Vec2(640, 400), engine::Vec2(-600, 0));
    const engine::Vec2 stopped = cameraPixels();
    drag(engine::Vec2(640, 400), engine::Vec2(-100, 0));
    expectSamePixels(cameraPixels(), stopped);
}

TEST_F(InputHandlerTest, AReleaseWithinSixteenUnitsIsATapAndBeyondIsADrag)
{
    zoomIntoTheMiddle();
    camera().moveCamera(0, engine::Vec2(kTankX, kTankY));
    frames(41);
    struct Case {
        engine::Vec2 by;
        bool tap;
    };
    for (const Case& c : { Case { engine::Vec2(16.0f, 0), true }, Case { engine::Vec2(0, -16.0f), true },
             Case { engine::Vec2(16.01f, 0), false }, Case { engine::Vec2(0, 16.01f), false },
             Case { engine::Vec2(0, 0), true } }) {
        deselect();
        const engine::Vec2 at = tankOnScreen();
        drag(at, c.by);
        EXPECT_EQ(selected(), c.tap ? static_cast<int32_t>(kTank) : -1) << c.by.x << "," << c.by.y;
        // Put the view back for the next case.
        camera().moveCamera(0, engine::Vec2(kTankX, kTankY));
        frames(41);
    }
}

TEST_F(InputHandlerTest, AStillPressFiresOneLongPressOnTheFirstFrameAfterHalfASecond)
{
    deselect();
    press(tankOnScreen());
    ASSERT_TRUE(handler().isTouchInProgress());
    // Exactly half a second: not yet.
    clock().advanceMilliseconds(500);
    handler().update(0.0f);
    EXPECT_TRUE(handler().isTouchInProgress());
    EXPECT_EQ(selected(), -1);
    clock().advanceMilliseconds(1);
    handler().update(0.0f);
    EXPECT_FALSE(handler().isTouchInProgress());
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    // Once only, and the release does nothing.
    deselect();
    clock().advanceMilliseconds(300);
    handler().update(0.0f);
    release(tankOnScreen());
    EXPECT_EQ(selected(), -1);
}

TEST_F(InputHandlerTest, TheRightButtonPansLikeAFingerAndTapsOnlyWhenItStayedPut)
{
    zoomIntoTheMiddle();
    const engine::Vec2 before = cameraPixels();
    drag(engine::Vec2(640, 400), engine::Vec2(100, -50), Button::BUTTON_RIGHT);
    expectSamePixels(cameraPixels(), engine::Vec2(before.x - 100, before.y + 50));
    EXPECT_EQ(selected(), -1);

    camera().moveCamera(0, engine::Vec2(kTankX, kTankY));
    frames(41);
    drag(tankOnScreen(), engine::Vec2(0, 0), Button::BUTTON_RIGHT);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    // The middle button is no finger.
    deselect();
    const engine::Vec2 still = cameraPixels();
    drag(tankOnScreen(), engine::Vec2(100, 0), Button::BUTTON_MIDDLE);
    expectSamePixels(cameraPixels(), still);
    EXPECT_EQ(selected(), -1);
}

TEST_F(InputHandlerTest, TheWheelZoomsAtThePointerOrPansAsTheSettingsSay)
{
    // From 1, a notch away: 1.4 (no level within 1 %), on the half-tile pixel grid.
    run("setZoom(1)");
    ASSERT_FLOAT_EQ(zoom(), 1.0f);
    camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
    frames(41);
    const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
    const float half = std::rint(std::rint(spacing.x * 1.1547005f) * 0.5f);
    const engine::Vec2 pointer(700, 450);
    engine::Vec2 under = pointer;
    handler().screenToMap(under);
    wheelAt(pointer, 1.0f);
    EXPECT_FLOAT_EQ(zoom(), std::floor(1.4f * half) / half);
    engine::Vec2 underAfter = pointer;
    handler().screenToMap(underAfter);
    // The same map point stays under the pointer, to the pixel.
    EXPECT_NEAR(underAfter.x, under.x, mapCamera().getScaleX());
    EXPECT_NEAR(underAfter.y, under.y, mapCamera().getScaleY());

    // A zoom within 1 % of a level lands on it: 1.25 / 1.0 back and forth.
    run("setZoom(1.2501)");
    EXPECT_FLOAT_EQ(zoom(), std::floor(1.25f * half) / half);

    struct Case {
        const char* what;
        bool wheelZoom;
        bool invert;
        bool shift;
        // The zoom factor, or 0 for a pan of panY pixels.
        float factor;
        float panY;
    };
    for (const Case& c : {
             Case { "zoom", true, false, false, 1.4f, 0 },
             Case { "zoom, inverted", true, true, false, 0.6f, 0 },
             Case { "zoom, shift pans", true, false, true, 0, 40 },
             Case { "zoom, shift pans, inverted", true, true, true, 0, -40 },
             Case { "pan", false, false, false, 0, 40 },
             Case { "pan, inverted", false, true, false, 0, -40 },
             Case { "pan, shift zooms", false, false, true, 1.4f, 0 },
         }) {
        // Zooms start from 1; pans at the largest zoom, where the map is wider than the view.
        if (c.factor != 0)
            run("setZoom(1)");
        else
            run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
        camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
        frames(41);
        const float start = zoom();
        settings().setBool(core::SETTING_MOUSE_WHEEL_ZOOM, c.wheelZoom);
        settings().setBool(core::SETTING_INVERT_SCROLL_Y, c.invert);
        if (c.shift)
            input().handleKeyDown(engine::KeyCode::KEY_LEFT_SHIFT);
        const engine::Vec2 before = cameraPixels();
        wheelAt(engine::Vec2(640, 400), 1.0f);
        if (c.shift)
            input().handleKeyUp(engine::KeyCode::KEY_LEFT_SHIFT);
        if (c.factor != 0) {
            const float minimum = camera().getMinimumZoom(handler().getViewportSize());
            EXPECT_FLOAT_EQ(zoom(), std::floor(std::max(c.factor, minimum) * half) / half) << c.what;
        } else {
            EXPECT_FLOAT_EQ(zoom(), start) << c.what;
            expectSamePixels(cameraPixels(), engine::Vec2(before.x, before.y + c.panY), c.what);
        }
    }
}

TEST_F(InputHandlerTest, WheelStepsOfAnySizeStayWithinTheLevelsAndTheMinimum)
{
    const std::vector<float>& levels = handler().getZoomLevels();
    const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
    const float half = std::rint(std::rint(spacing.x * 1.1547005f) * 0.5f);
    const float minimum = camera().getMinimumZoom(handler().getViewportSize());
    const float largest = std::floor(levels.back() * half) / half;
    const float smallest = std::floor(std::max(levels.front(), minimum) * half) / half;
    struct Case {
        float steps;
        float zoom;
    };
    for (const Case& c : { Case { 120.0f, largest }, Case { -120.0f, smallest }, Case { 40.0f, largest },
             Case { -1e9f, smallest }, Case { 1e9f, largest } }) {
        wheelAt(engine::Vec2(640, 400), c.steps);
        EXPECT_FLOAT_EQ(zoom(), c.zoom) << c.steps;
        EXPECT_TRUE(std::isfinite(cameraPixels().x) && std::isfinite(cameraPixels().y)) << c.steps;
    }
    // A touchpad's fraction of a notch zooms by that share of it: 1 + 0.4 x 0.25.
    run("setZoom(1)");
    wheelAt(engine::Vec2(640, 400), 0.25f);
    EXPECT_FLOAT_EQ(zoom(), std::floor(1.1f * half) / half);
    // Below the map's minimum the zoom is raised to it.
    EXPECT_GE(smallest, std::floor(minimum * half) / half);
}

TEST_F(InputHandlerTest, CtrlAndTheWheelPinchAboutTheCentreWhichStays)
{
    run("setZoom(1)");
    camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
    frames(41);
    const engine::Vec3 before = mapCamera().getPosition3D();
    input().handleKeyDown(engine::KeyCode::KEY_LEFT_CTRL);
    wheelAt(engine::Vec2(100, 100), 2.0f);
    input().handleKeyUp(engine::KeyCode::KEY_LEFT_CTRL);
    EXPECT_GT(zoom(), 1.0f);
    const engine::Vec3 after = mapCamera().getPosition3D();
    EXPECT_NEAR(after.x, before.x, mapCamera().getScaleX());
    EXPECT_NEAR(after.y, before.y, mapCamera().getScaleY());
}

TEST_F(InputHandlerTest, ZoomCommandsRefuseWhatIsNoZoom)
{
    testsupport::LogCapture log;
    const float before = zoom();
    for (const char* command : { "setZoom(0)", "setZoom(-2)", "changeZoom(0)", "changeZoom(-1.25)" }) {
        run(command);
        EXPECT_EQ(zoom(), before) << command;
    }
    camera().setZoom(std::nanf(""));
    camera().changeZoom(std::nanf(""));
    camera().setZoom(INFINITY);
    EXPECT_EQ(zoom(), before);
    EXPECT_TRUE(log.contains("setZoom: nan is not a zoom, refused"));
    EXPECT_TRUE(log.contains("changeZoom: -1.25 is not a zoom factor, refused"));
    // The commands that are zooms work.
    run("zoomIn()");
    EXPECT_GT(zoom(), before);
    run("zoomOut()");
    run("zoomOut()");
    EXPECT_LT(zoom(), before);
}

TEST_F(InputHandlerTest, NothingReachesTheMapWhileALoadRunsOrASecondWindowIsOpen)
{
    zoomIntoTheMiddle();
    const engine::Vec2 centre = cameraPixels();
    const float level = zoom();
    // Two of the test windows over the map.
    std::vector<std::string> paths = delegate->getFiles().getSearchPaths();
    paths.push_back(testsupport::fixturePath("windows").string() + "/");
    delegate->getFiles().setSearchPaths(paths);
    game->windowManager->showWindow("objectives");
    game->windowManager->showWindow("message");
    frames(1);
    ASSERT_GE(game->windowManager->getWindowCount() + game->windowManager->getHudWindowCount(), 3);
    drag(engine::Vec2(640, 400), engine::Vec2(100, 0));
    wheelAt(engine::Vec2(640, 400), 1.0f);
    expectSamePixels(cameraPixels(), centre);
    EXPECT_EQ(zoom(), level);
    game->windowManager->closeWindow("message");
    game->windowManager->closeWindow("objectives");
    frames(1);

    game->simulation->session.unload();
    game->simulation->session.startGame(kCrossroads, "", state::NewGameSetup {}, nullptr);
    // The load runs over several frames.
    for (int i = 0; i < 60 && game->simulation->session.getLoadMode() == app::LoadMode::None; ++i)
        frames(1);
    ASSERT_NE(game->simulation->session.getLoadMode(), app::LoadMode::None);
    drag(engine::Vec2(640, 400), engine::Vec2(100, 0));
    wheelAt(engine::Vec2(640, 400), 1.0f);
    input().handlePinch(framePixel(engine::Vec2(640, 400)), 2.0f);
    expectSamePixels(cameraPixels(), centre);
    EXPECT_EQ(zoom(), level);
}
