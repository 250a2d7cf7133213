// One call of the game-server client: a reusable wrapper around one wrappers::WHttpRequest that
// builds its method and body, sends it, and on the main thread turns the reply into one of three
// callback shapes: the raw bytes, or the parsed JSON reply with the server's integer result.
// net::Client keeps them in a pool (held by std::shared_ptr, which the reply's delivery checks)
// and hands out those whose reply has been handled. Main thread only.
//
// A builder calls, in this order: setUrl, one body setter, one callback setter, send.
#pragma once

#include "platform/WHttpRequest.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrappers
{
class SharedTransfer;
class WHttpClient;
class WHttpResponse;
} // namespace wrappers

namespace net
{

class Request : public std::enable_shared_from_this<Request>
{
public:
    // code: the HTTP status (-1 without one); errorText: why the transfer failed. The bytes
    // come only with status 200 (else null and 0).
    using RawCallback = std::function<void(
        int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string& errorText)>;
    // The value (null when the reply was not 200 or did not parse) lives during the call only;
    // result is the reply's integer "result", or -1.
    using JsonCallback = std::function<void(
        int64_t code, const rapidjson::Value* value, int32_t result, const std::string& errorText)>;
    using TaggedJsonCallback = std::function<void(int64_t code, const std::string& tag,
        const rapidjson::Value* value, int32_t result, const std::string& errorText)>;

    // Why an exchange failed, in words for the player: TLS, time-out, connection, a reply too
    // large, a redirect not followed, an HTTP status other than 200, or (with status 200) a
    // reply that is not what was asked for.
    static std::string describeFailure(int64_t code, const std::string& errorText);

    // jsonHeaderList, multipartHeaderList: the shared transfer's lists of the two content types.
    Request(wrappers::WHttpClient& http, wrappers::SharedTransfer* sharedTransfer, int32_t jsonHeaderList,
        int32_t multipartHeaderList);
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Ready to be built again: not finished, no name, a new HTTP request, no callbacks.
    void reset();
    void setUrl(const std::string& url);
    void setGet();
    void setDelete();
    void setJsonPost(const std::string& json);
    void setMultipartFile(const std::string& filePartName, const std::string& filePath,
        const std::vector<std::pair<std::string, std::string>>& fields);
    // The bytes stay the caller's, kept alive until the reply has been handled. The fields go
    // in ascending name order.
    void setMultipartBuffer(const std::string& filePartName, const char* data, uint64_t size,
        const std::map<std::string, std::string>& fields);
    // As setMultipartBuffer, over a copy of the bytes that the request frees after the reply.
    void setMultipartBufferCopy(const std::string& filePartName, const char* data, uint64_t size,
        const std::map<std::string, std::string>& fields);
    void setRawCallback(const std::string& tag, RawCallback callback);
    void setJsonCallback(const std::string& name, JsonCallback callback);
    void setTaggedJsonCallback(const std::string& tag, const std::string& name, TaggedJsonCallback callback);
    // Told, before the callback, why the exchange failed (describeFailure) when it did: no
    // status 200, or, for a JSON callback, no reply that parses.
    using FailureReport = std::function<void(const std::string& why)>;
    void setFailureReport(FailureReport report) { failureReport_ = std::move(report); }
    // Sends the request once; nothing after its reply has been handled.
    void send();
    // Main thread, with the reply: calls the callback, then frees the request for the pool.
    void onResponse(wrappers::WHttpResponse* response);

    // The reply has been handled; the pool may hand the request out again.
    bool isFinished() const { return finished_; }
    const std::string& getName() const { return name_; }
    // The HTTP request being built or in flight; null after the reply.
    wrappers::WHttpRequest* getHttpRequest() const { return request_.get(); }

private:
    void setMultipart(const std::string& filePartName, const std::map<std::string, std::string>& fields);

    wrappers::WHttpClient& http_;
    wrappers::SharedTransfer* sharedTransfer_;
    int32_t jsonHeaderList_;
    int32_t multipartHeaderList_;
    bool finished_ = false;
    std::shared_ptr<wrappers::WHttpRequest> request_;
    std::string name_;
    RawCallback rawCallback_;
    JsonCallback jsonCallback_;
    TaggedJsonCallback taggedJsonCallback_;
    FailureReport failureReport_;
    std::vector<char> copiedBuffer_;
};

} // namespace net
