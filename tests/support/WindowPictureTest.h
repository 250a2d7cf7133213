// The window picture tests that start on the start menu at 1280 x 800 and open windows
// by name: the game window test bed with the open windows at hand.
#pragma once

#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "gameui/CameraHandler.h"
#include "state/EntityManager.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "state/NewGameSetup.h"
#include "support/GameWindowTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport
{

class WindowPictureTest : public GameWindowTest
{
protected:
    // Starts the game on its start menu; false (with a failure) when it does not start.
    bool start()
    {
        if (startGame())
            return true;
        ADD_FAILURE() << "the game did not start";
        return false;
    }
    menuui::WindowManager& windows() { return *delegate->getGame()->windowManager; }

    // The player on side 0 and the computer on side 1: starts the scenario (a path from
    // "data/" on) and runs frames until it has loaded, then five more. False (with a
    // failure) when it did not load.
    bool playScenario(const std::string& path = "data/scenarios/crossroads/state.json")
    {
        app::SimulationObjects& sim = *delegate->getGame()->simulation;
        sim.playerManager.setLocalPlayerId(0);
        bool started = false;
        state::NewGameSetup setup;
        setup.aiSides = { 1 };
        sim.session.startGame(path, "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        if (!started) {
            ADD_FAILURE() << path << " did not start";
            return false;
        }
        frames(5);
        return true;
    }

    // The player closes the objectives the game opens at the start with their button; false
    // (with a failure) when they stay open.
    bool clickPastObjectives()
    {
        if (windows().isWindowOpen("objectives")) {
            pushClick(centreOf("objectives", "continueButton"));
            frames(3);
        }
        if (!windows().isWindowOpen("objectives"))
            return true;
        ADD_FAILURE() << "the objectives stayed open";
        return false;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }

    // The view of the side the camera shows centred on a map point (hex units): that side's
    // camera entities moved there, then the camera clamped to the map again.
    void centreOn(engine::Vec2 at)
    {
        app::GameObjects& game = *delegate->getGame();
        state::EntityManager& entities = game.simulation->entityManager;
        const int32_t side = game.cameraHandler->getViewingSide();
        for (const auto& [id, c] : entities.getComponents(components::ComponentType::Camera)) {
            (void)c;
            const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
            if (allegiance && static_cast<int32_t>(allegiance->side) == side) {
                entities.get<components::PositionComponent>(id)->x = at.x;
                entities.get<components::PositionComponent>(id)->y = at.y;
            }
        }
        game.cameraHandler->requestReclamp();
        game.cameraHandler->applyViewingSideCamera();
        frames(1);
    }

    // The centre of a control of an open window in design points; (-1, -1) when missing.
    engine::Vec2 centreOf(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<menuui::WindowController>(window);
        engine::Node* node
            = controller ? t2d::utils::findNodeByName(controller->getRootNode(), name) : nullptr;
        return node ? GameWindowTest::centreOf(*node) : engine::Vec2(-1, -1);
    }

    // Writes the frame as pictures/<name>.png and compares it with the checked-in one.
    void expectPicture(const std::string& name) { GameWindowTest::expectPicture(name + ".png"); }
};

} // namespace testsupport
