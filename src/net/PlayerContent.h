// The player's own files (the saved armies) in a folder of their own under the
// Library directory, one folder per user name, and the files the game server keeps
// in step across machines. Until the server calls for them exist, it keeps the one
// rule the game relies on: a request for the list of synced files goes out only
// while no earlier one waits for its answer. Built once for the whole run; main
// thread only.
#pragma once

#include <string>

namespace core
{
class Config;
}

namespace net
{

class PlayerContent
{
public:
    // Takes the user named by the setting "username", if any. At the first start with
    // that user the folder is made and the armies saved before per-user folders
    // existed (the Library's "armies/") move into it.
    explicit PlayerContent(const core::Config& settings);
    PlayerContent(const PlayerContent&) = delete;
    PlayerContent& operator=(const PlayerContent&) = delete;

    // "player-", the user name's letters, digits, "_" and "-", "-", then the name's
    // bytes in base64 made safe for a file name ("+" -> "_", "=" -> " ", "/" -> "-"),
    // with "_" after a trailing blank.
    static std::string getPlayerFolderName(const std::string& userName);

    // The Library directory followed by the player's folder; the Library directory
    // itself when there is no user. Ends with "/".
    std::string getPlayerDirectory() const;
    const std::string& getUserName() const { return userName_; }
    // The player's folder and "/"; empty without a user.
    const std::string& getFolderName() const { return folderName_; }

    // Follows another user: the folder and its "armies/" are made when missing,
    // nothing is moved. An empty name clears the user.
    void setUserName(const std::string& userName);

    // Asks for the list unless a request is pending.
    void listSyncedFiles();
    // The server's answer to the pending request arrived.
    void syncedFilesListed() { listPending_ = false; }

    bool isListPending() const { return listPending_; }
    // How many requests went out.
    int getListRequestCount() const { return listRequests_; }

private:
    void makeFolders() const;
    void moveOldArmies() const;

    std::string userName_;
    std::string folderName_;
    bool listPending_ = false;
    int listRequests_ = 0;
};

} // namespace net
