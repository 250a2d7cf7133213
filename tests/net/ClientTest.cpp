// The server client's session calls: what registration, log-in and log-out send (scripted
// transport), and against the loopback test server the replies, the seven challenge lists,
// cancelled calls, and log lines that never hold a password or a session id.
#include "net/Client.h"

#include "core/LaunchOptionsParser.h"
#include "core/ServerAddress.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/PlayerList.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The quote inside makes the JSON writer escape it, so expected bodies hold pa55-w0rd\"x. The log
// check looks for the part before the quote, which reads the same escaped or not.
const char* const kServerClientPassword = "pa55-w0rd\"x";

// The collaborators a client is built over: the sample mod's graph.
testsupport::SampleModFactories& serverClientSample()
{
    // Built on first use and then shared by every client in these tests, so its challenge cache
    // and player list carry over from one test to the next.
    static testsupport::SampleModFactories sample(testsupport::binaryDir().string() + "/");
    return sample;
}

// Clients made here differ only in their transport and base address. Each gets the same sample
// collaborators, so a test can read the shared player list and challenge cache directly to see
// what a call changed.
std::unique_ptr<net::Client> makeServerClient(wrappers::WHttpClient& http, const std::string& baseUrl)
{
    testsupport::SampleModFactories& s = serverClientSample();
    return std::make_unique<net::Client>(s.commands, s.config, s.challenges, s.blueprints,
        s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer,
        s.players, http, baseUrl);
}

// What a log-in callback saw.
struct LogInSeen {
    // Counted rather than flagged, so a test can wait for the first call and also prove that none
    // came.
    int calls = 0;
    bool success = false;
    bool versionMissing = false;
    std::string message;
    // Starts at 0, which is also the result of a successful log-in, so it means something only
    // once calls is above 0.
    int32_t result = 0;
};

// The callback writes through a reference: seen must live until the reply has arrived or the call
// was cancelled. A second call overwrites the other fields and only the count adds up.
net::Client::LogInCallback logInRecorder(LogInSeen& seen)
{
    return [&seen](bool success, bool versionMissing, const std::string& message, int32_t result) {
        ++seen.calls;
        seen.success = success;
        seen.versionMissing = versionMissing;
        seen.message = message;
        seen.result = result;
    };
}

// Reads one list through its count and index accessors, in the client's order: 0 is sent, 1 open,
// 2 in play on the user's turn, 3 in play on another's turn, and any other number complete.
std::vector<std::string> serverClientIds(net::Client& client, int list)
{
    std::vector<std::string> ids;
    // Called on the spot, so count is the number and not the lambda. With a deduced return type,
    // the branches must all return the same type.
    auto count = [&]() {
        switch (list) {
        case 0:
            return client.getSentChallengeCount();
        case 1:
            return client.getOpenChallengeCount();
        case 2:
            return client.getPlayingChallengeCount(true);
        case 3:
            return client.getPlayingChallengeCount(false);
        default:
            return client.getCompletedChallengeCount();
        }
    }();
    for (int32_t i = 0; i < count; ++i) {
        // These numbers must pair up with those of the switch above, or one list would be read
        // with the length of another.
        std::shared_ptr<net::Challenge> challenge = list == 0 ? client.getSentChallenge(i)
            : list == 1                                       ? client.getOpenChallenge(i)
            : list == 2                                       ? client.getPlayingChallenge(true, i)
            : list == 3                                       ? client.getPlayingChallenge(false, i)
                                                              : client.getCompletedChallenge(i);
        // A null inside the counted range shows up as "null" in the compared ids instead of
        // crashing the test.
        ids.push_back(challenge ? challenge->id() : "null");
    }
    return ids;
}

// A scripted client over the sample mod, with the launch options' address.
struct ScriptedServerClient {
    explicit ScriptedServerClient(const std::vector<const char*>& arguments)
    {
        // The parser gets its arguments as main would, with the program's name in the first place.
        std::vector<const char*> argv { "tessel" };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which does not
        // compile in a constructor.
        EXPECT_EQ(
            parser.parse(static_cast<int>(argv.size()), argv.data()), core::LaunchOptionsParser::Outcome::Run)
            << parser.error();
        // Made in the body and not in an initializer, because the base address is known only after
        // the options are parsed.
        client = makeServerClient(http, core::getServerBaseUrl(parser.options()));
    }
    // Runs before any member is destroyed, so the log-out still has its HTTP client and transport
    // to work with.
    ~ScriptedServerClient() { client->logOut(); }

