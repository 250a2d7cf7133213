/*
 * Ties a folder of army files to the current user and syncs it with the server through a chain of
 * callbacks. listSyncedFiles() asks for the server's list, onListed() fills the upload and
 * download queues, and uploadNext(), downloadNext(), endPass() and deleteNext() then follow one
 * another. Each reply starts the next request of its chain, so a pass has one transfer under way
 * at a time. Replies carry the generation they were asked in and are dropped once userChanged()
 * has raised it.
 */
#include "net/PlayerContent.h"

#include "core/Config.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/OutboundFile.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/DateUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net
{

namespace
{

constexpr const char* kPlayerContentArmies = "armies/";
constexpr const char* kPlayerContentSuffix = ".json";
constexpr size_t kPlayerContentMaxName = 200;

} // namespace

// The delegated constructor does all the folder work first and needs neither pointer; they are set
// only after it returns.
PlayerContent::PlayerContent(Client& client, const core::Config& settings)
    : PlayerContent(settings)
{
    client_ = &client;
    settings_ = &settings;
}

PlayerContent::PlayerContent(const core::Config& settings)
{
    const std::string userName = settings.getString("username");
    if (userName.empty())
        return;
    userName_ = userName;
    folderName_ = getPlayerFolderName(userName) + "/";
    // An existing folder means this user was set up before, so the old armies are moved only at
    // the start that creates it. makeFolders() has to run before the move, which renames into the
    // new "armies/" folder.
    if (t2d::utils::isDirectory(getPlayerDirectory()))
        return;
    makeFolders();
    moveOldArmies();
}

PlayerContent::~PlayerContent() = default;

void PlayerContent::setNetSession(NetSession& session)
{
    if (!client_) {
        logger_log(3, "PlayerContent: no server client to follow the log-in with");
        return;
    }
    session.addAuthenticationListener(
        [this, weak = std::weak_ptr<int>(alive_)](bool success, const std::string&, int32_t) {
            if (weak.lock())
                onAuthenticated(success);
        },
        this);
}

// The base64 part keeps names apart that lose different characters in the readable part: "a.b" and
// "ab" both give "ab" there, but end in "YS5i" and "YWI _". For "Bob" the whole name is
// "player-Bob-Qm9i".
std::string PlayerContent::getPlayerFolderName(const std::string& userName)
{
    std::string name = "player-";
    for (char c : userName)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
            || c == '-')
            name += c;
    name += '-';
    const std::string encoded
        = t2d::utils::encodeBase64(reinterpret_cast<const uint8_t*>(userName.data()), userName.size());
    for (char c : encoded)
        name += c == '+' ? '_' : c == '=' ? ' ' : c == '/' ? '-' : c;
    // Padding can leave a blank at the end, which this covers: "Al" encodes to "QWw=", becomes
    // "QWw " and ends as "player-Al-QWw _".
    if (name.back() == ' ')
        name += '_';
    return name;
}

bool PlayerContent::isSyncedArmyPath(const std::string& serverRelativePath)
{
    const std::string prefix = kPlayerContentArmies;
    const std::string suffix = kPlayerContentSuffix;
    // The least length is 7 + 5 + 1 = 13 bytes, so "armies/.json" with its 12 is refused. This
    // also guarantees that name is not empty when front() is called below.
    if (!serverRelativePath.starts_with(prefix) || !serverRelativePath.ends_with(suffix)
        || serverRelativePath.size() < prefix.size() + suffix.size() + 1)
        return false;
    const std::string name
        = serverRelativePath.substr(prefix.size(), serverRelativePath.size() - prefix.size() - suffix.size());
    if (name.size() > kPlayerContentMaxName || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control bytes; with it, UTF-8 names pass.
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\';
    });
}

std::string PlayerContent::getPlayerDirectory() const
{
    return t2d::utils::getLibraryDirectory() + folderName_;
}

