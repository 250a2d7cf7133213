/*
 * Checks an address and passes it as a single argument to a launcher, which by default spawns the
 * program as a child process. Callers learn only whether the program started, not whether a page
 * opened.
 */
#include "platform/AddressOpener.h"

#include "t2d/utils/logger.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform
{

namespace
{

// posix_spawnp, so no shell reads the address; a detached thread reaps the child, so it
// leaves no zombie and the caller does not wait.
bool spawnDetached(const std::vector<std::string>& arguments)
{
    // Without this, argv[0] below would be the null terminator.
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    // The pointers borrow from arguments, which outlives the spawn call; the cast only satisfies
    // the char* signature.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The error number is the return value; errno is not used.
    const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        logger_log(3, "AddressOpener: could not start %s (error %d)", arguments[0].c_str(), error);
        return false;
    }
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace

AddressOpener::AddressOpener()
    : launcher_(spawnDetached)
{
}

AddressOpener::AddressOpener(Launcher launcher)
    : launcher_(std::move(launcher))
{
}

bool AddressOpener::isOpenableAddress(const std::string& address)
{
    static const std::string scheme = "https://";
    // The bare scheme, eight characters long, is refused too, so the index below stays in range.
    if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0)
        return false;
    if (address[scheme.size()] == '/')
        return false;
    // Unsigned, so that bytes from 0x80 up compare as large values, not negative ones.
    for (unsigned char c : address)
        if (c <= ' ' || c >= 0x7f || c == '"' || c == '\\' || c == '`')
            return false;
    return true;
}

bool AddressOpener::open(const std::string& address)
{
    if (address.empty()) {
        if (!loggedEmpty_)
            logger_log(2, "AddressOpener: no address set for this build; nothing is opened");
        loggedEmpty_ = true;
        return false;
    }
    if (!isOpenableAddress(address)) {
        logger_log(
            3, "AddressOpener: refused to open '%s': only https addresses are opened", address.c_str());
        return false;
    }
    // An empty launcher gives false here; calling it would throw.
    return launcher_ && launcher_({ "xdg-open", address });
}

} // namespace platform
