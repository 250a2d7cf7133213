// One test of this test program run again in a process of its own, for checks that
// nothing the first process holds (statics, caches, the logger, the die) carries
// over. The child is the very binary that runs (/proc/self/exe), started with no
// shell, a filter naming the one test and the variables given; it inherits no
// share of the tests nor any other GTEST_ setting of its parent. What it prints goes
// to a log file. A child that outlives its time is killed, so a frozen child fails
// the check instead of hanging it.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport
{

struct ChildTestRun {
    enum class End { NotStarted, Exited, Signalled, TimedOut };
    End end = End::NotStarted;
    // The exit status or the signal.
    int code = 0;
    // Standard output and error, the last of it only.
    std::string log;

    bool exitedCleanly() const { return end == End::Exited && code == 0; }
    // How it ended, for a failure's message.
    std::string describe(std::chrono::seconds timeout) const
    {
        switch (end) {
        case End::NotStarted:
            return "could not be started or waited for";
        case End::Exited:
            return fmt::format("exited with status {}", code);
        case End::Signalled:
            return fmt::format("was killed by signal {} ({})", code, strsignal(code));
        case End::TimedOut:
            return fmt::format("did not end within {} s and was killed", timeout.count());
        }
        return "ended";
    }
};

// Runs the test that `filter` names (Suite.Case) in a child process with `variables`
// added to the environment, and waits for it at most `timeout`. The child's output
// is written to logFile.
inline ChildTestRun runTestInChild(const std::string& filter,
    const std::vector<std::pair<std::string, std::string>>& variables, std::chrono::seconds timeout,
    const std::filesystem::path& logFile)
{
    ChildTestRun run;
    std::vector<std::string> words = { "/proc/self/exe", "--gtest_filter=" + filter };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = name.rfind("GTEST_", 0) == 0;
        for (const auto& variable : variables)
            replaced = replaced || variable.first == name;
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto& variable : variables)
        environment.push_back(variable.first + "=" + variable.second);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // /proc/self/exe read by the child before its exec: this program, even if rebuilt since.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    pid_t waited = 0;
    for (;;) {
        waited = waitpid(pid, &status, WNOHANG);
        if (waited == -1 && errno == EINTR)
            continue;
        if (waited != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waited == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.end = ChildTestRun::End::TimedOut;
    } else if (waited == pid && WIFEXITED(status)) {
        run.end = ChildTestRun::End::Exited;
        run.code = WEXITSTATUS(status);
    } else if (waited == pid && WIFSIGNALED(status)) {
        run.end = ChildTestRun::End::Signalled;
        run.code = WTERMSIG(status);
    }

    std::ifstream in(logFile, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A sanitizer's report is at the end; a whole game's chatter is not needed.
    constexpr size_t kLogTail = 6000;
    run.log = log.size() > kLogTail ? "..." + log.substr(log.size() - kLogTail) : log;
    return run;
}

} // namespace testsupport
