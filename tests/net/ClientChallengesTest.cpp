// The server client's challenge calls, content versions and content information: what each
// call sends (scripted transport), and against the loopback test server a challenge issued,
// joined, listed and initialised, the listing slots, version updates, force-builder data, the
// version blob's upload and download into the Library, and the information reports.
#include "armies/ForceBuilderChallenge.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "net/PlayerList.h"
#include "platform/ScriptedTransport.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/VersionNumber.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <xxhash.h>

#include <arpa/inet.h>
#include <filesystem>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Built on first use and then shared by all tests of this file. The challenge cache inside it
// therefore carries records from test to test unless a test clears it, as the loopback set-up
// does.
testsupport::SampleModFactories& challengeCallsSample()
{
    static testsupport::SampleModFactories sample(testsupport::binaryDir().string() + "/");
    return sample;
}

// The content version every client of these tests runs.
const t2d::utils::VersionNumber& challengeCallsVersion()
{
    // The number 1.2.5 is also written out in the expected request bodies and the seeded server
    // data, so changing it here means changing it there.
    static const t2d::utils::VersionNumber version(1, 2, 5);
    return version;
}

// Clients made here work on the sample's one challenge cache, the same that challengeCallsRead
// fills. The base URL is the only part that tells a scripted client from a loopback one, apart
// from the http object passed in.
std::unique_ptr<net::Client> makeChallengeCallsClient(wrappers::WHttpClient& http, const std::string& baseUrl)
{
    testsupport::SampleModFactories& s = challengeCallsSample();
    return std::make_unique<net::Client>(s.commands, s.config, s.challenges, s.blueprints,
        s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), challengeCallsVersion(), s.timer, s.players,
        http, baseUrl);
}

// One challenge object as the server sends it.
std::string challengeCallsRecord(const std::string& id, int stage, int phasing, const std::string& version,
    const std::string& challenger = "ann", const std::string& other = "bob", const std::string& extra = "")
{
    // The challenger is fixed at slot 0 and the other user at slot 1, so phasing 0 means it is the
    // challenger's turn. The extra text is placed straight after the participants array and must
    // bring its own leading comma, as in ,"oldGameStateId":4.
    return R"({"id":")" + id + R"(","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":)"
        + std::to_string(stage) + R"(,"challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasing)
        + R"(,"version":")" + version + R"(","participants":[{"sideIndex":0,"userName":")" + challenger
        + R"("},{"sideIndex":1,"userName":")" + other + R"("}])" + extra + "}";
}

// Passes one record through the shared cache and returns the cached object from whichever list its
// stage put it in. The result is null if the cache refused it.
std::shared_ptr<net::Challenge> challengeCallsRead(const std::string& json)
{
    rapidjson::Document doc;
    // The log-in form of the cache reads arrays only and ignores a single object, hence the
    // brackets.
    doc.Parse(("[" + json + "]").c_str());
    ChallengeCache::ChallengeList pregame, playing, complete;
    challengeCallsSample().challenges.readChallenges(doc, pregame, playing, complete);
    for (const ChallengeCache::ChallengeList* list : { &pregame, &playing, &complete })
        if (!list->empty())
            return list->front();
    return nullptr;
}

// Takes a whole list, in its order. The overload below goes through the client's count and index
// getters instead, which split the playing challenges by whose turn it is.
std::vector<std::string> challengeCallsIds(const net::Client::ChallengeList& list)
{
    std::vector<std::string> ids;
    for (const std::shared_ptr<net::Challenge>& challenge : list)
        ids.push_back(challenge->id());
    return ids;
}

// With myTurn true this gives the challenges in which the logged-in user holds the phasing slot,
// otherwise the remaining playing ones. Using both getters also checks that count and index agree.
std::vector<std::string> challengeCallsIds(net::Client& client, bool myTurn)
{
    std::vector<std::string> ids;
    for (int32_t i = 0; i < client.getPlayingChallengeCount(myTurn); ++i)
        ids.push_back(client.getPlayingChallenge(myTurn, i)->id());
    return ids;
}

// A scripted client, logged in as ann with the session "s-1".
struct ChallengeCallsScripted {
    // The reply is queued before the log-in asks for it, and a single scheduler update delivers
    // it. After that the client holds the session, and the log-in is entry 0 of the sent requests.
    ChallengeCallsScripted()
    {
        transport->queueReply({ 200, R"({"result":0,"sessionID":"s-1"})", "" });
        client = makeChallengeCallsClient(http, "https://games.example/api/");
        client->logIn("ann", "pw", "", challengeCallsVersion(), "", nullptr);
        scheduler.update(0.0f);
    }
    // The body of a destructor runs before the members go, so the log-out still has its http
    // object and scheduler.
    ~ChallengeCallsScripted() { client->logOut(); }

    // The order of these members matters. The http object takes the scheduler and the transport,
    // so both come before it, and the client comes last because it uses the http object and must
    // be destroyed first.
    engine::Scheduler scheduler;
    // Kept as a plain pointer for queueing replies and reading what was sent. The http object
    // below owns it and deletes it.
    wrappers::ScriptedTransport* transport = new wrappers::ScriptedTransport();
    wrappers::WHttpClient http { scheduler, std::unique_ptr<wrappers::HttpTransport>(transport) };
    std::unique_ptr<net::Client> client;
};

} // namespace

