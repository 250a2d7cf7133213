// Local steps on their way to the loopback test server: batches and their pacing by frames,
// acknowledgements, resends, refusals, the resync request riding on a reply, the turn upload
// held back behind unacknowledged steps, and polling the opponent's steps into the queue.
#include "net/OutgoingStepBatch.h"

#include "replay/RemoteStepQueue.h"
#include "support/GameTrafficRig.h"
#include "support/LogCapture.h"
#include "t2d/utils/Base64.h"

#include <gtest/gtest.h>

namespace
{

using Batches = std::vector<std::pair<int32_t, int32_t>>;

// Compares what the server holds with what was queued. Both sides are compared as Base64 text, so
// equal strings mean equal step bytes.
class StepBatchLoopback : public testsupport::GameTrafficRig
{
protected:
    // The Base64 text the server keeps of step i, or "" when it has none.
    std::string serverStep(int32_t step)
    {
        // The state is fetched anew on each call, so a result shows the server at that moment. The
        // text is copied into the returned string before the document goes away.
        rapidjson::Document state = serverState();
        const std::string key = std::to_string(step);
        // Membership is tested first because RapidJSON does not allow reading a member that is
        // absent. Callers can then use an empty result to mean that the step never arrived.
        return state.IsObject() && state["steps"].HasMember(key.c_str())
            ? state["steps"][key.c_str()].GetString()
            : "";
    }
    static std::string base64Of(const std::vector<uint8_t>& bytes)
    {
        return t2d::utils::encodeBase64(bytes.data(), bytes.size());
    }
};

} // namespace

// Walks through the three ways a batch leaves: at once when idle, at the pacing step after an
// acknowledgement, and at once when 16 steps wait. Batch numbers run from 0 to 5 through the whole
// test, so a section added in the middle shifts the later expectations.
TEST_F(StepBatchLoopback, IdleStepsGoAtOnceAndWaitingStepsAreBatched)
{
    // Each step given while idle goes alone, under the next number.
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(100 + i), 1 + i));
        // A pending batch is a pair of its number and its count of steps. Batch numbers start at 0
        // while the step numbers here start at 1, so step 1 goes in batch 0.
        EXPECT_EQ(traffic().getPendingBatches(), (Batches { { i, 1 } })) << i;
        EXPECT_TRUE(traffic().hasUnsentSteps());
        ASSERT_TRUE(untilAcknowledged());
        // An acknowledgement empties the list of pending batches but does not make the sender
        // idle; a step given now would wait. Only the pacing step ends the flight.
        EXPECT_TRUE(traffic().isBatchInFlight()) << "the pacing step has not run yet";
        frames(net::Client::kBatchPacingFrames);
        EXPECT_FALSE(traffic().isBatchInFlight()) << i;
        EXPECT_FALSE(traffic().hasUnsentSteps());
    }
    // Step 2 was queued in the round with i = 1, so its content is the end turn step made from
    // 101.
    EXPECT_EQ(serverStep(2), base64Of(testsupport::endTurnStep(101)));

    // With batch 3 unacknowledged, ten steps wait; the pacing step after the acknowledgement
    // sends them as one batch.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 10));
    // These are steps 11 to 20. They wait because step 10 has just left alone in batch 3.
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(20 + i), 11 + i));
    // Step 10 is not counted: the count covers steps still waiting, while a step already in a
    // batch is found among the pending batches.
    EXPECT_EQ(traffic().getOutgoingStepCount(), 10u);
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 3, 1 } }));
    ASSERT_TRUE(untilAcknowledged());
    EXPECT_EQ(traffic().getOutgoingStepCount(), 10u) << "they wait for the pacing step";
    // Stops one frame short of the pacing step, so that the next single frame shows the exact
    // moment at which the waiting steps leave.
    frames(net::Client::kBatchPacingFrames - 1);
    EXPECT_EQ(traffic().getOutgoingStepCount(), 10u);
    frames(1);
    EXPECT_EQ(traffic().getOutgoingStepCount(), 0u);
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 4, 10 } }));

    // The 16th waiting step sends the 16 at once.
    for (int32_t i = 0; i < 15; ++i)
        ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(40 + i), 21 + i));
    EXPECT_EQ(traffic().getOutgoingStepCount(), 15u);
    // Step 36 joins steps 21 to 35 and makes 16. The batch leaves although batch 4 is not
    // acknowledged yet, so two batches are pending together.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(55), 36));
    EXPECT_EQ(traffic().getOutgoingStepCount(), 0u);
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 4, 10 }, { 5, 16 } }));
    ASSERT_TRUE(untilAcknowledged());
    // The first and last steps of batch 4 (11 and 20) and of batch 5 (21 and 36), so a batch cut
    // short at either end would be noticed.
    for (int32_t step : { 11, 20, 21, 36 })
        EXPECT_FALSE(serverStep(step).empty()) << step;
    EXPECT_EQ(serverStep(36), base64Of(testsupport::endTurnStep(55)));
    // One request for each of the batches 0 to 5: three single steps, step 10, the ten and the
    // sixteen.
    EXPECT_EQ(requestsOf("/api/GameMessage/send"), 6);
    frames(net::Client::kBatchPacingFrames);
    EXPECT_FALSE(traffic().isBatchInFlight());
    EXPECT_TRUE(shown.empty());
}

