/*
 * Logs the player in, settles the content version with the server and checks the local files
 * before a challenge's game starts or continues. Control runs as a chain of server replies: start
 * leads to authenticated, then to addedVersion or autoLoadChallenge, and from there through
 * initialisedChallenge and checkFileIntegrity to checkLocalFiles, which calls the game callbacks
 * or begins a version update. The content check and the force-builder request carry a challenge id
 * and look the record up again, because the client's lists may change meanwhile. The launch
 * options decide whether a problem ends the run or only shows a message.
 */
#include "net/NetSession.h"

#include "armies/ForceBuilderChallenge.h"
#include "core/Config.h"
#include "engine/FileUtils.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "net/ContentInfo.h"
#include "net/PlayerList.h"
#include "net/ResultCode.h"
#include "net/SessionWindows.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/PasswordStore.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace net
{

namespace
{

constexpr const char* kNetSessionExit = "exit();";

// The phrase is spliced into messages after "Can't ", as in "Can't continue game: file was corrupt
// after getting version", so it has to stay a bare verb phrase.
std::string netSessionAction(bool newGame)
{
    return newGame ? "start new game" : "continue game";
}

} // namespace

// The collaborators are held as references and not owned, so they must outlive the session.
NetSession::NetSession(Client& client, core::Config& settings, t2d::utils::PasswordStore& passwords,
    const staticmodel::Mod& mod, ContentInfo& contentInfo, PlayerList& players,
    scripting::CommandManager& commands, SessionWindows& windows)
    : client_(client)
    , settings_(settings)
    , passwords_(passwords)
    , mod_(mod)
    , contentInfo_(contentInfo)
    , players_(players)
    , commands_(commands)
    , windows_(windows)
    , contentRoot_(t2d::utils::getExecutableDirectory())
{
}

// Destruction releases lifetime_, the only strong reference; the weak copies held by pending
// replies then expire.
NetSession::~NetSession() = default;

void NetSession::start()
{
    // Reply handlers capture this as a raw pointer, so each tests the weak copy first and leaves
    // the session's members alone once it has expired.
    std::weak_ptr<int> alive = lifetime_;
    // An info-update run is settled before the log-in checks and returns, so it needs no user name
    // and never goes on to log in.
    if (options_.infoUpdate()) {
        auto reply = [this, alive](const std::string& text) {
            if (!alive.expired())
                sentContentInfo(text);
        };
        if (options_.forceBuilder())
            client_.sendForceBuilderInfo(contentInfo_.getForceBuilderInfoJson(), reply);
        else
            client_.sendContentInfo(contentInfo_.getScenarioDetailsJson(), reply);
        return;
    }
    // This stands before the settings are written, so a second start while logged in leaves the
    // stored "username" as it is.
    if (client_.isBusy() || !client_.getUserName().empty())
        return;
    // A launcher's user name only chooses the account: its password comes from the Secret
    // Service like any other, so the server is never asked to trust a bare claim.
    if (!options_.userName().empty())
        settings_.setString("username", options_.userName());
    // A launcher's name has just been written to the settings, so this one read serves both
    // sources and the launcher's name wins over an older stored one.
    const std::string userName = settings_.getString("username");
    if (userName.empty()) {
        // Without a launch challenge a missing name is an ordinary state and start returns
        // quietly; with one, somebody is waiting for a game and has to be told.
        if (launchFailure_ && !options_.challenge().empty())
            launchFailure_("Can't open the challenge: no user name is set (--user-name).");
        return;
    }
    const std::string password = passwords_.getPassword(userName);
    client_.logIn(userName, password, "", localVersion(), options_.challenge(),
        [this, alive](bool success, bool versionMissing, const std::string& message, int32_t result) {
            if (!alive.expired())
                authenticated(success, versionMissing, message, result);
        });
}

// Splits the log-in's outcome. A success with an unknown version registers it first and leaves the
// rest to addedVersion; a plain success tries the launch challenge, and the listeners are told
// only if none opened; a refusal goes straight to the listeners.
void NetSession::authenticated(bool success, bool versionMissing, const std::string& message, int32_t result)
{
    if (success && versionMissing) {
        ContentHash& hashes = contentInfo_.getContentHashes();
        size_t length = 0;
        uint64_t checksum = 0;
        // The list (and its blob) lives in the content info for the whole run.
        const char* blob = hashes.serialise(length, checksum);
        std::weak_ptr<int> alive = lifetime_;
        client_.addVersion(
            localVersion(), blob, length, checksum, [this, alive](bool ok, const std::string& text) {
                if (!alive.expired())
                    addedVersion(ok, text);
            });
        // The listeners are not told yet: addedVersion does that once the server has the version.
        return;
    }
    if (success) {
        // True means the challenge was found and its opening is under way, so the listeners are
        // left out of it.
        if (autoLoadChallenge())
            return;
        logLoggedIn("");
    }
    // Reached by a refused log-in, and by a success with no launch challenge or one that was not
    // found.
    notifyAuthenticated(success, message, result);
    if (!success && launchFailure_ && !options_.challenge().empty())
        launchFailure_(message.empty() ? std::string("Sorry, can't log in.") : message);
}

void NetSession::logLoggedIn(const std::string& text)
{
    const std::string& userName = client_.getUserName();
    const PlayerRecord* player = players_.find(userName);
    // The leading space belongs to the optional part, so a player missing from the list leaves no
    // gap: "'u1' ('Player One')." against "'u1'."
    const std::string display = player ? " ('" + player->displayName + "')" : std::string();
    logger_log(2, "NetSession: Now logged in as '%s'%s. %s", userName.c_str(), display.c_str(), text.c_str());
}

// Second half of a log-in whose version was missing. It repeats the end of authenticated: try the
// launch challenge, and tell the listeners only if none was opened.
void NetSession::addedVersion(bool ok, const std::string& message)
{
    if (!ok) {
        logger_log(3, "NetSession: Authenticated, but failed to add version. %s", message.c_str());
        if (!options_.challenge().empty())
            reportAndExit("Couldn't add version.\n" + message);
        return;
    }
    logLoggedIn("(Added version.)");
    if (!autoLoadChallenge())
        notifyAuthenticated(true, "", 0);
}

void NetSession::addAuthenticationListener(AuthenticationListener listener, const void* owner)
{
    // The owner pointer is only a key, compared and never dereferenced here. Two registrations
    // with a null owner therefore count as the same owner.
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

// Works from owners rather than iterators, because a listener that adds or removes entries can
// invalidate iterators into listeners_. With owners A, B and C, if A's listener removes B, the
// lookup for B finds nothing and C is still called. An owner first added during the walk is not in
// the copy and waits for the next notification.
void NetSession::notifyAuthenticated(bool success, const std::string& message, int32_t result)
{
    // A window may close (and remove itself) from its listener: walk a copy of the owners.
    std::vector<const void*> owners;
    for (const Entry& entry : listeners_)
        owners.push_back(entry.owner);
    for (const void* owner : owners) {
        auto found = std::find_if(listeners_.begin(), listeners_.end(),
            [owner](const Entry& entry) { return entry.owner == owner; });
        // An empty std::function throws when called, so such an entry is passed over like a
        // removed one.
        if (found == listeners_.end() || !found->listener)
            continue;
        // A copy: the listener may remove its own entry while it runs.
        AuthenticationListener listener = found->listener;
        listener(success, message, result);
    }
}

// False covers two cases: no launch challenge was set, or it was not found, and then the message
// that exits has already been requested. True says only that the opening began; the content check
// may still end in a message.
bool NetSession::autoLoadChallenge()
{
    const std::string& id = options_.challenge();
    if (id.empty())
        return false;
    const std::shared_ptr<Challenge> challenge = client_.findChallenge(id);
    if (!challenge) {
        logger_log(3, "Auto-open challenge '%s' not found.", id.c_str());
        reportAndExit("Challenge not found.");
        return false;
    }
    logLoggedIn("Have challenge to auto-load");
    // A challenge with a state is continued under its own version. One without is initialised on
    // the server first, and its reply decides in initialisedChallenge whether a game can start.
    if (challenge->hasGameState()) {
        checkFileIntegrity(*challenge, false, false);
    } else {
        std::weak_ptr<int> alive = lifetime_;
        client_.initialiseChallenge(*challenge, [this, alive](int32_t result) {
            if (!alive.expired())
                initialisedChallenge(result);
        });
    }
    return true;
}

void NetSession::initialisedChallenge(int32_t result)
{
    const std::string& id = options_.challenge();
    // Looked up afresh rather than carried over from autoLoadChallenge, since the lists may have
    // changed before the reply came.
    const std::shared_ptr<Challenge> challenge = client_.findChallenge(id);
    if (!challenge) {
        logger_log(3, "Auto-open challenge '%s' not found after initialise.", id.c_str());
        reportAndExit("Challenge not found after initialise.");
        return;
    }
    if (result == static_cast<int32_t>(ResultCode::BuildForces)) {
        logger_log(2, "About to build a force for challenge '%s' before initialising it.", id.c_str());
        std::weak_ptr<int> alive = lifetime_;
        // id is a reference to the launch options' string, but the capture copies it, so the
        // handler keeps the text even if the options are replaced before the reply.
        client_.getForceBuilder(*challenge, [this, alive, id](int32_t, const std::string& message) {
            if (!alive.expired())
                gotForceBuilderChallenge(message, id);
        });
        return;
    }
    if (result == static_cast<int32_t>(ResultCode::NoSlotAvailable)
        || result == static_cast<int32_t>(ResultCode::AnotherPlayerIsPhasing)) {
        // With a wait callback set the run goes on and the callback takes over the challenge;
        // without one the run ends with a message.
        if (opponentWait_) {
            logger_log(2, "Waiting for the opponent to start challenge '%s'.", id.c_str());
            opponentWait_(*challenge);
            return;
        }
        logger_log(2, "Exiting challenge '%s' as another player needs to build their force before playing.",
            id.c_str());
        reportAndExit("Exiting challenge as another player needs to build their force before playing.");
        return;
    }
    // The first flag makes this a new game; the second checks against the local version, whatever
    // version the record carries.
    checkFileIntegrity(*challenge, true, true);
}

// Finds a hash list for the version before any local file is compared. A stored list is used when
// its checksum equals the one the client holds; otherwise it is downloaded. Both ways meet in
// checkLocalFiles, at once or when the download ends.
void NetSession::checkFileIntegrity(const Challenge& challenge, bool newGame, bool useLocalVersion)
{
    const t2d::utils::VersionNumber version = useLocalVersion ? localVersion() : versionOf(challenge);
    uint64_t checksum = 0;
    const std::unique_ptr<ContentHash> stored = ContentHash::loadVersion(version, checksum);
    // A list that didn't load fails the first test, so the checksum is compared only for one that
    // did.
    if (stored && checksum == client_.getVersionChecksum(version)) {
        checkLocalFiles(true, challenge.id(), newGame, useLocalVersion);
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    // Captures the id by value, not the challenge reference, which may no longer be valid when the
    // download ends.
    client_.downloadVersion(version, [this, alive, id = challenge.id(), newGame, useLocalVersion](bool ok) {
        if (!alive.expired())
            checkLocalFiles(ok, id, newGame, useLocalVersion);
    });
}

// Runs after the hash list was found or fetched. Each failure fills message, which is reported
// once at the end; an empty message means the game's callback was reached or a version update was
// started.
bool NetSession::checkLocalFiles(
    bool haveVersion, const std::string& challengeId, bool newGame, bool useLocalVersion)
{
    const std::string action = netSessionAction(newGame);
    const std::shared_ptr<Challenge> challenge = findListed(challengeId);
    if (!challenge) {
        // Gone from the lists while its version was fetched: the player (or the headless run)
        // must hear why nothing starts.
        report("Can't " + action + ": the challenge is no longer listed");
        return false;
    }
    const t2d::utils::VersionNumber challengeVersion = versionOf(*challenge);
    std::string message;
    if (haveVersion) {
        // Must choose the version as checkFileIntegrity did, or a list other than the one just
        // obtained would be loaded.
        const t2d::utils::VersionNumber version = useLocalVersion ? localVersion() : challengeVersion;
        uint64_t checksum = 0;
        // Loaded again even when checkFileIntegrity has just read it, so a fresh download passes
        // the same two tests as a stored list.
        const std::unique_ptr<ContentHash> stored = ContentHash::loadVersion(version, checksum);
        if (!stored) {
            message = "Can't " + action + ": couldn't open file after getting version";
            logger_log(3, "%s", message.c_str());
        } else if (checksum != client_.getVersionChecksum(version)) {
            message = "Can't " + action + ": file was corrupt after getting version";
            logger_log(3, "%s", message.c_str());
        } else {
            const ContentHash local
                = ContentHash::scenario(contentRoot_, "data/" + challenge->scenarioPath());
            std::vector<std::string> differences;
            // A mismatch is not final: the collected differences go to the migration, which can
            // still save an older challenge.
            if (ContentHash::compare(local, *stored, differences)) {
                const ChallengeCallback& callback = newGame ? startNewGame_ : continueGame_;
                if (callback)
                    callback(*challenge);
            } else {
                message = migrateChallengeFromOldVersion(*challenge, action, differences);
                if (!message.empty()) {
                    // This longer text and the differences go to the log only; the player is shown
                    // the shorter message.
                    const std::string text = "Can't " + action
                        + ": local files do not match those expected for v" + version.toString() + ".\n"
                        + message;
                    logger_log(3, "%s", text.c_str());
                    for (const std::string& difference : differences)
                        logger_log(3, "  Difference: %s", difference.c_str());
                }
            }
        }
    } else {
        const t2d::utils::VersionNumber& local = localVersion();
        // With local version 5, a challenge of version 4 is "old", 6 is "future" and 5 is
        // "current". Equality is what remains when neither is less than the other.
        const char* kind = challengeVersion < local ? "old" : local < challengeVersion ? "future" : "current";
        message = "Can't " + action + ": unrecognised " + kind + " version " + challengeVersion.toString();
        logger_log(3, "%s", message.c_str());
    }
    if (!message.empty())
        report(message);
    return message.empty();
}

// Compares the two versions in three steps. With local version 5, a challenge of 6 asks for an
// update of the program, one of 5 means the local files differ from their own version, and only
// one of 4 goes on to be moved. The returned text ends the check; an empty one leaves the game to
// updatedChallengeVersion.
std::string NetSession::migrateChallengeFromOldVersion(
    const Challenge& challenge, const std::string& action, const std::vector<std::string>& differences)
{
    const t2d::utils::VersionNumber challengeVersion = versionOf(challenge);
    const t2d::utils::VersionNumber& local = localVersion();
    if (local < challengeVersion)
        return "Please update to v" + challengeVersion.toString();
    // A newer challenge has returned above, so this catches equal versions only.
    if (!(challengeVersion < local))
        return "Can't " + action + ": local version is " + local.toString()
            + ", which matches the challenge, but local files do not match those expected for this version.";
    // A scenario path from the server reaches the file system only as a plain relative path.
    const std::string& scenarioPath = challenge.scenarioPath();
    // The order matters: a path that isn't plain stops here before isRegularFile looks at the
    // disk.
    if (!engine::FileUtils::isPlainRelativePath(scenarioPath)
        || !t2d::utils::isRegularFile(contentRoot_ + "data/" + scenarioPath))
        return "Can't " + action + ": the scenario no longer exists in v" + local.toString();
    logger_log(2, "Integrity check failed, but it is possible to attempt to update the challenge version.");
    for (const std::string& difference : differences)
        logger_log(2, "  Difference: %s", difference.c_str());
    logger_log(2, "Will now attempt to update challenge from old version %s to new version %s, and then %s.",
        challengeVersion.toString().c_str(), local.toString().c_str(), action.c_str());
    // The update takes the shared record, while the parameter is only a reference, so the record
    // is fetched by its id.
    std::shared_ptr<Challenge> listed = findListed(challenge.id());
    if (!listed)
        return "Can't " + action + ": the challenge is no longer listed";
    std::weak_ptr<int> alive = lifetime_;
    client_.updateChallengeVersion(
        listed, [this, alive](const std::string& error, const std::shared_ptr<Challenge>& updated) {
            if (!alive.expired() && updated)
                updatedChallengeVersion(error, *updated);
        });
    return "";
}

void NetSession::updatedChallengeVersion(const std::string& error, const Challenge& challenge)
{
    if (!error.empty()) {
        logger_log(3, "NetSession: In updatedChallengeVersion: %s", error.c_str());
        report(error);
        return;
    }
    // The newGame flag of the first check is not carried through the update, so the choice is made
    // again from the updated record's state.
    const ChallengeCallback& callback = challenge.hasGameState() ? continueGame_ : startNewGame_;
    if (callback)
        callback(challenge);
}

// Takes the settings from the listed challenge, not from the reply, whose message only adds detail
// to the error. The nation, era and points are copied into restrictions_ only after every check
// has passed, so a refused challenge leaves the earlier values untouched.
void NetSession::gotForceBuilderChallenge(const std::string& message, const std::string& challengeId)
{
    const std::shared_ptr<Challenge> challenge = findListed(challengeId);
    const ::ForceBuilderChallenge* settings = challenge ? challenge->forceBuilderChallenge() : nullptr;
    if (!settings) {
        logger_log(4, "Force Builder Challenge not found. %s", message.c_str());
        reportAndExit("Force Builder Challenge not found. " + message);
        return;
    }
    const ::ForceBuilderChallenge::Participant* participant
        = settings->getParticipant(challenge->getParticipantIndex(client_.getUserName()));
    // A user who doesn't belong to the challenge ends here, before the participant's nation is
    // read.
    if (!participant) {
        logger_log(4, "Force Builder Challenge does not have local user as a participant.");
        reportAndExit("Force Builder Challenge does not have local user as a participant. ");
        return;
    }
    // The armies windows find the nation's and era's files by these names: the server's
    // texts go no further unless they are plain names.
    if (!t2d::utils::isPlainFileName(participant->nation)
        || !t2d::utils::isPlainFileName(settings->getEra())) {
        logger_log(4, "NetSession: Force Builder Challenge names no usable nation or era.");
        reportAndExit("Force Builder Challenge names no usable nation or era.");
        return;
    }
    // Filled before the armies list is shown, so whatever reads getForceBuilderRestrictions from
    // then on gets this challenge's limits.
    restrictions_.nation = participant->nation;
    restrictions_.era = settings->getEra();
    restrictions_.maxPoints = settings->getPoints();
    windows_.showWindow("armies-list");
    windows_.setArmiesListUpload(true);
}

// The reply is logged whatever it says, and the run ends without a message window.
void NetSession::sentContentInfo(const std::string& reply)
{
    logger_log(2, "%s", reply.c_str());
    commands_.run(kNetSessionExit);
}

void NetSession::report(const std::string& text)
{
    if (!options_.challenge().empty())
        windows_.showMessageAndRun(text, kNetSessionExit);
    else
        windows_.showMessage(text);
}

// Unlike report, this doesn't look at the launch options, so it suits only steps after which the
// run must end.
void NetSession::reportAndExit(const std::string& text)
{
    windows_.showMessageAndRun(text, kNetSessionExit);
}

// A record without a version counts as equal to the local one, so a mismatch then takes the
// equal-version answer in the migration and never starts an update.
t2d::utils::VersionNumber NetSession::versionOf(const Challenge& challenge) const
{
    const t2d::utils::VersionNumber* version = challenge.version();
    return version ? *version : localVersion();
}

const t2d::utils::VersionNumber& NetSession::localVersion() const
{
    return mod_.getMultiplayerVersion();
}

std::shared_ptr<Challenge> NetSession::findListed(const std::string& challengeId) const
{
    std::shared_ptr<Challenge> challenge = client_.findChallenge(challengeId);
    if (!challenge)
        logger_log(3, "NetSession: challenge '%s' is no longer listed", challengeId.c_str());
    return challenge;
}

} // namespace net