// No reply is delivered before the checks: the requests are compared as text, so the order of the
// keys in each body is part of what is tested.
TEST(ChallengeCalls, EachCallSendsItsPathAndBodyInKeyOrder)
{
    testsupport::LogCapture log;
    ChallengeCallsScripted rig;
    net::Client& client = *rig.client;
    const std::string product = challengeCallsSample().mod.getMultiplayerProduct();
    // One version on each side of the client's 1.2.5. Joining sends the higher of the two: 1.3.0
    // for "c-new", and 1.2.5 for "c-old", which is at 1.2.0.
    const std::shared_ptr<net::Challenge> newer
        = challengeCallsRead(challengeCallsRecord("c-new", 0, 1, "1.3.0"));
    const std::shared_ptr<net::Challenge> older
        = challengeCallsRead(challengeCallsRecord("c-old", 0, 1, "1.2.0"));
    ASSERT_TRUE(newer && older);
    testsupport::TempDir folder;
    const std::string army = folder.str() + "/army.json";
    // The quotes and the line break are there on purpose: the file travels as a JSON string, so
    // both must arrive escaped in ForceJSON.
    testsupport::writeFile(army, "{\"units\":[\"rifle-squad\"]}\n");

    client.issueChallenge(0, 1, "scenarios/crossroads/state.json", nullptr);
    client.joinChallenge(*newer, nullptr);
    client.joinChallenge(*older, nullptr);
    client.initialiseChallenge(*older, nullptr);
    client.cancelChallenge(*older, nullptr);
    client.updateChallengeVersion(older, nullptr);
    client.getForceBuilder(*older, nullptr);
    client.uploadForceBuilder("c-old", army, nullptr);
    // This file does not exist. The call is still sent, with an empty ForceJSON, and it is left to
    // the server to refuse it.
    client.uploadForceBuilder("c-old", folder.str() + "/none.json", nullptr);
    client.listChallenges(nullptr, net::ServerChallengeStage::Playing);
    client.downloadVersion(t2d::utils::VersionNumber(1, 2, 3), nullptr);
    client.sendContentInfo(R"({"scenarios":[]})", nullptr);
    client.sendForceBuilderInfo(R"({"eras":[]})", nullptr);

    const std::string base = "https://games.example/api/";
    // Path and exact body of each call, in the order of the calls above. The two GET requests put
    // the session, the product and the stage or version into the path and have no body.
    const std::vector<std::pair<std::string, std::string>> expected {
        { "GameChallenge/issue",
            R"({"SessionID":"s-1","ChallengerSideIndex":0,"PhasingSideIndex":1,"SideCount":2,)"
            R"("ScenarioPath":"scenarios/crossroads/state.json","MultiplayerProduct":")"
                + product + R"(","Version":"1.2.5"})" },
        { "GameChallenge/join", R"({"SessionID":"s-1","ChallengeID":"c-new","Version":"1.3.0"})" },
        { "GameChallenge/join", R"({"SessionID":"s-1","ChallengeID":"c-old","Version":"1.2.5"})" },
        { "GameChallenge/initialise", R"({"SessionID":"s-1","ChallengeID":"c-old","Version":"1.2.5"})" },
        { "GameChallenge/cancel", R"({"SessionID":"s-1","ChallengeID":"c-old"})" },
        { "GameChallenge/updateversion", R"({"SessionID":"s-1","ChallengeID":"c-old","Version":"1.2.5"})" },
        { "GameChallenge/getforce", R"({"SessionID":"s-1","ChallengeID":"c-old"})" },
        { "GameChallenge/uploadforce",
            R"({"SessionID":"s-1","ChallengeID":"c-old","ForceJSON":"{\"units\":[\"rifle-squad\"]}\n"})" },
        { "GameChallenge/uploadforce", R"({"SessionID":"s-1","ChallengeID":"c-old","ForceJSON":""})" },
        { "GameChallenge/list/s-1/" + product + "/1", "" },
        { "GameVersion/download/s-1/" + product + "/1.2.3", "" },
        { "GameVersion/content-info", R"({"ContentInfoJson":"{\"scenarios\":[]}"})" },
        { "GameVersion/forcebuilder-info", R"({"ForceBuilderInfoJson":"{\"eras\":[]}"})" },
    };
    const auto& sent = rig.transport->getSent();
    ASSERT_EQ(sent.size(), expected.size() + 1) << "the log-in first";
    // Offset by one because entry 0 is the log-in made by the rig, so 13 expected calls stand
    // against 14 sent requests.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sent[i + 1].url, base + expected[i].first) << i;
        EXPECT_EQ(sent[i + 1].body, expected[i].second) << expected[i].first;
    }
    // Entries 10 and 11 are rows 9 and 10 of the table, the listing and the version download.
    EXPECT_EQ(sent[10].type, wrappers::WHttpRequest::Type::Get);
    EXPECT_EQ(sent[11].type, wrappers::WHttpRequest::Type::Get);
    // Set by the call itself, since no reply to the listing has been delivered yet.
    EXPECT_EQ(client.getLastListedStage(), net::ServerChallengeStage::Playing);
    EXPECT_TRUE(log.contains("About to join challenge 'c-new'"));
    EXPECT_TRUE(log.contains("About to initialise challenge 'c-old'"));
    EXPECT_TRUE(log.contains("About to update version for challenge 'c-old'"));
    // The capture was opened before the rig logged in, so this covers the log-in and the calls
    // after it. The session id is sent in bodies and paths but must not be written to the log.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s-1"), std::string::npos) << "no session id in the log: " << line;
    // The replies (failed transfers here) reach no one after the test.
    client.logOut();
    rig.scheduler.update(0.0f);
}