    core::LaunchOptionsParser parser;
    engine::Scheduler scheduler;
    // Must stay above http. Members are initialized in order of declaration, and http's
    // initializer fills this pointer through make(); declared later, it would be set back to null
    // afterwards.
    wrappers::ScriptedTransport* transport = nullptr;
    wrappers::WHttpClient http { scheduler, make(transport) };
    // Declared last and so destroyed first, while the HTTP client it was built over still exists.
    std::unique_ptr<net::Client> client;

    // Hands the ownership to the caller and leaves a plain pointer in kept, through which the
    // tests read what was sent. That pointer is good only as long as the returned transport lives.
    static std::unique_ptr<wrappers::HttpTransport> make(wrappers::ScriptedTransport*& kept)
    {
        auto made = std::make_unique<wrappers::ScriptedTransport>();
        kept = made.get();
        return made;
    }
};

} // namespace

// Bodies are compared as whole strings, so the order of the fields, the escaping and the absence
// of empty fields are all fixed here. No reply is needed: the transport's record of sent requests
// is enough.
TEST(ServerClient, BodiesKeepTheirOrderAndTheBaseAddress)
{
    const std::string version = serverClientSample().mod.getMultiplayerVersion().toString();
    const std::string product = serverClientSample().mod.getMultiplayerProduct();
    {
        // No launch option: the built-in https address on port 5000, path "/api/".
        ScriptedServerClient rig({});
        const std::string base = core::getDefaultServerBaseUrl();
        // rfind with position 0 can match only at the start, so this is a "starts with" test. The
        // same form is used for messages further down.
        EXPECT_EQ(base.rfind("https://", 0), 0u);
        EXPECT_NE(base.find(":5000/api/"), std::string::npos);
        rig.client->registerUser("ann", kServerClientPassword, "ann@example.org", nullptr);
        rig.client->logIn("ann", kServerClientPassword, "", t2d::utils::VersionNumber(1, 2, 5), "", nullptr);
        rig.client->logIn(
            "ann", kServerClientPassword, "1", t2d::utils::VersionNumber(1, 2, 5), "c-9", nullptr);
        rig.client->logIn(
            "ann", kServerClientPassword, "token", t2d::utils::VersionNumber(2, 0, 0), "", nullptr);
        const auto& sent = rig.transport->getSent();
        // Fatal, because the lines below index the four requests.
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[0].url, base + "GameSession/register");
        // Registering takes no version argument: the body carries the mod's own version, while a
        // log-in sends the version it was given.
        EXPECT_EQ(sent[0].body,
            R"({"UserName":"ann","Password":"pa55-w0rd\"x","Email":"ann@example.org","MultiplayerProduct":")"
                + product + R"(","Version":")" + version + R"("})");
        EXPECT_EQ(sent[1].url, base + "GameSession/login");
        // No "AltAuth" nor "SingleChallenge" when empty.
        EXPECT_EQ(sent[1].body,
            R"({"UserName":"ann","Password":"pa55-w0rd\"x","MultiplayerProduct":")" + product
                + R"(","Version":"1.2.5"})");
        // A launcher vouches for the user: a placeholder goes instead of the password.
        EXPECT_EQ(sent[2].body,
            R"({"UserName":"ann","Password":"*","AltAuth":"1","MultiplayerProduct":")" + product
                + R"(","Version":"1.2.5","SingleChallenge":"c-9"})");
        // Only the value "1" swaps the password for the placeholder. Any other text, here "token",
        // travels next to the real password.
        EXPECT_EQ(sent[3].body,
            R"({"UserName":"ann","Password":"pa55-w0rd\"x","AltAuth":"token","MultiplayerProduct":")"
                + product + R"(","Version":"2.0.0"})");
        for (const auto& request : sent)
            EXPECT_NE(std::find(request.headerLines.begin(), request.headerLines.end(),
                          "Content-Type: application/json"),
                request.headerLines.end());
    }
    {
        // The launch option is used as it stands.
        ScriptedServerClient rig({ "--server-url", "https://games.example:8443/v2/" });
        rig.client->registerUser("ann", "p", "", nullptr);
        ASSERT_EQ(rig.transport->getSent().size(), 1u);
        // The call's path is appended directly to the address, with no slash put between, so the
        // option has to end in one: ".../v2/" and "GameSession/register" give
        // ".../v2/GameSession/register".
        EXPECT_EQ(rig.transport->getSent()[0].url, "https://games.example:8443/v2/GameSession/register");
    }
}

