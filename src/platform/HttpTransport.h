// How wrappers::WHttpClient moves one request over the wire: libcurl for the game
// (wrappers::CurlTransport), replies from memory for the tests, the tools and the fuzz targets
// (wrappers::ScriptedTransport). The client decides the order and the thread; the transport
// performs one transfer at a time and fills the response.
#pragma once

#include "platform/SharedTransfer.h"
#include "platform/WHttpRequest.h"
#include "platform/WHttpResponse.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace wrappers
{

// The client's settings for one transfer, read under their locks before it starts. A
// transfer that moves fewer than stallBytesPerSecond for stallSeconds (a server that does
// not answer, or answers a byte at a time) is given up long before the whole time-out.
struct TransferSettings {
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 60;
    // A PEM file of the certificate authorities to trust; empty: the system's store.
    std::string caBundlePath;
    long stallSeconds = 10;
    long stallBytesPerSecond = 64;
};

class HttpTransport
{
public:
    // A broken or hostile server must not exhaust memory: the largest state is 4 MiB.
    static constexpr size_t kMaxBodyBytes = 8u << 20;
    static constexpr size_t kMaxHeaderBytes = 64u << 10;
    static constexpr const char* kTooLargeText = "reply too large";
    // The error texts of a failed transfer start with one of these, naming the kind of failure.
    static constexpr const char* kTlsPrefix = "TLS: ";
    static constexpr const char* kTimeOutPrefix = "time-out: ";
    static constexpr const char* kConnectionPrefix = "connection: ";
    static constexpr const char* kRedirectText = "redirect not followed";

    virtual ~HttpTransport() = default;

    // Whether a transfer waits on the network, so the client runs it on its worker thread;
    // otherwise the client performs it in send and still delivers the reply later.
    virtual bool isBlocking() const = 0;
    virtual std::unique_ptr<SharedTransfer::Handle> createHandle() = 0;
    // Builds a header list for the handle; false when a line could not be added (nothing kept).
    virtual bool prepareHeaderList(SharedTransfer::Handle* handle, const std::vector<std::string>& lines) = 0;
    // Performs the request (never of type Unset) and fills the response.
    virtual void perform(
        const WHttpRequest& request, const TransferSettings& settings, WHttpResponse& response)
        = 0;
    // From any thread: the transfer in progress fails at once, and every later one.
    virtual void abort() = 0;

    // Get, Post and MultipartPost with a shared transfer reuse its handle; Put, Delete and
    // requests without one get a fresh handle.
    static bool usesSharedHandle(const WHttpRequest& request);
    // The header lines the request sends: the shared transfer's list at the request's index
    // on the shared handle (its own lines are not used there), its own lines otherwise.
    static std::vector<std::string> headerLinesOf(const WHttpRequest& request);
};

} // namespace wrappers