// The ending depends on the HTTP code and the result together: result 14 reads differently under
// 200 and 404, and a result without a special text, such as 13, falls back to its number and name.
TEST(ChallengeCalls, InformationReportsEndAsTheirOutcomeSays)
{
    struct Case {
        int64_t code;
        int32_t result;
        const char* error;
        const char* ending;
    };
    for (const Case& c : {
             Case { 200, 0, "", ", sent content info update successfully." },
             Case { 200, 14, "",
                 ", sent content info and received response, External Launcher was configured on, "
                 "but received erroneous response." },
             Case { 404, 14, "",
                 ", sent content info and received response, but External Launcher was not "
                 "configured ON." },
             Case { 500, -1, "", ", possible timeout on server call to external launcher." },
             Case { -1, -1, "Connection refused", ", possibly no response from server." },
             Case { 200, 13, "", ", 13 IdentityError" },
         }) {
        // A static function, so the wording is tested without a client or a transport. The
        // loopback tests below check that real replies lead to the same endings.
        const std::string report = net::Client::describeInfoReply(c.code, c.result, c.error);
        const std::string head = "Status Code: [" + std::to_string(c.code) + "], Result: ["
            + std::to_string(c.result) + "], Error Message: [" + c.error + "]";
        EXPECT_EQ(report, head + c.ending);
    }
}

// A listing replaces the stored lists only when it was read successfully, but the callback comes
// in either case. Callers can rely on being called, not on the lists being new.
TEST(ChallengeCalls, AListingThatFailsKeepsTheLists)
{
    ChallengeCallsScripted rig;
    net::Client& client = *rig.client;
    int calls = 0;
    // The user is ann in slot 0, so "p-1" with phasing slot 0 is her turn and "p-2" with phasing
    // slot 1 is bob's.
    rig.transport->queueReply({ 200,
        R"({"result":0,"challenges":[)" + challengeCallsRecord("p-1", 1, 0, "1.2.5") + ","
            + challengeCallsRecord("p-2", 1, 1, "1.2.5") + "]}",
        "" });
    client.listChallenges([&] { ++calls; }, net::ServerChallengeStage::Playing);
    rig.scheduler.update(0.0f);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(challengeCallsIds(client, true), (std::vector<std::string> { "p-1" }));
    EXPECT_EQ(challengeCallsIds(client, false), (std::vector<std::string> { "p-2" }));
    // Four ways to fail, at four levels: an HTTP error, no connection, a body that is not JSON,
    // and a well-formed reply with a result other than 0.
    for (const wrappers::ScriptedTransport::Reply& failure : {
             wrappers::ScriptedTransport::Reply { 500, "{}", "" },
             wrappers::ScriptedTransport::Reply { -1, "", "Connection refused" },
             wrappers::ScriptedTransport::Reply { 200, "not json", "" },
             wrappers::ScriptedTransport::Reply { 200, R"({"result":19})", "" },
         }) {
        rig.transport->queueReply(failure);
        client.listChallenges([&] { ++calls; }, net::ServerChallengeStage::Playing);
        rig.scheduler.update(0.0f);
        EXPECT_EQ(
            challengeCallsIds(client.getPlayingChallenges()), (std::vector<std::string> { "p-1", "p-2" }))
            << failure.code << " " << failure.body;
        EXPECT_EQ(challengeCallsIds(client, true), (std::vector<std::string> { "p-1" }));
    }
    // One call for the good listing and one for each of the four failures.
    EXPECT_EQ(calls, 5) << "the callback is called all the same";
    // An empty list is a list: it empties the stage.
    rig.transport->queueReply({ 200, R"({"result":0,"challenges":[]})", "" });
    client.listChallenges(nullptr, net::ServerChallengeStage::Playing);
    rig.scheduler.update(0.0f);
    EXPECT_TRUE(client.getPlayingChallenges().empty());
    EXPECT_EQ(client.getPlayingChallengeCount(true), 0);
}

