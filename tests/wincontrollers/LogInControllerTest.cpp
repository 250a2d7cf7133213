// The log-in and registration forms: the e-mail check, the registration's refusals with their
// frames, the log-in's empty fields, Tab and paste, the log-in failure and the warning's height,
// the external launch; against the loopback test server the registration's replies and the
// log-in, and through a private Secret Service the account stored only once the server took it.
#include "wincontrollers/LogInController.h"

#include "core/LaunchOptionsParser.h"
#include "engine/KeyCode.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "t2d/engineutils/PasswordStore.h"
#include "wincontrollers/LogInTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using logintest::LogInWindows;
using wincontrollers::LogInController;

// No desktop keyring of the machine may answer these tests: a test that wants one starts its own.
struct LogInNoKeyring {
    // Members are built in this order, so the folder exists before its path goes into the
    // environment, and it is removed only after both variables are released.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv noBus { "DBUS_SESSION_BUS_ADDRESS", nullptr };
    // Taking away the bus address alone would not do: D-Bus clients fall back on a socket named
    // bus in the runtime folder, and this fresh folder has none.
    testsupport::ScopedEnv noRuntime { "XDG_RUNTIME_DIR", runtime.str().c_str() };
};

// Fills the registration form as typed (set directly: typing is tested apart).
void fillRegistration(LogInWindows& bed, const std::string& name, const std::string& email,
    const std::string& password, const std::string& repeated)
{
    // The fields are dereferenced unchecked, so the registration form must be open first; the
    // log-in form has no e-mail field and no field for the repeated password.
    bed.field("textFieldUsername")->setString(name);
    bed.field("textFieldEmail")->setString(email);
    bed.field("textFieldPassword")->setString(password);
    bed.field("textFieldConfirmPassword")->setString(repeated);
}

// Every file below the folder whose bytes hold the text.
std::vector<std::string> logInFilesHolding(const std::filesystem::path& dir, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception, and an error on the way ends the walk with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && testsupport::readFile(it->path()).find(text) != std::string::npos)
            found.push_back(it->path().string());
    return found;
}

} // namespace

TEST(LogInController, ValidatesAddressesAsAWholeAndRefusesOverlongOnes)
{
    // An accepted row gives the address as it should come back, without the blanks around it; an
    // empty string means refused.
    struct Case {
        std::string text;
        std::string valid;
    };
    // 242 letters and the 12 characters of the domain with its @ make 254, the limit itself; one
    // more letter makes 255.
    const std::string local(242, 'a');
    // The last part of the domain is tried on both sides of its limits: 2 and 6 letters pass, 1
    // and 7 fail, and a digit in it fails. The final row is 258 bytes as typed and still passes,
    // so the blanks must come off before the length is measured.
    const std::vector<Case> cases = {
        { "a@b.cd", "a@b.cd" },
        { "  a@b.cd  ", "a@b.cd" },
        { "\t\n\v\f\ra.b_c%d+e-f@host-1.example.museum\r\n", "a.b_c%d+e-f@host-1.example.museum" },
        { "a@b.cd x", "" },
        { "x a@b.cd", "" },
        { "a@b.c", "" },
        { "a@b.abcdefg", "" },
        { "a@b.c1", "" },
        { "a@b.C1", "" },
        { "@b.cd", "" },
        { "a@.cd", "" },
        { "a@@b.cd", "" },
        { "", "" },
        { "a@b\xC3\xA9.cd", "" },
        // 254 bytes is the longest address taken; a byte more is refused before matching.
        { local + "@example.com", local + "@example.com" },
        { "a" + local + "@example.com", "" },
        { std::string(300, 'a') + "@b.cd", "" },
        { std::string(100000, 'a') + "@b.cd", "" },
        { "  " + local + "@example.com  ", local + "@example.com" },
    };
    // If the domain or the count of letters is edited, the rows at the limit would quietly stop
    // testing it; this stops the test instead.
    ASSERT_EQ((local + "@example.com").size(), 254u) << "the table's longest address";
    // The label is cut to 40 bytes because one row holds more than 100,000.
    for (const Case& c : cases)
        EXPECT_EQ(LogInController::validateEmail(c.text), c.valid) << c.text.substr(0, 40);
}