// Changes only the name and the folder. The queues and the generation stay as they are, so
// onAuthenticated() calls userChanged() right after it.
void PlayerContent::setUserName(const std::string& userName)
{
    if (userName.empty()) {
        userName_.clear();
        folderName_.clear();
        logger_log(2, "PlayerContent: there is now no local username.");
        return;
    }
    logger_log(2, "PlayerContent: the local username has changed to '%s'", userName.c_str());
    userName_ = userName;
    folderName_ = getPlayerFolderName(userName) + "/";
    makeFolders();
}

void PlayerContent::makeFolders() const
{
    const std::string directory = getPlayerDirectory();
    // Ordered from parent to child, so each folder's parent has been tried before it. A failure is
    // logged and the loop goes on.
    for (const std::string& folder : { t2d::utils::getLibraryDirectory(), directory, directory + "armies/" })
        if (!t2d::utils::isDirectory(folder) && t2d::utils::makeDirectory(folder) != 0)
            logger_log(3, "PlayerContent: can't create '%s': %s",
                t2d::utils::stripLibraryDirectory(folder).c_str(), std::strerror(errno));
}

void PlayerContent::moveOldArmies() const
{
    const std::string oldFolder = t2d::utils::getLibraryDirectory() + "armies/";
    if (!t2d::utils::isDirectory(oldFolder))
        return;
    const std::string newFolder = getPlayerDirectory() + "armies/";
    // listDirectory leaves out names that begin with ".".
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(oldFolder)) {
        // Five is the length of ".json": at least one character must stand before it.
        if (entry.isDirectory || entry.name.size() <= 5 || !entry.name.ends_with(".json"))
            continue;
        if (t2d::utils::renameFile(oldFolder + entry.name, newFolder + entry.name) != 0)
            logger_log(3, "PlayerContent: can't move the saved army '%s': %s", entry.name.c_str(),
                std::strerror(errno));
    }
}

// Static, with the object passed as a pointer, because the object may be gone when a reply
// arrives. The weak reference must be tested first: self is read only if the lock succeeds.
bool PlayerContent::isCurrent(const std::weak_ptr<int>& weak, const PlayerContent* self, uint64_t generation)
{
    return weak.lock() && self->generation_ == generation;
}

void PlayerContent::setSyncListener(std::function<void()> listener)
{
    syncListener_ = std::move(listener);
}

void PlayerContent::listSyncedFiles()
{
    if (!client_) {
        logger_log(3, "PlayerContent: no server client to sync with");
        return;
    }
    // A pass that runs already ends with the listener, which refreshes what asked.
    if (awaitingList_ || passRunning_)
        return;
    // Both flags are set before the request leaves, so that onListed() would accept a reply even
    // if it came from within the call.
    awaitingList_ = true;
    passRunning_ = true;
    client_->listSyncedFiles([this, weak = std::weak_ptr<int>(alive_), generation = generation_](
                                 bool ok, const SyncedFileMap& files) {
        if (isCurrent(weak, this, generation))
            onListed(ok, files);
    });
}