// Each round leaves the sender idle again before the next begins. That keeps every step alone in
// its batch and lets the test foretell the batch number.
TEST_F(StepBatchLoopback, RepliesAcknowledgeResendOrDropABatch)
{
    testsupport::LogCapture log;
    // A duplicate acknowledges like 0.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(7), 1));
    ASSERT_TRUE(untilAcknowledged());
    frames(net::Client::kBatchPacingFrames);
    // Step 1 again, but in a new batch with number 1. The server already holds the step and says
    // so, and the batch must still leave the pending list, or the queue behind it would never
    // move.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(7), 1));
    ASSERT_TRUE(untilAcknowledged()) << "the server answered 9";
    frames(net::Client::kBatchPacingFrames);

    // A failed transfer, a server failure and 19 are sent again, the same bytes under the same number.
    struct Resend {
        const char* what;
        const char* fault;
    };
    // Batches 0 and 1 went to the step and its duplicate. From here the variable follows the
    // client's own numbering, and a resend does not use up a number.
    int32_t number = 2;
    // A dropped connection is tried once more on a new one by the transfer itself: two drops fail it.
    for (const Resend& c :
        { Resend { "dropped connection", R"({"path":"/api/GameMessage/send","drop":true,"count":2})" },
            Resend { "503", R"({"path":"/api/GameMessage/send","status":503,"body":"busy"})" },
            Resend { "19", R"({"path":"/api/GameMessage/send","status":200,"body":"{\"result\":19}"})" },
            Resend { "garbled", R"({"path":"/api/GameMessage/send","status":200,"body":"garbage"})" } }) {
        ASSERT_TRUE(server().fault(c.fault)) << c.what;
        const std::vector<uint8_t> step = testsupport::endTurnStep(1000 + number);
        ASSERT_TRUE(traffic().addOutgoingStep(step, 10 + number));
        // The failed reply arrives; the batch stays.
        ASSERT_TRUE(pumpUntil([&] {
            // The log is the signal here because the pending list looks the same before and after
            // the failed reply.
            return log.contains("Step batch " + std::to_string(number) + " not acknowledged");
        })) << c.what;
        // Counted after the failure, so the number of requests the fault itself took does not
        // matter; the dropped connection needs two of them, the other faults one.
        const int before = requestsOf("/api/GameMessage/send");
        EXPECT_EQ(traffic().getPendingBatches(), (Batches { { number, 1 } })) << c.what;
        // The server kept nothing from the failed request, so finding the step further down proves
        // that the resend delivered it.
        EXPECT_TRUE(serverStep(10 + number).empty()) << c.what;
        const std::string retry = "Retrying sending batch " + std::to_string(number);
        // One frame short of the retry delay nothing may be sent; the single frame after it
        // completes the delay.
        frames(net::Client::kBatchRetryFrames - 1);
        EXPECT_FALSE(log.contains(retry)) << c.what;
        frames(1);
        EXPECT_TRUE(log.contains(retry)) << c.what;
        ASSERT_TRUE(untilAcknowledged()) << c.what;
        EXPECT_EQ(serverStep(10 + number), base64Of(step)) << c.what;
        EXPECT_EQ(requestsOf("/api/GameMessage/send"), before + 1) << c.what;
        // Lets the pacing step run. Without it the next round's step would wait in the queue
        // instead of leaving at once in a batch of its own.
        frames(net::Client::kBatchPacingFrames);
        ++number;
    }
    EXPECT_TRUE(shown.empty());

    // A refusal drops the batch and tells the player, once; nothing is resent.
    for (const char* result : { "1", "5", "10", "14", "22" }) {
        ASSERT_TRUE(
            server().fault(std::string(R"({"path":"/api/GameMessage/send","status":200,"body":"{\"result\":)")
                + result + R"(}"})"));
        // Cleared in each round, so the count of one below belongs to this refusal alone.
        shown.clear();
        const int before = requestsOf("/api/GameMessage/send");
        ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(3), 50));
        // A refusal satisfies this wait too, because it takes the batch off the pending list just
        // as an acknowledgement does.
        ASSERT_TRUE(untilAcknowledged()) << result;
        ASSERT_EQ(shown.size(), 1u) << result;
        // Searching backwards from position 0 tests only the start of the text. The space after
        // the number keeps result 1 from matching a message about 10 or 14.
        EXPECT_EQ(
            shown[0].rfind(std::string("Your moves could not be sent to the server (") + result + " ", 0), 0u)
            << shown[0];
        EXPECT_TRUE(log.contains("Step batch " + std::to_string(number) + " refused: " + result)) << result;
        // Runs past the retry delay and the pacing delay together, so a resend would have happened
        // by the time the requests are counted.
        frames(net::Client::kBatchRetryFrames + net::Client::kBatchPacingFrames);
        EXPECT_EQ(requestsOf("/api/GameMessage/send"), before + 1) << result;
        EXPECT_FALSE(traffic().isBatchInFlight());
        ++number;
    }
}

