// Any status and body the game server (or anything posing as it) may answer, through a server
// request to its raw, JSON and tagged callbacks over the scripted transport: no crash, the bytes
// only with status 200, and a result other than -1 only from a JSON object's integer "result".
// The same reply, tagged "gamelog" or with the body as its tag, reaches the game log's upload:
// only its own tag moves it, status 200 ends the run, any other status spends one attempt.
// Input: two bytes of status (little-endian, signed; below 0 a failed transfer), then the body.
#include "app/HeadlessSimulation.h"
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Request.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "platform/WHttpResponse.h"
#include "support/GameLogRig.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

struct FuzzedUpload {
    // Data is looked up from the working folder: the source tree for the fuzzer, the build folder for
    // the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation sim { root };
    fuzzsupport::ScratchFolder scratch { "server-reply" };
};

FuzzedUpload& fuzzedUpload()
{
    fuzzsupport::isolateDataHome();
    static FuzzedUpload all;
    return all;
}

void checkUploadReply(int64_t status, const std::string& body)
{
    FuzzedUpload& f = fuzzedUpload();
    if (!f.sim.isModLoaded())
        return;
    testsupport::GameLogRig rig(
        f.sim.objects(), f.scratch.root(), { "--game-log-url", "https://aar.example/" });
    replay::GameLog& log = rig.start();
    if (log.finish() || log.getUploadState() != replay::GameLog::UploadState::Uploading)
        std::abort();
    const auto reply = [&](const std::string& tag) {
        auto request = std::make_shared<wrappers::WHttpRequest>();
        request->setTag(tag);
        wrappers::WHttpResponse response(request);
        response.setCode(status);
        response.data().assign(body.begin(), body.end());
        if (status < 0)
            response.setErrorText("fuzzed failure");
        log.onUploadResponse(&rig.http, &response);
    };
    if (body != "gamelog") {
        reply(body);
        if (log.getUploadState() != replay::GameLog::UploadState::Uploading || log.getRetriesRemaining() != 3)
            std::abort();
    }
    reply("gamelog");
    const bool sent = status == 200;
    if (rig.exits != (sent ? 1 : 0)
        || log.getUploadState()
            != (sent ? replay::GameLog::UploadState::Done : replay::GameLog::UploadState::Uploading)
        || (!sent && log.getRetriesRemaining() != 2))
        std::abort();
    std::error_code error;
    std::filesystem::remove(log.getCompressedFileName(), error);
}

} // namespace

TESSEL_FUZZ_TARGET(ServerReply)
{
    fuzzsupport::QuietLog quiet;
    if (size < 2)
        return 0;
    const int16_t status = static_cast<int16_t>(data[0] | (data[1] << 8));
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    const wrappers::ScriptedTransport::Reply reply { status < 0 ? -1 : status, body, "fuzzed failure" };

    engine::Scheduler scheduler;
    auto owned = std::make_unique<wrappers::ScriptedTransport>();
    wrappers::ScriptedTransport& transport = *owned;
    wrappers::WHttpClient http(scheduler, std::move(owned));
    wrappers::SharedTransfer* shared = http.createSharedTransfer();
    for (int i = 0; i < 3; ++i)
        transport.queueReply(reply);

    int calls = 0;
    auto raw = std::make_shared<net::Request>(http, shared, 0, 1);
    raw->setUrl("https://games.example/raw");
    raw->setGet();
    raw->setRawCallback("raw",
        [&](int64_t code, const std::string& tag, const char* bytes, uint64_t length, const std::string&) {
            ++calls;
            // The bytes come with status 200 only (an empty body may come as no pointer at all).
            if (tag != "raw" || (code != 200 && (bytes || length)) || (code == 200 && length != body.size())
                || (length && std::string(bytes, length) != body))
                std::abort();
        });
    auto checkJson = [&](int64_t code, const rapidjson::Value* value, int32_t result) {
        ++calls;
        if (code != 200 && value)
            std::abort();
        if (result != -1
            && !(value && value->IsObject() && value->HasMember("result") && (*value)["result"].IsInt()))
            std::abort();
    };
    auto json = std::make_shared<net::Request>(http, shared, 0, 1);
    json->setUrl("https://games.example/json");
    json->setJsonPost("{}");
    json->setJsonCallback(
        "json", [&](int64_t code, const rapidjson::Value* value, int32_t result, const std::string&) {
            checkJson(code, value, result);
        });
    auto tagged = std::make_shared<net::Request>(http, shared, 0, 1);
    tagged->setUrl("https://games.example/tagged");
    tagged->setGet();
    tagged->setTaggedJsonCallback("t", "tagged",
        [&](int64_t code, const std::string& tag, const rapidjson::Value* value, int32_t result,
            const std::string&) {
            if (tag != "t")
                std::abort();
            checkJson(code, value, result);
        });
    raw->send();
    json->send();
    tagged->send();
    scheduler.update(0.0f);
    if (calls != 3 || !raw->isFinished() || !json->isFinished() || !tagged->isFinished())
        std::abort();
    checkUploadReply(status < 0 ? -1 : status, body);
    return 0;
}
