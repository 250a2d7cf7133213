// The force builder's last two windows as the game opens them: the new-game harness
// (the game's own layouts, a recording starter) with a factory that also has the
// sample's scenario types, data-pack maps and a test clock, in a 1280 x 800 view.
#pragma once

#include "engine/Clock.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/ChooseMapController.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <gtest/gtest.h>

namespace forcebuildertest
{

struct ForceBuilderWindows {
    // types: the scenario types to list instead of the sample's.
    explicit ForceBuilderWindows(armies::ArmyBuilderScenarioList* otherTypes = nullptr)
        : types(otherTypes ? otherTypes : &w.h.sim.armyBuilderScenarios)
    {
        engine::View& view = *w.h.rig.app.getView();
        view.setFrameSize(engine::Size(1280, 800));
        view.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        w.h.windows.setWindowControllerFactory(factory);
    }

    wincontrollers::ChooseArmyBuilderScenarioController* openTypes()
    {
        w.h.windows.showWindow("choose-army-builder-scenario");
        return w.controller<wincontrollers::ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    }
    wincontrollers::ChooseMapController* map()
    {
        return w.controller<wincontrollers::ChooseMapController>("choose-map");
    }

    // A press and release on the node's centre through the platform input, then a frame.
    void click(engine::Node& target)
    {
        const engine::Vec2 centre = testsupport::WindowRig::centreOf(target);
        const engine::View& view = *w.h.rig.app.getView();
        const engine::Vec2 pixel(view.getViewportRect().origin.x + centre.x * view.getScaleX(),
            view.getViewportRect().origin.y + (800 - centre.y) * view.getScaleY());
        engine::PlatformInput& input = w.h.rig.app.getInput();
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        w.h.rig.frame();
        w.h.sim.timer.tickFrame();
    }

    newgametest::NewGameWindows w;
    armies::ArmyBuilderScenarioList* types;
    // The engine clock the test-scenario window times double taps with.
    engine::ManualClock clock { 1000000000 };
    wincontrollers::WindowControllerFactory factory { w.h.sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { w.h.sim.commandManager, w.h.windows,
            w.h.sim.blueprintManager, w.h.sim.sideSpecs, w.h.rig.localPlayers, w.h.rig.config, w.h.sim.timer,
            w.starter, w.h.sim.armySession, w.h.rig.artFrames, w.h.sim.launcherHandler, w.h.sim.files(),
            w.h.sim.weaponSpecs, w.h.sim.fixedArmies, w.h.rig.helpUnitImages, {}, nullptr, nullptr, nullptr, types,
            &w.h.sim.dataPackScenarios, &clock } };
};

} // namespace forcebuildertest