// No log-in has happened, so all lists are empty: -1 lies below the range, 0 is the first index
// past the end and 1 lies beyond it. Unknown ids and versions likewise give null and 0 instead of
// failing.
TEST(ServerClient, AccessorsOutsideTheListsGiveNothing)
{
    ScriptedServerClient rig({});
    net::Client& client = *rig.client;
    for (int32_t index : { -1, 0, 1 }) {
        EXPECT_EQ(client.getOpenChallenge(index), nullptr) << index;
        EXPECT_EQ(client.getSentChallenge(index), nullptr) << index;
        EXPECT_EQ(client.getPlayingChallenge(true, index), nullptr) << index;
        EXPECT_EQ(client.getPlayingChallenge(false, index), nullptr) << index;
        EXPECT_EQ(client.getCompletedChallenge(index), nullptr) << index;
    }
    EXPECT_EQ(client.findChallenge("c1"), nullptr);
    EXPECT_EQ(client.getVersionChecksum(t2d::utils::VersionNumber(9, 9, 9)), 0u);
    EXPECT_FALSE(client.currentChallengeHasState());
    // The open game's challenge: a state on the server, or a turn upload started since it was set.
    auto challenge = std::make_shared<net::Challenge>();
    client.setCurrentChallenge(challenge);
    EXPECT_FALSE(client.currentChallengeHasState());
    // The fresh challenge has no state on the server, so the started upload alone turns the answer
    // to true.
    client.setTurnUploadStarted(true);
    EXPECT_TRUE(client.currentChallengeHasState());
    // The same challenge is set again on purpose: the upload mark is dropped on every set, not
    // just when the challenge changes.
    client.setCurrentChallenge(challenge);
    EXPECT_FALSE(client.currentChallengeHasState()) << "setting the challenge forgets the upload";
    client.setCurrentChallenge(nullptr);
}

namespace
{

// Runs a real client against the loopback server. The base class brings the server, the HTTP
// client named client and the pumping; client_ is the server client under test, built over them.
class ServerClientLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        // Has to come first: the server and the HTTP client used below belong to the base class.
        HttpTestRig::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp, so it is checked
        // again here. TearDown still runs in that case and finds client_ null.
        if (IsSkipped() || HasFatalFailure())
            return;
        client_ = makeServerClient(*client, server().url("/api/"));
        version_ = serverClientSample().mod.getMultiplayerVersion().toString();
        // The cache belongs to the shared sample, so records of an earlier test would otherwise
        // still be in it.
        serverClientSample().challenges.clear();
    }
    void TearDown() override
    {
        // A reply still in flight then reaches no one.
        if (client_)
            client_->logOut();
        client_.reset();
    }

    net::Client& serverClient() { return *client_; }

    // Seeds the server's game state (users, challenges, versions).
    void seedGame(const std::string& json) { ASSERT_EQ(server().control("/_test/game", json).first, 200); }

    // Sends the registration and pumps until it is answered. False stands for a refusal as well as
    // for no answer, but the latter also fails the test; message is written only when an answer
    // came.
    bool registerUser(const std::string& name, const std::string& password, std::string* message = nullptr)
    {
        // Empty until the callback runs, which tells "not answered yet" from an answer of false.
        std::optional<std::pair<bool, std::string>> seen;
        serverClient().registerUser(name, password, name + "@example.org",
            [&](bool ok, const std::string& text) { seen.emplace(ok, text); });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        if (message && seen)
            *message = seen->second;
        return seen && seen->first;
    }

    // Logs in with the mod's own version, without alternative authentication or a single
    // challenge. A test that needs another version has to call the client itself.
    LogInSeen logIn(const std::string& name, const std::string& password)
    {
        LogInSeen seen;
        serverClient().logIn(
            name, password, "", t2d::utils::VersionNumber(version_), "", logInRecorder(seen));
        EXPECT_TRUE(pumpUntil([&] { return seen.calls > 0; }));
        return seen;
    }

    std::string version_;

