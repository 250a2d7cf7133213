// Starting, continuing and viewing network games from a challenge, against the loopback test
// server with ann logged in: the play action of each list through the content check to the
// start or the continue, the view of a game the opponent started since the last listing, the
// force-builder start's refusals, and a downloaded state that is refused instead of loaded.
#include "net/NetworkGameStarter.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "net/NetSession.h"
#include "net/ScenarioStarter.h"
#include "net/ServerChallengeStage.h"
#include "state/NewGameSetup.h"
#include "support/GameTrafficRig.h"
#include "support/HttpTestRig.h"
#include "support/NetSessionParts.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/Base64.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using View = net::NetworkGameStarter::View;

// Writes each start as one line into a list owned by the caller, so a start lands in the same
// sequence as the load and briefing records and can be compared as plain text. It keeps only a
// reference, so the list has to outlive it.
class RecordingStarter final : public net::ScenarioStarter
{
public:
    explicit RecordingStarter(std::vector<std::string>& seen)
        : seen_(seen)
    {
    }
    void startGame(const std::string& path, const std::string& campaignUid, const state::NewGameSetup& setup,
        Completion completion) override
    {
        // The optional words depend on the arguments: a path "p" with an empty uid, a challenge
        // set and no computer sides gives "start p network".
        seen_.push_back("start " + path + (campaignUid.empty() ? "" : " " + campaignUid)
            + (setup.challenge ? " network" : " local") + (setup.aiSides.empty() ? "" : " computer"));
        // The completion may be empty. When there is one, it runs before startGame() returns, so
        // the caller's follow-up happens inside this call.
        if (completion)
            completion(true);
    }

private:
    std::vector<std::string>& seen_;
};

// Builds the JSON of one challenge in which ann is side 0 and the challenger and bob is side 1.
// With phasing 0 it is ann's turn, with phasing 1 it is bob's. The id and version are pasted in
// unescaped, so they must not hold quotes or backslashes.
std::string playChallenge(const std::string& id, const std::string& version, bool state, int phasing = 0,
    int stage = 1, bool forceBuilder = false)
{
    // The state and force-builder fields are left out entirely when not wanted, rather than sent
    // as null or false.
    return R"({"id":")" + id + R"(","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":)"
        + std::to_string(stage) + R"(,"challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasing)
        + R"(,"version":")" + version
        + R"(","participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}])"
        + (state ? R"(,"gameStateId":4,"gameStateStepIndex":3)" : "")
        + (forceBuilder ? R"(,"forceBuilderChallenge":true)" : "") + "}";
}

class NetworkPlay : public testsupport::HttpTestRig
{
protected:
    // One logged-in client with its session, the starter over them, and what they did.
    struct Bed {
        // Builds the objects in order of dependence: the client needs the settings, the session
        // parts need the client, and the game starter needs all of them. It returns only after the
        // login was answered or the wait gave up.
        explicit Bed(NetworkPlay& test)
        {
            // The sample is held by reference and used by each Bed in turn, so the challenges a
            // former one left behind are cleared before findChallenge() could return them.
            testsupport::SampleModFactories& s = testsupport::gameTrafficSample();
            s.challenges.clear();
            settings = std::make_unique<core::Config>(options);
            client = std::make_unique<net::Client>(s.commands, *settings, s.challenges, s.blueprints,
                s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer,
                s.players, *test.client, test.server().url("/api/"));
            parts = std::make_unique<testsupport::NetSessionParts>(s.graph, *client, *settings);
            starter = std::make_unique<RecordingStarter>(seen);
            // The callbacks capture this, so a Bed must stay where it was built. The load callback
            // reports success at once, which is why a loaded game ends in a true outcome, while
            // the briefing callback has nothing to report back.
            game = std::make_unique<net::NetworkGameStarter>(net::NetworkGameStarter::Collaborators { *client,
                parts->session, s.graph.armySession, *starter, parts->windows,
                [this](const std::string& name, std::function<void(bool)> done) {
                    seen.push_back("load " + name);
                    done(true);
                },
                [this](const std::shared_ptr<net::Challenge>& challenge) {
                    seen.push_back("briefing " + challenge->id() + " " + challenge->scenarioPath());
                } });
            game->attach();
            game->setOutcomeListener([this](bool success) { outcomes.push_back(success); });
            // The login answer arrives only while the rig is pumped, so the wait is needed before
            // a test looks up a challenge. The checks are EXPECT because the ASSERT macros return
            // from the function and cannot be used in a constructor.
            bool done = false;
            client->logIn("ann", "pw", "", s.mod.getMultiplayerVersion(), "",
                [&](bool, bool, const std::string&, int32_t) { done = true; });
            EXPECT_TRUE(test.pumpUntil([&] { return done; }));
            EXPECT_TRUE(client->isLoggedIn());
        }
        // Tears down against the order of construction: the game goes before the session parts it
        // refers to, and those go before the client logs out. One test has already detached the
        // game by then, so detach() has to bear a second call.
        ~Bed()
        {
            game->detach();
            game.reset();
            parts.reset();
            client->logOut();
        }
        // The session's messages and the starter's own records, in the order they came.
        std::vector<std::string> everything() const
        {
            // Puts the whole of seen first and the window calls after it, so the order is kept
            // within each list but not between the two.
            std::vector<std::string> all = seen;
            all.insert(all.end(), parts->windows.calls.begin(), parts->windows.calls.end());
            return all;
        }
        // True from the first record of either kind; it does not wait for a second one.
        bool settled() const { return !seen.empty() || !parts->windows.calls.empty(); }

