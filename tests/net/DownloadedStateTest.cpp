// States that come from the server: the check that they belong to their challenge, the turn
// upload and the state download against the loopback test server, and resynchronisation (its
// download with waits, suggestions and refusals, and the upload the other device asks for).
#include "net/DownloadedState.h"

#include "core/SavedGamePaths.h"
#include "support/GameTrafficRig.h"
#include "support/LogCapture.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Built from the iterator pair, so zero bytes inside a packed state are kept; a C string would end
// at the first of them.
std::string downloadedStateText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The challenge "c1" of crossroads with ann on side 0 and bob on side 1, as the server lists it.
std::shared_ptr<net::Challenge> downloadedStateChallenge()
{
    auto challenge = std::make_shared<net::Challenge>();
    rapidjson::Document value;
    value.Parse(R"({"id":"c1","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":1,)"
                R"("challengerSideIndex":0,"phasingSideIndex":0,)"
                R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]})");
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. A failed read is still reported, and the challenge is handed back
    // as far as it was filled.
    EXPECT_TRUE(challenge->read(value, testsupport::gameTrafficSample().challenges.getScenarios()));
    return challenge;
}

// A good state of "c1" whose first four bytes, the stored length, are overwritten with the lowest
// byte first. The packed data behind them stays intact, so the length is the only thing wrong. For
// example 4194305 (0x00400001) becomes 01 00 40 00, and 100 becomes 64 00 00 00.
std::vector<uint8_t> downloadedStateWithLength(uint32_t length)
{
    std::vector<uint8_t> bytes = testsupport::crossroadsNetworkState("c1");
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return bytes;
}

} // namespace