TEST(LogInController, RegistrationRefusalsShowTheirMessageAndFramesAndSendNothing)
{
    // Declared before the windows, so the environment is already changed when they are built and
    // stays so until they are gone.
    LogInNoKeyring noKeyring;
    LogInWindows bed;
    bed.open("multiplayer-register");
    ASSERT_NE(bed.form("multiplayer-register"), nullptr);
    EXPECT_TRUE(bed.form()->isRegistrationForm());

    // The frames are written as two places with a dash for an unused one: "textFieldEmail -" is
    // one framed field, "- -" would be none.
    struct Case {
        std::string name, email, password, repeated;
        std::string warning;
        std::string frames;
    };
    // 305 bytes, well formed apart from its length, so only the limit of 254 can refuse it.
    const std::string tooLong = std::string(300, 'a') + "@b.cd";
    // Each row but the last breaks a single rule, so its message can come from that check alone;
    // the last breaks several to show which one is reported.
    const std::vector<Case> cases = {
        { "", "a@b.cd", "pw", "pw", "Please enter a username", "textFieldUsername -" },
        { "a", "a@b.cd", "pw", "pW", "Password fields are different",
            "textFieldPassword textFieldConfirmPassword" },
        // Lengths count too: a prefix is a different password.
        { "a", "a@b.cd", "pw", "pw ", "Password fields are different",
            "textFieldPassword textFieldConfirmPassword" },
        { "a", "a@b.cd", "", "", "Please enter a password", "textFieldPassword textFieldConfirmPassword" },
        { "a", "", "pw", "pw", "Please enter an email address", "textFieldEmail -" },
        // Blanks only are not empty as typed; they fail as an address.
        { "a", "   ", "pw", "pw", "Invalid email address", "textFieldEmail -" },
        { "a", "a@b.cd x", "pw", "pw", "Invalid email address", "textFieldEmail -" },
        { "a", "a@b.c", "pw", "pw", "Invalid email address", "textFieldEmail -" },
        { "a", "a@b.abcdefg", "pw", "pw", "Invalid email address", "textFieldEmail -" },
        { "a", "a@b.c1", "pw", "pw", "Invalid email address", "textFieldEmail -" },
        { "a", tooLong, "pw", "pw", "Invalid email address", "textFieldEmail -" },
        // The first failed check wins.
        { "", "", "", "x", "Please enter a username", "textFieldUsername -" },
    };
    for (const Case& c : cases) {
        // One form serves all the rows, so each refusal must also clear what the one before it
        // left: after the two password frames of the empty password, the empty address must show
        // the e-mail frame alone.
        fillRegistration(bed, c.name, c.email, c.password, c.repeated);
        // This asserts only that the script ran; a refused registration is still a successful run,
        // and the refusal is read from the warning below.
        ASSERT_TRUE(bed.run("register();"));
        EXPECT_EQ(bed.warning(), c.warning) << c.name << " / " << c.email.substr(0, 20);
        EXPECT_EQ(bed.frames(), c.frames) << c.warning;
        // A form that had sent its request would be busy waiting for the reply, so this is the
        // sign that the check stopped it before the server.
        EXPECT_FALSE(bed.form()->isBusy()) << c.warning;
        EXPECT_EQ(bed.sample.config.getString("username"), "") << c.warning;
    }
    // The form is still the one on top.
    EXPECT_NE(bed.form("multiplayer-register"), nullptr);
}

TEST(LogInController, LogInWithAnEmptyFieldDoesNothing)
{
    LogInNoKeyring noKeyring;
    struct Case {
        std::string name, password;
    };
    for (const Case& c : std::vector<Case> { { "", "" }, { "ann", "" }, { "", "pw" } }) {
        // New windows for each row, so neither the typed text nor a stored name carries over to
        // the next one.
        LogInWindows bed;
        bed.open("multiplayer-login");
        ASSERT_NE(bed.form("multiplayer-login"), nullptr);
        bed.field("textFieldUsername")->setString(c.name);
        bed.field("textFieldPassword")->setString(c.password);
        ASSERT_TRUE(bed.run("logIn();"));
        // A frame passes before the checks, so that a window change waiting for the next frame
        // would be seen by them.
        bed.frame();
        // Unlike the registration form, which names the missing field, the log-in form stays
        // silent.
        EXPECT_EQ(bed.warning(), "") << c.name;
        EXPECT_EQ(bed.sample.config.getString("username"), "") << c.name;
        EXPECT_NE(bed.form("multiplayer-login"), nullptr) << c.name;
        EXPECT_FALSE(bed.rig.windows.isWindowOpen("multiplayer")) << c.name;
    }
}

