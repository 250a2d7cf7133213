// The multiplayer session: its listeners by owner; against the loopback test server the
// automatic log-in (stored and launcher user names, the password from the Secret Service and
// never "AltAuth", the version added first), the content check before a game, the launch
// challenge and the info-update run.
#include "net/NetSession.h"

#include "core/Config.h"
#include "core/LaunchOptionsParser.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "scripting/CommandManager.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/NetSessionParts.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/PasswordStore.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/VersionNumber.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Tests the multiplayer session against a loopback server, from log-in through content checks to
// the launch challenge and info update. The expensive sample content is built once and shared,
// while a Round gives each run its own settings, client, command manager and session. The usual
// path is game(), which resets the server, then putVersion() where a check will download content,
// then a Round, then logIn() or the session's own start. Replies arrive while pumpUntil turns the
// loop, and they end up in the Round's heard, outcomes, windows and exits, which the tests compare
// with their tables.
testsupport::SampleModFactories& netSessionSample()
{
    static testsupport::SampleModFactories sample(testsupport::binaryDir().string() + "/");
    return sample;
}

// Makes one comparable text of a log-in result. An empty message leaves two spaces in a row, so a
// plain success reads "ok  0".
std::string netSessionHeard(bool success, const std::string& message, int32_t result)
{
    return std::string(success ? "ok " : "failed ") + message + " " + std::to_string(result);
}

// A version blob and the checksum the server lists for it.
struct NetSessionBlob {
    std::string bytes;
    uint64_t checksum = 0;
};

// The sample's own content: every scenario matches it.
const NetSessionBlob& netSessionMatchingBlob()
{
    // Built once, on first use, since it covers the whole sample content. The bytes are copied
    // with their length, so zero bytes inside the blob survive and the copy does not depend on the
    // hash object, which ends with the lambda.
    static const NetSessionBlob blob = [] {
        net::ContentHash all = net::ContentHash::allContent(testsupport::binaryDir().string() + "/");
        size_t length = 0;
        uint64_t checksum = 0;
        const char* data = all.serialise(length, checksum);
        return NetSessionBlob { std::string(data, length), checksum };
    }();
    return blob;
}

// Another tree's content: no sample scenario matches it.
const NetSessionBlob& netSessionDifferingBlob()
{
    static const NetSessionBlob blob = [] {
        NetSessionBlob made { testsupport::readFile(testsupport::fixturePath("content-hash/all-content.bin")),
            0 };
        // This object is built for its side effect alone: reading the bytes fills in the checksum
        // through the pointer. The blob is thus consistent in itself and differs from the sample
        // in content, which keeps this case apart from the corrupt one.
        net::ContentHash read(made.bytes.data(), made.bytes.size(), &made.checksum);
        return made;
    }();
    return blob;
}

// Writes a challenge as the server lists it, between ann on side 0 and bob on side 1. With phasing
// 1 it is bob's turn, so ann has to wait. The state flag adds a gameStateId, the mark of a game
// that can be continued. The values go into the JSON unescaped, so they must not hold quotes or
// backslashes.
std::string netSessionChallenge(const std::string& id, const std::string& version, bool state,
    const std::string& scenario = "scenarios/crossroads/state.json", int phasing = 0)
{
    return R"({"id":")" + id + R"(","scenarioPath":")" + scenario + R"(","sideCount":2,"stage":1,)"
        + R"("challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasing) + R"(,"version":")"
        + version + R"(","participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}])"
        + (state ? R"(,"gameStateId":4)" : "") + "}";
}