TEST(TurnTransfer, DownloadedStatesMustBelongToTheirChallenge)
{
    std::shared_ptr<net::Challenge> challenge = downloadedStateChallenge();
    std::vector<uint8_t> notJson;
    // Packed like a real state, so that the wrapping is in order and only the text inside it is no
    // JSON document.
    ASSERT_TRUE(state::packSavedGame("not a state", notJson));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // Each refused case departs from the accepted first one in a single respect, so a failure
    // points at one check. 4194305 is 4 MiB plus one byte, and the four bytes of the last case
    // hold a stored length of 1 with no data behind it.
    const Case cases[] = {
        { "the session's own turn", testsupport::crossroadsNetworkState("c1"), true },
        { "another challenge", testsupport::crossroadsNetworkState("c9"), false },
        { "another scenario",
            testsupport::crossroadsNetworkState(
                "c1", R"({"0":"ann","1":"bob"})", "data/scenarios/hill-112/state.json"),
            false },
        { "sides swapped", testsupport::crossroadsNetworkState("c1", R"({"0":"bob","1":"ann"})"), false },
        { "a player missing", testsupport::crossroadsNetworkState("c1", R"({"0":"ann"})"), false },
        { "a player too many",
            testsupport::crossroadsNetworkState("c1", R"({"0":"ann","1":"bob","2":"eve"})"), false },
        { "a side that is no number", testsupport::crossroadsNetworkState("c1", R"({"0":"ann","1x":"bob"})"),
            false },
        { "no players", testsupport::crossroadsNetworkState("c1", "null"), false },
        { "no state document", notJson, false },
        { "stored length 0", downloadedStateWithLength(0), false },
        { "stored length over 4 MiB", downloadedStateWithLength(4194305), false },
        { "a stored length that does not match", downloadedStateWithLength(100), false },
        { "too short", { 1, 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        // A fresh capture for each case: the refusal line names the same file each time, so a line
        // left from an earlier case would otherwise count for this one.
        testsupport::LogCapture log;
        testsupport::writeFile(core::getSavedGamePath("checked.bin"), downloadedStateText(c.bytes));
        EXPECT_EQ(net::checkDownloadedState(*challenge, "checked.bin"), c.accepted) << c.what;
        // The log must agree with the result in both directions: a refused state leaves the line,
        // an accepted one must not.
        EXPECT_EQ(log.contains("Downloaded state for 'checked.bin' refused: "), !c.accepted) << c.what;
    }
    // A file that does not exist, and a name that climbs out of the folder of saved games, are
    // answered with false like a bad state.
    EXPECT_FALSE(net::checkDownloadedState(*challenge, "missing.bin"));
    EXPECT_FALSE(net::checkDownloadedState(*challenge, "../checked.bin"));
}

namespace
{

// Turns the callbacks of the client into return values: both helpers start a transfer, pump until
// its callback has come and hand back what it got. The tests can then be read from top to bottom,
// and each transfer is over before the next one starts.
class TurnTransferLoopback : public testsupport::GameTrafficRig
{
protected:
    // A failed download reports an empty name, which is also what the name starts as; the flag
    // tells "called with nothing" from "not called".
    struct Download {
        bool called = false;
        std::string name;
    };
    Download download(net::Client& who, const std::shared_ptr<net::Challenge>& challenge, int32_t step)
    {
        Download seen;
        // The callback writes into the local result by reference, so the pumping below has to come
        // before the return.
        who.downloadState(
            challenge,
            [&seen](const std::string& name) {
                EXPECT_FALSE(seen.called) << "one call per download";
                seen.called = true;
                seen.name = name;
            },
            step);
        EXPECT_TRUE(pumpUntil([&] { return seen.called; }));
        return seen;
    }
    // Uploads ann's turn from "out-c1-<step>.bin"; the results the callback got.
    std::vector<int32_t> upload(const std::vector<uint8_t>& state, int32_t step)
    {
        const std::string name = "out-c1-" + std::to_string(step) + ".bin";
        // The file must be in place before sendTurn, which reports a missing one at once instead
        // of sending anything.
        testsupport::writeFile(core::getSavedGamePath(name), downloadedStateText(state));
        std::vector<int32_t> results;
        traffic().sendTurn(name, "c1", 1, 2, -1, false, step, { 1.0f, 0.0f }, { false, false },
            [&results](int32_t result, const std::string& id) {
                EXPECT_EQ(id, "c1");
                results.push_back(result);
            });
        // All results are collected, not just the last, so that a test comparing the whole list
        // also notices a second call made during the pumping.
        EXPECT_TRUE(pumpUntil([&] { return !results.empty(); }));
        return results;
    }
};

} // namespace

TEST_F(TurnTransferLoopback, ATurnGoesUpAndComesDownOnTheOtherDevice)
{
    // Nothing on the server yet: a 404, an empty name and no file.
    std::unique_ptr<net::Client> bob = std::make_unique<net::Client>(
        testsupport::gameTrafficSample().commands, testsupport::gameTrafficSample().config,
        testsupport::gameTrafficSample().challenges, testsupport::gameTrafficSample().blueprints,
        testsupport::gameTrafficSample().mod.getCampaignList(),
        testsupport::gameTrafficSample().mod.getMultiplayerProduct(),
        testsupport::gameTrafficSample().mod.getMultiplayerVersion(), testsupport::gameTrafficSample().timer,
        testsupport::gameTrafficSample().players, *client, server().url("/api/"));
    // Bob is a second client against the same server. He only sees what ann uploaded through the
    // server, as another device would.
    logIn(*bob, "bob", "b");
    std::shared_ptr<net::Challenge> seen = bob->findChallenge("c1");
    ASSERT_NE(seen, nullptr);
    const Download missing = download(*bob, seen, 0);
    EXPECT_TRUE(missing.called);
    EXPECT_EQ(missing.name, "");
    EXPECT_FALSE(std::filesystem::exists(core::getSavedGamePath("instance_c1_0_download.bin")));
    // A failed download must not make the challenge the current one; the successful download
    // further down does.
    EXPECT_EQ(bob->getCurrentChallenge(), nullptr);

    // The two states differ only in the last argument, 1 and 2, which makes their bytes differ.
    // The comparisons below can then tell which of them came down.
    const std::vector<uint8_t> first
        = testsupport::crossroadsNetworkState("c1", R"({"0":"ann","1":"bob"})", "", 1);
    const std::vector<uint8_t> second
        = testsupport::crossroadsNetworkState("c1", R"({"0":"ann","1":"bob"})", "", 2);
    EXPECT_EQ(upload(first, 12), (std::vector<int32_t> { 0 }));
    // The order matters: step 20 goes up last and becomes the current state, which moves the one
    // of step 12 to the place before it.
    EXPECT_EQ(upload(second, 20), (std::vector<int32_t> { 0 }));

    // The current state and, for -1, the one before it.
    const Download current = download(*bob, seen, 0);
    // The file is named after the number asked for, here 0, and not after the uploaded step 20.
    // The current state and the one before it therefore land in separate files.
    EXPECT_EQ(current.name, "instance_c1_0_download.bin");
    EXPECT_EQ(testsupport::readFile(core::getSavedGamePath(current.name)), downloadedStateText(second));
    EXPECT_EQ(bob->getCurrentChallenge(), seen);
    EXPECT_TRUE(net::checkDownloadedState(*seen, current.name));
    const Download old = download(*bob, seen, -1);
    EXPECT_EQ(old.name, "instance_c1_-1_download.bin");
    EXPECT_EQ(testsupport::readFile(core::getSavedGamePath(old.name)), downloadedStateText(first));
    bob->logOut();
}

TEST_F(TurnTransferLoopback, BodiesThatAreNoStateAreNotWritten)
{
    // The fault only meets the download if this is exactly the path requested, with the session,
    // the challenge and step 3 in it.
    const std::string path = "/api/GameChallenge/download/" + sessionId() + "/c1/3/-1";
    struct Case {
        const char* what;
        std::string fault;
    };
    for (const Case& c : { Case { "a JSON reply", R"("status":200,"body":"{\"result\":2}")" },
             Case { "four bytes", R"("status":200,"body":"abcd")" },
             Case { "a stored length of 0", R"("status":200,"body":"\u0000\u0000\u0000\u0000xyz")" },
             Case { "a server failure", R"("status":500,"body":"no")" },
             Case { "a dropped transfer", R"("drop":true,"count":2)" } }) {
        // Joins the path and the fields of the case into one JSON object; the fault strings
        // therefore have no braces of their own.
        ASSERT_TRUE(server().fault(R"({"path":")" + path + R"(",)" + c.fault + "}")) << c.what;
        const Download seen = download(traffic(), challenge(), 3);
        EXPECT_EQ(seen.name, "") << c.what;
        // An empty name alone would not show that nothing was saved, so the disk is checked as
        // well. All cases use the same file name, so a file left by one would also fail those
        // after it.
        EXPECT_FALSE(std::filesystem::exists(core::getSavedGamePath("instance_c1_3_download.bin"))) << c.what;
    }
}

TEST_F(TurnTransferLoopback, FailedUploadsAreRetriedOrReported)
{
    testsupport::LogCapture log;
    const std::vector<uint8_t> state = testsupport::crossroadsNetworkState("c1");
    // A failed transfer goes again after 240 frames; the callback hears only the outcome.
    // A dropped connection is tried once more on a new one by the transfer itself: two drops fail it.
    ASSERT_TRUE(server().fault(R"({"path":"/api/GameChallenge/upload","drop":true,"count":2})"));
    // Written by hand and sent directly, because upload() pumps until there is a result and this
    // part has to look at the time before it.
    testsupport::writeFile(core::getSavedGamePath("out-c1-5.bin"), downloadedStateText(state));
    std::vector<int32_t> results;
    traffic().sendTurn("out-c1-5.bin", "c1", 0, 1, -1, false, 5, {}, {},
        [&results](int32_t result, const std::string&) { results.push_back(result); });
    // The callback stays silent about a failed transfer, so the log line is the only sign to wait
    // for.
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Turn upload for 'c1' failed"); }));
    EXPECT_TRUE(results.empty());
    // The dropped attempts may already be in the count, so the later checks compare with this
    // number and not with fixed ones.
    const int tried = requestsOf("/api/GameChallenge/upload");
    // One frame short of the wait: after 239 frames nothing may have gone out. Settling first
    // gives a request sent too early the time to reach the server and be counted.
    frames(net::Client::kTransferRetryFrames - 1);
    settle();
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), tried);
    // The 240th frame, which starts the second attempt.
    frames(1);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int32_t> { 0 });
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), tried + 1);

    // A refusal reaches the callback and the player, and is not sent again.
    ASSERT_TRUE(
        server().fault(R"({"path":"/api/GameChallenge/upload","status":200,"body":"{\"result\":6}"})"));
    // The refusal comes in a reply with status 200, so the transfer itself worked and only the
    // result in the body says no. That is why it is not treated like the dropped upload above.
    EXPECT_EQ(upload(state, 6), std::vector<int32_t> { 6 });
    // The whole list is compared: the refusal is shown once, and the dropped upload that went
    // through later has shown nothing.
    EXPECT_EQ(shown,
        std::vector<std::string> { "Your turn could not be sent to the server (6 AnotherPlayerIsPhasing)." });
    // A full retry wait passes without another request. The count stays at tried + 2, one for the
    // retry of step 5 and one for the refused step 6.
    frames(net::Client::kTransferRetryFrames);
    settle();
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), tried + 2);

    // A turn file that is not there is reported at once.
    results.clear();
    traffic().sendTurn("out-c1-77.bin", "c1", 0, 1, -1, false, 77, {}, {},
        [&results](int32_t result, const std::string&) { results.push_back(result); });
    // Checked without pumping, so the callback has to run inside sendTurn. The request count shows
    // that the server was not asked.
    EXPECT_EQ(results, std::vector<int32_t> { 16 });
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), tried + 2);

    // A turn held back behind a step is replaced by a later one, whose answer alone comes.
    std::vector<std::string> answers;
    // The step has to be queued before the turns, since it is what they wait behind. Both turn
    // files are there already: step 5 was written above and step 6 by upload().
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 6));
    traffic().sendTurn(
        "out-c1-5.bin", "c1", 0, 1, -1, false, 5, {}, {}, [&answers](int32_t result, const std::string&) {
            answers.push_back("first " + std::to_string(result));
        });
    // Taken after the first held turn, so that the check below sees whether the second one adds a
    // request.
    const size_t pool = traffic().getRequestPoolSize();
    traffic().sendTurn(
        "out-c1-6.bin", "c1", 0, 1, -1, false, 6, {}, {}, [&answers](int32_t result, const std::string&) {
            answers.push_back("second " + std::to_string(result));
        });
    EXPECT_EQ(traffic().getRequestPoolSize(), pool) << "a held turn takes no request";
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    // Settling after the first answer gives a late "first" the chance to arrive; both callbacks
    // write to one list, so it would show up there.
    settle();
    EXPECT_EQ(answers, std::vector<std::string> { "second 0" });
    // The server has the step of the replacing turn, so the replaced one did not overwrite it
    // afterwards.
    EXPECT_STREQ(serverState()["turn"]["StepIndex"].GetString(), "6");
}

