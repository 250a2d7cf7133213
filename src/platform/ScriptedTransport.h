// The HTTP client's transport that answers from memory: headless runs, the tools, the tests and
// the fuzz targets use it, so they open no connection and start no thread. It keeps what each
// request would have sent, for tests to read.
#pragma once

#include "platform/HttpTransport.h"

#include <deque>
#include <functional>

namespace wrappers
{

class ScriptedTransport : public HttpTransport
{
public:
    // A status of -1 is a transfer that failed with errorText.
    struct Reply {
        int64_t code = 200;
        std::string body;
        std::string errorText;
    };
    // What one request sent.
    struct Sent {
        WHttpRequest::Type type = WHttpRequest::Type::Unset;
        std::string url;
        std::string body;
        std::vector<std::string> headerLines;
        bool onSharedHandle = false;
        // A multipart post's text fields in order and its file part (a file's path, or the bytes).
        std::vector<std::pair<std::string, std::string>> fields;
        std::string filePartName;
        std::string filePath;
        std::string fileBytes;
    };
    using Responder = std::function<Reply(const Sent& sent)>;

    bool isBlocking() const override { return false; }
    std::unique_ptr<SharedTransfer::Handle> createHandle() override { return nullptr; }
    bool prepareHeaderList(SharedTransfer::Handle*, const std::vector<std::string>&) override { return true; }
    // Answers with the oldest queued reply, else the responder's, else a failed transfer.
    void perform(
        const WHttpRequest& request, const TransferSettings& settings, WHttpResponse& response) override;
    void abort() override { aborted_ = true; }

    void queueReply(Reply reply) { replies_.push_back(std::move(reply)); }
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    const std::vector<Sent>& getSent() const { return sent_; }

private:
    std::deque<Reply> replies_;
    Responder responder_;
    std::vector<Sent> sent_;
    bool aborted_ = false;
};

} // namespace wrappers
