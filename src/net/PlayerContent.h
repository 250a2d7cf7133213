// The player's own files (the saved armies) in a folder of their own under the Library
// directory, one folder per user name, kept in step with the game server's synced-file store.
// A sync pass lists the server's files, uploads every local army that is newer or missing there
// (the last queued first), downloads every server army that is newer or missing here, then runs
// the deletions asked for meanwhile and tells the listener. The folder follows the logged-in
// user; a change of user drops the pending work. Built once for the whole run; main thread only.
//
// Paths from the server are never trusted: only "armies/" + a plain name + ".json" is listed,
// downloaded or deleted (see isSyncedArmyPath); others are skipped with a warning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "armies/PlayerDirectory.h"
#include "net/SyncedFileInfo.h"

namespace core
{
class Config;
}

namespace net
{

class Client;
class NetSession;

class PlayerContent : public armies::PlayerDirectory
{
public:
    // Takes the user named by the setting "username", if any. At the first start with that
    // user the folder is made and the armies saved before per-user folders existed (the
    // Library's "armies/") move into it. Syncs through the client.
    PlayerContent(Client& client, const core::Config& settings);
    // The folder only, for tools and tests of the army screens: the sync calls log and do
    // nothing.
    explicit PlayerContent(const core::Config& settings);
    ~PlayerContent();
    PlayerContent(const PlayerContent&) = delete;
    PlayerContent& operator=(const PlayerContent&) = delete;

    // Late link to the session, built after the simulation's objects: registers the
    // authentication listener that makes the folder follow the logged-in user.
    void setNetSession(NetSession& session);

    // "player-", the user name's letters, digits, "_" and "-", "-", then the name's
    // bytes in base64 made safe for a file name ("+" -> "_", "=" -> " ", "/" -> "-"),
    // with "_" after a trailing blank.
    static std::string getPlayerFolderName(const std::string& userName);
    // True for "armies/" + name + ".json" where name is at most 200 bytes, does not begin
    // with "." and holds no "/", "\\", NUL or other control byte.
    static bool isSyncedArmyPath(const std::string& serverRelativePath);

    // The Library directory followed by the player's folder; the Library directory
    // itself when there is no user. Ends with "/".
    std::string getPlayerDirectory() const override;
    const std::string& getUserName() const { return userName_; }
    // The player's folder and "/"; empty without a user.
    const std::string& getFolderName() const { return folderName_; }

    // Follows another user: the folder and its "armies/" are made when missing,
    // nothing is moved. An empty name clears the user.
    void setUserName(const std::string& userName);

    // Starts a sync pass, unless one is running.
    void listSyncedFiles();
    // Called when a sync pass or a run of deletions ends; may be empty. The armies window
    // sets it while it is open.
    void setSyncListener(std::function<void()> listener);
    // Deletes the army from the server's store (the caller deleted the local file): at once
    // when nothing else runs, otherwise at the end of the running pass.
    void deleteSyncedFile(const std::string& serverRelativePath);

    // A listing was asked for and its reply has not been handled.
    bool isAwaitingList() const { return awaitingList_; }
    // A pass runs from the listing to its last download.
    bool isSyncing() const { return passRunning_; }
    const std::vector<std::string>& getUploadQueue() const { return uploadQueue_; }
    const std::vector<std::string>& getDownloadQueue() const { return downloadQueue_; }
    const std::vector<std::string>& getDeleteQueue() const { return deleteQueue_; }

private:
    void makeFolders() const;
    void moveOldArmies() const;

    void onListed(bool ok, const SyncedFileMap& files);
    void uploadNext();
    void downloadNext();
    void deleteNext();
    // The pass is over: the waiting deletions run, else the listener hears of it.
    void endPass();
    void onAuthenticated(bool success);
    // Pending work is dropped; replies still in flight are ignored.
    void userChanged();
    // False when the object is gone (weak) or the user changed since the request left.
    static bool isCurrent(const std::weak_ptr<int>& weak, const PlayerContent* self, uint64_t generation);

    // Both null for the folder only.
    Client* client_ = nullptr;
    const core::Config* settings_ = nullptr;
    std::string userName_;
    std::string folderName_;

    bool awaitingList_ = false;
    bool passRunning_ = false;
    bool deleting_ = false;
    std::vector<std::string> uploadQueue_;
    std::vector<std::string> downloadQueue_;
    std::vector<std::string> deleteQueue_;
    std::function<void()> syncListener_;
    // Counts user changes; a reply of an earlier user's pass finds it changed.
    uint64_t generation_ = 0;
    // Replies and the session's listener hold it weakly: the client's requests and the session
    // may outlive this object.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace net