class NetSessionLoopback : public testsupport::HttpTestRig
{
protected:
    // Everything of one run of the session: a Library of its own, the settings, the client
    // and the session with recording windows.
    struct Round {
        // Builds the parts in the order they depend on each other: options, settings, client,
        // session. The data folder variable is already set by then, because the members below are
        // initialised before this body runs. Listener and callbacks are registered last but before
        // any log-in, so no result can arrive unrecorded.
        Round(NetSessionLoopback& test, const std::vector<const char*>& arguments)
        {
            std::vector<const char*> argv { "tessel" };
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            core::LaunchOptionsParser parser;
            EXPECT_EQ(parser.parse(static_cast<int>(argv.size()), argv.data()),
                core::LaunchOptionsParser::Outcome::Run)
                << parser.error();
            options = parser.options();
            settings = std::make_unique<core::Config>(options);
            testsupport::SampleModFactories& s = netSessionSample();
            client = std::make_unique<net::Client>(s.commands, *settings, s.challenges, s.blueprints,
                s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(),
                s.timer, s.players, *test.client, test.server().url("/api/"));
            // Replaces the real exit by a counter. A run that ends itself then leaves the test
            // process alive, and the tests can tell one exit from several.
            commands.addCommand("exit", [this] { ++exits; });
            parts = std::make_unique<testsupport::NetSessionParts>(s.graph, *client, *settings, commands);
            session().setLaunchOptions(options);
            session().addAuthenticationListener(
                [this](bool success, const std::string& message, int32_t result) {
                    heard.push_back(netSessionHeard(success, message, result));
                },
                this);
            session().setStartNewGameCallback(
                [this](const net::Challenge& challenge) { outcomes.push_back("start " + challenge.id()); });
            session().setContinueGameCallback([this](const net::Challenge& challenge) {
                outcomes.push_back("continue " + challenge.id());
            });
        }
        // The session holds a reference to the client, so it has to go first. The client then logs
        // out while the rest of the Round still exists.
        ~Round()
        {
            parts.reset();
            client->logOut();
        }

        net::NetSession& session() { return parts->session; }
        std::vector<std::string>& windows() { return parts->windows.calls; }
        // True as soon as a check has come to some end: a game start, a window call or an exit.
        // Waiting for all three kinds lets a wrong ending fail in the comparison at once instead
        // of running into the time limit.
        bool settled() const { return !outcomes.empty() || !parts->windows.calls.empty() || exits > 0; }

        testsupport::TempDir home;
        // Has to stand after home, whose path it uses. Members are destroyed in reverse, so the
        // variable is put back before the folder goes.
        testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
        core::LaunchOptions options;
        std::unique_ptr<core::Config> settings;
        std::unique_ptr<net::Client> client;
        // A manager of this Round's own, so that the counting exit command stays out of the shared
        // sample and cannot leak into the next run.
        scripting::CommandManager commands { netSessionSample().scriptMethods };
        std::unique_ptr<testsupport::NetSessionParts> parts;
        std::vector<std::string> heard;
        std::vector<std::string> outcomes;
        int exits = 0;
    };

    void SetUp() override
    {
        HttpTestRig::SetUp();
        // The base set-up may have skipped or failed the test already. Returning here is needed
        // because neither of these stops the calling function.
        if (IsSkipped() || HasFatalFailure())
            return;
        // No desktop keyring of the machine answers: a test that wants one starts its own.
        if (!std::getenv(kChildVariable)) {
            noBus.emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
            noRuntime.emplace("XDG_RUNTIME_DIR", runtime.str().c_str());
        }
    }