// ---------------------------------------------------------------- resynchronisation

namespace
{

// Records the calls of the resync callback and sets up the server's replies for a given step. The
// record is a member, so one callback can serve several requests, and calls that come late or at
// log-out are still caught.
class ResyncLoopback : public testsupport::GameTrafficRig
{
protected:
    using Calls = std::vector<std::pair<int32_t, std::string>>;
    net::Client::ResyncCallback recorder()
    {
        return [this](int32_t result, const std::string& text) { calls.emplace_back(result, text); };
    }
    // Holds the id of the current session, so it has to be built while logged in.
    std::string resyncPath(int32_t step)
    {
        return "/api/GameChallenge/downloadresync/" + sessionId() + "/c1/" + std::to_string(step);
    }
    bool answer(int32_t step, const std::string& body)
    {
        return server().fault(
            R"({"path":")" + resyncPath(step) + R"(","status":200,"body":")" + body + "\"}");
    }
    Calls calls;
};

} // namespace

TEST_F(ResyncLoopback, TheServerWaitsSuggestsOrHandsOverTheState)
{
    testsupport::LogCapture log;
    // Not there yet: 24, and another try after 240 frames with the callback kept.
    traffic().requestResync(14, recorder());
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Do not yet have resync state"); }));
    // Waiting is no outcome: the callback is not told, and the step asked for stays set until a
    // state, a suggestion or a failure ends the request.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(traffic().getResyncStepIndex(), 14);
    frames(net::Client::kTransferRetryFrames - 1);
    settle();
    // Still the first request alone after 239 frames; the state is put on the server before the
    // 240th frame lets the retry go.
    EXPECT_EQ(requestsOf(resyncPath(14)), 1);

    // Meanwhile bob uploads it (asked on his next batch reply); the retry takes it.
    const std::vector<uint8_t> state = testsupport::crossroadsNetworkState("c1");
    // The state is binary and the command to the test server is JSON, so it is sent as base64.
    ASSERT_TRUE(steps(R"({"challenge":"c1","resyncStates":{"14":")"
        + t2d::utils::encodeBase64(state.data(), state.size()) + "\"}}"));
    frames(1);
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    // Result 0 comes with the name of the saved file, and exactly once, although the request took
    // two tries.
    EXPECT_EQ(calls, (Calls { { 0, "resync-c1-14.bin" } }));
    EXPECT_EQ(testsupport::readFile(core::getSavedGamePath("resync-c1-14.bin")), downloadedStateText(state));
    // -1 means that no resynchronisation is under way.
    EXPECT_EQ(traffic().getResyncStepIndex(), -1);
    EXPECT_TRUE(net::checkDownloadedState(*challenge(), "resync-c1-14.bin"));

    // The other device's turn is on the server already: it suggests that step.
    calls.clear();
    ASSERT_TRUE(steps(R"({"challenge":"c1","current":{"step":12,"by":"bob","data":")"
        + t2d::utils::encodeBase64(state.data(), state.size()) + "\"}}"));
    traffic().requestResync(15, recorder());
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    // With result 25 the text is the suggested step and not a file name. Step 15 was asked for and
    // the server has the turn of step 12, so the callback gets "12", and the request is over
    // without a download.
    EXPECT_EQ(calls, (Calls { { 25, "12" } }));
    EXPECT_EQ(traffic().getResyncStepIndex(), -1);
}

