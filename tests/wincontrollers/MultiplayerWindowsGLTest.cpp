// The multiplayer windows as the player meets them, in the offscreen window against the loopback
// test server: the registration filled by clicks, typing and Tab and refused by the server, then
// the log-in form filled and sent, each form pictured with its warning; and the multiplayer
// window of a logged-in player, each list pictured, switched and a challenge accepted by clicks.
#include "app/GameObjects.h"
#include "core/Config.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnv.h"
#include "support/WindowPictureTest.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/MultiplayerController.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{

// Drives the whole game in an offscreen window against one loopback server, with pointer, key and
// text events in place of direct calls to the controllers. SetUp resets the server and seeds ann.
// A test then calls startOnline, acts through the click, type and tab helpers, waits with runUntil
// for the server's replies, and compares pictures. The server is shared by the suite, while the
// application, the environment overrides and the url and ca strings belong to one test. The
// helpers use delegate, so startOnline has to succeed before them.
class MultiplayerWindowsGLTest : public testsupport::WindowPictureTest
{
protected:
    // One server process serves the whole suite, which saves a start per test. The state one test
    // leaves there is cleared by the reset in SetUp.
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
        // A machine without the server's tools skips the test. On CI, or when missingTool() names
        // nothing, the tools should be there, so a server that is not running counts as a failure
        // and cannot hide behind a skip.
        if (!server_->isRunning()) {
            if (std::getenv("CI") || testsupport::LoopbackServer::missingTool().empty())
                FAIL() << "no loopback server: " << server_->failure();
            GTEST_SKIP() << server_->failure();
        }
        ASSERT_TRUE(server_->reset());
        // ann exists before either test begins: the first needs her name taken so that the
        // registration is refused, the second logs in as her.
        ASSERT_EQ(
            server_->control("/_test/game", R"({"users":[{"userName":"ann","password":"pw"}]})").first, 200);
    }

    // The game on its start menu, talking to the loopback server.
    bool startOnline()
    {
        // The options receive raw c_str() pointers. Kept in members, the two strings outlive this
        // call and stay valid for as long as the test runs.
        url = server_->url("/api/");
        ca = server_->caPath();
        delegate = std::make_unique<app::AppDelegate>(options({ "--windowed", "--screen-res", "1280x800",
            "--server-url", url.c_str(), "--server-ca", ca.c_str() }));
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        return application.runFrame();
    }

    // Serves both the registration and the log-in window, which share this controller type. The
    // result is null while the named window is not there, and callers use that to see which form
    // is showing.
    wincontrollers::LogInController* form(const std::string& window)
    {
        return windows().getWindowController<wincontrollers::LogInController>(window);
    }
    engine::Node* node(const std::string& window, const std::string& name)
    {
        auto* open = form(window);
        return open ? t2d::utils::findNodeByName(open->getRootNode(), name) : nullptr;
    }
    // Looks the control up anew on each click, since the windows change between steps. The ASSERT
    // leaves this helper alone, not the calling test, so the test goes on after a missing control
    // with the failure recorded.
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
        // The condition is checked before the first frame, so one that already holds runs no frame
        // at all. Callers that wait for the effect of an input must run frames for it first. A
        // frame that reports the end of the application also ends the wait, with false.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !application.runFrame())
                return false;
            // Gives the server process time to answer between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The pointer off every control and the shared pulse at rest, then the picture.
    void picture(const std::string& name)
    {
        // The point lies in a corner of the 1280x800 window. The two frames let a hovered control
        // return to its normal look. The pulse is reset after them, right before the last frame,
        // so each picture catches it at the same moment whatever ran earlier.
        pushMove(engine::Vec2(2, 798));
        frames(2);
        delegate->getGame()->inGameUI->getPulse().reset();
        frames(1);
        expectPicture(name);
    }

    wincontrollers::MultiplayerController* overview()
    {
        return windows().getWindowController<wincontrollers::MultiplayerController>("multiplayer");
    }
    net::Client& client() { return delegate->getGame()->simulation->client; }
    // The game's client logged in as the user, without a window.
    bool logIn(const std::string& user, const std::string& password)
    {
        bool done = false;
        bool ok = false;
        client().clearLoggedOut();
        // The callback writes to locals by reference, which works because the function waits for
        // it below. done tells a refusal from a reply that has not come yet; ok alone would be
        // false in both cases.
        client().logIn(user, password, "", delegate->getGame()->simulation->mod.getMultiplayerVersion(), "",
            [&](bool success, bool, const std::string&, int32_t) {
                done = true;
                ok = success;
            });
        return runUntil([&] { return done; }) && ok;
    }
    // Clicks the control of the multiplayer window and waits for its calls.
    void clickOverview(engine::Node* target)
    {
        ASSERT_NE(target, nullptr);
        pushClick(GameWindowTest::centreOf(*target));
        // These frames deliver the click, so that the calls it starts are in flight before isBusy
        // is asked. Without them the wait could end at once, on a client that has not begun. The
        // frame after the wait shows the replies in the window.
        frames(2);
        ASSERT_TRUE(runUntil([&] { return !client().isBusy(); }));
        frames(1);
    }

    static testsupport::LoopbackServer* server_;
    // No keyring of the machine answers.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv noBus { "DBUS_SESSION_BUS_ADDRESS", nullptr };
    // Takes its path from runtime, so runtime has to be declared above it: members are built in
    // order and destroyed in reverse. All are in place before SetUp, and so before the game
    // starts.
    testsupport::ScopedEnv noRuntime { "XDG_RUNTIME_DIR", runtime.str().c_str() };
    std::string url;
    std::string ca;
};