TEST(LogInController, FormsFillFromTheSettingsAndHideWhatPasswordFieldsHold)
{
    LogInNoKeyring noKeyring;
    LogInWindows bed;
    // Stored before the form opens, because the name field is expected to be filled as soon as the
    // window is up.
    bed.sample.config.setString("username", "ann");
    bed.open("multiplayer-login");
    ASSERT_NE(bed.form("multiplayer-login"), nullptr);
    EXPECT_FALSE(bed.form()->isRegistrationForm());
    EXPECT_EQ(bed.field("textFieldUsername")->getString(), "ann");
    // No keyring answers: no password to fill.
    EXPECT_EQ(bed.field("textFieldPassword")->getString(), "");
    EXPECT_TRUE(bed.field("textFieldPassword")->isPasswordEnabled());
    EXPECT_FALSE(bed.field("textFieldUsername")->isPasswordEnabled());
    // The order is part of the check, not only the contents: it is the order in which Tab walks
    // through the fields.
    EXPECT_EQ(bed.form()->getTextFields(),
        (std::vector<engine::ui::TextField*> {
            bed.field("textFieldUsername"), bed.field("textFieldPassword") }));

    // The fields are looked up again by name after the switch, since those of the log-in form
    // belong to the window that was left.
    bed.rig.windows.switchWindow("multiplayer-register");
    bed.frame();
    ASSERT_NE(bed.form("multiplayer-register"), nullptr);
    EXPECT_EQ(bed.form()->getTextFields(),
        (std::vector<engine::ui::TextField*> { bed.field("textFieldUsername"), bed.field("textFieldEmail"),
            bed.field("textFieldPassword"), bed.field("textFieldConfirmPassword") }));
    for (const char* name : { "textFieldPassword", "textFieldConfirmPassword" })
        EXPECT_TRUE(bed.field(name)->isPasswordEnabled()) << name;
    // The registration form leaves the stored name alone until the server takes an account.
    EXPECT_EQ(bed.field("textFieldUsername")->getString(), "");
}

TEST(LogInController, TabMovesTheFocusAroundAndPasteReplacesTheFocusedText)
{
    LogInNoKeyring noKeyring;
    LogInWindows bed;
    bed.open("multiplayer-register");
    LogInController* form = bed.form("multiplayer-register");
    ASSERT_NE(form, nullptr);
    engine::ui::TextField* name = bed.field("textFieldUsername");
    engine::ui::TextField* repeated = bed.field("textFieldConfirmPassword");

    // Nothing was touched yet: Tab does nothing.
    bed.key(engine::KeyCode::KEY_TAB);
    EXPECT_EQ(form->getFocusedField(), nullptr);
    EXPECT_FALSE(name->isAttachedWithIME());

    // Typing into a field also gives it the focus, which is where the walk with Tab below starts.
    bed.type("textFieldConfirmPassword", "secret");
    EXPECT_EQ(repeated->getString(), "secret");
    EXPECT_EQ(form->getFocusedField(), repeated);
    // The repeated password is the last of the four fields, so Tab wraps to the first, and Shift
    // with Tab wraps from the first back to the last.
    bed.key(engine::KeyCode::KEY_TAB);
    EXPECT_EQ(form->getFocusedField(), name);
    // The text input below names no field; it reaches this one only because the focus also
    // attached it to the input method.
    EXPECT_TRUE(name->isAttachedWithIME());
    bed.key(engine::KeyCode::KEY_TAB, { engine::KeyCode::KEY_LEFT_SHIFT });
    EXPECT_EQ(form->getFocusedField(), repeated);
    bed.key(engine::KeyCode::KEY_TAB, { engine::KeyCode::KEY_LEFT_SHIFT });
    EXPECT_EQ(form->getFocusedField(), bed.field("textFieldPassword"));
    // From the password, the third field, two Tabs go to the fourth and then round to the first.
    bed.key(engine::KeyCode::KEY_TAB);
    bed.key(engine::KeyCode::KEY_TAB);
    EXPECT_EQ(form->getFocusedField(), name);
    bed.rig.app.getInput().handleTextInput("ann");
    EXPECT_EQ(name->getString(), "ann");

    // The keys held while V is pressed, the clipboard at that moment, and what the field holds
    // afterwards.
    struct Paste {
        std::vector<engine::KeyCode> held;
        std::string clipboard;
        std::string after;
    };
    // Pasted text of any bytes is only text: a script in it never runs.
    const std::string script = "exit(); \"\x01\xff\"";
    // Long enough to show that a paste of 20,000 characters arrives whole, with nothing cut off.
    const std::string large(20000, 'p');
    // The rows build on one another. An empty clipboard leaves "ann" in place instead of clearing
    // it, and "bob" then replaces it instead of making "annbob". Both modifiers are tried with an
    // empty and a filled clipboard.
    const std::vector<Paste> pastes = {
        { { engine::KeyCode::KEY_HYPER }, "", "ann" },
        { { engine::KeyCode::KEY_LEFT_CTRL }, "", "ann" },
        { { engine::KeyCode::KEY_HYPER }, "bob", "bob" },
        { { engine::KeyCode::KEY_LEFT_CTRL }, script, script },
        { { engine::KeyCode::KEY_LEFT_CTRL }, large, large },
    };
    for (const Paste& p : pastes) {
        bed.clipboard.text = p.clipboard;
        bed.key(engine::KeyCode::KEY_V, p.held);
        EXPECT_EQ(name->getString(), p.after) << p.clipboard.substr(0, 10);
    }
    // The bed counts exits, so a pasted exit() that was run as a script would show up here.
    EXPECT_EQ(bed.exits, 0);
    // V alone types, it does not paste.
    bed.clipboard.text = "carol";
    // The clipboard now differs from the field, so a paste would be noticed. The text stays as it
    // was because a key press brings no character by itself; characters come through the text
    // input, as "ann" did above.
    bed.key(engine::KeyCode::KEY_V);
    EXPECT_EQ(name->getString(), large);
}