TEST_F(StepBatchLoopback, StepsThatCannotBeSentAreRefusedWhenQueued)
{
    testsupport::LogCapture log;
    // 32767 bytes is the longest record; one byte more would block the queue for good.
    EXPECT_FALSE(traffic().addOutgoingStep(std::vector<uint8_t>(32768, 7), 1));
    EXPECT_TRUE(log.contains("Step length too long!"));
    // An empty step is turned away at the same point as an oversized one, and neither leaves
    // anything in the queue.
    EXPECT_FALSE(traffic().addOutgoingStep(std::vector<uint8_t>(), 1));
    EXPECT_FALSE(traffic().hasUnsentSteps());
    const std::vector<uint8_t> longest(32767, 9);
    ASSERT_TRUE(traffic().addOutgoingStep(longest, 1));
    ASSERT_TRUE(untilAcknowledged());
    EXPECT_EQ(serverStep(1), base64Of(longest));
    frames(net::Client::kBatchPacingFrames);

    // Steps of two challenges go in two batches instead of blocking each other.
    auto other = std::make_shared<net::Challenge>();
    other->setId("c2");
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 2));
    // A step belongs to the challenge that is current when it is queued, not when it is sent. Step
    // 1 is queued under c2, and the current challenge is c1 again before that step leaves.
    traffic().setCurrentChallenge(other);
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(2), 1));
    traffic().setCurrentChallenge(challenge());
    // Waits behind c2's step although it belongs with step 2, which has already gone. The queue
    // keeps its order, so three batches are needed: c1, c2, c1.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(3), 3));
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 1, 1 } }));
    EXPECT_EQ(traffic().getOutgoingStepCount(), 2u);
    ASSERT_TRUE(untilAcknowledged());
    frames(net::Client::kBatchPacingFrames);
    // Two steps were waiting, yet the batch holds one: it ends where the challenge changes.
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 2, 1 } })) << "c2's step alone";
    ASSERT_TRUE(untilAcknowledged()) << "the server refuses the unknown challenge";
    frames(net::Client::kBatchPacingFrames);
    // The refusal of c2's batch does not hold up what is behind it; c1's step follows at the next
    // pacing step.
    EXPECT_EQ(traffic().getPendingBatches(), (Batches { { 3, 1 } }));
    ASSERT_TRUE(untilAcknowledged());
    EXPECT_FALSE(serverStep(3).empty());
    EXPECT_EQ(shown,
        std::vector<std::string> { "Your moves could not be sent to the server (1 ChallengeNotFound)." });

    // Without a challenge nothing is queued.
    traffic().setCurrentChallenge(nullptr);
    EXPECT_FALSE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 9));
    EXPECT_FALSE(traffic().hasUnsentSteps());
}

