// The display names of the game server's users, by user name, for windows,
// log lines and the game log. Built by the composition root for the whole run.
#pragma once

namespace net
{

class PlayerList
{
public:
    PlayerList() = default;
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;
};

} // namespace net