    // ann (password "pw", shown as "Ann Example") and bob, the challenges, and the local
    // version known unless versionKnown is false.
    void game(const std::vector<std::string>& challenges = {}, bool versionKnown = true)
    {
        // The reset clears what the runs before left on the server, so the request counts in the
        // tables are those of one run, also when a test calls this several times.
        ASSERT_TRUE(server().reset());
        std::string list;
        for (const std::string& challenge : challenges)
            list += (list.empty() ? "" : ",") + challenge;
        const std::string versions = versionKnown ? R"(")" + localVersion() + R"(")" : "";
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"pw","displayName":"Ann Example"},)"
                          R"({"userName":"bob","password":"pw2"}],"challenges":[)"
                              + list + R"(],"versions":[)" + versions + "]}")
                      .first,
            200);
    }

    // Stores a blob under a version for the session to download. The checksum is passed separately
    // from the blob so that a test can list a wrong one for good bytes.
    void putVersion(const std::string& version, const NetSessionBlob& blob, uint64_t checksum)
    {
        const std::string encoded = t2d::utils::encodeBase64(
            reinterpret_cast<const uint8_t*>(blob.bytes.data()), blob.bytes.size());
        ASSERT_EQ(server()
                      .control("/_test/versionblob",
                          R"({"version":")" + version + R"(","blob":")" + encoded + R"(","checksum":)"
                              + std::to_string(checksum) + "}")
                      .first,
            200);
    }

    // Logs ann in as start would, with her password, and hands the reply to the session.
    void logIn(Round& round)
    {
        bool done = false;
        round.client->logIn("ann", "pw", "", netSessionSample().mod.getMultiplayerVersion(),
            round.options.challenge(),
            [&](bool success, bool versionMissing, const std::string& message, int32_t result) {
                done = true;
                round.session().authenticated(success, versionMissing, message, result);
            });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }

    // Gives one list of key names for each log-in body the server received, without the values.
    // That is enough to tell whether a certain field was sent at all.
    std::vector<std::vector<std::string>> loginKeys()
    {
        rapidjson::Document reply;
        reply.Parse(server().control("/_test/loginkeys", "{}").second.c_str());
        std::vector<std::vector<std::string>> bodies;
        if (!reply.IsObject() || !reply.HasMember("bodies"))
            return bodies;
        for (const rapidjson::Value& body : reply["bodies"].GetArray()) {
            bodies.emplace_back();
            for (const rapidjson::Value& key : body.GetArray())
                bodies.back().push_back(key.GetString());
        }
        return bodies;
    }

    // The kinds and first bytes of the information texts the server took.
    std::vector<std::string> infos()
    {
        rapidjson::Document reply;
        reply.Parse(server().control("/_test/challenges", "{}").second.c_str());
        std::vector<std::string> found;
        if (reply.IsObject() && reply.HasMember("infos"))
            for (const rapidjson::Value& info : reply["infos"].GetArray())
                found.push_back(std::string(info["kind"].GetString()) + " "
                    + std::string(info["json"].GetString()).substr(0, 32));
        return found;
    }

    static std::string localVersion() { return netSessionSample().mod.getMultiplayerVersion().toString(); }

    static constexpr const char* kChildVariable = "TESSEL_NET_SESSION_KEYRING_CHILD";
    testsupport::TempDir runtime;
    // Both variables are optional because the child process leaves them unset. They stand after
    // runtime so that the environment is put back before that folder is removed.
    std::optional<testsupport::ScopedEnv> noBus;
    std::optional<testsupport::ScopedEnv> noRuntime;
};

// Every file below the folder whose bytes hold the text.
std::vector<std::string> netSessionFilesHolding(const fs::path& dir, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    // Errors go into the error code instead of being thrown, and the first one ends the walk. A
    // folder that cannot be opened gives an empty list.
    for (auto it = fs::recursive_directory_iterator(dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && testsupport::readFile(it->path()).find(text) != std::string::npos)
            found.push_back(it->path().string());
    return found;
}

} // namespace