TEST_F(StepBatchLoopback, AResyncRequestOnAReplyUploadsThatStepsState)
{
    const std::vector<uint8_t> state = testsupport::crossroadsNetworkState("c1");
    // With an empty state the size comparison at the end would prove little, so the test stops
    // here.
    ASSERT_FALSE(state.empty());
    // The name carries the challenge and the step. The reply asks only for step 7, and this saved
    // file is where the test puts that step's state.
    testsupport::writeFile(core::getSavedGamePath("out-c1-7.bin"), std::string(state.begin(), state.end()));
    ASSERT_TRUE(steps(R"({"challenge":"c1","resyncStep":7})"));
    // Step 8 serves only to draw a reply from the server; the request for step 7 comes back on it.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 8));
    ASSERT_TRUE(untilAcknowledged());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("/api/GameChallenge/uploadresync") == 1; }));
    // The request can be counted before the server has stored its body, so the stored entry is
    // waited for separately.
    ASSERT_TRUE(pumpUntil([&] {
        rapidjson::Document held = serverState();
        return held.IsObject() && held["resync"].HasMember("7");
    }));
    EXPECT_EQ(serverState()["resync"]["7"].GetInt(), static_cast<int>(state.size()));
}

TEST_F(StepBatchLoopback, ATurnWaitsForTheAcknowledgementThatEmptiesTheBatches)
{
    const std::vector<uint8_t> state = testsupport::crossroadsNetworkState("c1");
    testsupport::writeFile(core::getSavedGamePath("out-c1-12.bin"), std::string(state.begin(), state.end()));
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 11));
    // Step 11 has left in batch 0, so step 12 has to wait for the pacing step. That leaves both a
    // pending batch and a waiting step ahead of the turn.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(2), 12));
    std::vector<std::pair<int32_t, std::string>> answers;
    traffic().sendTurn("out-c1-12.bin", "c1", 1, 3, -1, true, 12, { 10.0f, 2.5f }, { false, true },
        [&](int32_t result, const std::string& id) { answers.emplace_back(result, id); });
    EXPECT_TRUE(traffic().hasDeferredTurn());
    // The first batch's acknowledgement leaves step 12 waiting: the turn stays.
    ASSERT_TRUE(untilAcknowledged());
    EXPECT_TRUE(traffic().hasDeferredTurn());
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), 0);
    // The pacing step sends step 12 in the second batch. Its acknowledgement leaves nothing
    // pending or waiting, and that releases the turn.
    frames(net::Client::kBatchPacingFrames);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(traffic().hasDeferredTurn());
    // Comparing the whole list also shows that the callback ran exactly once.
    EXPECT_EQ(answers, (std::vector<std::pair<int32_t, std::string>> { { 0, "c1" } }));
    EXPECT_EQ(requestsOf("/api/GameChallenge/upload"), 1);
    rapidjson::Document held = serverState();
    ASSERT_TRUE(held["turn"].IsObject());
    // A reference into held, so that document has to stay alive while the fields are read.
    const rapidjson::Value& turn = held["turn"];
    // The server keeps form fields as text, and the forms differ: Draw is sent as 1, the
    // resignations as true or false, and the scores with six decimals.
    for (const auto& [key, value] :
        std::vector<std::pair<const char*, const char*>> { { "ChallengeID", "c1" },
            { "PhasingSideIndex", "1" }, { "TurnNumber", "3" }, { "StepIndex", "12" },
            { "WinnerSideIndex", "-1" }, { "Draw", "1" }, { "Scores[0]", "10.000000" },
            { "Scores[1]", "2.500000" }, { "Resigned[0]", "false" }, { "Resigned[1]", "true" } }) {
        ASSERT_TRUE(turn.HasMember(key)) << key;
        EXPECT_STREQ(turn[key].GetString(), value) << key;
    }
    EXPECT_EQ(held["current"]["size"].GetInt(), static_cast<int>(state.size()));
}

