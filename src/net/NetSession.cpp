#include "net/NetSession.h"

#include <algorithm>

namespace net
{

void NetSession::addAuthenticationListener(AuthenticationListener listener, const void* owner)
{
    for (const Entry& entry : listeners_)
        if (entry.owner == owner)
            return;
    listeners_.push_back({ std::move(listener), owner });
}

void NetSession::removeAuthenticationListeners(const void* owner)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                         [owner](const Entry& entry) { return entry.owner == owner; }),
        listeners_.end());
}

void NetSession::notifyAuthenticated(bool success, const std::string& message, int32_t result)
{
    // A window may close (and remove itself) from its listener: walk a copy of the owners.
    std::vector<const void*> owners;
    for (const Entry& entry : listeners_)
        owners.push_back(entry.owner);
    for (const void* owner : owners) {
        auto found = std::find_if(listeners_.begin(), listeners_.end(),
            [owner](const Entry& entry) { return entry.owner == owner; });
        if (found == listeners_.end() || !found->listener)
            continue;
        // A copy: the listener may remove its own entry while it runs.
        AuthenticationListener listener = found->listener;
        listener(success, message, result);
    }
}

} // namespace net