// Needs no server, as the results are put into the session by hand. It holds three rules:
// listeners are called in the order they were added, an owner has at most one, and a listener may
// remove others and itself while it is being called.
TEST(NetSessionListeners, ByOwnerInRegistrationOrder)
{
    testsupport::SampleModFactories& s = netSessionSample();
    testsupport::NetSessionParts parts(s.graph, s.client, s.config);
    net::NetSession& session = parts.session;
    std::vector<std::string> calls;
    // The numbers are never read. Their addresses serve as owners, and three separate variables
    // give three different ones.
    int first = 0, second = 0, third = 0;
    const auto listener = [&calls](const char* name) {
        return [&calls, name](bool success, const std::string& message, int32_t result) {
            calls.push_back(std::string(name) + " " + netSessionHeard(success, message, result));
        };
    };
    session.addAuthenticationListener(listener("first"), &first);
    session.addAuthenticationListener(listener("second"), &second);
    // The owner has one already: it stays.
    session.addAuthenticationListener(listener("second again"), &second);
    session.addAuthenticationListener(
        [&](bool, const std::string&, int32_t) {
            calls.push_back("third removes first");
            // Removing an earlier entry and the running one in the middle of the round is the hard
            // case for a list being walked through. The next result must then reach the second
            // listener alone.
            session.removeAuthenticationListeners(&first);
            session.removeAuthenticationListeners(&third);
        },
        &third);
    EXPECT_EQ(session.getAuthenticationListenerCount(), 3u);

    session.notifyAuthenticated(true, "hello", 0);
    EXPECT_EQ(
        calls, (std::vector<std::string> { "first ok hello 0", "second ok hello 0", "third removes first" }));

    calls.clear();
    // A refused log-in reaches the listeners as it came.
    session.authenticated(false, false, "bad password", 18);
    EXPECT_EQ(calls, (std::vector<std::string> { "second failed bad password 18" }));
    session.removeAuthenticationListeners(&second);
    EXPECT_EQ(session.getAuthenticationListenerCount(), 0u);
}