TEST_F(StepBatchLoopback, LogOutForgetsTheTraffic)
{
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(1), 1));
    // This step is still waiting while the first is in flight, so the log out has to clear both
    // places.
    ASSERT_TRUE(traffic().addOutgoingStep(testsupport::endTurnStep(2), 2));
    traffic().logOut();
    EXPECT_FALSE(traffic().hasUnsentSteps());
    EXPECT_FALSE(traffic().isBatchInFlight());
    // The late reply of the first batch changes nothing, and no retry or pacing step sends more.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("/api/GameMessage/send") == 1; }));
    settle();
    // Long enough for a retry and a pacing step, either of which would send a second request if
    // the log out had left its work behind.
    frames(net::Client::kBatchRetryFrames + net::Client::kBatchPacingFrames);
    EXPECT_EQ(requestsOf("/api/GameMessage/send"), 1);
    EXPECT_FALSE(traffic().hasUnsentSteps());
}

// ---------------------------------------------------------------- polling

namespace
{

class StepBatchPolling : public testsupport::GameTrafficRig
{
protected:
    // What one call of the poll callback gave. The called flag tells an empty answer from no
    // answer at all.
    struct Poll {
        bool called = false;
        std::vector<net::StepMessage> steps;
        bool newer = false;
        std::vector<int32_t> indexes() const
        {
            std::vector<int32_t> out;
            for (const net::StepMessage& step : steps)
                out.push_back(step.stepIndex);
            return out;
        }
    };
    // Turns the asynchronous check into a plain call: it pumps until the callback has run. Failed
    // polls are made through it too, so they must reach the callback as well.
    Poll poll(int32_t first)
    {
        Poll seen;
        traffic().checkMessages(first, [&seen](const std::vector<net::StepMessage>& steps, bool newer) {
            seen.called = true;
            seen.steps = steps;
            seen.newer = newer;
        });
        EXPECT_TRUE(pumpUntil([&] { return seen.called; }));
        return seen;
    }
    // The content is inserted as given, so a test can pass text that is not Base64, or none.
    static std::string stepJson(int32_t index, const std::string& content)
    {
        return R"({"stepIndex":)" + std::to_string(index) + R"(,"content":")" + content + "\"}";
    }
    static std::string base64Of(const std::vector<uint8_t>& bytes)
    {
        return t2d::utils::encodeBase64(bytes.data(), bytes.size());
    }
};

} // namespace

TEST_F(StepBatchPolling, RepliesGiveTheStepsFromTheFirstIndexAsked)
{
    testsupport::LogCapture log;
    // None yet: no steps and no newer version.
    Poll none = poll(4);
    EXPECT_TRUE(none.steps.empty());
    EXPECT_FALSE(none.newer);

    // Asked from step 4, only two of the six come back. Step 3 lies before the first index, 6
    // cannot be decoded and 7 is empty. Step 4100 is 4096 past the first index and still accepted,
    // while 5004, at 5000 past it, is not.
    ASSERT_TRUE(steps(R"({"challenge":"c1","steps":[)" + stepJson(3, base64Of(testsupport::endTurnStep(3)))
        + "," + stepJson(5, base64Of(testsupport::endTurnStep(5))) + "," + stepJson(6, "!!not base64!!") + ","
        + stepJson(7, "") + "," + stepJson(4 + 4096, base64Of(testsupport::endTurnStep(9))) + ","
        + stepJson(4 + 5000, base64Of(testsupport::endTurnStep(9))) + "]}"));
    Poll some = poll(4);
    EXPECT_EQ(some.indexes(), (std::vector<int32_t> { 5, 4 + 4096 }));
    EXPECT_FALSE(some.newer);
    ASSERT_FALSE(some.steps.empty());
    EXPECT_EQ(some.steps[0].content, testsupport::endTurnStep(5));
    EXPECT_TRUE(log.contains("Message response: invalid content at index 6"));
    EXPECT_FALSE(log.contains("invalid content at index 7")) << "empty content is skipped silently";

    // The opponent moved the challenge to a newer version.
    ASSERT_TRUE(steps(R"({"challenge":"c1","version":"999.0.0"})"));
    Poll newer = poll(4);
    EXPECT_TRUE(newer.steps.empty());
    EXPECT_TRUE(newer.newer);

    // No challenge: a warning and no call.
    traffic().setCurrentChallenge(nullptr);
    bool called = false;
    traffic().checkMessages(4, [&](const std::vector<net::StepMessage>&, bool) { called = true; });
    EXPECT_TRUE(log.contains("Can't check messages as no challenge is loaded."));
    // Gives a callback time to arrive before the test concludes that there was none.
    settle();
    EXPECT_FALSE(called);
}

