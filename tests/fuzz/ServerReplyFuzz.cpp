// Any status and body the game server (or anything posing as it) may answer, through a server
// request to its raw, JSON and tagged callbacks over the scripted transport: no crash, the bytes
// only with status 200, and a result other than -1 only from a JSON object's integer "result".
// Input: two bytes of status (little-endian, signed; below 0 a failed transfer), then the body.
#include "engine/Scheduler.h"
#include "fuzz/FuzzTarget.h"
#include "net/Request.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"

#include <cstdlib>
#include <memory>
#include <string>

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
    return 0;
}