testsupport::LoopbackServer* MultiplayerWindowsGLTest::server_ = nullptr;

} // namespace

// Follows one player from the refused registration to the refused log-in. Tab must visit user
// name, e-mail, password and confirmation in that order, or the typed texts end up in the wrong
// fields and the four comparisons below show it.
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
    // The form is busy until the server has answered; the warning is read after that.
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
    // Puts a warning on the form without asking the server, so the picture does not depend on a
    // reply. The typed name and password are still used by the click below.
    form("multiplayer-login")->showLogInFailure("", 0);
    frames(1);
    picture("multiplayer-login");

    click("multiplayer-login", "btnLogIn");
    EXPECT_EQ(delegate->getGame()->settings.getString("username"), "ann");
    // The session's log-in reaches the server. No keyring gives it the password, so the server
    // refuses it and the multiplayer window hands the refusal back to the log-in form.
    ASSERT_TRUE(runUntil(
        [&] { return server_->counters().find("\"/api/GameSession/login\"") != std::string::npos; }));
    // The counted request has to come first: a log-in form with no multiplayer window is also how
    // things stood before the click, so this condition alone would prove nothing.
    ASSERT_TRUE(
        runUntil([&] { return form("multiplayer-login") && !windows().isWindowOpen("multiplayer"); }));
}