// A failed poll is simply made again; one that fails six times in a row is told to the call
// failure listener with its cause (a run without a window ends there), and an answer between
// failures starts the count again.
TEST_F(StepBatchPolling, PollsThatKeepFailingAreToldAtTheSixthFailureInARow)
{
    std::vector<std::string> told;
    traffic().setCallFailureListener([&told](const std::string& text) { told.push_back(text); });
    // The JSON is left open after "count": so that each use can add its own number and the closing
    // brace.
    const std::string fault = R"({"path":"/api/GameMessage/check/","prefix":true,"status":500,"count":)";
    ASSERT_TRUE(server().fault(fault + std::to_string(net::Client::kFailuresInARow - 1) + "}"));
    for (int i = 0; i < net::Client::kFailuresInARow - 1; ++i)
        poll(4);
    // The fault's count is used up, so this poll is answered. It ends the row one failure short of
    // the limit, and nothing has been told.
    poll(4);
    EXPECT_TRUE(told.empty()) << testing::PrintToString(told);
    ASSERT_TRUE(server().fault(fault + std::to_string(net::Client::kFailuresInARow) + "}"));
    for (int i = 0; i < net::Client::kFailuresInARow; ++i)
        poll(4);
    ASSERT_EQ(told.size(), 1u);
    // Only the beginning is compared: the count and the HTTP status have to be there, and more
    // text may follow.
    EXPECT_EQ(told[0].rfind("poll failed " + std::to_string(net::Client::kFailuresInARow)
                      + " times in a row: HTTP status 500",
                  0),
        0u)
        << told[0];
    // The listener holds a reference to told, a local of this test, so it is taken off before told
    // goes away.
    traffic().setCallFailureListener(nullptr);
}

TEST_F(StepBatchPolling, RepliesReachTheQueueAndTheLastCopyWins)
{
    testsupport::LogCapture log;
    // Takes decoded step bytes and reads the orders in them, so it can turn down a step that the
    // poll accepted.
    replay::RemoteStepQueue queue(testsupport::gameTrafficSample().weapons);
    ASSERT_TRUE(steps(R"({"challenge":"c1","steps":[)" + stepJson(4, base64Of(testsupport::endTurnStep(40)))
        + "," + stepJson(5, base64Of(testsupport::endTurnStep(50))) + "]}"));
    EXPECT_EQ(queue.store(poll(4).steps), 2u);
    // Step 5 comes again with other content, made from 51 instead of 50. "AAAA" is valid Base64
    // for three zero bytes, so it passes the poll and is stopped by the queue.
    ASSERT_TRUE(steps(R"({"challenge":"c1","steps":[)" + stepJson(5, base64Of(testsupport::endTurnStep(51)))
        + "," + stepJson(6, base64Of(testsupport::endTurnStep(60))) + "," + stepJson(8, "AAAA") + "]}"));
    // The replacement of step 5 counts as stored, as does the new step 6.
    EXPECT_EQ(queue.store(poll(5).steps), 2u) << "step 8 holds no order";
    ASSERT_NE(queue.find(4), nullptr);
    ASSERT_NE(queue.find(5), nullptr);
    ASSERT_NE(queue.find(6), nullptr);
    // The header is the number given to endTurnStep, which makes it possible to tell which copy of
    // a step was kept.
    EXPECT_EQ(queue.find(4)->getHeader(), 40u);
    EXPECT_EQ(queue.find(5)->getHeader(), 51u);
    EXPECT_EQ(queue.find(6)->getHeader(), 60u);
    EXPECT_EQ(queue.find(8), nullptr);
    EXPECT_TRUE(log.contains("RemoteStepQueue got duplicate step 5"));
    EXPECT_TRUE(log.contains("RemoteStepQueue got invalid step 8"));
}
