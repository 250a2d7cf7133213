// The HTTP client's transport over libcurl (with OpenSSL): https only; a GET follows at most
// five redirects, each to https on the same host and port, and nothing else follows any; the
// peer's certificate and host name always verified; bodies and headers bounded; a stalled
// exchange given up. Used by the game; its transfers run on the client's worker thread.
#pragma once

#include "platform/HttpTransport.h"

#include <atomic>
#include <mutex>
#include <set>

namespace wrappers
{

class CurlTransport : public HttpTransport
{
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    bool isBlocking() const override { return true; }
    std::unique_ptr<SharedTransfer::Handle> createHandle() override;
    bool prepareHeaderList(SharedTransfer::Handle* handle, const std::vector<std::string>& lines) override;
    void perform(
        const WHttpRequest& request, const TransferSettings& settings, WHttpResponse& response) override;
    void abort() override;

    bool isAborted() const { return aborted_; }
    // libcurl opens and closes its sockets through these, so that abort can shut down a
    // socket a transfer waits on; -1 when the socket could not be made or the transport aborted.
    int openSocket(int family, int type, int protocol);
    void closeSocket(int socket);

private:
    // libcurl's message for a failed transfer; touched by the performing thread only.
    char errorBuffer_[256] = {};
    std::atomic<bool> aborted_ { false };
    std::mutex socketsMutex_;
    std::set<int> sockets_;
};

} // namespace wrappers