TEST(LogInController, LogInFailuresFrameTheFieldsAndWarningsGrowTheBackground)
{
    LogInNoKeyring noKeyring;
    LogInWindows bed;
    bed.open("multiplayer-login");
    LogInController* form = bed.form("multiplayer-login");
    ASSERT_NE(form, nullptr);
    engine::ui::ImageView* background = form->getFormBackground();
    ASSERT_NE(background, nullptr);
    // Both heights are read before any warning is shown, because a warning changes the
    // background's height.
    const float base = background->getContentSize().height;
    const float warningHeight = bed.node<engine::ui::Text>("textWarning")->getContentSize().height;
    ASSERT_GT(warningHeight, 0);
    EXPECT_EQ(form->getBaseBackgroundHeight(), base);
    // The background grows by half the warning's height, rounded to a whole number; in the default
    // rounding mode an exact half goes to the even side, so a warning 45 high adds 22.
    EXPECT_EQ(form->getWarningBackgroundHeight(), base + std::nearbyint(warningHeight / 2));
    EXPECT_EQ(bed.frames(), "- -");

    struct Case {
        std::string message;
        int result;
        std::string warning;
        std::string frames;
    };
    // An empty message gets the general text and both frames whatever the number, here 0 and 7.
    // With a message the number decides: 18 frames both fields, 5 frames none. The row with 5
    // follows a framed one, so it also shows that old frames are taken away.
    const std::vector<Case> cases = {
        { "", 0, "Unrecognised username or password, please try again",
            "textFieldUsername textFieldPassword" },
        { "x", 5, "x", "- -" },
        { "No such user", 18, "No such user", "textFieldUsername textFieldPassword" },
        { "", 7, "Unrecognised username or password, please try again",
            "textFieldUsername textFieldPassword" },
    };
    for (const Case& c : cases) {
        form->showLogInFailure(c.message, c.result);
        EXPECT_EQ(bed.warning(), c.warning) << c.message << " " << c.result;
        EXPECT_EQ(bed.frames(), c.frames) << c.message << " " << c.result;
        // Checked after each failure in a row: the height is set from the base each time, so
        // repeated warnings do not make the background grow further.
        EXPECT_EQ(background->getContentSize().height, form->getWarningBackgroundHeight());
    }
    form->showWarning("");
    EXPECT_EQ(background->getContentSize().height, base);
    // Shown again after being cleared, the warning grows the background from the base once more,
    // by the same amount.
    form->showWarning("again");
    EXPECT_EQ(background->getContentSize().height, base + std::nearbyint(warningHeight / 2));
}

