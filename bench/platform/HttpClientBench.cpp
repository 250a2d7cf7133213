// 100 small JSON requests to the loopback test server on the shared transfer's kept connection,
// against 100 on fresh handles, each of which opens its own connection and TLS session.
#include "BenchSupport.h"
#include "engine/Scheduler.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "support/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{

// Both benchmarks run the same loop and differ only in a flag that decides whether a request joins
// the shared transfer or carries its own headers. Each iteration sends the whole batch, then
// drives the scheduler until every callback has counted itself. The server is shared by both and
// starts at the first use.
constexpr int kHttpBenchRequests = 100;

testsupport::LoopbackServer& httpBenchServer()
{
    static testsupport::LoopbackServer server(benchsupport::loopbackServerScript());
    return server;
}

void runHttpBench(benchmark::State& state, bool keptConnection)
{
    testsupport::LoopbackServer& server = httpBenchServer();
    // The seed is tried only on a running server. It fixes the reply to /ping, and must be in
    // place before the first request.
    if (!server.isRunning() || !server.seed("{\"replies\":{\"/ping\":{\"json\":{\"result\":0}}}}")) {
        state.SkipWithError(server.failure().empty() ? "the server took no seed" : server.failure().c_str());
        return;
    }
    engine::Scheduler scheduler;
    wrappers::WHttpClient client(scheduler, std::make_unique<wrappers::CurlTransport>());
    client.setCaBundlePath(server.caPath());
    wrappers::SharedTransfer* shared = client.createSharedTransfer();
    // The list is registered with the shared transfer, and requests on that transfer name it by
    // index instead of carrying header strings.
    const int32_t json
        = static_cast<int32_t>(client.addHeaderList(shared, { "Content-Type: application/json" }));
    int failures = 0;
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kHttpBenchRequests; ++i) {
            auto request = std::make_shared<wrappers::WHttpRequest>();
            request->setType(wrappers::WHttpRequest::Type::Post);
            request->setUrl(server.url("/ping"));
            request->setBody(std::string("{\"step\":") + std::to_string(i) + "}");
            if (keptConnection) {
                request->setSharedTransfer(shared);
                request->setHeaderListIndex(json);
            } else {
                request->setHeaders({ "Content-Type: application/json" });
            }
            // The callback holds references to this iteration's counter, so the iteration must not
            // end before all 100 have run; the wait below ensures that.
            request->setCallback([&](wrappers::WHttpClient*, wrappers::WHttpResponse* response) {
                ++done;
                failures += response->getCode() == 200 ? 0 : 1;
            });
            client.send(request);
        }
        while (done < kHttpBenchRequests) {
            scheduler.update(0.0f);
            // A short pause between polls keeps the wait from spinning on a core.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    // Failures add up over all iterations, so a single reply other than 200 marks the whole run as
    // failed.
    if (failures)
        state.SkipWithError("requests failed");
    // Counts requests, not batches, so the two variants report comparable rates.
    state.SetItemsProcessed(state.iterations() * kHttpBenchRequests);
}

void HttpClientKeptConnection(benchmark::State& state)
{
    runHttpBench(state, true);
}

void HttpClientNewConnections(benchmark::State& state)
{
    runHttpBench(state, false);
}

} // namespace

BENCHMARK(HttpClientKeptConnection)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(HttpClientNewConnections)->Unit(benchmark::kMillisecond)->MinTime(2.0);
