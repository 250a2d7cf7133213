/*
 * Moves requests from send to a worker thread and brings the replies back to the main thread. With
 * a blocking transport, send puts the request in requests_, the worker performs it and
 * queueDelivery stores the reply; otherwise send makes the transfer itself on the calling thread.
 * Either way the reply waits in responses_ until a scheduled deliverResponse pops it. The two
 * queues and the settings have their own mutexes, and none is held while a transfer or a callback
 * runs.
 */
#include "platform/WHttpClient.h"

#include "engine/Scheduler.h"

namespace wrappers
{

WHttpClient::WHttpClient(engine::Scheduler& scheduler, std::unique_ptr<HttpTransport> transport)
    : scheduler_(scheduler)
    , transport_(std::move(transport))
{
}

WHttpClient::~WHttpClient()
{
    {
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(requestMutex_);
        stopping_ = true;
    }
    // Must come before the join, which would otherwise wait for a transfer in flight to run its
    // full course.
    transport_->abort();
    requestReady_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // Deliveries still queued on the scheduler find the client gone; the replies and the
    // requests they hold are freed without a call.
    alive_.reset();
    responses_.clear();
    requests_.clear();
    sharedTransfers_.clear();
}

void WHttpClient::send(std::shared_ptr<WHttpRequest> request)
{
    if (!transport_->isBlocking()) {
        if (request)
            queueDelivery(transfer(std::move(request)));
        return;
    }
    // workerStarted_ has no lock, so calls to send must come from one thread.
    if (!workerStarted_)
        startWorker();
    if (!request)
        return;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        requests_.push_back(std::move(request));
    }
    requestReady_.notify_one();
}

SharedTransfer* WHttpClient::createSharedTransfer()
{
    // Each handle has its own allocation, so the pointers given out stay valid when the vector
    // grows.
    sharedTransfers_.push_back(std::make_unique<SharedTransfer>(transport_->createHandle()));
    return sharedTransfers_.back().get();
}

uint32_t WHttpClient::addHeaderList(SharedTransfer* shared, const std::vector<std::string>& lines)
{
    // The transport goes first: a list it refuses is never added to the shared transfer.
    if (!shared || !transport_->prepareHeaderList(shared->getHandle(), lines))
        return kNoHeaderList;
    return shared->addHeaderList(lines);
}

void WHttpClient::setCaBundlePath(std::string path)
{
    std::lock_guard<std::mutex> lock(caBundleMutex_);
    caBundlePath_ = std::move(path);
}

std::string WHttpClient::getCaBundlePath() const
{
    std::lock_guard<std::mutex> lock(caBundleMutex_);
    return caBundlePath_;
}

void WHttpClient::setConnectTimeout(long seconds)
{
    std::lock_guard<std::mutex> lock(connectTimeoutMutex_);
    connectTimeout_ = seconds;
}

long WHttpClient::getConnectTimeout() const
{
    std::lock_guard<std::mutex> lock(connectTimeoutMutex_);
    return connectTimeout_;
}

void WHttpClient::setTimeout(long seconds)
{
    std::lock_guard<std::mutex> lock(timeoutMutex_);
    timeout_ = seconds;
}

long WHttpClient::getTimeout() const
{
    std::lock_guard<std::mutex> lock(timeoutMutex_);
    return timeout_;
}

void WHttpClient::startWorker()
{
    workerStarted_ = true;
    worker_ = std::thread([this] { workerLoop(); });
}

void WHttpClient::workerLoop()
{
    for (;;) {
        std::shared_ptr<WHttpRequest> request;
        {
            std::unique_lock<std::mutex> lock(requestMutex_);
            requestReady_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_)
                return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        std::unique_ptr<WHttpResponse> response = transfer(std::move(request));
        // A transfer that ends after shutdown began is dropped here instead of being queued.
        if (stopping_)
            return;
        queueDelivery(std::move(response));
    }
}

std::unique_ptr<WHttpResponse> WHttpClient::transfer(std::shared_ptr<WHttpRequest> request)
{
    auto response = std::make_unique<WHttpResponse>(std::move(request));
    // An Unset request still gets a reply: not succeeded, status -1, no error text.
    if (response->getRequest()->getType() == WHttpRequest::Type::Unset)
        return response;
    // Read anew for each request, so a changed setting also reaches requests already waiting in
    // the queue.
    const TransferSettings settings { getConnectTimeout(), getTimeout(), getCaBundlePath() };
    transport_->perform(*response->getRequest(), settings, *response);
    return response;
}

void WHttpClient::queueDelivery(std::unique_ptr<WHttpResponse> response)
{
    {
        std::lock_guard<std::mutex> lock(responseMutex_);
        responses_.push_back(std::move(response));
    }
    scheduler_.runOnMainThread([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.lock())
            deliverResponse();
    });
}

void WHttpClient::deliverResponse()
{
    std::unique_ptr<WHttpResponse> response;
    {
        std::lock_guard<std::mutex> lock(responseMutex_);
        if (responses_.empty())
            return;
        response = std::move(responses_.front());
        responses_.pop_front();
    }
    // A copy: the callback may reuse or drop the request it belongs to.
    const WHttpRequest::Callback callback = response->getRequest()->getCallback();
    // Runs with responseMutex_ released: over a non-blocking transport a callback that calls send
    // takes that mutex again.
    if (callback)
        callback(this, response.get());
}

} // namespace wrappers