TEST(LogInController, AnExternalLaunchShowsOnlyTheErrorAndBackQuits)
{
    LogInNoKeyring noKeyring;
    // The ordinary launch runs through the same checks, so a control that was hidden in both cases
    // could not pass.
    for (const bool external : { true, false }) {
        LogInWindows bed;
        if (external) {
            // The first entry is the program's name, as in a real command line, so the count given
            // to the parser is 3. The options are handed over before the form opens.
            const char* argv[] = { "tessel", "--startlocal", "scenarios/crossroads" };
            core::LaunchOptionsParser parser;
            ASSERT_EQ(parser.parse(3, argv), core::LaunchOptionsParser::Outcome::Run);
            bed.sample.graph.launcherHandler.setLaunchOptions(parser.options());
        }
        bed.open("multiplayer-login");
        ASSERT_NE(bed.form("multiplayer-login"), nullptr);
        for (const char* name : { "textFieldUsername", "textFieldPassword", "textLogInHeading",
                 "textUsername", "textPassword", "textSwitchToRegister", "btnLogIn", "btnSwitchToRegister",
                 "panelUsernameBackground", "panelPasswordBackground" }) {
            engine::Node* node = bed.node<engine::Node>(name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->isVisible(), !external) << name;
        }
        EXPECT_EQ(
            bed.warning(), external ? "Sorry, there was an error. Please press Back and try again." : "");
        ASSERT_TRUE(bed.run("backFromLogin();"));
        bed.frame();
        // The exit is only counted here and ends nothing, which is why the external launch still
        // has its log-in window open, while the ordinary one is back at the start menu.
        EXPECT_EQ(bed.exits, external ? 1 : 0);
        EXPECT_EQ(bed.rig.windows.getOpenWindows(),
            external ? std::vector<std::string> { "multiplayer-login" }
                     : std::vector<std::string> { "start-menu" });
    }
}

// Against the loopback test server.
class LogInControllerLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        // A skip or a fatal failure inside the base class's set-up only returns from that call, so
        // it has to be checked here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The child process is the one run that needs a keyring: it must keep the private bus it
        // was started under.
        if (!std::getenv(kChildVariable))
            noKeyring.emplace();
        // The server is told of one account and of the version this mod reports. The account makes
        // "ann" a taken name in the tests below. This is also the first call of bed(), so the
        // windows are built after the keyring is hidden.
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"pw","displayName":"Ann Example"}],)"
                          R"("versions":[")"
                              + bed().sample.mod.getMultiplayerVersion().toString() + R"("]})")
                      .first,
            200);
    }

    LogInWindows& bed()
    {
        // Built on first use and not as a plain member, because the client and the server's
        // address are ready only after the base class's set-up.
        if (!bed_)
            bed_ = std::make_unique<LogInWindows>(client.get(), server().url("/api/"));
        return *bed_;
    }

    // Frames of the forms and the HTTP client's replies until done (30 s: a hang, not a speed goal).
    bool pump(const std::function<bool()>& done)
    {
        // The condition is tested after the frame, so it sees what that frame changed.
        return pumpUntil([&] {
            bed().frame();
            return done();
        });
    }

    // The windows were given the rig's client, so they go before it does.
    void TearDown() override { bed_.reset(); }

    // Set only by the command that the last test builds; its presence counts, not its value.
    static constexpr const char* kChildVariable = "TESSEL_LOGIN_KEYRING_CHILD";
    std::optional<LogInNoKeyring> noKeyring;
    std::unique_ptr<LogInWindows> bed_;
};

