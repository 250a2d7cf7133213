// A window manager as the game builds it, over a simulation's scripts and mod, with a
// headless application of the test window's size to run frames and inject input in.
// Layouts come from tests/fixtures/windows/ (and any folders the test adds in front),
// pictures from the generated art.
#pragma once

#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/WidgetResources.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "support/TestSupport.h"
#include "t2d/utils/KeyDescriptions.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <string>
#include <vector>

namespace testsupport
{

struct WindowRig {
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    // gameCommands false: the manager gets no factory and registers nothing, and the
    // sound manager's command goes elsewhere, so the simulation's command table stays
    // what a scenario sees.
    explicit WindowRig(app::SimulationObjects& sim, core::Config& settings,
        const std::vector<std::string>& extraLayoutFolders = {}, bool gameCommands = true)
        : sim(sim)
        , config(settings)
        , soundCommands(sim.scriptMethodFactory)
        , sounds(
              settings, gameCommands ? sim.commandManager : soundCommands, audio, true, binaryDir().string())
        , windows(menuui::WindowManager::Collaborators { app.getDirector(), layouts, *hudLayer, *windowLayer,
              *mapScene, *windowScene, sim.commandManager, sim.scriptMethodFactory, keyHandler,
              sim.speedController, sounds, artFrames, sim.mod, settings, keyDescriptions, sim.timer,
              sim.gameLog })
    {
        searchLayouts(extraLayoutFolders);
        app.createView(engine::ViewOptions { "test", kWidth, kHeight });
        app.getView()->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        windowScene->addChild(consoleLayer.get());
        windowScene->addChild(overlayLayer.get());
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        factory.setEndOfGame(
            { sim.entityManager, sim.playerManager, sim.session, sim.replaySystem, sim.gameLog, files });
        if (gameCommands)
            windows.setWindowControllerFactory(factory);
        windows.setOverlayLayers(consoleLayer.get(), overlayLayer.get());
    }

    // One frame: the scheduler (the window manager's update among it), then a pending
    // scene replacement.
    void frame() { app.runFrame(); }
    engine::Scene* runningScene() { return app.getDirector().getRunningScene(); }

    // A frame pixel (y down) of a design point (y up); the view is 1:1.
    static engine::Vec2 pixel(const engine::Vec2& designPoint)
    {
        return engine::Vec2(designPoint.x, kHeight - designPoint.y);
    }
    void click(const engine::Vec2& designPoint)
    {
        app.getInput().handleMouseMove(pixel(designPoint));
        app.getInput().handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(designPoint));
        app.getInput().handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel(designPoint));
    }
    // A node's centre in design points.
    static engine::Vec2 centreOf(engine::Node& node)
    {
        const engine::Size size = node.getContentSize();
        return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void pressKey(engine::KeyCode code)
    {
        app.getInput().handleKeyDown(code);
        app.getInput().handleKeyUp(code);
    }

    wincontrollers::WindowControllerFactory::Collaborators rigCollaborators()
    {
        wincontrollers::WindowControllerFactory::Collaborators with { sim.commandManager, windows,
            sim.blueprintManager, sim.sideSpecs, localPlayers, config, sim.timer, sim.session,
            sim.armySession, artFrames, sim.launcherHandler, sim.files(), sim.weaponSpecs, sim.fixedArmies,
            helpUnitImages };
        with.combatInfo = &sim.combatInfo;
        with.entityInfo = &sim.entityInfo;
        with.blueprintHelp = &sim.blueprintHelp;
        return with;
    }

    app::SimulationObjects& sim;
    core::Config& config;
    engine::Application app { engine::createHeadlessBackend() };
    // The layout folders searched: the given ones, the test windows, then the art.
    void searchLayouts(const std::vector<std::string>& layoutFolders)
    {
        std::vector<std::string> paths = layoutFolders;
        for (const std::string& path :
            { fixturePath("windows").string() + "/", std::string("art/sd/"), std::string("art/") })
            paths.push_back(path);
        files.setSearchPaths(paths);
    }
    // The shipped windows after the extra folders, ahead of the test windows.
    void searchShippedLayouts(std::vector<std::string> extraLayoutFolders)
    {
        extraLayoutFolders.push_back((binaryDir() / "cs").string() + "/");
        searchLayouts(extraLayoutFolders);
    }

    engine::FileUtils files { binaryDir().string() };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, spriteFrames, fonts };
    engine::LayoutLoader layouts { widgets };
    engine::RefPtr<engine::Scene> windowScene = engine::Scene::create();
    engine::RefPtr<engine::Scene> mapScene = engine::Scene::create();
    engine::RefPtr<engine::Node> hudLayer = engine::Node::create();
    engine::RefPtr<engine::Node> windowLayer = engine::Node::create();
    engine::RefPtr<engine::Node> consoleLayer = engine::Node::create();
    engine::RefPtr<engine::Node> overlayLayer = engine::Node::create();
    platform::AudioDevice audio { platform::AudioDevice::Kind::None };
    scripting::CommandManager soundCommands;
    sound::SoundManager sounds;
    art::Frames artFrames { spriteFrames, 1.0f, 1.0f };
    t2d::utils::KeyDescriptions keyDescriptions;
    menuui::KeyHandler keyHandler { app.getDirector().getEventDispatcher() };
    // No local player until a test makes one (createLocalPlayer).
    scores::LocalPlayerCollection localPlayers { sim.mod.getAchievementDefinitions(), sim.entityManager,
        sim.playerManager, sim.eventManager, sim.files(), "window-rig" };
    wincontrollers::HelpUnitImages helpUnitImages { sim.entityManager, spriteFrames, files };
    // The window manager below is only kept by the factory while it is made.
    wincontrollers::WindowControllerFactory factory { sim.mod, rigCollaborators() };
    menuui::WindowManager windows;
};

} // namespace testsupport
