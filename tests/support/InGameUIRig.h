// The in-game interface's hub with every collaborator it needs, over a simulation and a
// window rig: the six map layers, the camera and its handler, the notification view, the
// held views and the stack manager, wired as the composition root wires them (without a
// plan view system, as a run that draws no plans).
#pragma once

#include "app/SimulationObjects.h"
#include "drawing/StackManager.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "gameui/ActionPointsView.h"
#include "gameui/CameraHandler.h"
#include "gameui/DeploymentView.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/InGameUI.h"
#include "gameui/NotificationView.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/OnMapDiagnostics.h"
#include "t2d/engineutils/ShaderManager.h"
#include "wincontrollers/HelpUnitImages.h"

#include <array>

namespace testsupport
{

// Builds the in-game interface's hub on top of a simulation and a window rig that the caller owns,
// and connects the three for as long as this object lives. The members are the hub's
// collaborators, created in declaration order and handed to it by reference, so the hub comes
// after them. The constructor body then gives the simulation's state commands and the window
// factory pointers back to the hub, and the destructor takes them away again. Both the simulation
// and the window rig must therefore outlive this object.
struct InGameUIRig {
    // sim.eraFactory is dereferenced while the hub is built, so it must already be set when this
    // runs.
    InGameUIRig(app::SimulationObjects& sim, WindowRig& rig, core::Config& settings)
        : sim(sim)
        , settings(settings)
        , diagnostics(*layers[5], [&mod = sim.mod] { return mod.getHexSpacing(); })
        , cameraHandler(
              sim.mod, sim.entityManager, sim.playerManager, rig.sounds, rig.keyHandler, sim.commandManager)
        , facingView(sim.entityManager, rig.artFrames, *layers[0], *layers[4], sim.mod, sim.commandManager,
              sim.combatInfo)
        , spaceRanged(sim.entityManager, sim.entityInfo, sim.combatInfo, sim.positionInfo, sim.mod)
        , spaceClose(sim.entityManager, sim.entityInfo)
        , eventLog(settings, spaceRanged, spaceClose, sim.entityManager, sim.mod, sim.combatInfo,
              sim.positionInfo, sim.entityInfo, sim.replaySystem, sim.eventManager)
        , actionPoints(sim.entityManager, sim.mod)
        , stacks(sim.entityManager, sim.positionInfo)
        , deployment(sim.entityManager, sim.eventManager, sim.positionInfo,
              sim.mod.getDeploymentPreviewTexture(), sim.playerManager)
        , helpImages(sim.entityManager, rig.spriteFrames, rig.files)
        , ui(gameui::InGameUI::Collaborators { sim.mod, sim.entityManager, *layers[0], *layers[1], *layers[2],
              *layers[3], *layers[4], *layers[5], shaders, diagnostics, sim.commandManager, sim.eventManager,
              sim.playerManager, rig.windows, cameraHandler, sim.combatInfo, sim.entityInfo, sim.positionInfo,
              sim.moveInfo, rig.artFrames, rig.artFrames, rig.sounds, settings, notifications,
              *sim.eraFactory, sim.timer, facingView, sim.replaySystem, eventLog, spaceRanged, spaceClose,
              sim.frameAnimations, actionPoints, sim.blueprintManager, sim.blueprintHelp, stacks,
              sim.launcherHandler, deployment, helpImages, sim.offMapEntities, nullptr,
              sim.limitedInformation, sim.gameLog })
    {
        // These objects exist before the hub does, so they get its address here and not through
        // their constructors.
        sim.stateCommands.setInGameUI(&ui);
        sim.stateCommands.setCameraMover(&cameraHandler);
        deployment.setInGameUI(&ui);
        // "map-overlay" opens with the HUD's controller, as in the program (without key bindings).
        rig.factory.setHud(&ui, nullptr);
        // Kept for the destructor, which has no other way to reach the window rig.
        factory = &rig.factory;
    }
    ~InGameUIRig()
    {
        // The body runs before any member is destroyed, so the pointers held outside are cleared
        // while the hub and camera handler still exist.
        factory->setHud(nullptr, nullptr);
        sim.stateCommands.setInGameUI(nullptr);
        sim.stateCommands.setCameraMover(nullptr);
    }

    // Static because it runs as the initializer of layers, when most other members are not yet
    // constructed.
    static std::array<engine::RefPtr<engine::Node>, 6> makeLayers()
    {
        std::array<engine::RefPtr<engine::Node>, 6> made;
        // By reference, so that the array's own entries are filled; a copy would leave them null.
        for (auto& layer : made)
            layer = engine::Node::create();
        return made;
    }

    app::SimulationObjects& sim;
    core::Config& settings;
    // Must stay above diagnostics, facingView and ui: members are initialized in declaration
    // order, and their initializers dereference these entries.
    std::array<engine::RefPtr<engine::Node>, 6> layers = makeLayers();
    engine::RefPtr<engine::Camera> camera = engine::Camera::createOrthographic(1280, 800, -1024, 1024);
    t2d::utils::ShaderManager shaders;
    t2d::utils::OnMapDiagnostics diagnostics;
    gameui::CameraHandler cameraHandler;
    gameui::NotificationView notifications;
    gameui::FacingView facingView;
    // This and spaceClose stay above eventLog, which takes both in its constructor.
    gameui::SpaceRangedAnalysis spaceRanged;
    gameui::SpaceCloseAnalysis spaceClose;
    gameui::EventLogView eventLog;
    gameui::ActionPointsView actionPoints;
    drawing::StackManager stacks;
    gameui::DeploymentView deployment;
    wincontrollers::HelpUnitImages helpImages;
    gameui::InGameUI ui;
    wincontrollers::WindowControllerFactory* factory = nullptr;
};

} // namespace testsupport