        // Members are initialized in this order, ahead of the constructor body: the directory must
        // exist before its path goes into the variable, and the variable is in place before the
        // Config is made.
        testsupport::TempDir home;
        testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
        core::LaunchOptions options;
        std::unique_ptr<core::Config> settings;
        std::unique_ptr<net::Client> client;
        std::unique_ptr<testsupport::NetSessionParts> parts;
        // Declared before the starter, which holds a reference to it, so it is destroyed later.
        std::vector<std::string> seen;
        // One entry for each result the game reports, true for success and false for a refusal.
        std::vector<bool> outcomes;
        std::unique_ptr<RecordingStarter> starter;
        std::unique_ptr<net::NetworkGameStarter> game;
    };

    void SetUp() override
    {
        HttpTestRig::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        noBus.emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
        // The same string goes into the challenges and the server's version list, so the two
        // agree.
        local = testsupport::gameTrafficSample().mod.getMultiplayerVersion().toString();
    }

    // ann and bob, the challenges, the local version with the sample's own content hashes.
    void world(const std::vector<std::string>& challenges)
    {
        // Starts from an empty server. The exact request counts checked in the loops rely on this,
        // and anything else a test sets on the server has to come after it. A failed ASSERT leaves
        // only this helper, not the calling test.
        ASSERT_TRUE(server().reset());
        std::string list;
        for (const std::string& challenge : challenges)
            list += (list.empty() ? "" : ",") + challenge;
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"pw"},{"userName":"bob","password":"pw2"}],)"
                          R"("challenges":[)"
                              + list + R"(],"versions":[")" + local + R"("]})")
                      .first,
            200);
        // Hashing the content is done once per process and reused by later calls. The bytes are
        // copied with their explicit length, since they are binary and the ContentHash they come
        // from is local to the lambda.
        static const std::pair<std::string, uint64_t> blob = [] {
            net::ContentHash all = net::ContentHash::allContent(testsupport::binaryDir().string() + "/");
            size_t length = 0;
            uint64_t checksum = 0;
            const char* data = all.serialise(length, checksum);
            return std::make_pair(std::string(data, length), checksum);
        }();
        // JSON cannot carry the raw bytes, so they travel as Base64 while the checksum is sent as
        // a plain decimal number.
        const std::string encoded = t2d::utils::encodeBase64(
            reinterpret_cast<const uint8_t*>(blob.first.data()), blob.first.size());
        ASSERT_EQ(server()
                      .control("/_test/versionblob",
                          R"({"version":")" + local + R"(","blob":")" + encoded + R"(","checksum":)"
                              + std::to_string(blob.second) + "}")
                      .first,
            200);
    }

    // The server's current state of the challenge: crossroads saved for the instance id.
    void currentState(const std::string& challengeId, const std::string& instanceId)
    {
        // The challenge the state is stored under and the instance id inside it are separate, so a
        // test can file a state of "c-9" under "c-1".
        const std::vector<uint8_t> state = testsupport::crossroadsNetworkState(instanceId);
        ASSERT_FALSE(state.empty());
        // Step 3 matches the gameStateStepIndex that playChallenge() writes for a challenge with a
        // state.
        ASSERT_EQ(server()
                      .control("/_test/steps",
                          R"({"challenge":")" + challengeId + R"(","current":{"step":3,"data":")"
                              + t2d::utils::encodeBase64(state.data(), state.size()) + R"(","by":"bob"}})")
                      .first,
            200);
    }

    // Requests of every path under the prefix (their paths hold the session id).
    int requestsUnder(const std::string& prefix)
    {
        // Adds up the counts of the paths that begin with the prefix. Unreadable counters give -1,
        // which no expectation of zero or more can mistake for a real count.
        rapidjson::Document counters;
        counters.Parse(server().counters().c_str());
        if (!counters.IsObject() || !counters.HasMember("requests"))
            return -1;
        int count = 0;
        // rfind() with position 0 can match only at the start of the name, so this is a prefix
        // test and not a search.
        for (const auto& request : counters["requests"].GetObject())
            if (std::string(request.name.GetString()).rfind(prefix, 0) == 0)
                count += request.value.GetInt();
        return count;
    }

    std::string local;
    std::optional<testsupport::ScopedEnv> noBus;
};