private:
    std::unique_ptr<net::Client> client_;
};

// Six challenges over the sample scenarios: two pre-game (issued by ann, by bob), two in play
// (ann's turn, bob's turn), one in play at an unknown stage number, one complete.
std::string serverClientChallenges()
{
    // Side 0 is ann and side 1 is bob, so a challenger of 0 means ann issued it and a phasing side
    // of 1 means it is bob's turn. extra goes in just before the closing brace and must therefore
    // begin with a comma.
    auto one
        = [](const std::string& id, int stage, int challenger, int phasing, const std::string& extra = "") {
              return R"({"id":")" + id
                  + R"(","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":)"
                  + std::to_string(stage) + R"(,"challengerSideIndex":)" + std::to_string(challenger)
                  + R"(,"phasingSideIndex":)" + std::to_string(phasing)
                  + R"(,"participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}])"
                  + extra + "}";
          };
    // A seventh entry follows the six: its scenario is the same as theirs, so its id "../evil" is
    // the only reason to refuse it.
    return "[" + one("pre-ann", 0, 0, 0) + "," + one("pre-bob", 0, 1, 1) + "," + one("play-ann", 1, 1, 0)
        + "," + one("play-bob", 1, 0, 1, R"(,"gameStateId":3)") + "," + one("play-odd", 7, 0, 0) + ","
        + one("done", 2, 0, 1, R"(,"winnerSideIndex":0)")
        + R"(,{"id":"../evil","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,)"
          R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]}])";
}

} // namespace

