// The multiplayer session above the server client: the automatic log-in with the stored
// user name and the Secret Service's password, the content version registered when the
// server lacks it, the listeners told the outcome (windows and the player content, one
// entry per owner), and the content check before every game of a challenge, which fetches
// the version's hash list and moves an older challenge to the local version. A launch
// challenge ("--challenge") opens by itself; an info-update run ("--info-update") sends
// the content description and exits. Built by the composition root for the whole run;
// main thread only, each step running when its server reply arrives.
#pragma once

#include "armies/ForceBuilderRestrictions.h"
#include "core/LaunchOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}
namespace t2d::utils
{
class PasswordStore;
class VersionNumber;
} // namespace t2d::utils

namespace net
{

class Challenge;
class Client;
class ContentInfo;
class PlayerList;
class SessionWindows;

class NetSession
{
public:
    using AuthenticationListener
        = std::function<void(bool success, const std::string& message, int32_t result)>;
    using ChallengeCallback = std::function<void(const Challenge& challenge)>;

    // windows: the message window and the armies list, filled by the composition root.
    NetSession(Client& client, core::Config& settings, t2d::utils::PasswordStore& passwords,
        const staticmodel::Mod& mod, ContentInfo& contentInfo, PlayerList& players,
        scripting::CommandManager& commands, SessionWindows& windows);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // The launcher's options (user name, launch challenge, info update); none by default.
    void setLaunchOptions(const core::LaunchOptions& options) { options_ = options; }
    // The folder that holds the local "data/" the content check hashes, ending with "/";
    // the executable's folder by default.
    void setContentRoot(std::string root) { contentRoot_ = std::move(root); }

    // The info-update run, or the automatic log-in: nothing while a log-in or a window's
    // call is in flight, while logged in, or without a stored "username".
    void start();
    // The log-in's reply.
    void authenticated(bool success, bool versionMissing, const std::string& message, int32_t result);

    // Appends the listener unless the owner has one already; then the existing one stays.
    void addAuthenticationListener(AuthenticationListener listener, const void* owner);
    // Removes every listener of the owner; the others keep their order.
    void removeAuthenticationListeners(const void* owner);
    // Calls every listener in registration order with the log-in's outcome. A listener
    // may add or remove listeners: those present when the call began and still present
    // are called.
    void notifyAuthenticated(bool success, const std::string& message, int32_t result);
    size_t getAuthenticationListenerCount() const { return listeners_.size(); }

    // Set by the multiplayer window; either may be empty.
    void setStartNewGameCallback(ChallengeCallback callback) { startNewGame_ = std::move(callback); }
    void setContinueGameCallback(ChallengeCallback callback) { continueGame_ = std::move(callback); }
    // Set by the headless challenge run: a launch challenge whose opponent must move first
    // (initialise answered 4 or 6) is handed here to wait for, instead of ending the run.
    void setOpponentWait(ChallengeCallback callback) { opponentWait_ = std::move(callback); }
    // Set by the headless challenge run: a launch challenge that cannot be opened for want of
    // a session (no user name, a refused log-in) is told here, where a window would show the
    // log-in form.
    using LaunchFailure = std::function<void(const std::string& text)>;
    void setLaunchFailure(LaunchFailure failure) { launchFailure_ = std::move(failure); }

    // What the force for a handed-over force-builder challenge is bound to.
    const armies::ForceBuilderRestrictions& getForceBuilderRestrictions() const { return restrictions_; }

    // Opens the launch challenge; true when it was found.
    bool autoLoadChallenge();
    // The launch challenge's initialise reply.
    void initialisedChallenge(int32_t result);
    // The content check before a game of the challenge; it ends in the start or continue
    // callback, a version update, or a message.
    void checkFileIntegrity(const Challenge& challenge, bool newGame, bool useLocalVersion);
    // Starts moving an older challenge to the local version when its scenario still
    // exists; the text to show, empty when the move was started.
    std::string migrateChallengeFromOldVersion(
        const Challenge& challenge, const std::string& action, const std::vector<std::string>& differences);
    // The version update's reply: the game starts (or continues) without a second check.
    void updatedChallengeVersion(const std::string& error, const Challenge& challenge);

private:
    struct Entry {
        AuthenticationListener listener;
        const void* owner;
    };

    void addedVersion(bool ok, const std::string& message);
    // Compares the local files with the challenge's version and starts or continues its game;
    // false when it ended in a message instead (the challenge no longer listed among them).
    bool checkLocalFiles(
        bool haveVersion, const std::string& challengeId, bool newGame, bool useLocalVersion);
    void gotForceBuilderChallenge(const std::string& message, const std::string& challengeId);
    void sentContentInfo(const std::string& reply);
    void logLoggedIn(const std::string& text);
    // The message window; "exit();" runs after it when a launch challenge is set.
    void report(const std::string& text);
    void reportAndExit(const std::string& text);
    // The challenge's version; the local one when the record has none.
    t2d::utils::VersionNumber versionOf(const Challenge& challenge) const;
    const t2d::utils::VersionNumber& localVersion() const;
    // The challenge of that id in the client's lists; null (logged) when it is gone.
    std::shared_ptr<Challenge> findListed(const std::string& challengeId) const;

    Client& client_;
    core::Config& settings_;
    t2d::utils::PasswordStore& passwords_;
    const staticmodel::Mod& mod_;
    ContentInfo& contentInfo_;
    PlayerList& players_;
    scripting::CommandManager& commands_;
    SessionWindows& windows_;

    core::LaunchOptions options_;
    std::string contentRoot_;
    std::vector<Entry> listeners_;
    ChallengeCallback startNewGame_;
    ChallengeCallback continueGame_;
    ChallengeCallback opponentWait_;
    LaunchFailure launchFailure_;
    armies::ForceBuilderRestrictions restrictions_;
    // Replies that arrive after the session is gone change nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace net