// Runs each case against a freshly reset server and a new login. It pins down that a challenge
// with a state leads to the download and one without to the briefing, and that the results view
// skips the content check.
TEST_F(NetworkPlay, PlayAndViewLeadThroughTheContentCheckToTheStartOrTheStateDownload)
{
    struct Case {
        const char* name;
        View view;
        std::string challenge;
        // The server holds a current state of this instance id ("" for none).
        std::string stateOf;
        std::vector<std::string> expected;
        int contentChecks;
    };
    const std::string crossroads = "scenarios/crossroads/state.json";
    // The last two cases both announce a state in the challenge but cannot load one: in the first
    // the server hands out a state of "c-9", in the second it has none. Both end in the same
    // message.
    const std::vector<Case> cases = {
        { "my turn without a state", View::MyTurn, playChallenge("c-1", local, false), "",
            { "briefing c-1 " + crossroads }, 1 },
        { "my turn with a state", View::MyTurn, playChallenge("c-1", local, true), "c-1",
            { "load instance_c-1_0_download.bin" }, 1 },
        { "results without a state", View::Results, playChallenge("c-1", local, false, 0, 2), "", {}, 0 },
        { "results with a state", View::Results, playChallenge("c-1", local, true, 0, 2), "c-1",
            { "load instance_c-1_0_download.bin" }, 0 },
        { "opponent's turn with a state", View::OpponentsTurn, playChallenge("c-1", local, true, 1), "c-1",
            { "load instance_c-1_0_download.bin" }, 1 },
        { "a state of another challenge", View::MyTurn, playChallenge("c-1", local, true), "c-9",
            { "message: Could not download the game from the server." }, 1 },
        { "no state on the server", View::MyTurn, playChallenge("c-1", local, true), "",
            { "message: Could not download the game from the server." }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world({ c.challenge });
        // Must follow world(), whose reset comes first.
        if (!c.stateOf.empty())
            currentState("c-1", c.stateOf);
        Bed bed(*this);
        const std::shared_ptr<net::Challenge> challenge = bed.client->findChallenge("c-1");
        ASSERT_NE(challenge, nullptr);
        // Counts requests for a new listing; none of these cases should need one.
        int relists = 0;
        bed.game->play(c.view, challenge, [&] { ++relists; });
        // Without a state "Results" asks the server nothing at all.
        if (!c.expected.empty()) {
            ASSERT_TRUE(pumpUntil([&] { return bed.settled(); }));
        }
        EXPECT_EQ(bed.everything(), c.expected);
        EXPECT_EQ(requestsUnder("/api/GameVersion/download/"), c.contentChecks);
        // A download is expected when the single record is a load or a message, since a refused
        // state was asked for too. The size is tested first, so the empty list of "results without
        // a state" is never indexed.
        EXPECT_EQ(requestsUnder("/api/GameChallenge/download/") > 0, c.expected.size() == 1 && c.expected[0].rfind("briefing", 0) != 0);
        EXPECT_EQ(relists, 0);
        // Derives the outcomes from the records: a "load" line gives true, a "message" line gives
        // false, and a briefing gives no entry at all.
        std::vector<bool> told;
        for (const std::string& line : c.expected)
            if (line.rfind("briefing", 0) != 0)
                told.push_back(line.rfind("load", 0) == 0);
        EXPECT_EQ(bed.outcomes, told);
    }
}

// Without a state in the client's copy, play() parks the challenge as pending and asks for a new
// listing; viewPending() then decides from the fresh list whether to go on.
TEST_F(NetworkPlay, ViewingTheOpponentsTurnWaitsForTheListingAndGoesOnWhenTheGameHasStarted)
{
    for (const bool started : { true, false }) {
        SCOPED_TRACE(started ? "started since the last listing" : "not started");
        world({ playChallenge("c-1", local, false, 1) });
        Bed bed(*this);
        const std::shared_ptr<net::Challenge> challenge = bed.client->findChallenge("c-1");
        ASSERT_NE(challenge, nullptr);
        // The premise of the test: the client's copy must still lack the state, or play() would
        // have no reason to wait.
        ASSERT_FALSE(challenge->hasGameState());
        // Changed only after the login, so that the client's copy is out of date. It is posted
        // directly because world() would begin with a reset.
        if (started) {
            // bob started the game after ann's list came.
            ASSERT_EQ(server().control("/_test/game", R"({"challenges":[)" + playChallenge("c-1", local, true, 1) + "]}").first, 200);
            currentState("c-1", "c-1");
        }
        bool listed = false;
        bed.game->play(View::OpponentsTurn, challenge, [&] {
            bed.client->listChallenges(
                [&] {
                    listed = true;
                    // Has to be called once the listing is in, as the pending view is judged by
                    // what that brought.
                    bed.game->viewPending();
                },
                net::ServerChallengeStage::Playing);
        });
        // Nothing has been pumped since play(), so the listing is unanswered and the view still
        // waits.
        EXPECT_EQ(bed.game->getPendingView(), challenge);
        ASSERT_TRUE(pumpUntil([&] { return bed.settled(); }));
        EXPECT_TRUE(listed);
        EXPECT_EQ(bed.game->getPendingView(), nullptr);
        EXPECT_EQ(bed.everything(),
            started ? std::vector<std::string> { "load instance_c-1_0_download.bin" }
                    : std::vector<std::string> { std::string("message: ") + net::NetworkGameStarter::kNotStartedText });
        // The content check comes after the decision, so a game that has not started costs no
        // version download.
        EXPECT_EQ(requestsUnder("/api/GameVersion/download/"), started ? 1 : 0);
    }
}

// Each case is refused with exactly one message and one false outcome. The second case has no
// forces either, yet the turn is what gets named, so the turn is checked before the forces.
TEST_F(NetworkPlay, AForceBuilderStartNeedsTheSettingsTheLocalTurnAndBothForces)
{
    struct Case {
        const char* name;
        int phasing;
        // The settings the server hands out; "" for none.
        std::string settings;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "no settings", 0, "",
            "message+run: Could not start Force Builder game. Got a getForce response with no "
            "ForceBuilderChallenge.  | exit();" },
        { "the opponent's turn", 1, R"({"points":500,"era":"Napoleonic","side0Nation":"FR","side1Nation":"GB"})",
            "message+run: Could not start Force Builder game. It is not the local player's turn. | exit();" },
        { "no forces: the last index is named", 0,
            R"({"points":500,"era":"Napoleonic","side0Nation":"FR","side1Nation":"GB"})",
            "message+run: Could not start Force Builder game. Participant at index 1 has no Force Builder "
            "Choice. | exit();" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world({ playChallenge("c-1", local, false, c.phasing, 1, true) });
        // With empty settings nothing is posted, which leaves the server without any to hand out.
        if (!c.settings.empty()) {
            ASSERT_EQ(server()
                          .control("/_test/forcebuilder", R"({"challengeId":"c-1","settings":)" + c.settings + "}")
                          .first,
                200);
        }
        Bed bed(*this);
        const std::shared_ptr<net::Challenge> challenge = bed.client->findChallenge("c-1");
        ASSERT_NE(challenge, nullptr);
        ASSERT_TRUE(challenge->isForceBuilderChallenge());
        // Calls startGame() directly instead of going through play().
        bed.game->startGame(*challenge);
        ASSERT_TRUE(pumpUntil([&] { return bed.settled(); }));
        EXPECT_EQ(bed.everything(), std::vector<std::string> { c.expected });
        // The challenge becomes the current one even though the start is refused.
        EXPECT_EQ(bed.client->getCurrentChallenge(), challenge);
        EXPECT_EQ(bed.outcomes, std::vector<bool> { false });
    }
}

TEST_F(NetworkPlay, AFirstGameOfAPlainChallengeGoesToTheBriefingAndAFinishedCheckAfterCloseStartsNothing)
{
    world({ playChallenge("c-1", local, false) });
    Bed bed(*this);
    const std::shared_ptr<net::Challenge> challenge = bed.client->findChallenge("c-1");
    ASSERT_NE(challenge, nullptr);
    bed.game->startGame(*challenge);
    // Compared without pumping: the briefing is reached before startGame() returns.
    EXPECT_EQ(bed.seen, std::vector<std::string> { "briefing c-1 scenarios/crossroads/state.json" });
    EXPECT_EQ(bed.client->getCurrentChallenge(), challenge);
    // Detached (the window closed): the content check that ends afterwards starts nothing.
    bed.seen.clear();
    bed.game->detach();
    // Run on the session itself, so the check goes ahead although the game no longer listens.
    bed.parts->session.checkFileIntegrity(*challenge, true, false);
    // The version's download is the check's last call: once it is answered the check is over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // There is no event to wait for when nothing should happen, so this pumps until the time is up
    // and then looks at what was recorded.
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    // Shows that the check really reached the server; without it the empty record below would
    // prove nothing.
    EXPECT_EQ(requestsUnder("/api/GameVersion/download/"), 1);
    EXPECT_EQ(bed.everything(), std::vector<std::string>());
}

} // namespace
