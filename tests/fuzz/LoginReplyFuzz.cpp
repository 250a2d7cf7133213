// Any bytes the game server (or anything posing as it) may answer to a registration, a log-in
// or a challenge listing, over the scripted transport: no crash, and every challenge that
// reaches a list has a safe id and names a scenario of the mod.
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

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

namespace
{

testsupport::SampleModFactories& loginReplySample()
{
    fuzzsupport::isolateDataHome();
    // Data is looked up from the working folder: the source tree for the fuzzer, the build
    // folder for the tests.
    static testsupport::SampleModFactories sample("./");
    return sample;
}

void loginReplyCheck(
    const std::shared_ptr<net::Challenge>& challenge, const net::ChallengeScenarios& scenarios)
{
    if (!challenge || challenge->id().size() > net::Challenge::kMaxIdLength
        || !core::LaunchOptionsParser::isValidChallengeId(challenge->id())
        || !scenarios.isKnownScenario(challenge->scenarioPath())
        || challenge->participants().size() != static_cast<size_t>(challenge->getSideCount()))
        std::abort();
}

} // namespace

TESSEL_FUZZ_TARGET(LoginReply)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = loginReplySample();
    const net::ChallengeScenarios& scenarios = sample.challenges.getScenarios();
    const std::string body(reinterpret_cast<const char*>(data), size);
    // A client of its own per input, so nothing the transport keeps piles up over a run.
    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    for (int i = 0; i < 2; ++i)
        owned->queueReply({ 200, body, "" });
    wrappers::WHttpClient http(scheduler, std::move(owned));
    net::PlayerList players;
    net::Client client(sample.commands, sample.config, sample.challenges, sample.blueprints,
        sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(), sample.mod.getMultiplayerVersion(),
        sample.timer, players, http, "https://games.example/api/");

    int calls = 0;
    client.registerUser("ann", "secret", "", [&](bool, const std::string&) { ++calls; });
    client.logIn("ann", "secret", "", t2d::utils::VersionNumber(1, 0, 0), "",
        [&](bool success, bool, const std::string& message, int32_t) {
            ++calls;
            if (!success && message.rfind("Sorry, can't log in. ", 0) != 0)
                std::abort();
        });
    scheduler.update(0.0f);
    if (calls != 2)
        std::abort();
    for (const auto& challenge : client.getPregameChallenges())
        loginReplyCheck(challenge, scenarios);
    for (const auto& challenge : client.getPlayingChallenges())
        loginReplyCheck(challenge, scenarios);
    for (int32_t i = 0; i < client.getCompletedChallengeCount(); ++i)
        loginReplyCheck(client.getCompletedChallenge(i), scenarios);
    if (client.getOpenChallengeCount() + client.getSentChallengeCount()
        != static_cast<int32_t>(client.getPregameChallenges().size()))
        std::abort();

    // The list form reads the same bytes' "challenges".
    rapidjson::Document reply;
    reply.Parse(body.data(), body.size());
    if (!reply.HasParseError() && reply.IsObject() && reply.HasMember("challenges"))
        for (int32_t stage = 0; stage < 3; ++stage) {
            ChallengeCache::ChallengeList list;
            sample.challenges.readChallengeList(
                reply["challenges"], static_cast<net::ServerChallengeStage>(stage), list);
            for (const auto& challenge : list)
                if (static_cast<int32_t>(challenge->stage()) != stage)
                    std::abort();
                else
                    loginReplyCheck(challenge, scenarios);
        }
    client.logOut();
    return 0;
}
