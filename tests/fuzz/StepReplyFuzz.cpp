// Any bytes the game server (or anything posing as it) may answer to a step batch, a poll of the
// opponent's steps, a turn upload and a resync upload, over the scripted transport, with the
// resends their failures schedule: no crash, each callback called at most once, and the polled
// steps go into a remote step queue.
#include "core/SavedGamePaths.h"
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "orders/EndTurnOrder.h"
#include "orders/OrderMessage.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/Timer.h"
#include "support/SampleModFactories.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <string>

namespace
{

testsupport::SampleModFactories& stepReplySample()
{
    fuzzsupport::isolateDataHome();
    static testsupport::SampleModFactories sample("./");
    return sample;
}

} // namespace

TESSEL_FUZZ_TARGET(StepReply)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = stepReplySample();
    const std::string body(reinterpret_cast<const char*>(data), size);
    static const bool files = [] {
        const std::string state(64, 'x');
        return t2d::utils::writeFileAtomically(core::getSavedGamePath("out-c1-3.bin"), state)
            && t2d::utils::writeFileAtomically(core::getSavedGamePath("out-c1-1.bin"), state);
    }();
    (void)files;

    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    // Every request gets the same answer, resends included.
    owned->setResponder([&body](const wrappers::ScriptedTransport::Sent&) {
        return wrappers::ScriptedTransport::Reply { 200, body, "" };
    });
    wrappers::WHttpClient http(scheduler, std::move(owned));
    net::PlayerList players;
    scripting::Timer timer(sample.commands);
    net::Client client(sample.commands, sample.config, sample.challenges, sample.blueprints,
        sample.mod.getCampaignList(), sample.mod.getMultiplayerProduct(), sample.mod.getMultiplayerVersion(),
        timer, players, http, "https://games.example/api/");
    auto challenge = std::make_shared<net::Challenge>();
    challenge->setId("c1");
    client.setCurrentChallenge(challenge);

    int turnCalls = 0;
    int pollCalls = 0;
    replay::RemoteStepQueue queue(sample.weapons);
    client.addOutgoingStep(orders::OrderMessage(orders::EndTurnOrder(1), 7), 2);
    client.addOutgoingStep(orders::OrderMessage(orders::EndTurnOrder(1), 8), 3);
    client.sendTurn("out-c1-3.bin", "c1", 0, 1, -1, false, 3, { 1.5f }, { false },
        [&turnCalls](int32_t, const std::string& id) {
            if (id != "c1")
                std::abort();
            ++turnCalls;
        });
    client.checkMessages(2, [&](const std::vector<net::StepMessage>& steps, bool) {
        ++pollCalls;
        for (const net::StepMessage& step : steps)
            if (step.stepIndex < 2 || step.stepIndex > 2 + net::Client::kMaxStepsAhead
                || step.content.empty())
                std::abort();
        queue.store(steps);
    });
    client.sendResyncData(1);
    // A few rounds of replies and of the frames that pace and resend.
    for (int round = 0; round < 4; ++round) {
        scheduler.update(0.0f);
        for (int frame = 0; frame < net::Client::kTransferRetryFrames; ++frame)
            timer.tickFrame();
    }
    scheduler.update(0.0f);
    if (turnCalls > 1 || pollCalls != 1)
        std::abort();
    client.logOut();
    return 0;
}
