// The log-in forms as the player meets them, in the offscreen window against the loopback test
// server: the registration filled by clicks, typing and Tab and refused by the server, then the
// log-in form filled and sent. Each form is pictured with its warning.
#include "app/GameObjects.h"
#include "core/Config.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnv.h"
#include "support/WindowPictureTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/LogInController.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{

class MultiplayerWindowsGLTest : public testsupport::WindowPictureTest
{
protected:
    static void SetUpTestSuite()
    {
        server_ = new testsupport::LoopbackServer(
            testsupport::sourceDir() / "tests" / "net" / "server" / "server.py");
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (!server_->isRunning()) {
            if (std::getenv("CI") || testsupport::LoopbackServer::missingTool().empty())
                FAIL() << "no loopback server: " << server_->failure();
            GTEST_SKIP() << server_->failure();
        }
        ASSERT_TRUE(server_->reset());
        ASSERT_EQ(
            server_->control("/_test/game", R"({"users":[{"userName":"ann","password":"pw"}]})").first, 200);
    }

    // The game on its start menu, talking to the loopback server.
    bool startOnline()
    {
        url = server_->url("/api/");
        ca = server_->caPath();
        delegate = std::make_unique<app::AppDelegate>(options({ "--windowed", "--screen-res", "1280x800",
            "--server-url", url.c_str(), "--server-ca", ca.c_str() }));
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        return application.runFrame();
    }

    wincontrollers::LogInController* form(const std::string& window)
    {
        return windows().getWindowController<wincontrollers::LogInController>(window);
    }
    engine::Node* node(const std::string& window, const std::string& name)
    {
        auto* open = form(window);
        return open ? t2d::utils::findNodeByName(open->getRootNode(), name) : nullptr;
    }
    void click(const std::string& window, const std::string& name)
    {
        engine::Node* target = node(window, name);
        ASSERT_NE(target, nullptr) << name;
        pushClick(GameWindowTest::centreOf(*target));
        frames(2);
    }
    void type(const std::string& text)
    {
        pushText(text);
        frames(1);
    }
    void tab()
    {
        pushKeyPress(SDLK_TAB);
        frames(1);
    }
    std::string text(const std::string& window, const std::string& name)
    {
        auto* field = dynamic_cast<engine::ui::TextField*>(node(window, name));
        return field ? field->getString() : "<none>";
    }
    // Frames until done, 30 s at most (a hang, not a speed goal).
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !application.runFrame())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The pointer off every control and the shared pulse at rest, then the picture.
    void picture(const std::string& name)
    {
        pushMove(engine::Vec2(2, 798));
        frames(2);
        delegate->getGame()->inGameUI->getPulse().reset();
        frames(1);
        expectPicture(name);
    }

    static testsupport::LoopbackServer* server_;
    // No keyring of the machine answers.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv noBus { "DBUS_SESSION_BUS_ADDRESS", nullptr };
    testsupport::ScopedEnv noRuntime { "XDG_RUNTIME_DIR", runtime.str().c_str() };
    std::string url;
    std::string ca;
};

testsupport::LoopbackServer* MultiplayerWindowsGLTest::server_ = nullptr;

} // namespace

TEST_F(MultiplayerWindowsGLTest, ARefusedRegistrationThenALogIn)
{
    ASSERT_TRUE(startOnline());
    windows().showWindowClosingOthers("multiplayer-register");
    frames(2);
    ASSERT_NE(form("multiplayer-register"), nullptr);

    click("multiplayer-register", "textFieldUsername");
    type("ann");
    tab();
    type("ann@example.com");
    tab();
    type("pw");
    tab();
    type("pw");
    EXPECT_EQ(text("multiplayer-register", "textFieldUsername"), "ann");
    EXPECT_EQ(text("multiplayer-register", "textFieldEmail"), "ann@example.com");
    EXPECT_EQ(text("multiplayer-register", "textFieldPassword"), "pw");
    EXPECT_EQ(text("multiplayer-register", "textFieldConfirmPassword"), "pw");
    click("multiplayer-register", "btnRegister");
    ASSERT_TRUE(runUntil([&] { return !form("multiplayer-register")->isBusy(); }));
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(node("multiplayer-register", "textWarning"))->getString(),
        "That user name is taken");
    picture("multiplayer-register");

    click("multiplayer-register", "btnSwitchToLogIn");
    ASSERT_NE(form("multiplayer-login"), nullptr);
    click("multiplayer-login", "textFieldUsername");
    type("ann");
    tab();
    type("pw");
    EXPECT_EQ(text("multiplayer-login", "textFieldPassword"), "pw");
    form("multiplayer-login")->showLogInFailure("", 0);
    frames(1);
    picture("multiplayer-login");

    click("multiplayer-login", "btnLogIn");
    EXPECT_EQ(delegate->getGame()->settings.getString("username"), "ann");
    // The multiplayer window takes over once its layout exists.
    if (windows().windowExists("multiplayer")) {
        EXPECT_TRUE(windows().isWindowOpen("multiplayer"));
    }
    // The session's log-in reaches the server.
    ASSERT_TRUE(runUntil(
        [&] { return server_->counters().find("\"/api/GameSession/login\"") != std::string::npos; }));
}