TEST_F(LogInControllerLoopback, RefusedRegistrationsShowTheReasonAndStoreNothing)
{
    // The fault is the order sent to the test server before the request, empty when the server
    // should answer normally.
    struct Case {
        std::string name;
        std::string fault;
        std::string warning;
    };
    const std::vector<Case> cases = {
        { "ann", "", "That user name is taken" },
        { "bob", R"({"path":"/api/GameSession/register","status":500})", "Couldn't register" },
    };
    for (const Case& c : cases) {
        if (!c.fault.empty()) {
            ASSERT_TRUE(server().fault(c.fault));
        }
        bed().open("multiplayer-register");
        ASSERT_NE(bed().form("multiplayer-register"), nullptr);
        // The blanks around the address pass the form's own check, so the refusal can come only
        // from the server.
        fillRegistration(bed(), c.name, "  a@b.cd  ", "pw", "pw");
        ASSERT_TRUE(bed().run("register();"));
        // The reply is handled while the frames are pumped, so straight after the script the form
        // must still be waiting.
        EXPECT_TRUE(bed().form()->isBusy());
        bed().frame();
        EXPECT_TRUE(bed().node<engine::Sprite>("spriteSpinner")->isVisible());
        ASSERT_TRUE(pump([&] { return !bed().form()->isBusy(); }));
        EXPECT_EQ(bed().warning(), c.warning);
        // The spinner is checked after a frame both times, when it appears and when it goes.
        bed().frame();
        EXPECT_FALSE(bed().node<engine::Sprite>("spriteSpinner")->isVisible());
        EXPECT_EQ(bed().sample.config.getString("username"), "") << c.name;
        EXPECT_EQ(bed().parts.passwords.getPassword(c.name), "");
        EXPECT_NE(bed().form("multiplayer-register"), nullptr);
    }
    // One request for each row: the error 500 is reported and not tried again.
    EXPECT_EQ(requestsOf("/api/GameSession/register"), 2);
}

TEST_F(LogInControllerLoopback, AnAcceptedRegistrationOpensTheLogInFormAndTheLogInStartsTheSession)
{
    bed().open("multiplayer-register");
    fillRegistration(bed(), "carol", "  carol@example.com  ", "pw3", "pw3");
    ASSERT_TRUE(bed().run("register();"));
    // The log-in form is opened by the server's acceptance, so waiting for it is also waiting for
    // the reply.
    ASSERT_TRUE(pump([&] { return bed().form("multiplayer-login") != nullptr; }));
    EXPECT_EQ(bed().sample.config.getString("username"), "carol");
    EXPECT_EQ(bed().field("textFieldUsername")->getString(), "carol");
    // The sent address was trimmed: the server's record shows the keys only, so the form's
    // own check is what decides (a trailing blank would fail the whole-string match).
    EXPECT_EQ(LogInController::validateEmail("  carol@example.com  "), "carol@example.com");

    std::vector<std::string> heard;
    bed().parts.session.addAuthenticationListener(
        [&](bool success, const std::string&, int32_t result) {
            heard.push_back(std::string(success ? "ok " : "failed ") + std::to_string(result));
        },
        this);
    // Starting from a client known to be logged out, the check below that it no longer is can only
    // be the work of this log-in.
    bed().client.logOut();
    ASSERT_TRUE(bed().client.isLoggedOut());
    bed().field("textFieldUsername")->setString("ann");
    bed().field("textFieldPassword")->setString("pw");
    ASSERT_TRUE(bed().run("logIn();"));
    bed().frame();
    // The log-in stores the name and moves to the multiplayer window within one frame, without
    // waiting for the server; the result reaches the listener later.
    EXPECT_EQ(bed().sample.config.getString("username"), "ann");
    EXPECT_FALSE(bed().client.isLoggedOut());
    EXPECT_EQ(bed().rig.windows.getOpenWindows(), std::vector<std::string> { "multiplayer" });
    ASSERT_TRUE(pump([&] { return !heard.empty(); }));
    // No keyring answers here: the session logs in with what the keyring gives, nothing.
    EXPECT_EQ(heard, std::vector<std::string> { "failed 18" });
    EXPECT_EQ(requestsOf("/api/GameSession/login"), 1);
    // The listener writes to the local list, so it has to be gone before that list is.
    bed().parts.session.removeAuthenticationListeners(this);
}

