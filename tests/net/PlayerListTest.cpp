// Display names of the server's users: added, replaced, and the user name itself
// for a user the log-in reply did not name.
#include "net/PlayerList.h"

#include <gtest/gtest.h>

TEST(PlayerList, AddsReplacesAndFallsBackToTheUserName)
{
    net::PlayerList players;
    EXPECT_EQ(players.getDisplayName("ann"), "ann");
    EXPECT_EQ(players.find("ann"), nullptr);

    players.addPlayer("ann", "Ann the Bold");
    players.addPlayer("bob", "Bob");
    EXPECT_EQ(players.getDisplayName("ann"), "Ann the Bold");
    EXPECT_EQ(players.getDisplayName("bob"), "Bob");
    EXPECT_EQ(players.getDisplayName("Ann"), "Ann");

    const net::PlayerRecord* ann = players.find("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->userName, "ann");
    players.addPlayer("ann", "Ann");
    EXPECT_EQ(players.getDisplayName("ann"), "Ann");
    // Replaced in place: a record found before still names the user.
    EXPECT_EQ(players.find("ann"), ann);
    EXPECT_EQ(ann->displayName, "Ann");
}