// One session from registering to logging out. The steps build on each other: the lists checked
// after the later log-ins come from the earlier ones, and the log is searched only at the end.
TEST_F(ServerClientLoopback, RegisterLogInAndLogOut)
{
    // Every level is logged while the session's secrets pass by.
    struct EveryLevel {
        // Read by the member initializer, before the constructor's body lowers the level. The
        // destructor puts it back even when a fatal assertion leaves the test early.
        unsigned before = logger_getLevel();
        EveryLevel() { logger_setLevel(0); }
        ~EveryLevel() { logger_setLevel(before); }
    } everyLevel;
    testsupport::LogCapture log;
    // The mod's version is among the known ones, so the log-in does not report it missing. The
    // second checksum for 1.0.0 is the largest unsigned 64-bit number, which a signed integer or a
    // double could not hold exactly.
    seedGame(R"({"users":[{"userName":"bob","password":"b0b","displayName":"Bobby"}],"versions":[")"
        + version_
        + R"("],"versionChecks":[{"version":"1.0.0","checksum":77},{"version":"1.0.1","checksum":-4},)"
          R"({"version":"1.0.0","checksum":18446744073709551615}],"challenges":)"
        + serverClientChallenges() + "}");
    std::string message;
    EXPECT_TRUE(registerUser("ann", kServerClientPassword, &message));
    EXPECT_EQ(message, "");
    std::cout << "register ann: ok\n";
    EXPECT_FALSE(registerUser("ann", "other", &message)) << "the name is taken";
    EXPECT_EQ(message, "That user name is taken");
    std::cout << "register ann again: refused, \"" << message << "\"\n";
    EXPECT_FALSE(serverClient().isLoggedIn()) << "registering does not log in";

    const LogInSeen seen = logIn("ann", kServerClientPassword);
    EXPECT_TRUE(seen.success);
    EXPECT_FALSE(seen.versionMissing);
    EXPECT_EQ(seen.message, "");
    EXPECT_EQ(seen.result, 0);
    EXPECT_TRUE(serverClient().isLoggedIn());
    EXPECT_EQ(serverClient().getUserName(), "ann");
    std::cout << "log in ann: ok, session [hidden]\n";
    // The client fills the shared player list, so the name is read from the sample and not from
    // the client.
    EXPECT_EQ(serverClientSample().players.getDisplayName("bob"), "Bobby");
    // A later check of a version replaces an earlier one; a negative checksum is none.
    EXPECT_EQ(serverClient().getVersionChecksum(t2d::utils::VersionNumber(1, 0, 0)), 18446744073709551615u);
    // The refused checksum of -4 gives the same 0 as version 4.0.0, which the server never listed:
    // callers cannot tell the two apart.
    EXPECT_EQ(serverClient().getVersionChecksum(t2d::utils::VersionNumber(1, 0, 1)), 0u);
    EXPECT_EQ(serverClient().getVersionChecksum(t2d::utils::VersionNumber(4, 0, 0)), 0u);

    // Seen from ann, side 0: "pre-ann" has challenger 0 and counts as sent, "pre-bob" has
    // challenger 1 and is open to her.
    EXPECT_EQ(serverClientIds(serverClient(), 0), (std::vector<std::string> { "pre-ann" }));
    EXPECT_EQ(serverClientIds(serverClient(), 1), (std::vector<std::string> { "pre-bob" }));
    // "play-odd" has the unknown stage 7 but still counts as in play, and its phasing side 0 puts
    // it on ann's turn.
    EXPECT_EQ(serverClientIds(serverClient(), 2), (std::vector<std::string> { "play-ann", "play-odd" }));
    EXPECT_EQ(serverClientIds(serverClient(), 3), (std::vector<std::string> { "play-bob" }));
    EXPECT_EQ(serverClientIds(serverClient(), 4), (std::vector<std::string> { "done" }));
    EXPECT_TRUE(log.contains("Challenge '../evil' refused: unsafe id or unknown scenario"));
    std::cout << "lists: issued 1, open 1, my turn 2, their turn 1, complete 1\n";

    // The state readers learn about the open game through the client.
    std::shared_ptr<net::Challenge> done = serverClient().findChallenge("done");
    ASSERT_NE(done, nullptr);
    serverClient().setCurrentChallenge(done);
    // The client itself implements this interface, so the reference follows whichever challenge is
    // set as current.
    const state::ChallengeStatus& status = serverClient();
    EXPECT_TRUE(status.isChallengeComplete());
    EXPECT_EQ(status.getOpenChallengeId(), "done");
    EXPECT_EQ(status.getChallengeSides(), (std::map<uint32_t, std::string> { { 0, "ann" }, { 1, "bob" } }));
    // Here the answer comes from the record's gameStateId of 3; no upload was started.
    serverClient().setCurrentChallenge(serverClient().findChallenge("play-bob"));
    EXPECT_TRUE(serverClient().currentChallengeHasState());

    // A second log-in refills the lists instead of adding to them.
    EXPECT_TRUE(logIn("ann", kServerClientPassword).success);
    EXPECT_EQ(serverClientIds(serverClient(), 4), (std::vector<std::string> { "done" }));
    EXPECT_EQ(serverClientIds(serverClient(), 2), (std::vector<std::string> { "play-ann", "play-odd" }));

    // A session whose id the test knows, to look for it in the log afterwards.
    ASSERT_TRUE(server().fault(R"({"path":"/api/GameSession/login","status":200,)"
                               R"("body":"{\"result\":0,\"sessionID\":\"hidden-session-7f3a\"}"})"));
    EXPECT_TRUE(logIn("ann", kServerClientPassword).success);
    // The scripted reply has a result and a session id but no challenges, so the lists of the
    // log-in before it remain.
    EXPECT_EQ(serverClientIds(serverClient(), 4), (std::vector<std::string> { "done" }));

    // The local side ends at once: the checks below run before anything is pumped. Only the
    // request itself needs the wait further down.
    serverClient().logOut();
    EXPECT_TRUE(serverClient().isLoggedOut());
    EXPECT_FALSE(serverClient().isLoggedIn());
    EXPECT_EQ(serverClient().getUserName(), "");
    EXPECT_EQ(serverClient().getCurrentChallenge(), nullptr);
    EXPECT_EQ(serverClient().getCompletedChallengeCount(), 0);
    EXPECT_EQ(serverClient().findChallenge("done"), nullptr);
    // The log-out also empties the cache shared through the sample, not just the client's own
    // lists.
    EXPECT_EQ(serverClientSample().challenges.size(), 0u);
    EXPECT_EQ(done->id(), "done") << "a record held past the log-out stays valid";
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("/api/GameSession/logout") == 1; }));
    std::cout << "log out: ok\n";
    // The versions stay known after a log-out.
    EXPECT_EQ(serverClient().getVersionChecksum(t2d::utils::VersionNumber(1, 0, 0)), 18446744073709551615u);

    // A log-out without a session sends nothing.
    serverClient().clearLoggedOut();
    // Clearing the mark first lets the next check show that a log-out sets it even when there is
    // no session to end.
    serverClient().logOut();
    EXPECT_TRUE(serverClient().isLoggedOut());
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("pa55-w0rd"), std::string::npos) << line;
        EXPECT_EQ(line.find("hidden-session-7f3a"), std::string::npos) << line;
    }
    // Still the one request from the first log-out.
    EXPECT_EQ(requestsOf("/api/GameSession/logout"), 1);
}