TEST_F(LogInControllerLoopback, TheAccountGoesToTheSecretServiceOnlyWhenTheServerTakesIt)
{
    const std::string password = "log-in-secret-" + std::to_string(getppid() ^ 0x3c3c);
    // The test runs in two roles. Without the variable it starts this same program again in a
    // private session, where only this test runs; with it, it is that second process and does the
    // real checks.
    if (std::getenv(kChildVariable)) {
        // Opened before the first form, so the log of the whole exchange is caught and can be
        // searched at the end.
        testsupport::LogCapture log;
        // Refused: nothing stored, not even for the refused name.
        bed().open("multiplayer-register");
        fillRegistration(bed(), "ann", "ann@example.com", password, password);
        ASSERT_TRUE(bed().run("register();"));
        ASSERT_TRUE(pump([&] { return !bed().form()->isBusy(); }));
        EXPECT_EQ(bed().warning(), "That user name is taken");
        // Asked through a store made for this call, so the answer does not depend on anything the
        // form's own store might remember.
        EXPECT_EQ(t2d::utils::PasswordStore().getPassword("ann"), "");
        EXPECT_EQ(bed().sample.config.getString("username"), "");

        // Accepted: stored, and the log-in form opens with both fields filled.
        fillRegistration(bed(), "dora", "dora@example.com", password, password);
        // The refusal left the form open and no longer busy, so the second attempt uses it as it
        // stands.
        ASSERT_TRUE(bed().run("register();"));
        ASSERT_TRUE(pump([&] { return bed().form("multiplayer-login") != nullptr; }));
        EXPECT_EQ(t2d::utils::PasswordStore().getPassword("dora"), password);
        EXPECT_EQ(bed().field("textFieldUsername")->getString(), "dora");
        EXPECT_EQ(bed().field("textFieldPassword")->getString(), password);

        // The log-in: the session logs in with the stored password.
        std::vector<std::string> heard;
        bed().parts.session.addAuthenticationListener(
            [&](bool success, const std::string&, int32_t result) {
                heard.push_back(std::string(success ? "ok " : "failed ") + std::to_string(result));
            },
            this);
        ASSERT_TRUE(bed().run("logIn();"));
        ASSERT_TRUE(pump([&] { return !heard.empty(); }));
        // The same step ends in "failed 18" where no keyring answers; the stored password is what
        // makes the difference.
        EXPECT_EQ(heard, std::vector<std::string> { "ok 0" });
        bed().parts.session.removeAuthenticationListeners(this);

        // The password may reach the Secret Service but must not appear in readable form in a log
        // line or in a file of either folder.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(logInFilesHolding(bed().home.path(), password), std::vector<std::string>());
        EXPECT_EQ(logInFilesHolding(testsupport::dataHome(), password), std::vector<std::string>());
        // The child ends here; going on, it would start a further session of its own.
        return;
    }
    for (const char* program : { "dbus-run-session", "gnome-keyring-daemon", "secret-tool" })
        if (testsupport::runCommand("command -v " + std::string(program) + " >/dev/null 2>&1") != 0) {
            // On a build server a missing program is a failure, so the test cannot drop out
            // unnoticed there; elsewhere it is only skipped.
            if (std::getenv("CI"))
                FAIL() << program << " is missing: scripts/setup installs it";
            GTEST_SKIP() << program << " is missing: scripts/setup installs it";
        }
    char self[4096] = {};
    // readlink adds no terminating zero, so the path is built below from the length returned.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    // A private session in a fresh home, as the password store's own test runs.
    testsupport::TempDir home;
    const std::string t = home.str();
    std::filesystem::create_directory(home.path() / "run");
    // The runtime folder is meant for its owner alone, so all other permissions are taken away.
    std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    // The inner shell unlocks a new keyring with a password from its input and only then becomes
    // the test program: the path after the script is its $0. The filter repeats this test's name,
    // so renaming the test means changing it here too.
    const std::string command = "cd '" + t + "' && env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME='" + t
        + "' XDG_DATA_HOME='" + t + "/data' XDG_RUNTIME_DIR='" + t + "/run' " + kChildVariable
        + "=1 dbus-run-session -- sh -c '"
          "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
          "exec \"$0\" "
          "--gtest_filter=LogInControllerLoopback.TheAccountGoesToTheSecretServiceOnlyWhenTheServerTakesIt' '"
        + std::string(self, static_cast<size_t>(length)) + "' 2>&1";
    std::string output;
    EXPECT_EQ(testsupport::runCommand(command, &output), 0) << output;
    // The exit status is not enough: a filter that matches nothing, or a skipped test, also ends
    // with 0, but then the count of passed tests is not 1.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(logInFilesHolding(home.path(), password), std::vector<std::string>());
}
