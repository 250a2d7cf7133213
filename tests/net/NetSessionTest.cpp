// The authentication listeners: one per owner, removed by owner, called in
// registration order, and safe to change from inside a listener.
#include "net/NetSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NetSession, AuthenticationListenersByOwner)
{
    net::NetSession session;
    std::vector<std::string> calls;
    int first = 0, second = 0, third = 0;
    const auto listener = [&calls](const char* name) {
        return [&calls, name](bool success, const std::string& message, int32_t result) {
            calls.push_back(
                std::string(name) + (success ? " ok " : " failed ") + message + " " + std::to_string(result));
        };
    };
    session.addAuthenticationListener(listener("first"), &first);
    session.addAuthenticationListener(listener("second"), &second);
    // The owner has one already: it stays.
    session.addAuthenticationListener(listener("second again"), &second);
    session.addAuthenticationListener(
        [&](bool, const std::string&, int32_t) {
            calls.push_back("third removes first");
            session.removeAuthenticationListeners(&first);
            session.removeAuthenticationListeners(&third);
        },
        &third);
    EXPECT_EQ(session.getAuthenticationListenerCount(), 3u);

    session.notifyAuthenticated(true, "hello", 0);
    EXPECT_EQ(
        calls, (std::vector<std::string> { "first ok hello 0", "second ok hello 0", "third removes first" }));

    calls.clear();
    session.notifyAuthenticated(false, "bad password", 3);
    EXPECT_EQ(calls, (std::vector<std::string> { "second failed bad password 3" }));
    session.removeAuthenticationListeners(&second);
    EXPECT_EQ(session.getAuthenticationListenerCount(), 0u);
}