namespace
{

// Runs the client against the loopback server with two known users and one content version. The
// helpers start a call and pump until its callback has set a local variable, so that tests read as
// plain sequences.
class ChallengeCallsLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        // The base set-up can skip or fail the test, but that returns only from the base function.
        // Without the check below, this one would go on to use a server that may not be running.
        HttpTestRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Here client is the http client of the base rig and client_ the game client built on top
        // of it.
        client_ = makeChallengeCallsClient(*client, server().url("/api/"));
        // The cache is shared with the other tests of this file, so their records have to go
        // before the first listing.
        challengeCallsSample().challenges.clear();
        // The passwords are the first letters of the names, which logInAs depends on.
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"a"},{"userName":"bob","password":"b"}],)"
                          R"("versions":["1.2.5"]})")
                      .first,
            200);
    }
    void TearDown() override
    {
        // Null if the set-up returned early.
        if (client_)
            client_->logOut();
        client_.reset();
    }

    net::Client& serverClient() { return *client_; }

    // The password is the first letter of the name, "a" for ann. The optional keeps a refused
    // log-in apart from one that was not answered. A failed ASSERT in here ends the helper and not
    // the calling test.
    void logInAs(const std::string& name)
    {
        std::optional<bool> seen;
        serverClient().logIn(name, name.substr(0, 1), "", challengeCallsVersion(), "",
            [&](bool ok, bool, const std::string&, int32_t) { seen = ok; });
        ASSERT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        ASSERT_TRUE(*seen) << name;
    }

    // Returning from here means that the callback came, which also happens when the listing
    // failed. Tests have to look at the lists themselves to know what was read.
    void list(net::ServerChallengeStage stage)
    {
        bool done = false;
        serverClient().listChallenges([&] { done = true; }, stage);
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }

    // Gives the server's result, or -2 if no answer came. The value -2 is used because 0 means
    // success and -1 already occurs as the result of a call without a response.
    int32_t initialise(const net::Challenge& challenge)
    {
        std::optional<int32_t> result;
        serverClient().initialiseChallenge(challenge, [&](int32_t r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result.value_or(-2);
    }

    // The server's own record of the challenge.
    rapidjson::Document serverState()
    {
        rapidjson::Document doc;
        doc.Parse(server().control("/_test/challenges", "{}").second.c_str());
        return doc;
    }

    // Takes a JSON array, brackets included, and stores it on the server. The client knows nothing
    // of these records until it lists them.
    void seedChallenges(const std::string& array)
    {
        ASSERT_EQ(server().control("/_test/game", R"({"challenges":)" + array + "}").first, 200);
    }

private:
    std::unique_ptr<net::Client> client_;
};

} // namespace

// Plays one challenge through from both sides with a single client object that logs out and in
// again. The server decides whose challenge and whose turn it is, so the same record moves from
// sent to open and from their turn to my turn as the user changes.
TEST_F(ChallengeCallsLoopback, IssueJoinListAndInitialiseACrossroadsChallenge)
{
    logInAs("ann");
    bool issued = false;
    // Ann takes side 0 and gives the first turn to side 1, which is why bob is the one who may
    // initialise it later.
    serverClient().issueChallenge(0, 1, "scenarios/crossroads/state.json", [&] { issued = true; });
    ASSERT_TRUE(pumpUntil([&] { return issued; }));
    rapidjson::Document body;
    body.Parse(server().control("/_test/lastbody", R"({"path":"/api/GameChallenge/issue"})").second.c_str());
    std::vector<std::string> keys;
    for (const rapidjson::Value& key : body["keys"].GetArray())
        keys.push_back(key.GetString());
    // The key order as the server received it, to match the order that the scripted test checks on
    // the sending side.
    EXPECT_EQ(keys,
        (std::vector<std::string> { "SessionID", "ChallengerSideIndex", "PhasingSideIndex", "SideCount",
            "ScenarioPath", "MultiplayerProduct", "Version" }));
    list(net::ServerChallengeStage::Pregame);
    // For the challenger the record counts as sent, and as open only for other users: 1 and 0
    // here, and then an open count of 1 once bob has listed it.
    ASSERT_EQ(serverClient().getSentChallengeCount(), 1);
    const std::string id = serverClient().getSentChallenge(0)->id();
    EXPECT_EQ(serverClient().getOpenChallengeCount(), 0);
    std::cout << "ann issues challenge " << id << " on scenarios/crossroads: listed as sent\n";

    serverClient().logOut();
    serverClient().clearLoggedOut();
    logInAs("bob");
    list(net::ServerChallengeStage::Pregame);
    ASSERT_EQ(serverClient().getOpenChallengeCount(), 1);
    // Held across the join and the next listing, to show below that the refresh reaches this very
    // object.
    const std::shared_ptr<net::Challenge> open = serverClient().getOpenChallenge(0);
    EXPECT_EQ(open->id(), id);
    bool joined = false;
    serverClient().joinChallenge(*open, [&] { joined = true; });
    // The client is busy from the moment of the call until its reply has been handled, so this has
    // to stand before the pumping.
    EXPECT_TRUE(serverClient().isBusy());
    ASSERT_TRUE(pumpUntil([&] { return joined; }));
    EXPECT_FALSE(serverClient().isBusy());
    std::cout << "bob sees it open and joins\n";

    // Bob holds the phasing slot 1 of the challenge.
    list(net::ServerChallengeStage::Playing);
    EXPECT_EQ(challengeCallsIds(serverClient(), true), (std::vector<std::string> { id }));
    EXPECT_EQ(challengeCallsIds(serverClient(), false), (std::vector<std::string> {}));
    EXPECT_EQ(open->stage(), net::ServerChallengeStage::Playing) << "the cached record is refreshed in place";
    EXPECT_EQ(open->getPhasingUserName(), "bob");

    serverClient().logOut();
    serverClient().clearLoggedOut();
    logInAs("ann");
    list(net::ServerChallengeStage::Playing);
    EXPECT_EQ(challengeCallsIds(serverClient(), false), (std::vector<std::string> { id }));
    // Kept while the user changes: the later calls need its id, and a log-out does not take the
    // record away from whoever holds it.
    const std::shared_ptr<net::Challenge> playing = serverClient().getPlayingChallenge(false, 0);
    std::cout << "ann lists it as their turn (bob's)\n";
    // Ann is in slot 0 and the phasing slot is 1, so the server answers 6. The same call made by
    // bob gives 0.
    EXPECT_EQ(initialise(*playing), 6) << "not the phasing participant, no state yet";
    serverClient().logOut();
    serverClient().clearLoggedOut();
    logInAs("bob");
    EXPECT_EQ(initialise(*playing), 0);
    std::cout << "bob initialises it: result 0\n";

    bool cancelled = false;
    serverClient().cancelChallenge(*playing, [&] { cancelled = true; });
    ASSERT_TRUE(pumpUntil([&] { return cancelled; }));
    EXPECT_EQ(serverState()["challenges"].Size(), 0u);
}

