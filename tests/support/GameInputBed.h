// The game started as the program starts it, on the headless backend at 1280 x 800, with a
// scenario loaded through its session and the player's mouse, wheel and keys fed through
// engine::PlatformInput, one frame interval per frame on the backend's manual clock. The
// in-game input and camera tests run on it.
#pragma once

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/FileUtils.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/CameraHandler.h"
#include "gameui/InputHandler.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport
{

class GameInputBed : public StartupTest
{
protected:
    static constexpr const char* kCrossroads = "data/scenarios/crossroads/state.json";

    // Starts the game and runs its first frames; null when it did not.
    app::GameObjects* startGame()
    {
        std::vector<const char*> args { "--headless", "--screen-res", "1280x800" };
        delegate = std::make_unique<app::AppDelegate>(options(args));
        if (!delegate->applicationDidFinishLaunching(application))
            return nullptr;
        // The fixture scenarios are found beside the game's own, and the test "map-overlay"
        // layout puts the map on screen.
        std::vector<std::string> paths = delegate->getFiles().getSearchPaths();
        paths.insert(paths.begin(), fixturePath("layouts").string() + "/");
        paths.push_back(fixturePath("gameui").string() + "/");
        delegate->getFiles().setSearchPaths(paths);
        application.getDirector().startAnimation();
        game = delegate->getGame();
        frames(2);
        return game;
    }

    // Starts the scenario with the computer playing those sides and runs frames until its
    // first turn is being played.
    bool startScenario(const std::string& path = kCrossroads, std::set<uint32_t> computerSides = { 1 })
    {
        bool started = false;
        // Both sides are decided here: those not named are the player's.
        state::NewGameSetup setup;
        setup.difficulties = { { 0u, 1u }, { 1u, 1u } };
        setup.aiSides = std::move(computerSides);
        game->simulation->session.startGame(path, "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 600 && !(started && playing()); ++i)
            frames(1);
        // The player closes the objectives the HUD opens at the start, before touching the map.
        game->windowManager->closeWindow("objectives");
        return started && playing();
    }

    bool playing() const
    {
        const auto& counters = entities().getComponents(components::ComponentType::TurnCounter);
        return counters.begin() != counters.end()
            && static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stage
            == components::TurnCounterStage::Playing;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }

    state::EntityManager& entities() const { return game->simulation->entityManager; }
    engine::PlatformInput& input() { return application.getInput(); }
    engine::ManualClock& clock()
    {
        return static_cast<engine::HeadlessBackend&>(application.getBackend()).getManualClock();
    }
    gameui::InputHandler& handler() const { return *game->inputHandler; }
    gameui::CameraHandler& camera() const { return *game->cameraHandler; }
    engine::Camera& mapCamera() const { return *game->mapCamera; }
    bool run(const std::string& command) const { return game->simulation->commandManager.run(command); }

    // The map camera's centre in screen pixels.
    engine::Vec2 cameraPixels() const
    {
        const engine::Vec3 at = mapCamera().getPosition3D();
        return engine::Vec2(at.x / mapCamera().getScaleX(), at.y / mapCamera().getScaleY());
    }

    // Two screen-pixel centres agree (the camera keeps them as map points, so a pixel comes
    // back within rounding).
    static void expectSamePixels(const engine::Vec2& actual, const engine::Vec2& expected, const char* what = "")
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    }

    // The side's camera entity's centre; (NaN, NaN) when it has none.
    engine::Vec2 sideCentre(uint32_t side) const
    {
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Camera)) {
            (void)c;
            const auto* allegiance = entities().peek<components::AllegianceComponent>(id);
            const auto* position = entities().peek<components::PositionComponent>(id);
            if (allegiance && position && allegiance->side == side)
                return engine::Vec2(position->x, position->y);
        }
        return engine::Vec2(std::nanf(""), std::nanf(""));
    }

    // The frame pixel (y down) of a design point (y up).
    engine::Vec2 framePixel(const engine::Vec2& design) const
    {
        const engine::View& view = *application.getView();
        return engine::Vec2(view.getViewportRect().origin.x + design.x * view.getScaleX(),
            view.getViewportRect().origin.y + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
    }

    using Button = engine::EventMouse::MouseButton;
    void press(const engine::Vec2& design, Button button = Button::BUTTON_LEFT)
    {
        input().handleMouseMove(framePixel(design));
        input().handleMouseDown(button, framePixel(design));
    }
    void moveTo(const engine::Vec2& design) { input().handleMouseMove(framePixel(design)); }
    void release(const engine::Vec2& design, Button button = Button::BUTTON_LEFT)
    {
        input().handleMouseUp(button, framePixel(design));
    }
    // Press, move by the offset in one step, release.
    void drag(const engine::Vec2& from, const engine::Vec2& by, Button button = Button::BUTTON_LEFT)
    {
        press(from, button);
        moveTo(from + by);
        release(from + by, button);
    }
    void wheelAt(const engine::Vec2& design, float steps)
    {
        moveTo(design);
        input().handleMouseWheel(0.0f, steps);
    }

    engine::Application application { engine::createHeadlessBackend() };
    // Destroyed before the application, as a program's delegate is.
    std::unique_ptr<app::AppDelegate> delegate;
    app::GameObjects* game = nullptr;
};

} // namespace testsupport