// The first log-in gives a session to lose; each failing attempt after it must leave that session
// and its user name as they were.
TEST_F(ServerClientLoopback, FailedLogInsKeepTheSessionAndSayWhy)
{
    seedGame(R"({"users":[{"userName":"ann","password":"right"}],"versions":[")" + version_ + R"("]})");
    ASSERT_TRUE(logIn("ann", "right").success);
    ASSERT_EQ(serverClient().getPlayingChallengeCount(true), 0);
    struct Case {
        const char* what;
        std::string fault; // for the log-in path, or empty
        const char* password;
        const char* message;
        // The result read from the reply, or -1 when none could be read, as with an empty or
        // garbled body.
        int32_t result;
    };
    // Success needs both a session id and an accepted result: result 0 without an id fails, and so
    // does an id with result 13.
    for (const Case& c :
        {
            Case { "a wrong password", "", "wrong", "Sorry, can't log in. Unknown username or password", 18 },
            Case { "no session id", R"({"status":200,"body":"{\"result\":0}"})", "right",
                "Sorry, can't log in. the server's reply was malformed", 0 },
            Case { "500 without a body", R"({"status":500,"body":"empty"})", "right",
                "Sorry, can't log in. the server answered with HTTP status 500", -1 },
            Case { "a session with another result",
                R"({"status":200,"body":"{\"result\":13,\"sessionID\":\"s\"}"})", "right",
                "Sorry, can't log in. 13 IdentityError", 13 },
            Case { "not json", R"({"status":200,"body":"garbage"})", "right",
                "Sorry, can't log in. the server's reply was malformed", -1 },
        }) {
        if (!c.fault.empty()) {
            std::string fault = c.fault;
            // Puts the path right after the opening brace: {"status":500,...} becomes
            // {"path":"/api/GameSession/login","status":500,...}. The inserted text ends in a
            // comma, so a fault needs at least one member of its own.
            fault.insert(1, R"("path":"/api/GameSession/login",)");
            // A fault is used up by one request, so every case scripts its own and the log-ins
            // after the loop get real answers.
            ASSERT_TRUE(server().fault(fault)) << c.what;
        }
        const LogInSeen seen = logIn("ann", c.password);
        EXPECT_FALSE(seen.success) << c.what;
        EXPECT_EQ(seen.message, c.message) << c.what;
        EXPECT_EQ(seen.result, c.result) << c.what;
        EXPECT_TRUE(serverClient().isLoggedIn()) << c.what << ": the previous session stays";
        EXPECT_EQ(serverClient().getUserName(), "ann") << c.what;
    }

    // Unknown version: logged in all the same, with the version to add.
    seedGame(R"({"users":[{"userName":"cy","password":"c"}]})");
    LogInSeen seen;
    // Calls the client directly because the helper always sends the mod's version, and this needs
    // one the server does not know.
    serverClient().logIn("cy", "c", "", t2d::utils::VersionNumber(9, 8, 7), "", logInRecorder(seen));
    ASSERT_TRUE(pumpUntil([&] { return seen.calls > 0; }));
    EXPECT_TRUE(seen.success);
    EXPECT_TRUE(seen.versionMissing);
    // Unlike the 13 above, a result of 12 counts as a log-in, with versionMissing as the only sign
    // of it in the callback's flags.
    EXPECT_EQ(seen.result, 12);
    EXPECT_EQ(serverClient().getUserName(), "cy");

    // A reply without "challenges" keeps the lists.
    seedGame(R"({"challenges":)" + serverClientChallenges() + "}");
    ASSERT_TRUE(logIn("cy", "c").success);
    // Two and not one: cy issued neither of the pre-game challenges, so "pre-ann" and "pre-bob"
    // are both open to him.
    EXPECT_EQ(serverClient().getOpenChallengeCount(), 2);
    ASSERT_TRUE(server().fault(
        R"({"path":"/api/GameSession/login","status":200,"body":"{\"result\":0,\"sessionID\":\"s2\"}"})"));
    ASSERT_TRUE(logIn("cy", "c").success);
    EXPECT_EQ(serverClient().getOpenChallengeCount(), 2);
}