// Compares modification times to decide the direction for each army. Local files are struck from
// serverTimes as they are met, so what remains after the loop exists only on the server and is
// downloaded.
void PlayerContent::onListed(bool ok, const SyncedFileMap& files)
{
    // Deletions asked for meanwhile stay queued: they run when the pass ends.
    uploadQueue_.clear();
    downloadQueue_.clear();
    if (!awaitingList_) {
        logger_log(2, "PlayerContent: Got a list callback while not awaiting one.");
        return;
    }
    awaitingList_ = false;
    if (!ok) {
        // Cleared, so a later pass can try again.
        logger_log(3, "PlayerContent: listing the synced files failed");
        endPass();
        return;
    }
    std::map<std::string, int64_t> serverTimes;
    for (const auto& [path, info] : files) {
        if (!isSyncedArmyPath(path)) {
            logger_log(3, "PlayerContent: refused server path '%s'", path.c_str());
            continue;
        }
        serverTimes[path] = t2d::utils::parseIsoDateTime(info.lastChangedTime);
    }
    const std::string folder = getPlayerDirectory() + kPlayerContentArmies;
    // In name order, not the file system's: the same folder queues the same way everywhere.
    std::vector<t2d::utils::DirectoryEntry> entries = t2d::utils::listDirectory(folder);
    std::sort(entries.begin(), entries.end(),
        [](const t2d::utils::DirectoryEntry& a, const t2d::utils::DirectoryEntry& b) {
            return a.name < b.name;
        });
    for (const t2d::utils::DirectoryEntry& entry : entries) {
        const std::string path = kPlayerContentArmies + entry.name;
        if (entry.isDirectory || !isSyncedArmyPath(path))
            continue;
        const int64_t localTime = t2d::utils::getModificationTime(folder + entry.name);
        const auto server = serverTimes.find(path);
        // A server time of 100 against a local 120 uploads, 120 against 100 downloads, and equal
        // times queue nothing.
        if (server == serverTimes.end() || server->second < localTime)
            uploadQueue_.push_back(path);
        else if (server->second > localTime)
            downloadQueue_.push_back(path);
        if (server != serverTimes.end())
            serverTimes.erase(server);
    }
    // An army deleted here and not yet on the server must not come back.
    for (const auto& [path, time] : serverTimes)
        if (std::find(deleteQueue_.begin(), deleteQueue_.end(), path) == deleteQueue_.end())
            downloadQueue_.push_back(path);
    // Called even when both queues are empty: it then falls through downloadNext() to endPass(),
    // which is what ends the pass and reaches the listener.
    uploadNext();
}

// Sends one file and returns; the reply calls this again until the queue is empty, and then the
// downloads start. A failed upload is logged and not queued again in this pass.
void PlayerContent::uploadNext()
{
    while (!uploadQueue_.empty()) {
        // Taken from the back: with "armies/a.json" and "armies/b.json" queued in name order, b
        // goes first.
        const std::string path = uploadQueue_.back();
        uploadQueue_.pop_back();
        // Relative to the Library directory, for example "player-Bob-Qm9i/" + "armies/x.json".
        const std::string localPath = folderName_ + path;
        OutboundFile file(path, localPath,
            t2d::utils::formatIsoDateTime(
                t2d::utils::getModificationTime(t2d::utils::getLibraryDirectory() + localPath)));
        // This call reads and compresses the file. Nothing is sent for a skipped file, so no reply
        // would resume the chain, and the loop has to move on by itself.
        if (file.getContentSize() == 0) {
            logger_log(3, "PlayerContent: Could not compress '%s'", localPath.c_str());
            continue;
        }
        // The file object is a local that ends when this function returns, so the upload cannot
        // rely on a reference to it after that.
        client_->uploadFile(file,
            [this, weak = std::weak_ptr<int>(alive_), generation = generation_](
                bool ok, const std::string& serverPath) {
                if (!isCurrent(weak, this, generation))
                    return;
                if (!ok)
                    logger_log(3, "PlayerContent: Upload failed, serverRelativePath=%s", serverPath.c_str());
                uploadNext();
            });
        return;
    }
    downloadNext();
}

// Works like uploadNext(), one request per call with the reply calling it again, and ends the pass
// when nothing is left. A failed download does not stop the others.
void PlayerContent::downloadNext()
{
    if (downloadQueue_.empty()) {
        endPass();
        return;
    }
    const std::string path = downloadQueue_.back();
    downloadQueue_.pop_back();
    client_->downloadFile(path, folderName_ + path,
        [this, weak = std::weak_ptr<int>(alive_), generation = generation_](
            bool ok, const std::string& serverPath) {
            if (!isCurrent(weak, this, generation))
                return;
            if (!ok)
                logger_log(3, "PlayerContent: Download failed, serverRelativePath=%s", serverPath.c_str());
            downloadNext();
        });
}

