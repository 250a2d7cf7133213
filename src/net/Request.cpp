/*
 * Carries one HTTP request from its setup to its callback. After construction or reset() the
 * caller sets the URL, the kind of request and a callback, then calls send(), which passes the
 * request to the HTTP client. onResponse() hands the reply on as raw bytes or as parsed JSON,
 * gives a failure report first if one was set, and then lets go of the request and the callbacks.
 * From then on send() does nothing until reset() is called.
 */
#include "net/Request.h"

#include "platform/HttpTransport.h"
#include "platform/WHttpClient.h"
#include "platform/WHttpResponse.h"
#include "t2d/utils/logger.h"

#include <optional>
#include <string_view>

namespace net
{

namespace
{

// The server's replies nest a few levels; the JSON reader and its values recurse once per level,
// so a hostile reply of millions of brackets would overflow the stack.
constexpr int kRequestMaxJsonDepth = 256;

// Counts open brackets in a plain loop, so the check itself uses no stack per level. Brackets
// inside strings do not count: [{"a":"[["}] has depth 2. Whether brackets match is left to the
// parser.
bool requestJsonDepthWithin(const std::vector<char>& text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // A depth equal to the limit passes: with 256, the 257th bracket open at once is
            // refused.
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

// The first match wins: the transport's known texts, then any other error text unchanged, then the
// status code. What remains is a 200 without error text, whose body could not be used.
std::string Request::describeFailure(int64_t code, const std::string& errorText)
{
    using wrappers::HttpTransport;
    // Gives the text after the prefix. An empty string means that nothing followed the prefix,
    // while nullopt means that it did not match.
    const auto after = [&errorText](const char* prefix) -> std::optional<std::string> {
        const std::string_view start(prefix);
        if (errorText.compare(0, start.size(), start) != 0)
            return std::nullopt;
        return errorText.substr(start.size());
    };
    if (const auto rest = after(HttpTransport::kTlsPrefix))
        return "the secure connection (TLS) failed: " + *rest;
    if (const auto rest = after(HttpTransport::kTimeOutPrefix))
        return "the server did not answer in time: " + *rest;
    if (const auto rest = after(HttpTransport::kConnectionPrefix))
        return "the connection failed: " + *rest;
    if (errorText == HttpTransport::kTooLargeText)
        return "the server's reply was too large";
    // Only the match matters here; the message is built from the status code instead of the rest
    // of the text.
    if (after(HttpTransport::kRedirectText))
        return "the server answered with a redirect (HTTP " + std::to_string(code) + "), which is not followed";
    if (!errorText.empty())
        return errorText;
    if (code != 200)
        return "the server answered with HTTP status " + std::to_string(code);
    return "the server's reply was malformed";
}

Request::Request(wrappers::WHttpClient& http, wrappers::SharedTransfer* sharedTransfer,
    int32_t jsonHeaderList, int32_t multipartHeaderList)
    : http_(http)
    , sharedTransfer_(sharedTransfer)
    , jsonHeaderList_(jsonHeaderList)
    , multipartHeaderList_(multipartHeaderList)
{
    reset();
}

// Makes a new WHttpRequest instead of clearing the old one, so a request that the client may still
// hold is not altered. The callbacks are cleared too and must be set after this call.
void Request::reset()
{
    finished_ = false;
    name_.clear();
    request_ = std::make_shared<wrappers::WHttpRequest>();
    request_->setSharedTransfer(sharedTransfer_);
    request_->setHeaderListIndex(-1);
    rawCallback_ = nullptr;
    jsonCallback_ = nullptr;
    taggedJsonCallback_ = nullptr;
    failureReport_ = nullptr;
    copiedBuffer_.clear();
}

void Request::setUrl(const std::string& url)
{
    if (request_)
        request_->setUrl(url);
}

void Request::setGet()
{
    if (!request_)
        return;
    request_->setType(wrappers::WHttpRequest::Type::Get);
    request_->setHeaderListIndex(-1);
}

void Request::setDelete()
{
    if (!request_)
        return;
    // A Delete runs on a fresh handle, which sends no prepared list anyway.
    request_->setType(wrappers::WHttpRequest::Type::Delete);
    request_->setHeaderListIndex(-1);
}

void Request::setJsonPost(const std::string& json)
{
    if (!request_)
        return;
    request_->setType(wrappers::WHttpRequest::Type::Post);
    request_->setBody(json);
    request_->setHeaderListIndex(jsonHeaderList_);
}

void Request::setMultipartFile(const std::string& filePartName, const std::string& filePath,
    const std::vector<std::pair<std::string, std::string>>& fields)
{
    if (!request_)
        return;
    request_->setHeaderListIndex(multipartHeaderList_);
    request_->setMultipartFields(fields);
    request_->setType(wrappers::WHttpRequest::Type::MultipartPost);
    request_->setFilePartName(filePartName);
    request_->setFilePath(filePath);
}

// The part shared by the two buffer setters. It uses request_ unchecked, so callers test it first.
// The fields come from a map and are therefore passed on in key order.
void Request::setMultipart(const std::string& filePartName, const std::map<std::string, std::string>& fields)
{
    request_->setHeaderListIndex(multipartHeaderList_);
    request_->setMultipartFields({ fields.begin(), fields.end() });
    request_->setType(wrappers::WHttpRequest::Type::MultipartPost);
    request_->setFilePartName(filePartName);
}

// Passes on the caller's pointer and keeps no copy in this object, unlike
// setMultipartBufferCopy().
void Request::setMultipartBuffer(const std::string& filePartName, const char* data, uint64_t size,
    const std::map<std::string, std::string>& fields)
{
    if (!request_)
        return;
    setMultipart(filePartName, fields);
    request_->setBuffer(data, size);
}

void Request::setMultipartBufferCopy(const std::string& filePartName, const char* data, uint64_t size,
    const std::map<std::string, std::string>& fields)
{
    if (!request_)
        return;
    setMultipart(filePartName, fields);
    // The copy belongs to this object until onResponse() or reset() drops it, so the caller may
    // free its data as soon as this returns.
    copiedBuffer_.assign(data, data + size);
    request_->setBuffer(copiedBuffer_.data(), copiedBuffer_.size());
}

void Request::setRawCallback(const std::string& tag, RawCallback callback)
{
    if (request_)
        request_->setTag(tag);
    rawCallback_ = std::move(callback);
}

void Request::setJsonCallback(const std::string& name, JsonCallback callback)
{
    name_ = name;
    jsonCallback_ = std::move(callback);
}

void Request::setTaggedJsonCallback(
    const std::string& tag, const std::string& name, TaggedJsonCallback callback)
{
    if (request_)
        request_->setTag(tag);
    name_ = name;
    taggedJsonCallback_ = std::move(callback);
}

void Request::send()
{
    if (!request_ || finished_)
        return;
    // The pool may be gone when a late reply arrives: then nobody is told.
    request_->setCallback(
        [self = weak_from_this()](wrappers::WHttpClient*, wrappers::WHttpResponse* response) {
            if (std::shared_ptr<Request> request = self.lock())
                request->onResponse(response);
        });
    http_.send(request_);
}

// Treats only a response with status 200 as a success; without a response the code is -1 and the
// texts are empty. A raw callback takes precedence over the JSON ones, and the plain JSON callback
// over the tagged one.
void Request::onResponse(wrappers::WHttpResponse* response)
{
    const int64_t code = response ? response->getCode() : -1;
    static const std::string kNoText;
    const std::string& errorText = response ? response->getErrorText() : kNoText;
    const std::string& tag = response && response->getRequest() ? response->getRequest()->getTag() : kNoText;
    const bool ok = response && code == 200;
    // Taken out of the member before anything is called, so the report is made at most once.
    const FailureReport report = std::move(failureReport_);
    failureReport_ = nullptr;
    if (rawCallback_) {
        if (!ok && report)
            report(describeFailure(code, errorText));
        // The body is passed on only with a 200; for any other status the callback gets null and
        // size 0, and has the code and the error text to go by.
        const std::vector<char>* body = ok ? &response->getData() : nullptr;
        rawCallback_(code, tag, body ? body->data() : nullptr, body ? body->size() : 0, errorText);
    } else if (jsonCallback_ || taggedJsonCallback_) {
        // The parsed value points into this local, so it is valid only while the callback runs.
        rapidjson::Document document;
        const rapidjson::Value* value = nullptr;
        // Stays -1 unless the reply is an object with an integer "result": {"result":3} gives 3,
        // {"result":"3"} gives -1.
        int32_t result = -1;
        if (ok && !response->getData().empty()) {
            const std::vector<char>& body = response->getData();
            // The depth test must stand first: when it fails, the parser never sees the text.
            if (!requestJsonDepthWithin(body, kRequestMaxJsonDepth)
                || document.Parse(body.data(), body.size()).HasParseError()) {
                logger_log(3, "Could not parse %s response", name_.c_str());
            } else {
                value = &document;
                if (document.IsObject()) {
                    const auto member = document.FindMember("result");
                    if (member != document.MemberEnd() && member->value.IsInt())
                        result = member->value.GetInt();
                }
            }
        }
        // A 200 with an empty or unparsable body also counts as a failure; if it has no error
        // text, it is described as malformed.
        if (!value && report)
            report(describeFailure(code, errorText));
        if (jsonCallback_)
            jsonCallback_(code, value, result, errorText);
        else
            taggedJsonCallback_(code, tag, value, result, errorText);
    }
    // Released only after the callbacks, since tag may refer to a string inside the request.
    // Anything a callback sets up on this same object is wiped here as well.
    request_.reset();
    name_.clear();
    rawCallback_ = nullptr;
    jsonCallback_ = nullptr;
    taggedJsonCallback_ = nullptr;
    // Assigning a new vector gives the memory back, which clear() would keep.
    copiedBuffer_ = std::vector<char>();
    finished_ = true;
}

} // namespace net