TEST_F(ResyncLoopback, EveryFailureEndsTheRequestWithOneCall)
{
    struct Case {
        const char* what;
        std::string body;
        const char* line;
    };
    for (const Case& c : {
             Case { "the step asked for suggested", R"({\"result\":25,\"suggestedStepIndex\":14})",
                 "Suggested different step index is not different to requested one (both 14)" },
             Case { "another result", R"({\"result\":2})",
                 "Got unexpected resync request response, 2=2 MissingState" },
             Case { "stored length 0", R"(\u0000\u0000\u0000\u0000xyzw)",
                 "Got resync request response but it appears to be invalid" },
             Case { "stored length 4194305", R"(\u0001\u0000@\u0000xyzw)",
                 "Got resync request response but it appears to be invalid" },
             Case {
                 "no JSON, no state", "garbage", "Got resync request response but it appears to be invalid" },
         }) {
        testsupport::LogCapture log;
        calls.clear();
        // The reply has to be set up before the request goes out, and each round asks for step 14
        // again, which works only if the round before ended its request.
        ASSERT_TRUE(answer(14, c.body)) << c.what;
        traffic().requestResync(14, recorder());
        ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); })) << c.what;
        settle();
        // ASSERT, because the next line reads the first call and there has to be one.
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].first, net::Client::kResyncFailed) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what;
        EXPECT_EQ(traffic().getResyncStepIndex(), -1) << c.what;
        // Unlike the "not yet" reply, these failures end the request, so a full retry wait must
        // bring no further call.
        frames(net::Client::kTransferRetryFrames);
        settle();
        EXPECT_EQ(calls.size(), 1u) << c.what << ": no retry";
        EXPECT_FALSE(std::filesystem::exists(core::getSavedGamePath("resync-c1-14.bin"))) << c.what;
    }

    // A new request ends the one before; the old one's late answer changes nothing.
    calls.clear();
    traffic().requestResync(14, recorder());
    traffic().requestResync(16, recorder());
    // No pumping in between: the second request tells the first callback of the failure before it
    // returns.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, net::Client::kResyncFailed);
    // Waiting until the server has seen step 16, and then settling, lets a late answer to step 14
    // come in. The count and the step index must not move because of it.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(resyncPath(16)) == 1; }));
    settle();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(traffic().getResyncStepIndex(), 16);
    // A log-out ends it too.
    traffic().logOut();
    // The log-out makes the call itself, again without pumping, so the callback does not stay
    // behind unanswered.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, net::Client::kResyncFailed);

    // Without a challenge there is no request.
    calls.clear();
    traffic().requestResync(3, recorder());
    // After the log-out there is no current challenge. Here the callback is not even told of a
    // failure, so a caller must not wait for it.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ResyncLoopback, TheAskedStateGoesUpAndAMissingOneIsNotSent)
{
    testsupport::LogCapture log;
    const std::string session = sessionId();
    // The search for the session in the log lines needs a real id: an empty string is found at
    // position 0 of every line.
    ASSERT_FALSE(session.empty());
    // No such file: a warning that shows the fields but not the session.
    traffic().sendResyncData(9);
    EXPECT_TRUE(log.contains("sendResyncData: About to upload zero byte file '"));
    EXPECT_TRUE(log.contains("(hidden)"));
    // Goes through all captured lines and not just the warning, since the session must not show up
    // in any of them.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(session), std::string::npos) << line;
    // Settling before the count gives a wrongly sent upload the time to arrive, so that 0 really
    // means nothing was sent.
    settle();
    EXPECT_EQ(requestsOf("/api/GameChallenge/uploadresync"), 0);

    // A failed upload goes again after 240 frames.
    const std::vector<uint8_t> state = testsupport::crossroadsNetworkState("c1");
    // The name is made of the challenge and the step; sendResyncData(9) gets only the step and
    // finds the turn file under this name.
    testsupport::writeFile(core::getSavedGamePath("out-c1-9.bin"), downloadedStateText(state));
    ASSERT_TRUE(server().fault(R"({"path":"/api/GameChallenge/uploadresync","status":503,"body":"busy"})"));
    traffic().sendResyncData(9);
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Failed to send resync data. StepIndex=9"); }));
    frames(net::Client::kTransferRetryFrames);
    ASSERT_TRUE(pumpUntil([&] { return log.contains("Sent resync data OK"); }));
    // Two requests: the one refused with 503 and the one after the wait. The size kept by the
    // server then shows that the retry carried the whole state.
    EXPECT_EQ(requestsOf("/api/GameChallenge/uploadresync"), 2);
    EXPECT_EQ(serverState()["resync"]["9"].GetInt(), static_cast<int>(state.size()));
}
