// Any bytes the game server (or anything posing as it) may answer to the challenge calls, the
// version upload and the two information calls, over the scripted transport: no crash, every
// callback called once (a listing only for the latest listed stage), and every listed challenge
// safe and in the list of its stage.
#include "core/LaunchOptionsParser.h"
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "support/SampleModFactories.h"

#include <cstdlib>
#include <string>

namespace
{

// Shares one sample across inputs: the static is built on the first call and reused after that,
// while the client, transport and scheduler are new for each input. The data home is isolated
// before the sample is constructed, so keep that order.
testsupport::SampleModFactories& challengeReplySample()
{
    fuzzsupport::isolateDataHome();
    // Data is looked up from the working folder: the source tree for the fuzzer, the build
    // folder for the tests.
    static testsupport::SampleModFactories sample("./");
    return sample;
}

// Aborts on the first entry that breaks a rule. The null test must stay first, since the tests
// after it dereference the pointer; an empty list passes.
void challengeReplyCheck(const net::Client::ChallengeList& list, net::ServerChallengeStage stage,
    const net::ChallengeScenarios& scenarios)
{
    for (const std::shared_ptr<net::Challenge>& challenge : list)
        if (!challenge || challenge->stage() != stage || challenge->id().size() > net::Challenge::kMaxIdLength
            || !core::LaunchOptionsParser::isValidChallengeId(challenge->id())
            || !scenarios.isKnownScenario(challenge->scenarioPath()))
            std::abort();
}

} // namespace

TESSEL_FUZZ_TARGET(ChallengeReply)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = challengeReplySample();
    const net::ChallengeScenarios& scenarios = sample.challenges.getScenarios();
    const std::string body(reinterpret_cast<const char*>(data), size);
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    // Every request gets the same reply, status 200 with the fuzz input as its body, so one input
    // is tried against every call below. The lambda holds body by reference, so body must outlive
    // the transport. Set the responder before ownership moves into the HTTP client.
    owned->setResponder([&body](const wrappers::ScriptedTransport::Sent&) {
        return wrappers::ScriptedTransport::Reply { 200, body, "" };
    });
    wrappers::WHttpClient http(scheduler, std::move(owned));
    net::PlayerList players;
    const t2d::utils::VersionNumber version(1, 2, 5);
    net::Client client(sample.commands, sample.config, sample.challenges, sample.blueprints,
        sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(), version, sample.timer, players,
        http, "https://games.example/api/");
    client.setUserName("ann");
    auto challenge = std::make_shared<net::Challenge>();
    challenge->setId("c-1");

    // Listings are counted apart from the other calls because a listing overtaken by a later one
    // does not report.
    int calls = 0;
    int listCalls = 0;
    const std::string blob = "blob bytes";
    client.issueChallenge(0, 1, "scenarios/crossroads/state.json", [&] { ++calls; });
    client.getForceBuilder(*challenge, [&](int32_t, const std::string& message) {
        ++calls;
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        // An empty message is also accepted.
        if (!message.empty() && message.rfind("Got a", 0) != 0)
            std::abort();
    });
    // The army path is one that should not exist, yet the callback is still counted among the ten
    // expected below.
    client.uploadForceBuilder("c-1", "/nonexistent/army.json", [&](int32_t) { ++calls; });
    client.joinChallenge(*challenge, [&] { ++calls; });
    client.initialiseChallenge(*challenge, [&](int32_t) { ++calls; });
    client.cancelChallenge(*challenge, [&] { ++calls; });
    client.updateChallengeVersion(
        challenge, [&](const std::string& message, const std::shared_ptr<net::Challenge>& c) {
            ++calls;
            if (c != challenge
                || (!message.empty() && message.rfind("Could not update challenge version: ", 0) != 0))
                std::abort();
        });
    client.addVersion(version, blob.data(), blob.size(), 1, [&](bool, const std::string&) { ++calls; });
    // Three listings are asked for in a row before the scheduler is updated, so only the last,
    // Complete, may call back.
    for (net::ServerChallengeStage stage : { net::ServerChallengeStage::Pregame,
             net::ServerChallengeStage::Playing, net::ServerChallengeStage::Complete })
        client.listChallenges([&] { ++listCalls; }, stage);
    for (int i = 0; i < 2; ++i) {
        auto report = [&](const std::string& text) {
            ++calls;
            // The 200 here is the status set in the scripted reply; change both together.
            if (text.rfind("Status Code: [200], Result: [", 0) != 0)
                std::abort();
        };
        if (i == 0)
            client.sendContentInfo("{}", report);
        else
            client.sendForceBuilderInfo("{}", report);
    }
    scheduler.update(0.0f);
    // Ten is the eight single calls from issueChallenge to addVersion plus the two information
    // calls in the loop. A new call with a counting callback must raise it.
    if (calls != 10 || listCalls != 1)
        std::abort();
    challengeReplyCheck(client.getPregameChallenges(), net::ServerChallengeStage::Pregame, scenarios);
    challengeReplyCheck(client.getPlayingChallenges(), net::ServerChallengeStage::Playing, scenarios);
    // Open and sent must split the pregame list with no overlap or gap: with three challenges and
    // one open, two must be sent.
    if (client.getOpenChallengeCount() + client.getSentChallengeCount()
        != static_cast<int32_t>(client.getPregameChallenges().size()))
        std::abort();
    // The same split for the playing list, by the two values of the flag.
    if (client.getPlayingChallengeCount(true) + client.getPlayingChallengeCount(false)
        != static_cast<int32_t>(client.getPlayingChallenges().size()))
        std::abort();
    client.logOut();
    return 0;
}
