// Any bytes as the body of a state download and of a resynchronisation download, then the check
// that a written state belongs to its challenge: no crash, one callback call per request, and
// what is written lands in the saved-games folder under the name the request asked for.
#include "core/SavedGamePaths.h"
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/DownloadedState.h"
#include "net/PlayerList.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "scripting/Timer.h"
#include "support/SampleModFactories.h"
#include "t2d/utils/Files.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

namespace
{

// Serves each input as the reply to every request of a real client through a scripted transport,
// so both downloads go through the client's own code without a network. The sample mod is built
// once and shared by all runs, while scheduler, transport, client and challenge are made anew. The
// target then steps scheduler and timer by hand and counts the callbacks.
testsupport::SampleModFactories& downloadedStateSample()
{
    fuzzsupport::isolateDataHome();
    static testsupport::SampleModFactories sample("./");
    return sample;
}

} // namespace

TESSEL_FUZZ_TARGET(DownloadedState)
{
    fuzzsupport::QuietLog quiet;
    testsupport::SampleModFactories& sample = downloadedStateSample();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string downloaded = "instance_c1_0_download.bin";
    const std::string resync = "resync-c1-5.bin";
    // Files left by the previous input are removed, so what the checks below find was written in
    // this run. The names carry the challenge id c1, and 5 is the number given to requestResync.
    for (const std::string& name : { downloaded, resync })
        t2d::utils::removeFile(core::getSavedGamePath(name));

    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    // Holds body by reference, so body must outlive the transport. The status is 200 each time;
    // only the body varies.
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
    rapidjson::Document value;
    value.Parse(R"({"id":"c1","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":1,)"
                R"("challengerSideIndex":0,"phasingSideIndex":0,)"
                R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]})");
    // The challenge text is fixed, so a refusal here is a broken setup and not a finding about the
    // input.
    if (!challenge->read(value, sample.challenges.getScenarios()))
        std::abort();
    client.setCurrentChallenge(challenge);

    int downloads = 0;
    client.downloadState(
        challenge,
        [&](const std::string& name) {
            ++downloads;
            // An empty name is accepted as a failed download, but it still counts as the one call.
            if (!name.empty() && name != downloaded)
                std::abort();
            if (!name.empty())
                net::checkDownloadedState(*challenge, name);
        },
        0);
    int resyncs = 0;
    client.requestResync(5, [&](int32_t result, const std::string& text) {
        ++resyncs;
        // The text has to be the file name only when the result is 0.
        if (result == 0 && text != resync)
            std::abort();
        if (result == 0)
            net::checkDownloadedState(*challenge, text);
    });
    // A wait (24) or a failed transfer asks again after its frames.
    for (int round = 0; round < 3; ++round) {
        scheduler.update(0.0f);
        for (int frame = 0; frame < net::Client::kTransferRetryFrames; ++frame)
            timer.tickFrame();
    }
    scheduler.update(0.0f);
    client.logOut();
    // Compared after logOut, so a callback made during it is counted too, and a second call fails
    // like a missing one.
    if (downloads != 1 || resyncs != 1)
        std::abort();
    return 0;
}
