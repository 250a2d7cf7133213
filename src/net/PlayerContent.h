// The player's files that the game server keeps in step across machines. Until the server calls for
// them exist, it keeps the one rule the game relies on: a request for the list of synced files goes
// out only while no earlier one waits for its answer.
#pragma once

namespace net
{

class PlayerContent
{
public:
    PlayerContent() = default;
    PlayerContent(const PlayerContent&) = delete;
    PlayerContent& operator=(const PlayerContent&) = delete;

    // Asks for the list unless a request is pending.
    void listSyncedFiles();
    // The server's answer to the pending request arrived.
    void syncedFilesListed() { listPending_ = false; }

    bool isListPending() const { return listPending_; }
    // How many requests went out.
    int getListRequestCount() const { return listRequests_; }

private:
    bool listPending_ = false;
    int listRequests_ = 0;
};

} // namespace net