void PlayerContent::endPass()
{
    // Cleared before deleteNext(), which may call the listener: a listener that asks for a new
    // pass then gets one instead of being turned away by listSyncedFiles().
    passRunning_ = false;
    // A run of deletions in flight tells the listener when it ends.
    if (deleting_)
        return;
    deleteNext();
}

void PlayerContent::deleteSyncedFile(const std::string& serverRelativePath)
{
    if (!client_) {
        logger_log(3, "PlayerContent: no server client to sync with");
        return;
    }
    if (!isSyncedArmyPath(serverRelativePath)) {
        logger_log(3, "PlayerContent: refused server path '%s'", serverRelativePath.c_str());
        return;
    }
    // A path that already waits is not added twice. One whose request is in flight has left the
    // queue and can be queued again.
    if (std::find(deleteQueue_.begin(), deleteQueue_.end(), serverRelativePath) == deleteQueue_.end())
        deleteQueue_.push_back(serverRelativePath);
    // Otherwise the path waits: either endPass() or the reply to the deletion in flight calls
    // deleteNext(), which picks it up.
    if (!passRunning_ && !deleting_)
        deleteNext();
}

void PlayerContent::deleteNext()
{
    // An empty queue ends a run of deletions, and also a pass that had none waiting, so both reach
    // the listener here. deleting_ is cleared first, so a deletion asked for by the listener
    // starts at once.
    if (deleteQueue_.empty()) {
        deleting_ = false;
        if (syncListener_) {
            // A copy: the listener may replace itself.
            std::function<void()> listener = syncListener_;
            listener();
        }
        return;
    }
    deleting_ = true;
    const std::string path = deleteQueue_.back();
    deleteQueue_.pop_back();
    client_->deleteFile(path,
        [this, weak = std::weak_ptr<int>(alive_), generation = generation_](
            bool ok, const std::string& serverPath) {
            if (!isCurrent(weak, this, generation))
                return;
            if (!ok)
                logger_log(3, "PlayerContent: Delete failed, serverRelativePath=%s", serverPath.c_str());
            deleteNext();
        });
}

// Chooses the user in a fixed order: the client's user name, then the setting "username", then
// nobody. The success flag affects only a log line. An unchanged name returns early, so a repeated
// log-in leaves a running pass alone. client_ and settings_ are set here, because setNetSession()
// registers this only when there is a client.
void PlayerContent::onAuthenticated(bool success)
{
    const std::string serverName = client_->getUserName();
    if (!serverName.empty()) {
        if (serverName == userName_)
            return;
        setUserName(serverName);
        userChanged();
        return;
    }
    if (success)
        logger_log(3, "Authenticated but don't have a local username");
    const std::string configured = settings_->getString("username");
    if (!configured.empty()) {
        if (configured == userName_)
            return;
        setUserName(configured);
        userChanged();
        return;
    }
    if (userName_.empty())
        return;
    setUserName("");
    userChanged();
}

void PlayerContent::userChanged()
{
    // Requests in flight captured the old value, so isCurrent() turns their replies away and none
    // of them continues its chain with the new user's folder or queues.
    ++generation_;
    if (awaitingList_) {
        logger_log(2, "PlayerContent: user changed while awaiting list.");
        awaitingList_ = false;
    }
    if (!uploadQueue_.empty() || !downloadQueue_.empty() || !deleteQueue_.empty()) {
        logger_log(2, "PlayerContent: user changed while operations were queued.");
        uploadQueue_.clear();
        downloadQueue_.clear();
        deleteQueue_.clear();
    }
    if (syncListener_) {
        logger_log(2, "PlayerContent: user changed while sync in progress.");
        // The listener is dropped without being called, so whoever still wants to hear of passes
        // has to set it again after a change of user.
        syncListener_ = nullptr;
    }
    // The earlier user's replies are ignored, so nothing runs any more.
    passRunning_ = false;
    deleting_ = false;
}

} // namespace net