// Tells apart no name, a stored name and a name from the launcher. Without a name nothing is sent;
// the launcher's name is used and also ends up in the settings, as the third row expects "bob"
// there after an empty start value.
TEST_F(NetSessionLoopback, StartLogsInWithTheStoredNameOnly)
{
    struct Case {
        const char* name;
        const char* stored;
        std::vector<const char*> arguments;
        int logIns;
        std::string user;
        std::vector<std::string> heard;
    };
    // No keyring answers here: the password is empty, so the server refuses (18), which it
    // would not if "AltAuth" went with the name.
    const std::vector<Case> cases = {
        { "no user name", "", {}, 0, "", {} },
        { "stored user name", "ann", {}, 1, "ann",
            { "failed Sorry, can't log in. Unknown username or password 18" } },
        { "launcher user name", "", { "--user-name", "bob" }, 1, "bob",
            { "failed Sorry, can't log in. Unknown username or password 18" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game();
        Round round(*this, c.arguments);
        // Set after the session was built and before start, so the name has to be read at start
        // itself.
        round.settings->setString("username", c.stored);
        testsupport::LogCapture log;
        round.session().start();
        // A second start while the log-in is in flight sends nothing.
        round.session().start();
        ASSERT_TRUE(pumpUntil([&] { return !round.client->isBusy(); }));
        EXPECT_EQ(requestsOf("/api/GameSession/login"), c.logIns);
        EXPECT_EQ(round.settings->getString("username"), c.user);
        EXPECT_EQ(round.heard, c.heard);
        for (const std::vector<std::string>& keys : loginKeys())
            EXPECT_EQ(std::find(keys.begin(), keys.end(), "AltAuth"), keys.end())
                << testing::PrintToString(keys);
        EXPECT_FALSE(log.contains("NetSession: Now logged in"));
    }

    // While logged in, start sends nothing either.
    game();
    Round round(*this, {});
    round.settings->setString("username", "ann");
    logIn(round);
    ASSERT_TRUE(round.client->isLoggedIn());
    round.session().start();
    // Checked straight after the call, without turning the loop: a request that had been sent
    // would still be in flight and make the client busy.
    EXPECT_FALSE(round.client->isBusy());
    EXPECT_EQ(requestsOf("/api/GameSession/login"), 1);
}

// When the server does not know the local version, the log-in succeeds but the session adds the
// version before it tells anyone. The second half makes that addition fail, and then neither a
// listener nor a window may report a log-in.
TEST_F(NetSessionLoopback, AMissingVersionIsAddedBeforeTheListenersHear)
{
    game({}, false);
    Round round(*this, {});
    testsupport::LogCapture log;
    // Stays at -1 if the listener is never called, which keeps that apart from being called before
    // the addition, when it would be 0. The log object serves as owner because the Round already
    // holds a listener under its own address.
    int addsWhenHeard = -1;
    round.session().addAuthenticationListener(
        [&](bool, const std::string&, int32_t) { addsWhenHeard = requestsOf("/api/GameVersion/add"); }, &log);
    logIn(round);
    // logIn returns with the log-in reply, while the addition is still to come. The listeners hear
    // after that second reply, so it needs a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return !round.heard.empty(); }));
    EXPECT_EQ(round.heard, (std::vector<std::string> { "ok  0" }));
    EXPECT_EQ(addsWhenHeard, 1);
    EXPECT_TRUE(log.contains("NetSession: Now logged in as 'ann' ('Ann Example'). (Added version.)"))
        << testing::PrintToString(log.lines());

    // A failed addition is logged and no listener hears of the log-in.
    game({}, false);
    Round failing(*this, {});
    // The fault is set for a single call, so it hits the one addition this log-in leads to. It has
    // to come after game, which resets the server.
    ASSERT_EQ(server()
                  .control("/_test/callfault", R"({"prefix":"/api/GameVersion/add","count":1,"status":500})")
                  .first,
        200);
    logIn(failing);
    ASSERT_TRUE(
        pumpUntil([&] { return log.contains("NetSession: Authenticated, but failed to add version."); }));
    EXPECT_TRUE(failing.heard.empty());
    EXPECT_TRUE(failing.windows().empty());
}

// Goes through the endings of a content check. Matching files let the game go ahead. With
// differing files the version decides: an older challenge is moved to the local version, a newer
// one asks for an update, and the same version is refused. A failed download or a wrong checksum
// refuses too, with a text of its own.
TEST_F(NetSessionLoopback, ContentCheckBeforeAGame)
{
    enum class Blob { None, Matching, Differing, Corrupt };
    struct Case {
        const char* name;
        std::string version;
        bool state;
        const char* scenario;
        Blob blob;
        bool newGame;
        bool useLocal;
        std::string outcome;
        int updates;
    };
    const std::string local = localVersion();
    const char* crossroads = "scenarios/crossroads/state.json";
    const std::vector<Case> cases = {
        { "own version, with a state", local, true, crossroads, Blob::Matching, false, false, "continue c-1",
            0 },
        { "against the local version", "1.1.0", false, crossroads, Blob::Matching, true, true, "start c-1",
            0 },
        { "older, differing, scenario present", "1.1.0", false, crossroads, Blob::Differing, true, false,
            "start c-1", 1 },
        { "newer, differing", "9.0.0", true, crossroads, Blob::Differing, false, false,
            "message: Please update to v9.0.0", 0 },
        { "same version, differing", local, true, crossroads, Blob::Differing, false, false,
            "message: Can't continue game: local version is " + local
                + ", which matches the challenge, but local files do not match those expected for this "
                  "version.",
            0 },
        { "download failed, same version", local, true, crossroads, Blob::None, false, false,
            "message: Can't continue game: unrecognised current version " + local, 0 },
        { "download failed, older", "1.1.0", false, crossroads, Blob::None, true, false,
            "message: Can't start new game: unrecognised old version 1.1.0", 0 },
        { "another checksum", local, true, crossroads, Blob::Corrupt, false, false,
            "message: Can't continue game: file was corrupt after getting version", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game({ netSessionChallenge("c-1", c.version, c.state, c.scenario) });
        // The blob must lie under the version the session will ask for. With useLocal that is the
        // local one, even though the challenge of that row names 1.1.0. A row with Blob::None
        // stores nothing, which is what makes its download fail.
        const std::string checked = c.useLocal ? localVersion() : c.version;
        if (c.blob == Blob::Matching)
            putVersion(checked, netSessionMatchingBlob(), netSessionMatchingBlob().checksum);
        else if (c.blob == Blob::Differing)
            putVersion(checked, netSessionDifferingBlob(), netSessionDifferingBlob().checksum);
        else if (c.blob == Blob::Corrupt)
            putVersion(checked, netSessionMatchingBlob(), netSessionMatchingBlob().checksum + 1);
        Round round(*this, {});
        logIn(round);
        const std::shared_ptr<net::Challenge> challenge = round.client->findChallenge("c-1");
        ASSERT_NE(challenge, nullptr);
        round.session().checkFileIntegrity(*challenge, c.newGame, c.useLocal);
        ASSERT_TRUE(pumpUntil([&] { return round.settled(); }));
        std::vector<std::string> seen = round.outcomes;
        // Callbacks and windows go into one list, and it is compared with a single entry. That
        // also shows that a started game brought no message and that a message started no game.
        seen.insert(seen.end(), round.windows().begin(), round.windows().end());
        EXPECT_EQ(seen, std::vector<std::string> { c.outcome });
        EXPECT_EQ(requestsOf("/api/GameChallenge/updateversion"), c.updates);
        // The update starts the game without a second check: one download at most.
        EXPECT_LE(requestsOf("/api/GameVersion/download/"), 1);
        EXPECT_EQ(round.exits, 0);
    }

    // An older challenge whose scenario is gone locally is not moved to the local version.
    game({ netSessionChallenge("c-1", "1.1.0", false) });
    Round round(*this, {});
    logIn(round);
    const std::shared_ptr<net::Challenge> challenge = round.client->findChallenge("c-1");
    ASSERT_NE(challenge, nullptr);
    testsupport::TempDir withoutScenarios;
    // An empty folder as content root makes the scenario missing locally while the challenge stays
    // as it is. The refusal comes back as the return value, so there is no reply to wait for, and
    // the checks below show that no request went out.
    round.session().setContentRoot(withoutScenarios.str() + "/");
    EXPECT_EQ(round.session().migrateChallengeFromOldVersion(*challenge, "start new game", { "extra x" }),
        "Can't start new game: the scenario no longer exists in v" + local);
    EXPECT_FALSE(round.client->isBusy());
    EXPECT_EQ(requestsOf("/api/GameChallenge/updateversion"), 0);

    // A challenge that left the lists while it was being checked ends in a message, not in silence.
    game({ netSessionChallenge("c-1", local, true) });
    putVersion(local, netSessionMatchingBlob(), netSessionMatchingBlob().checksum);
    Round gone(*this, {});
    logIn(gone);
    // The shared pointer keeps the challenge alive after the client has dropped it from its lists.
    // The check further down works on this object.
    const std::shared_ptr<net::Challenge> held = gone.client->findChallenge("c-1");
    ASSERT_NE(held, nullptr);
    std::string finished = netSessionChallenge("c-1", local, true);
    // The 9 is the length of the text "stage":1 with its quotes, so exactly that piece is
    // exchanged. The server then has the challenge at stage 2, and listing the playing ones makes
    // the client let go of it.
    finished.replace(finished.find(R"("stage":1)"), 9, R"("stage":2)");
    ASSERT_EQ(server().control("/_test/game", R"({"challenges":[)" + finished + "]}").first, 200);
    bool listed = false;
    gone.client->listChallenges([&] { listed = true; }, net::ServerChallengeStage::Playing);
    ASSERT_TRUE(pumpUntil([&] { return listed; }));
    ASSERT_EQ(gone.client->findChallenge("c-1"), nullptr);
    gone.session().checkFileIntegrity(*held, false, false);
    ASSERT_TRUE(pumpUntil([&] { return gone.settled(); }));
    EXPECT_TRUE(gone.outcomes.empty());
    EXPECT_EQ(gone.windows(),
        std::vector<std::string> { "message: Can't continue game: the challenge is no longer listed" });
}

// With --challenge the session goes on by itself once it is logged in. When it takes the challenge
// up, the authentication listeners hear nothing; in the row with the unknown challenge they do.
// The refusals are messages that carry an exit command, which the recording windows note down and
// do not run.
TEST_F(NetSessionLoopback, LaunchChallengeOpensByItself)
{
    struct Case {
        const char* name;
        std::string challenge;
        const char* forceBuilder;
        std::vector<std::string> seen;
        std::vector<std::string> heard;
        std::string restrictions;
    };
    const std::string exits = " | exit();";
    // The challenge of the third row names 1.1.0, but the blob is stored under the local version
    // alone, so "start c-1" proves which of the two was asked for. In the force-builder row ann is
    // side 0 and gets the nation of that side, giving "blue/ww2/200". The refused nation leaves
    // the restrictions empty, which reads "//0".
    const std::vector<Case> cases = {
        { "unknown", "", nullptr, { "message+run: Challenge not found." + exits }, { "ok  0" }, "//0" },
        { "another player phases first",
            netSessionChallenge("c-1", "1.1.0", false, "scenarios/crossroads/state.json", 1), nullptr,
            { "message+run: Exiting challenge as another player needs to build their force before playing."
                + exits },
            {}, "//0" },
        { "initialised, then checked against the local version", netSessionChallenge("c-1", "1.1.0", false),
            nullptr, { "start c-1" }, {}, "//0" },
        { "force builder", netSessionChallenge("c-1", "1.2.0", false),
            R"({"points":200,"era":"ww2","side0Nation":"blue","side1Nation":"red"})",
            { "window: armies-list", "upload: on" }, {}, "blue/ww2/200" },
        { "force-builder nation outside its folder", netSessionChallenge("c-1", "1.2.0", false),
            R"({"points":200,"era":"ww2","side0Nation":"../mod","side1Nation":"red"})",
            { "message+run: Force Builder Challenge names no usable nation or era." + exits }, {}, "//0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a challenge must give an empty list. A list with one empty text would
        // break the JSON that game puts together.
        game(c.challenge.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.challenge });
        putVersion(localVersion(), netSessionMatchingBlob(), netSessionMatchingBlob().checksum);
        if (c.forceBuilder) {
            ASSERT_EQ(server()
                          .control("/_test/forcebuilder",
                              R"({"challengeId":"c-1","settings":)" + std::string(c.forceBuilder) + "}")
                          .first,
                200);
        }
        Round round(*this, { "--challenge", "c-1" });
        logIn(round);
        ASSERT_TRUE(
            pumpUntil([&] { return !round.outcomes.empty() || round.windows().size() >= c.seen.size(); }));
        std::vector<std::string> seen = round.outcomes;
        seen.insert(seen.end(), round.windows().begin(), round.windows().end());
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(round.heard, c.heard);
        const armies::ForceBuilderRestrictions& r = round.session().getForceBuilderRestrictions();
        EXPECT_EQ(r.nation + "/" + r.era + "/" + std::to_string(r.maxPoints), c.restrictions);
    }
}

// Sends the document without logging in and then exits, also when the server refuses it with
// status 500. The launcher waits for the program to end, so a refusal must not leave it running.
TEST_F(NetSessionLoopback, InfoUpdateSendsTheDocumentAndExits)
{
    struct Case {
        std::vector<const char*> arguments;
        bool refused;
        std::string sent;
    };
    const std::vector<Case> cases = {
        { { "--info-update" }, false, "content {\n    \"UpdateScenarioDetails\": [" },
        { { "--info-update" }, true, "" },
        { { "--info-update", "--forcebuilder" }, false, "forcebuilder {\n    \"UpdateForceBuilderScenari" },
    };
    for (const Case& c : cases) {
        game();
        if (c.refused) {
            ASSERT_EQ(server()
                          .control("/_test/fault", R"({"path":"/api/GameVersion/content-info","status":500})")
                          .first,
                200);
        }
        Round round(*this, c.arguments);
        // With a stored name start would normally log in. That it sends no log-in here is
        // therefore due to the launch option and not to a missing name.
        round.settings->setString("username", "ann");
        round.session().start();
        ASSERT_TRUE(pumpUntil([&] { return round.exits > 0; }));
        EXPECT_EQ(round.exits, 1);
        EXPECT_EQ(
            infos(), c.sent.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.sent });
        // Nothing else happens: no log-in.
        EXPECT_EQ(requestsOf("/api/GameSession/login"), 0);
    }
}

// Runs in two roles. The outer process starts this same test again inside a private message bus
// with its own keyring, and the child, known by its environment variable, does the real log-in.
// The desktop's keyring is thus neither read nor changed.
TEST_F(NetSessionLoopback, PasswordFromTheSecretServiceStaysThere)
{
    const std::string password = "net-session-secret-" + std::to_string(getppid() ^ 0x5a5a);
    if (std::getenv(kChildVariable)) {
        game();
        // The server knows ann by this password only.
        ASSERT_TRUE(server().reset());
        ASSERT_EQ(
            server()
                .control("/_test/game",
                    R"({"users":[{"userName":"ann","password":")" + password
                        + R"(","displayName":"Ann Example"}],"versions":[")" + localVersion() + R"("]})")
                .first,
            200);
        testsupport::LogCapture log;
        Round round(*this, {});
        // The password goes into the keyring before start and is given to the session in no other
        // way. A log-in that succeeds must have fetched it from there.
        t2d::utils::PasswordStore().setPassword("ann", password);
        round.settings->setString("username", "ann");
        round.session().start();
        ASSERT_TRUE(pumpUntil([&] { return !round.heard.empty(); }));
        EXPECT_EQ(round.heard, (std::vector<std::string> { "ok  0" }));
        EXPECT_TRUE(log.contains("NetSession: Now logged in as 'ann' ('Ann Example'). "));
        const std::vector<std::vector<std::string>> keys = loginKeys();
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(std::find(keys[0].begin(), keys[0].end(), "AltAuth"), keys[0].end());
        // The log and the files of this Round's home are both searched for the password, so a
        // debugging line or a settings file that held it would fail the test.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(netSessionFilesHolding(round.home.path(), password), std::vector<std::string>());
        // The child ends here; going on would start a further child from inside it.
        return;
    }
    for (const char* program : { "dbus-run-session", "gnome-keyring-daemon", "secret-tool" })
        if (testsupport::runCommand("command -v " + std::string(program) + " >/dev/null 2>&1") != 0) {
            // A missing tool fails the test on the build server, where a silent skip would go
            // unnoticed, and merely skips it on a developer's machine.
            if (std::getenv("CI"))
                FAIL() << program << " is missing: scripts/setup installs it";
            GTEST_SKIP() << program << " is missing: scripts/setup installs it";
        }
    // readlink does not add a closing zero and returns -1 on failure. Hence the check of the
    // length, which is used again below to cut the path out of the buffer.
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    // A private session in a fresh home, as the password store's own test runs.
    testsupport::TempDir home;
    const std::string t = home.str();
    fs::create_directory(home.path() / "run");
    // A runtime folder has to belong to its user alone, so the rights are narrowed before the
    // session starts in it.
    fs::permissions(home.path() / "run", fs::perms::owner_all);
    // The path of this program follows the script as its first argument and is "$0" inside it,
    // which saves a further level of quoting. The keyring is unlocked first, with its password on
    // standard input, and exec then makes the result of the test the result of the command.
    const std::string command = "cd '" + t + "' && env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY HOME='" + t
        + "' XDG_DATA_HOME='" + t + "/data' XDG_RUNTIME_DIR='" + t + "/run' " + kChildVariable
        + "=1 dbus-run-session -- sh -c '"
          "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
          "exec \"$0\" --gtest_filter=NetSessionLoopback.PasswordFromTheSecretServiceStaysThere' '"
        + std::string(self, static_cast<size_t>(length)) + "' 2>&1";
    std::string output;
    EXPECT_EQ(testsupport::runCommand(command, &output), 0) << output;
    // An exit code of 0 is not enough, as a skipped test or a filter that matches nothing gives it
    // as well. The summary line shows that one test really ran and passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(netSessionFilesHolding(home.path(), password), std::vector<std::string>());
}