// Two listings may be under way at once. Both replies fill their own stage, but only the callback
// of the latest request is called, so a screen that has moved on is not told about the earlier
// one.
TEST_F(ChallengeCallsLoopback, OnlyTheLatestListedStageIsCalledBack)
{
    // One pre-game record and two playing ones that differ in the phasing slot, so that ann has
    // one on each side of the turn split.
    seedChallenges("[" + challengeCallsRecord("pre-1", 0, 0, "1.2.5") + ","
        + challengeCallsRecord("play-a", 1, 0, "1.2.5") + "," + challengeCallsRecord("play-b", 1, 1, "1.2.5")
        + "]");
    logInAs("ann");
    int pregameCalls = 0;
    int playingCalls = 0;
    serverClient().listChallenges([&] { ++pregameCalls; }, net::ServerChallengeStage::Pregame);
    serverClient().listChallenges([&] { ++playingCalls; }, net::ServerChallengeStage::Playing);
    ASSERT_TRUE(pumpUntil([&] { return playingCalls == 1; }));
    // Replies come in order: the pre-game one came first.
    EXPECT_EQ(pregameCalls, 0);
    EXPECT_EQ(
        challengeCallsIds(serverClient().getPregameChallenges()), (std::vector<std::string> { "pre-1" }));
    EXPECT_EQ(challengeCallsIds(serverClient(), true), (std::vector<std::string> { "play-a" }));
    EXPECT_EQ(challengeCallsIds(serverClient(), false), (std::vector<std::string> { "play-b" }));

    // A 500 keeps the lists and still calls back.
    ASSERT_EQ(
        server().control("/_test/callfault", R"({"prefix":"/api/GameChallenge/list/","status":500})").first,
        200);
    // The helper waits for the callback, so its return already shows that a 500 is reported to the
    // caller. The lines after it show that neither stage lost its records.
    list(net::ServerChallengeStage::Playing);
    EXPECT_EQ(challengeCallsIds(serverClient(), true), (std::vector<std::string> { "play-a" }));
    EXPECT_EQ(challengeCallsIds(serverClient(), false), (std::vector<std::string> { "play-b" }));
    EXPECT_EQ(
        challengeCallsIds(serverClient().getPregameChallenges()), (std::vector<std::string> { "pre-1" }));

    // A log-out drops the listing in flight: its late reply fills nothing and calls no one.
    int lateCalls = 0;
    serverClient().listChallenges([&] { ++lateCalls; }, net::ServerChallengeStage::Playing);
    // Logs out before the reply is pumped. The lists held "play-a" and "play-b" until now, so
    // finding them empty below shows both that the log-out cleared them and that the late reply
    // did not fill them again.
    serverClient().logOut();
    bool after = false;
    // Serves as a marker: it needs no session, and as replies come in order, its callback means
    // that the reply to the dropped listing has already been handled.
    serverClient().registerUser("cy", "c", "", [&](bool, const std::string&) { after = true; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
    EXPECT_EQ(lateCalls, 0);
    EXPECT_TRUE(serverClient().getPlayingChallenges().empty());
}

// Covers the calls that change one cached record or read it for upload. Each helper returns what
// its callback received, with a default that cannot be taken for a real answer.
TEST_F(ChallengeCallsLoopback, VersionUpdatesAndForceBuilderData)
{
    // The record "old" lags behind the client's version and has an old game state to lose. The
    // record "fb" is already at 1.2.5 and is the one that gets force-builder settings.
    seedChallenges("[" + challengeCallsRecord("old", 1, 0, "1.0.0", "ann", "bob", R"(,"oldGameStateId":4)")
        + "," + challengeCallsRecord("fb", 1, 0, "1.2.5", "ann", "bob") + "]");
    ASSERT_EQ(
        server()
            .control("/_test/forcebuilder",
                R"({"challengeId":"fb","settings":{"points":200,"era":"ww2","side0Nation":"blue","side1Nation":"red"}})")
            .first,
        200);
    logInAs("ann");
    list(net::ServerChallengeStage::Playing);
    // These are the cached objects, so the calls below can be checked by reading them again
    // without another listing.
    const std::shared_ptr<net::Challenge> old = serverClient().findChallenge("old");
    const std::shared_ptr<net::Challenge> fb = serverClient().findChallenge("fb");
    ASSERT_TRUE(old && fb);
    ASSERT_TRUE(old->hasOldGameState());

    // The default has an empty message, just like a success, so the tests also compare the
    // challenge, which is null if no answer came.
    struct Update {
        std::string message;
        std::shared_ptr<net::Challenge> challenge;
    };
    auto update = [&] {
        std::optional<Update> seen;
        serverClient().updateChallengeVersion(
            old, [&](const std::string& message, const std::shared_ptr<net::Challenge>& c) {
                seen = Update { message, c };
            });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        return seen.value_or(Update {});
    };
    // Moves the record from 1.0.0 to the client's 1.2.5. The change happens in the cached object,
    // and the old game state goes with the old version.
    const Update first = update();
    EXPECT_EQ(first.message, "");
    EXPECT_EQ(first.challenge, old);
    ASSERT_NE(old->version(), nullptr);
    EXPECT_EQ(*old->version(), challengeCallsVersion());
    EXPECT_FALSE(old->hasOldGameState());
    // The server refuses to update twice. The callback then gets the number and name of the result
    // as text, and still gets the record.
    const Update second = update();
    EXPECT_EQ(second.message, "Could not update challenge version: 20 ChallengeAlreadyUpdated");
    EXPECT_EQ(second.challenge, old);

    // Force-builder settings: fetched into the cached record, or the reason why not.
    auto getForce = [&](const net::Challenge& challenge) {
        std::optional<std::pair<int32_t, std::string>> seen;
        serverClient().getForceBuilder(
            challenge, [&](int32_t result, const std::string& message) { seen.emplace(result, message); });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        return seen.value_or(std::make_pair(-2, std::string()));
    };
    testsupport::LogCapture log;
    // The settings go into the cached record before the callback runs, so the pointer held since
    // the listing shows 200 points right after the call.
    EXPECT_EQ(getForce(*fb), std::make_pair(0, std::string()));
    EXPECT_TRUE(log.contains("Got a valid ForceBuilderChallenge response"));
    ASSERT_NE(fb->forceBuilderChallenge(), nullptr);
    EXPECT_EQ(fb->forceBuilderChallenge()->getPoints(), 200);
    // No settings were stored for this challenge, so the answer is 1 with a reason. The space at
    // the end belongs to the text.
    EXPECT_EQ(getForce(*old),
        std::make_pair(1, std::string("Got a getForce response with no ForceBuilderChallenge. ")));

    // Uploads: the saved army's text, an empty file's, another challenge's, an unknown one.
    testsupport::TempDir folder;
    const std::string army = folder.str() + "/mine.json";
    testsupport::writeFile(army, R"({"points":180,"units":["rifle-squad"]})");
    auto upload = [&](const std::string& id, const std::string& path) {
        std::optional<int32_t> seen;
        serverClient().uploadForceBuilder(id, path, [&](int32_t result) { seen = result; });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        return seen.value_or(-2);
    };
    // Result 23 stands until both sides have handed in a force. It is checked here before the
    // first upload and again at the end, when ann's is there and bob's is not.
    EXPECT_EQ(initialise(*fb), 23) << "the forces are not in";
    EXPECT_EQ(upload("fb", army), 0);
    // Stored under slot "0", ann's side, and as the exact text of the file.
    EXPECT_EQ(serverState()["forces"]["fb"]["0"].GetString(),
        std::string(R"({"points":180,"units":["rifle-squad"]})"));
    // An unreadable file is sent as an empty text, and it is the server that answers 14.
    EXPECT_EQ(upload("fb", folder.str() + "/none.json"), 14);
    // Result 3 is for a challenge that exists but has no force-builder settings, and result 1 is
    // for an id that the server does not know.
    EXPECT_EQ(upload("old", army), 3);
    EXPECT_EQ(upload("gone", army), 1);
    EXPECT_EQ(initialise(*fb), 23) << "one force of two";
}

namespace
{

// Adds the version and information calls to the loopback set-up, along with a way to make the
// server answer a path with a chosen status and body.
class ContentVersionLoopback : public ChallengeCallsLoopback
{
protected:
    bool addVersion(
        const t2d::utils::VersionNumber& version, const std::string& blob, std::string* message = nullptr)
    {
        std::optional<std::pair<bool, std::string>> seen;
        // The checksum is computed over the same bytes with seed 0. The tests compute it the same
        // way when they compare it with what the client stored.
        serverClient().addVersion(version, blob.data(), blob.size(), XXH64(blob.data(), blob.size(), 0),
            [&](bool ok, const std::string& text) { seen.emplace(ok, text); });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        // Written only when an answer came. Callers fill the string with "unset" first, so that an
        // empty message afterwards proves that the callback supplied it.
        if (message && seen)
            *message = seen->second;
        return seen && seen->first;
    }

    bool download(const t2d::utils::VersionNumber& version)
    {
        std::optional<bool> seen;
        serverClient().downloadVersion(version, [&](bool ok) { seen = ok; });
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        return seen.value_or(false);
    }

    void callFault(const std::string& prefix, int status, const std::string& body)
    {
        // Written with a JSON writer and not by joining strings, because the bodies contain quotes
        // themselves and have to be escaped.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        writer.StartObject();
        writer.Key("prefix");
        writer.String(prefix.c_str());
        writer.Key("status");
        writer.Int(status);
        writer.Key("body");
        writer.String(body.c_str());
        writer.EndObject();
        ASSERT_EQ(server().control("/_test/callfault", text.GetString()).first, 200);
    }

    std::string blob()
    {
        net::ContentHash all
            = net::ContentHash::allContent(testsupport::fixturePath("content-hash").string() + "/");
        size_t length = 0;
        uint64_t checksum = 0;
        const char* data = all.serialise(length, checksum);
        // Copied with its length, as the data is binary and may contain zero bytes that would end
        // a C string early.
        return std::string(data, length);
    }

    // Sends one of the two reports, content information if true and force-builder information if
    // false, and returns the text that the callback received.
    std::string info(bool contentInfo)
    {
        std::optional<std::string> seen;
        auto callback = [&](const std::string& report) { seen = report; };
        if (contentInfo)
            serverClient().sendContentInfo(R"({"scenarios":["crossroads"]})", callback);
        else
            serverClient().sendForceBuilderInfo(R"({"eras":["ww2"]})", callback);
        EXPECT_TRUE(pumpUntil([&] { return seen.has_value(); }));
        return seen.value_or("");
    }
};

// The length is compared first: the sizes are unsigned, so subtracting a longer ending would wrap
// around to a huge position.
bool contentVersionEndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size()
        && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

// Follows one version file from upload through download to loading it from disk, and then checks
// that nothing that goes wrong afterwards damages the good file or the stored checksum.
TEST_F(ContentVersionLoopback, AVersionGoesUpAndComesDownIntoTheLibrary)
{
    logInAs("ann");
    const t2d::utils::VersionNumber version(1, 2, 3);
    const std::string bytes = blob();
    const uint64_t checksum = XXH64(bytes.data(), bytes.size(), 0);
    std::string message = "unset";
    ASSERT_TRUE(addVersion(version, bytes, &message));
    EXPECT_EQ(message, "");
    // The successful upload also leaves the client knowing this checksum, which the refused upload
    // at the end must not change.
    EXPECT_EQ(serverClient().getVersionChecksum(version), checksum);

    const std::filesystem::path folder = testsupport::dataHome() / "tessel" / "versions";
    const std::filesystem::path file = folder / "v1.2.3.bin";
    std::error_code error;
    // Removes what an earlier run may have left, so the download has to create the folder itself.
    // The error code variant does not throw if there is nothing to remove.
    std::filesystem::remove_all(folder, error);
    ASSERT_TRUE(download(version));
    EXPECT_EQ(testsupport::readFile(file), bytes) << "the folder is made and the bytes kept as they came";
    rapidjson::Document counters;
    counters.Parse(server().counters().c_str());
    int downloads = 0;
    const std::string ending = "/" + challengeCallsSample().mod.getMultiplayerProduct() + "/1.2.3";
    // The session id sits in the middle of the path and changes with each log-in, so the request
    // is recognised by its beginning and its end. Other product or version paths are not counted.
    for (const auto& path : counters["requests"].GetObject()) {
        const std::string name = path.name.GetString();
        if (name.rfind("/api/GameVersion/download/", 0) == 0 && contentVersionEndsWith(name, ending))
            downloads += path.value.GetInt();
    }
    EXPECT_EQ(downloads, 1);
    uint64_t stored = 0;
    // Reads the file back by its version number, which proves that the download put it where the
    // loader looks. The checksum found there must be the one computed before the upload.
    const std::unique_ptr<net::ContentHash> list = net::ContentHash::loadVersion(version, stored);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->entries().size(), 15u);
    EXPECT_EQ(stored, checksum);

    // Nothing usable, or nowhere to write it: false, and the good file stays.
    struct Case {
        const char* what;
        int status;
        const char* body;
    };
    // Two of the rows have status 200, so the status alone does not decide: the body has to read
    // as a content list before it may replace the file.
    for (const Case& c : {
             Case { "200 with an empty body", 200, "" },
             Case { "200 with bytes that read as no list", 200, "garbage, no version file at all" },
             Case { "a 404", 404, "no such version" },
         }) {
        testsupport::LogCapture log;
        callFault("/api/GameVersion/download/", c.status, c.body);
        EXPECT_FALSE(download(version)) << c.what;
        // Compared after each failure, as a download that emptied or half wrote the file before
        // checking the body would show here.
        EXPECT_EQ(testsupport::readFile(file), bytes) << c.what;
    }
    EXPECT_FALSE(download(t2d::utils::VersionNumber(9, 9, 9))) << "a version the server does not know";
    EXPECT_FALSE(std::filesystem::exists(folder / "v9.9.9.bin"));

    // "versions" a file, not a folder: the write fails and says so.
    std::filesystem::remove_all(folder, error);
    // Writes a plain file at the path of the folder, so the folder cannot be made and the download
    // has nowhere to write.
    testsupport::writeFile(folder, "in the way");
    EXPECT_FALSE(download(version));
    std::filesystem::remove(folder, error);
    // A version file that cannot replace what is there (a folder of its name).
    std::filesystem::create_directories(file);
    EXPECT_FALSE(download(version));
    std::filesystem::remove_all(folder, error);

    // A refused upload keeps the checksums and has no error text.
    callFault(
        "/api/GameVersion/add", 200, R"({"result":12,"versionChecks":[{"version":"1.2.3","checksum":1}]})");
    message = "unset";
    // The refused reply lists checksum 1 for version 1.2.3. Had the client taken it over, the
    // lookup below would give 1 and not the checksum of the bytes.
    EXPECT_FALSE(addVersion(version, bytes, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(serverClient().getVersionChecksum(version), checksum);
}

// Each information call owns its callback, so reports do not mix even when several are under way,
// and a call without a callback still leaves its report in the log.
TEST_F(ContentVersionLoopback, InformationCallsReportAndAnswerTheirOwnCallers)
{
    logInAs("ann");
    EXPECT_TRUE(contentVersionEndsWith(info(true), ", sent content info update successfully."));
    EXPECT_TRUE(contentVersionEndsWith(info(false), ", sent content info update successfully."));
    rapidjson::Document state;
    state.Parse(server().control("/_test/challenges", "{}").second.c_str());
    ASSERT_EQ(state["infos"].Size(), 2u);
    // The report is sent as a string inside another JSON object. The server must get back the
    // exact text, in the order of the two calls.
    EXPECT_EQ(state["infos"][0]["json"].GetString(), std::string(R"({"scenarios":["crossroads"]})"));
    EXPECT_EQ(state["infos"][1]["json"].GetString(), std::string(R"({"eras":["ww2"]})"));

    // The fault is the tail of a JSON object without its closing brace. The loop puts the path
    // before it and the brace after it.
    struct Case {
        const char* fault;
        const char* ending;
    };
    for (const Case& c : {
             // The body is a JSON text inside a JSON string, hence the escaped quotes.
             Case { R"("status":200,"body":"{\"result\":14}")",
                 ", sent content info and received response, External Launcher was configured on, but "
                 "received "
                 "erroneous response." },
             Case { R"("status":500,"body":"empty")",
                 ", possible timeout on server call to external launcher." },
         }) {
        ASSERT_TRUE(
            server().fault(std::string(R"({"path":"/api/GameVersion/content-info",)") + c.fault + "}"));
        const std::string report = info(true);
        EXPECT_TRUE(contentVersionEndsWith(report, c.ending)) << report;
    }

    // No response at all: nothing listens on the port.
    int port = 0;
    {
        // Binding to port 0 lets the system choose a free port, and getsockname then tells which.
        // The socket never listens and is closed at once, so a connection to that port is refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    // A second client on the same http object, differing only in its base URL. It needs no log-in,
    // since this call does not carry a session.
    std::unique_ptr<net::Client> unheard
        = makeChallengeCallsClient(*client, "https://127.0.0.1:" + std::to_string(port) + "/api/");
    std::optional<std::string> unheardReport;
    unheard->sendContentInfo("{}", [&](const std::string& report) { unheardReport = report; });
    ASSERT_TRUE(pumpUntil([&] { return unheardReport.has_value(); }));
    // Only the start and the end are compared, because the error message between them comes from
    // the transfer library and its wording may differ.
    EXPECT_TRUE(unheardReport->rfind("Status Code: [-1], Result: [-1], Error Message: [", 0) == 0)
        << *unheardReport;
    EXPECT_TRUE(contentVersionEndsWith(*unheardReport, "], possibly no response from server."))
        << *unheardReport;

    // Two calls in flight: each reply goes to its own caller.
    ASSERT_TRUE(server().fault(
        R"({"path":"/api/GameVersion/forcebuilder-info","status":200,"body":"{\"result\":14}"})"));
    // The fault applies to the first request alone, so the two replies differ: 14 for the first
    // and 0 for the second. If the callbacks were swapped or shared, the wrong number would stand
    // behind "first" or "second".
    std::vector<std::string> reports;
    serverClient().sendForceBuilderInfo("{}", [&](const std::string& r) { reports.push_back("first " + r); });
    serverClient().sendForceBuilderInfo(
        "{}", [&](const std::string& r) { reports.push_back("second " + r); });
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 2; }));
    EXPECT_TRUE(reports[0].rfind("first Status Code: [200], Result: [14]", 0) == 0) << reports[0];
    EXPECT_TRUE(reports[1].rfind("second Status Code: [200], Result: [0]", 0) == 0) << reports[1];

    testsupport::LogCapture log;
    // Nothing signals the end of this call, so the registration after it serves as the marker:
    // once it is answered, the earlier reply has been handled and its report must be in the log.
    serverClient().sendContentInfo("{}", nullptr);
    bool after = false;
    serverClient().registerUser("dee", "d", "", [&](bool, const std::string&) { after = true; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
    EXPECT_TRUE(log.contains("Null callback, message: [Status Code: [200], Result: [0], Error Message: []"));
}
