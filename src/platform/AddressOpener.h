// Hands a web address to the desktop (xdg-open), as the one argument of a program started
// without a shell, so that no address can become a command. Only https addresses go out:
// the addresses may come from a layout's scripts, which mods write.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform
{

class AddressOpener
{
public:
    // Starts a program with these arguments (the first is the program); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    // Starts "xdg-open" found on the PATH, without waiting for it.
    AddressOpener();
    explicit AddressOpener(Launcher launcher);

    // An https address with a host and nothing a program could take for an option or a
    // second argument.
    static bool isOpenableAddress(const std::string& address);
    // False, logged, for an address that is not openable; an empty address (one the build
    // left unset) is logged once at info. Does not wait for the outcome.
    bool open(const std::string& address);

private:
    Launcher launcher_;
    bool loggedEmpty_ = false;
};

} // namespace platform
