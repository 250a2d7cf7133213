// The display names of the game server's users, by user name, for windows,
// log lines and the game log. Filled from the log-in reply; built by the
// composition root for the whole run. Main thread only.
#pragma once

#include <map>
#include <string>

namespace net
{

struct PlayerRecord {
    std::string userName;
    std::string displayName;
};

class PlayerList
{
public:
    PlayerList() = default;
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;

    // Adds the user, or replaces the display name of a known one. Records are never removed.
    void addPlayer(const std::string& userName, const std::string& displayName);
    // The display name, or the user name itself for a user without a record.
    std::string getDisplayName(const std::string& userName) const;
    // The user's record, or null.
    const PlayerRecord* find(const std::string& userName) const;

private:
    // Looked up by name only; records keep their address while the list lives.
    std::map<std::string, PlayerRecord, std::less<>> players_;
};

} // namespace net