// Each kind of failed exchange is named in the log-in's message and told once to the
// call-failure listener under the call's name.
TEST_F(ServerClientLoopback, AFailedLogInNamesTheKindOfFailure)
{
    seedGame(R"({"users":[{"userName":"ann","password":"right"}],"versions":[")" + version_ + R"("]})");
    using Certificate = testsupport::LoopbackServer::Certificate;
    struct Case {
        const char* what;
        std::string fault; // for the log-in path, or empty
        Certificate certificate;
        // Only the start of the reason. Where it ends in ": ", text that varies with the transfer
        // follows, so the checks compare prefixes.
        const char* named;
    };
    // Cases with an empty fault fail through the certificate alone; the others use the trusted
    // one, so that only the scripted reply can be the cause.
    for (const Case& c : {
             Case { "another authority", "", Certificate::OtherAuthority,
                 "the secure connection (TLS) failed: " },
             Case { "another host", "", Certificate::OtherHost, "the secure connection (TLS) failed: " },
             Case { "status 500", R"({"status":500,"body":"oops"})", Certificate::Trusted,
                 "the server answered with HTTP status 500" },
             Case { "dropped connection", R"({"drop":true})", Certificate::Trusted, "the connection failed: " },
             Case { "garbage", R"({"status":200,"body":"garbage"})", Certificate::Trusted,
                 "the server's reply was malformed" },
             Case { "60 MB body", R"({"bodyBytes":60000000})", Certificate::Trusted,
                 "the server's reply was too large" },
             Case { "endless body", R"({"bodyBytes":-1})", Certificate::Trusted,
                 "the server's reply was too large" },
             Case { "redirect 307", R"({"redirectStatus":307,"redirect":"/api/GameSession/login2"})",
                 Certificate::Trusted, "the server answered with a redirect (HTTP 307)" },
             Case { "redirect 308", R"({"redirectStatus":308,"redirect":"/api/GameSession/login2"})",
                 Certificate::Trusted, "the server answered with a redirect (HTTP 308)" },
         }) {
        if (!c.fault.empty()) {
            std::string fault = c.fault;
            fault.insert(1, R"("path":"/api/GameSession/login",)");
            ASSERT_TRUE(server().fault(fault)) << c.what;
        }
        // A new client for each case, because the certificate is chosen by the address the client
        // is built with. The HTTP client below it stays the same.
        std::unique_ptr<net::Client> failing = makeServerClient(*client, server().url("/api/", c.certificate));
        std::vector<std::string> told;
        failing->setCallFailureListener([&told](const std::string& text) { told.push_back(text); });
        LogInSeen seen;
        failing->logIn("ann", "right", "", t2d::utils::VersionNumber(version_), "", logInRecorder(seen));
        ASSERT_TRUE(pumpUntil([&] { return seen.calls > 0; })) << c.what;
        EXPECT_FALSE(seen.success) << c.what;
        EXPECT_EQ(seen.message.rfind(std::string("Sorry, can't log in. ") + c.named, 0), 0u)
            << c.what << ": " << seen.message;
        // Fatal because told[0] is read next. Exactly one entry also shows that the listener is
        // not told a second time when the callback reports the failure.
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_EQ(told[0].rfind(std::string("login failed: ") + c.named, 0), 0u) << c.what << ": " << told[0];
    }
    // The redirected log-ins reached nobody there.
    EXPECT_EQ(requestsOf("/api/GameSession/login2"), 0);
}

