// Carries every HTTPS exchange of the game: the game-server calls, the upload of game logs and
// the news feed. Callers fill a wrappers::WHttpRequest and send it; one worker thread performs
// the requests one at a time in the order sent, and each reply comes back on the main thread,
// through the engine scheduler's main-thread queue, as a call of the request's callback.
//
// Built once by the composition root over libcurl; headless runs and tests build one over a
// scripted transport, which answers from memory in send and starts no thread (the reply still
// arrives with the scheduler's next update). Destroying the client stops a transfer in flight,
// joins the worker and drops the replies not yet delivered without calling them.
#pragma once

#include "platform/HttpTransport.h"
#include "platform/SharedTransfer.h"
#include "platform/WHttpRequest.h"
#include "platform/WHttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine
{
class Scheduler;
}

namespace wrappers
{

class WHttpClient
{
public:
    // The index addHeaderList gives when a list could not be built (-1 as a signed index).
    static constexpr uint32_t kNoHeaderList = 0xFFFFFFFFu;

    WHttpClient(engine::Scheduler& scheduler, std::unique_ptr<HttpTransport> transport);
    virtual ~WHttpClient();
    WHttpClient(const WHttpClient&) = delete;
    WHttpClient& operator=(const WHttpClient&) = delete;

    // Queues the request and returns at once; null is ignored. The first call starts the
    // worker (for a transport that blocks). The request must not change until its callback ran.
    void send(std::shared_ptr<WHttpRequest> request);
    // A handle that requests naming it reuse, with its connection; the client keeps it.
    SharedTransfer* createSharedTransfer();
    // Prepares the lines as one list of the shared transfer and returns its index (0, 1, ...),
    // or kNoHeaderList. Only before the first request that uses the shared transfer is sent.
    uint32_t addHeaderList(SharedTransfer* shared, const std::vector<std::string>& lines);

    // The certificate authorities to trust, a PEM file; empty: the system's store.
    void setCaBundlePath(std::string path);
    std::string getCaBundlePath() const;
    void setConnectTimeout(long seconds);
    long getConnectTimeout() const;
    void setTimeout(long seconds);
    long getTimeout() const;

    bool isWorkerStarted() const { return workerStarted_; }

private:
    void startWorker();
    void workerLoop();
    // Makes the response to one request; the transport performs all but Unset.
    std::unique_ptr<WHttpResponse> transfer(std::shared_ptr<WHttpRequest> request);
    // Keeps the response and queues one delivery of it on the main thread.
    void queueDelivery(std::unique_ptr<WHttpResponse> response);
    // Main thread: hands the oldest response to its request's callback.
    void deliverResponse();

    engine::Scheduler& scheduler_;
    std::unique_ptr<HttpTransport> transport_;
    // After the transport, so the handles go before it.
    std::vector<std::unique_ptr<SharedTransfer>> sharedTransfers_;

    mutable std::mutex connectTimeoutMutex_;
    long connectTimeout_ = 10;
    mutable std::mutex timeoutMutex_;
    long timeout_ = 60;
    mutable std::mutex caBundleMutex_;
    std::string caBundlePath_;

    std::mutex requestMutex_;
    std::condition_variable requestReady_;
    std::deque<std::shared_ptr<WHttpRequest>> requests_;
    std::mutex responseMutex_;
    std::deque<std::unique_ptr<WHttpResponse>> responses_;

    std::atomic<bool> stopping_ { false };
    bool workerStarted_ = false;
    std::thread worker_;
    // Deliveries queued on the scheduler hold it weakly: once the client is gone they do nothing.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace wrappers
