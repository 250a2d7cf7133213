// The test game server (tests/net/server/server.py) run for a test: it listens on 127.0.0.1
// only, once per certificate (the test authority's for 127.0.0.1, another authority's, and one
// for another host), over certificates made once per process in a folder of its own. Started
// with a pipe on its standard input, so it ends with the test process whatever happens; stopped
// by its pid. Its control path resets it, seeds replies, sets faults and reads counters.
// Used by the network tests and the HTTP client's benchmark; needs python3 and openssl.
#pragma once

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport
{

class LoopbackServer
{
public:
    enum class Certificate { Trusted, OtherAuthority, OtherHost };

    // The first of python3 and openssl that is not on the path, or "".
    static std::string missingTool()
    {
        for (const char* tool : { "python3", "openssl" })
            if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
                return tool;
        return "";
    }

    // The script path is the source tree's tests/net/server/server.py.
    explicit LoopbackServer(const std::filesystem::path& script)
    {
        char pattern[] = "/tmp/tessel-loopback-XXXXXX";
        if (!mkdtemp(pattern)) {
            failure_ = "could not make a scratch folder";
            return;
        }
        folder_ = pattern;
        start(script);
    }

    ~LoopbackServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (pipe_ >= 0)
            ::close(pipe_);
        if (control_)
            curl_easy_cleanup(control_);
        std::error_code error;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, error);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool isRunning() const { return failure_.empty(); }
    // Why the server is not running.
    const std::string& failure() const { return failure_; }
    // The test authority the trusted certificate comes from.
    std::string caPath() const { return (folder_ / "certs" / "ca.pem").string(); }
    int port(Certificate certificate = Certificate::Trusted) const
    {
        return ports_[static_cast<int>(certificate)];
    }
    // "https://127.0.0.1:<port>" + path (which starts with "/").
    std::string url(const std::string& path, Certificate certificate = Certificate::Trusted) const
    {
        return "https://127.0.0.1:" + std::to_string(port(certificate)) + path;
    }

    // The control path: each answers whether the server took the call.
    bool reset() { return control("/_test/reset", "{}").first == 200; }
    bool seed(const std::string& json) { return control("/_test/seed", json).first == 200; }
    bool fault(const std::string& json) { return control("/_test/fault", json).first == 200; }
    // The counters as the server's JSON text.
    std::string counters() { return control("/_test/counters", "{}").second; }

    // Status and body of one control call, on a connection of its own kept between calls (the
    // server counts only connections that carry game requests).
    std::pair<long, std::string> control(const std::string& path, const std::string& json)
    {
        if (!isRunning())
            return { -1, "" };
        if (!control_)
            control_ = curl_easy_init();
        if (!control_)
            return { -1, "" };
        std::string body;
        const std::string address = url(path);
        const std::string ca = caPath();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(control_, CURLOPT_URL, address.c_str());
        curl_easy_setopt(control_, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(control_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(control_, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(control_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(control_, CURLOPT_POSTFIELDS, json.c_str());
        curl_easy_setopt(control_, CURLOPT_POSTFIELDSIZE, static_cast<long>(json.size()));
        curl_easy_setopt(control_, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(
            control_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
                static_cast<std::string*>(user)->append(data, size * count);
                return size * count;
            });
        long status = -1;
        if (curl_easy_perform(control_) == CURLE_OK)
            curl_easy_getinfo(control_, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_setopt(control_, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        curl_slist_free_all(headers);
        return { status, body };
    }

private:
    void start(const std::filesystem::path& script)
    {
        const std::string missing = missingTool();
        if (!missing.empty()) {
            failure_ = missing + " is missing: scripts/setup installs it";
            return;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            failure_ = "could not make a pipe";
            return;
        }
        const std::string portFile = (folder_ / "ports").string();
        const std::string certs = (folder_ / "certs").string();
        const std::string log = (folder_ / "server.log").string();
        std::vector<std::string> words
            = { "python3", script.string(), "--cert-dir", certs, "--port-file", portFile, "--parent-pipe" };
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        pipe_ = fds[1];
        if (spawned != 0) {
            pid_ = -1;
            failure_ = "could not start python3";
            return;
        }
        // Python's start and the certificates take seconds on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                failure_ = "the server stopped: " + readText(log);
                return;
            }
            if (readPorts(portFile))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        failure_ = "the server wrote no port: " + readText(log);
    }

    bool readPorts(const std::string& portFile)
    {
        std::ifstream in(portFile);
        std::string name;
        int port = 0;
        int found = 0;
        while (in >> name >> port) {
            const int index = name == "trusted" ? 0 : name == "other-ca" ? 1 : name == "other-host" ? 2 : -1;
            if (index >= 0 && port > 0) {
                ports_[index] = port;
                ++found;
            }
        }
        return found == 3;
    }

    static std::string readText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::string failure_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int ports_[3] = {};
    CURL* control_ = nullptr;
};

} // namespace testsupport