TEST_F(ServerClientLoopback, AClosedPortGivesTheTransfersText)
{
    // A port that was just free: nothing listens there.
    int port = 0;
    {
        // With the port left at 0, bind lets the system choose a free one and getsockname reads it
        // back. The socket never listens and is closed at the end of the block, leaving only the
        // number.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        // The port is stored in network byte order and must be converted before it goes into the
        // address text.
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    std::unique_ptr<net::Client> closed
        = makeServerClient(*client, "https://127.0.0.1:" + std::to_string(port) + "/api/");
    LogInSeen seen;
    closed->logIn("ann", "p", "", t2d::utils::VersionNumber(1, 0, 0), "", logInRecorder(seen));
    ASSERT_TRUE(pumpUntil([&] { return seen.calls > 0; }));
    EXPECT_FALSE(seen.success);
    EXPECT_EQ(seen.message.rfind("Sorry, can't log in. ", 0), 0u) << seen.message;
    EXPECT_GT(seen.message.size(), std::string("Sorry, can't log in. ").size()) << "libcurl's text follows";
    // Without a reply there is no status to name, so the message must not read like an HTTP error.
    EXPECT_EQ(seen.message.find("HTTP"), std::string::npos) << seen.message;
    EXPECT_EQ(seen.result, -1);
}

// Both registrations are started before anything is pumped, so they are in flight together. One
// succeeds and one is refused, which would expose answers handed to the wrong caller.
TEST_F(ServerClientLoopback, EachCallInFlightAnswersItsOwnCaller)
{
    seedGame(R"({"users":[{"userName":"ann","password":"a"}],"versions":[")" + version_ + R"("]})");
    std::vector<std::string> answers;
    serverClient().registerUser("dan", "d", "", [&](bool ok, const std::string& message) {
        answers.push_back("first " + std::string(ok ? "ok" : "refused") + " " + message);
    });
    serverClient().registerUser("ann", "x", "", [&](bool ok, const std::string& message) {
        answers.push_back("second " + std::string(ok ? "ok" : "refused") + " " + message);
    });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    // The space at the end of "first ok " is the separator before an empty message.
    EXPECT_EQ(answers, (std::vector<std::string> { "first ok ", "second refused That user name is taken" }));

    // A log-out while the log-in is in flight: its late reply logs no one in and calls no one.
    LogInSeen cancelled;
    serverClient().logIn("ann", "a", "", t2d::utils::VersionNumber(version_), "", logInRecorder(cancelled));
    EXPECT_TRUE(serverClient().isBusy());
    // There is no session yet, so this only drops the pending log-in and its callback.
    serverClient().logOut();
    EXPECT_FALSE(serverClient().isBusy());
    // Replies come in the order sent: this one's answer follows the log-in's.
    bool after = false;
    serverClient().registerUser("eve", "e", "", [&](bool, const std::string&) { after = true; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
    // The later registration has been answered, so the log-in's reply has come and gone by now.
    // Without that wait, a count of 0 would prove nothing.
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_FALSE(serverClient().isLoggedIn());
    EXPECT_EQ(serverClient().getUserName(), "");

    // So does a window's cancel.
    serverClient().logIn("ann", "a", "", t2d::utils::VersionNumber(version_), "", logInRecorder(cancelled));
    serverClient().cancelPendingCallbacks();
    // Without the reset, the next wait would end at once on the value left by the previous
    // registration.
    after = false;
    serverClient().registerUser("fay", "f", "", [&](bool, const std::string&) { after = true; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
    // The same recorder served both cancelled log-ins, so 0 covers the two. Only the callback is
    // checked here, not whether the session was opened.
    EXPECT_EQ(cancelled.calls, 0);
}
