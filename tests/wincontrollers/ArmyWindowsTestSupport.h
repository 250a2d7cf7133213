// The force builder's army windows as the game opens them, headless: the sample mod, the
// game's own layouts (cs/), a factory with the army specifications, the player's folder of
// saved armies (player "tester"), the server client and the multiplayer session, and input
// through the platform input. The specifications are the sample's, or a test catalogue's.
#pragma once

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "core/Config.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/Client.h"
#include "net/PlayerContent.h"
#include "platform/WHttpClient.h"
#include "support/ArmyCatalogue.h"
#include "support/NetSessionParts.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace armywindowstest
{

struct ArmyWindows {
    // catalogue: its specifications and player folder in place of the sample's. http and
    // serverUrl: the windows' server client talks to that server; without them they use the
    // sample's (which reaches no server).
    explicit ArmyWindows(testsupport::ArmyCatalogue* catalogue = nullptr, wrappers::WHttpClient* http = nullptr,
        const std::string& serverUrl = {})
        : sample(testsupport::binaryDir().string() + "/")
        , serverClient(http
                  ? std::make_unique<net::Client>(sample.commands, sample.config, sample.challenges,
                      sample.blueprints, sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(),
                      sample.mod.getMultiplayerVersion(), sample.timer, sample.players, *http, serverUrl)
                  : nullptr)
        , client(serverClient ? *serverClient : sample.client)
        , parts(sample.graph, client, sample.config, sample.commands)
        , specs(catalogue ? *catalogue->list : sample.graph.armySpecList)
        , content(catalogue ? *catalogue->playerContent : sample.graph.playerContent)
    {
        std::filesystem::create_directories(home.path() / "tessel");
        // The player's folder in this test's home.
        content.setUserName("tester");
        rig.app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        wincontrollers::WindowControllerFactory::Collaborators with = rig.rigCollaborators();
        with.client = &client;
        with.netSession = &parts.session;
        with.armySpecs = &specs;
        with.playerContent = &content;
        with.armyBuilderScenarios = &sample.graph.armyBuilderScenarios;
        factory = std::make_unique<wincontrollers::WindowControllerFactory>(sample.mod, with);
        rig.windows.setWindowControllerFactory(*factory);
        wincontrollers::MessageController::setWindowManager(rig.windows);
        // Counted instead of ending the run.
        sample.commands.removeCommand("exit");
        sample.commands.addCommand("exit", [this] { ++exits; });
    }
    ~ArmyWindows()
    {
        rig.windows.closeAllWindows();
        wincontrollers::MessageController::forgetWindowManager(rig.windows);
    }

    void open(const std::string& window)
    {
        rig.windows.showWindow(window);
        frame();
    }
    void frame()
    {
        rig.frame();
        sample.timer.tickFrame();
    }
    bool run(const std::string& script) { return sample.commands.run(script); }
    template <typename T> T* controller(const std::string& window)
    {
        return rig.windows.getWindowController<T>(window);
    }
    template <typename T> T* node(const std::string& window, const std::string& name)
    {
        auto* open = rig.windows.getWindowController<menuui::WindowController>(window);
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }
    std::string text(const std::string& window, const std::string& name)
    {
        auto* found = node<engine::ui::Text>(window, name);
        return found ? found->getString() : "<no " + name + ">";
    }
    // A press and release on the node's centre through the platform input, then a frame.
    void tap(engine::Node& target)
    {
        const engine::Vec2 design = testsupport::WindowRig::centreOf(target);
        const engine::View& view = *rig.app.getView();
        const engine::Vec2 pixel(view.getViewportRect().origin.x + design.x * view.getScaleX(),
            view.getViewportRect().origin.y
                + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
        engine::PlatformInput& input = rig.app.getInput();
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        frame();
    }
    std::filesystem::path savedArmies() const
    {
        return std::filesystem::path(content.getPlayerDirectory()) / "armies";
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    testsupport::SampleModFactories sample;
    std::unique_ptr<net::Client> serverClient;
    net::Client& client;
    testsupport::NetSessionParts parts;
    armies::ArmySpecList& specs;
    net::PlayerContent& content;
    testsupport::WindowRig rig { sample.graph, sample.config, { (testsupport::binaryDir() / "cs").string() + "/" } };
    std::unique_ptr<wincontrollers::WindowControllerFactory> factory;
    int exits = 0;
};

// A saved army of the specification with its default selection, in the windows' folder.
inline void saveArmy(ArmyWindows& w, const std::string& code, const std::string& name, int maxPoints)
{
    const armies::ArmySpec* spec = w.specs.getSpec(code);
    ASSERT_NE(spec, nullptr) << code;
    armies::ArmySpecChoice choice(*spec, name, maxPoints, &w.content);
    ASSERT_TRUE(choice.save()) << name;
}

} // namespace armywindowstest
