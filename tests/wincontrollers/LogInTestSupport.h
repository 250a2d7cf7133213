// The two log-in forms as the game opens them, headless: the sample mod, the game's own
// layouts (cs/, with a stand-in "multiplayer" window behind them), a factory with the log-in
// collaborators (a server client, the session over it, the password store, a clipboard the
// test fills), and input through the platform input.
#pragma once

#include "app/WindowPointerListener.h"
#include "core/Config.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "net/Client.h"
#include "platform/WHttpClient.h"
#include "support/NetSessionParts.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/BorderFrame.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <cmath>
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

namespace logintest
{

// A headless backend whose clipboard holds what the test puts there.
class ClipboardBackend : public engine::HeadlessBackend
{
public:
    std::string getClipboardText() const override { return text; }
    std::string text;
};

struct LogInWindows {
    // http and serverUrl: the forms' own server client talks to that server; without them
    // they use the sample's (which reaches no server).
    explicit LogInWindows(wrappers::WHttpClient* http = nullptr, const std::string& serverUrl = {})
        : sample(testsupport::binaryDir().string() + "/")
        , serverClient(http
                  ? std::make_unique<net::Client>(sample.commands, sample.config, sample.challenges,
                      sample.blueprints, sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(),
                      sample.mod.getMultiplayerVersion(), sample.timer, sample.players, *http, serverUrl)
                  : nullptr)
        , client(serverClient ? *serverClient : sample.client)
        , parts(sample.graph, client, sample.config, sample.commands)
    {
        std::filesystem::create_directories(home.path() / "tessel");
        rig.app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        rig.windows.setWindowControllerFactory(factory);
        // Counted instead of ending the session.
        sample.commands.removeCommand("exit");
        sample.commands.addCommand("exit", [this] { ++exits; });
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

    wincontrollers::LogInController* form(const std::string& window = "")
    {
        for (const char* name : { "multiplayer-login", "multiplayer-register" })
            if (window.empty() || window == name)
                if (auto* found = rig.windows.getWindowController<wincontrollers::LogInController>(name))
                    return found;
        return nullptr;
    }
    template <typename T> T* node(const std::string& name)
    {
        wincontrollers::LogInController* open = form();
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }
    engine::ui::TextField* field(const std::string& name) { return node<engine::ui::TextField>(name); }
    std::string warning()
    {
        auto* text = node<engine::ui::Text>("textWarning");
        return text ? text->getString() : "<no warning text>";
    }
    // Which frames show, and around what: "-" for a hidden frame, else the framed field's name.
    std::string frames()
    {
        std::string shown;
        for (int i = 0; i < 2; ++i) {
            wincontrollers::BorderFrame* frame = form() ? form()->getFrame(i) : nullptr;
            engine::ui::ImageView* piece = frame ? frame->getPiece(0) : nullptr;
            std::string around = "-";
            if (piece && piece->isVisible())
                around = framedField(*frame);
            shown += (i ? " " : "") + around;
        }
        return shown;
    }

    // The field of the frame's parent that the frame surrounds (by its bottom-left corner).
    static std::string framedField(const wincontrollers::BorderFrame& frame)
    {
        engine::ui::ImageView* corner = frame.getPiece(5);
        engine::Node* parent = corner ? corner->getParent() : nullptr;
        if (!parent)
            return "?";
        for (const engine::RefPtr<engine::Node>& child : parent->getChildren()) {
            auto* field = dynamic_cast<engine::ui::TextField*>(child.get());
            if (!field)
                continue;
            const engine::Size size = field->getContentSize();
            const engine::Vec2 origin = field->getPosition()
                - engine::Vec2(
                    field->getAnchorPoint().x * size.width, field->getAnchorPoint().y * size.height);
            // The frame lies just outside the field.
            const engine::Vec2 gap = origin
                - engine::Vec2(frame.getPiece(3)->getContentSize().width, frame.getPiece(6)->getContentSize().height)
                - corner->getPosition();
            if (std::abs(gap.x) < 0.01f && std::abs(gap.y) < 0.01f)
                return field->getName();
        }
        return "?";
    }

    // Typed into the field: tapped (which gives it the keyboard), then text input.
    void type(const std::string& fieldName, const std::string& text)
    {
        engine::ui::TextField* target = field(fieldName);
        ASSERT_NE(target, nullptr) << fieldName;
        tap(*target);
        rig.app.getInput().handleTextInput(text);
    }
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
    // A key with modifiers held: each modifier goes down first and up last.
    void key(engine::KeyCode code, const std::vector<engine::KeyCode>& held = {})
    {
        engine::PlatformInput& input = rig.app.getInput();
        for (engine::KeyCode modifier : held)
            input.handleKeyDown(modifier);
        input.handleKeyDown(code);
        input.handleKeyUp(code);
        for (engine::KeyCode modifier : held)
            input.handleKeyUp(modifier);
        frame();
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    testsupport::SampleModFactories sample;
    std::unique_ptr<net::Client> serverClient;
    net::Client& client;
    testsupport::NetSessionParts parts;
    testsupport::WindowRig rig { sample.graph, sample.config,
        { (testsupport::binaryDir() / "cs").string() + "/",
            testsupport::fixturePath("multiplayer-windows").string() + "/" } };
    app::WindowPointerListener pointer { rig.app.getDirector(), rig.app.getInput(), rig.windows };
    ClipboardBackend clipboard;
    wincontrollers::WindowControllerFactory factory { sample.mod,
        wincontrollers::WindowControllerFactory::Collaborators { sample.commands, rig.windows,
            sample.blueprints, sample.sides, rig.localPlayers, sample.config, sample.timer,
            sample.graph.session, sample.graph.armySession, rig.artFrames, sample.graph.launcherHandler,
            sample.graph.files(), sample.weapons, sample.graph.fixedArmies, rig.helpUnitImages, {}, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, std::string(), nullptr, &rig.keyHandler,
            &rig.keyDescriptions, nullptr, &clipboard, &client, &parts.session, &parts.passwords,
            &sample.scriptMethods, &sample.animations, &sample.players } };
    int exits = 0;

    ~LogInWindows()
    {
        // The windows go before the session and the client they use.
        rig.windows.closeAllWindows();
        if (serverClient)
            serverClient->logOut();
    }
};

} // namespace logintest
