// The multiplayer session: the one place a log-in completes. For now it holds the
// authentication listeners (windows and the player content register one each,
// keyed by owner) and tells them of each finished log-in attempt. Built by the
// composition root for the whole run; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace net
{

class NetSession
{
public:
    using AuthenticationListener
        = std::function<void(bool success, const std::string& message, int32_t result)>;

    NetSession() = default;
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Appends the listener unless the owner has one already; then the existing one stays.
    void addAuthenticationListener(AuthenticationListener listener, const void* owner);
    // Removes every listener of the owner; the others keep their order.
    void removeAuthenticationListeners(const void* owner);
    // Calls every listener in registration order with the log-in's outcome. A listener
    // may add or remove listeners: those present when the call began and still present
    // are called.
    void notifyAuthenticated(bool success, const std::string& message, int32_t result);
    size_t getAuthenticationListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        AuthenticationListener listener;
        const void* owner;
    };
    std::vector<Entry> listeners_;
};

} // namespace net
