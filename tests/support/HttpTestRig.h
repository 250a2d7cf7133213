// What the HTTP client's tests share: one loopback test server per suite, a client over libcurl
// that trusts the server's test authority, and a scheduler pumped until the replies arrive.
#pragma once

#include "engine/Scheduler.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport
{

class HttpTestRig : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server_ = new LoopbackServer(sourceDir() / "tests" / "net" / "server" / "server.py");
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (!server_->isRunning()) {
            // scripts/setup installs python3 and openssl; CI must not pass without these tests.
            if (std::getenv("CI") || LoopbackServer::missingTool().empty())
                FAIL() << "no loopback server: " << server_->failure();
            GTEST_SKIP() << server_->failure();
        }
        ASSERT_TRUE(server_->reset());
        client
            = std::make_unique<wrappers::WHttpClient>(scheduler, std::make_unique<wrappers::CurlTransport>());
        client->setCaBundlePath(server_->caPath());
    }

    LoopbackServer& server() { return *server_; }

    // Runs the scheduler's frames until done or 30 s passed (a hang, not a speed goal).
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            scheduler.update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The server's counters: connections, and requests of one path.
    int connections()
    {
        rapidjson::Document counters;
        counters.Parse(server_->counters().c_str());
        return counters.IsObject() && counters.HasMember("connections") ? counters["connections"].GetInt()
                                                                        : -1;
    }
    int requestsOf(const std::string& path)
    {
        rapidjson::Document counters;
        counters.Parse(server_->counters().c_str());
        if (!counters.IsObject() || !counters.HasMember("requests"))
            return -1;
        const rapidjson::Value& requests = counters["requests"];
        return requests.HasMember(path.c_str()) ? requests[path.c_str()].GetInt() : 0;
    }

    engine::Scheduler scheduler;
    std::unique_ptr<wrappers::WHttpClient> client;

private:
    static inline LoopbackServer* server_ = nullptr;
};

} // namespace testsupport