TEST_F(MultiplayerWindowsGLTest, EachListOfALoggedInPlayerThenAChallengeAccepted)
{
    // Builds one stored challenge with the challenger in slot 0 and the other player in slot 1,
    // where an empty name leaves the slot open. phasingSlot names the slot whose turn it is: m2
    // has ann in slot 1 and phasingSlot 1, so it waits for ann.
    const auto challenge = [](const std::string& id, int stage, const std::string& challenger,
                               const std::string& other, int phasingSlot, const char* scenario,
                               const std::string& extra) {
        return R"({"id":")" + id + R"(","scenarioPath":"scenarios/)" + scenario
            + R"(/state.json","sideCount":2,"stage":)" + std::to_string(stage)
            + R"(,"challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasingSlot)
            + R"(,"turnNumber":4,"lastUpdate":"2025-11-20T09:30:00Z","participants":[{"sideIndex":0,"userName":")"
            + challenger + R"("},{"sideIndex":1,"userName":")" + other + R"("}])" + extra + "}";
    };
    ASSERT_TRUE(startOnline());
    const std::string version = delegate->getGame()->simulation->mod.getMultiplayerVersion().toString();
    ASSERT_EQ(
        server_
            ->control("/_test/game",
                R"({"users":[{"userName":"bob","password":"pw2","displayName":"Bob Example"},)"
                R"({"userName":"cleo","password":"pw3","displayName":"Cleo Example"}],"versions":[")"
                    + version + R"("],"challenges":[)" + challenge("o1", 0, "bob", "", 0, "crossroads", "")
                    + "," + challenge("o2", 0, "cleo", "", 0, "hill-112", "") + ","
                    + challenge("s1", 0, "ann", "", 0, "crossroads", "") + ","
                    + challenge("m1", 1, "ann", "bob", 0, "crossroads", "") + ","
                    + challenge("m2", 1, "cleo", "ann", 1, "hill-112", "") + ","
                    + challenge("t1", 1, "ann", "cleo", 1, "crossroads", "") + ","
                    + challenge("r1", 2, "ann", "bob", 0, "crossroads", R"(,"winnerSideIndex":0)") + ","
                    + challenge("r2", 2, "ann", "cleo", 0, "hill-112", R"(,"draw":true)") + ","
                    + challenge("r3", 2, "bob", "ann", 0, "crossroads", R"(,"winnerSideIndex":0)") + "]}")
            .first,
        200);
    // Logging in ahead of the window means it opens on a client that is already logged in, with no
    // password needed from a keyring.
    ASSERT_TRUE(logIn("ann", "pw"));
    windows().showWindowClosingOthers("multiplayer");
    frames(2);
    ASSERT_NE(overview(), nullptr);
    ASSERT_TRUE(runUntil([&] { return !client().isBusy(); }));
    frames(1);

    const char* const pictures[] = { "multiplayer-open", "multiplayer-sent", "multiplayer-my-turn",
        "multiplayer-opponents-turn", "multiplayer-results" };
    // Rows ann should see, by status: o1 and o2 are open, s1 is her own offer, m1 and m2 wait for
    // her, t1 waits for cleo, and r1 to r3 are over as a win, a draw and a loss. Both arrays are
    // indexed by status, so a new status needs an entry in each.
    const int rowCounts[] = { 2, 1, 2, 1, 3 };
    for (int status = 0; status < wincontrollers::MultiplayerController::kStatusCount; ++status) {
        clickOverview(overview()->getStatusList()->getItem(status));
        EXPECT_EQ(overview()->getSelectedStatus(), status);
        t2d::utils::SelectableList* list
            = status == 4 ? overview()->getResultList() : overview()->getChallengeList();
        EXPECT_EQ(list->getUsedCount(), rowCounts[status]) << status;
        // The results have a list of their own, and their picture is taken with the first row
        // chosen.
        if (status == 4)
            clickOverview(list->getItem(0));
        picture(pictures[status]);
    }

    // Back to the open challenges: the second one chosen and accepted.
    clickOverview(overview()->getStatusList()->getItem(0));
    clickOverview(overview()->getChallengeList()->getItem(1));
    EXPECT_EQ(overview()->getShownChallenge()->id(), "o2");
    // Accepting o2 takes it out of the open list, which drops from two rows to one.
    clickOverview(t2d::utils::findNodeByName(overview()->getRootNode(), "btnPlay"));
    EXPECT_EQ(overview()->getChallengeList()->getUsedCount(), 1);
    clickOverview(overview()->getStatusList()->getItem(2));
    // The games in play are now m1, m2, t1 and the accepted o2. Adding both counts gives 4
    // whichever player has the first turn in o2.
    EXPECT_EQ(overview()->getChallengeList()->getUsedCount() + client().getPlayingChallengeCount(false), 4);
    client().logOut();
}
