/*
 * Writes the run's events to a JSON file, one array with an object per record, and keeps recent
 * ones in memory as well. setup opens the file and the array, the log methods add records between
 * beginRecord and endRecord, and finish closes, compresses and, given an endpoint, uploads the
 * file. A null output_ means that no file is open: the log methods then still fill the in-memory
 * rings but write nothing. The upload runs through callbacks, with uploadState_ telling finish
 * whether the exit must wait.
 */
#include "replay/GameLog.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecGroup.h"
#include "armies/EntityGroup.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/LaunchOptions.h"
#include "net/Client.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "platform/WHttpClient.h"
#include "platform/WHttpRequest.h"
#include "platform/WHttpResponse.h"
#include "replay/GameLogOutput.h"
#include "scores/BattleReport.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SideSpec.h"
#include "t2d/utils/Compression.h"
#include "t2d/utils/DateUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

namespace replay
{

namespace
{

// The wall-clock time of a record in UTC, to the millisecond.
std::string gameLogDateTime()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Rounds down for times before 1970 too, so the millisecond part stays within 0 to 999: for ms
    // = -1, seconds is -1 and the rest is 999.
    const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    return t2d::utils::formatIsoDateTimeMillis(seconds, static_cast<int>(ms - seconds * 1000));
}

// The event types whose records the log writes; the others only feed its state.
constexpr scripting::EventId kLoggedEvents[] = { scripting::EventId::StartGame,
    scripting::EventId::StartGameTurn, scripting::EventId::StartTurn, scripting::EventId::EndTurn,
    scripting::EventId::EndGameTurn, scripting::EventId::GameOver, scripting::EventId::EntityDestroyed,
    scripting::EventId::EntityRemoved, scripting::EventId::ChangeHexes,
    scripting::EventId::ControlPointCapture, scripting::EventId::FogOfWarChange, scripting::EventId::Hit,
    scripting::EventId::EntitySpawned, scripting::EventId::Morph, scripting::EventId::CloseCombat,
    scripting::EventId::LeadershipTest, scripting::EventId::AutoRout, scripting::EventId::MountDismount,
    scripting::EventId::Miss, scripting::EventId::UnitEnteredArea, scripting::EventId::ChangeSides,
    scripting::EventId::LoadUnit, scripting::EventId::BuffAdded, scripting::EventId::Join,
    scripting::EventId::Unjoin, scripting::EventId::MoraleTest, scripting::EventId::EnterDeployment,
    scripting::EventId::Deployment, scripting::EventId::ChangeMorale, scripting::EventId::AmmoStatusChange,
    scripting::EventId::AirSupportDeparture, scripting::EventId::EntitySelected, scripting::EventId::Rally,
    scripting::EventId::MoveCompleted, scripting::EventId::ChangeQuality, scripting::EventId::UnloadUnit,
    scripting::EventId::EnemySpotted, scripting::EventId::BuffRemoved, scripting::EventId::UnitViewWeapons,
    scripting::EventId::AmmoLevelChange, scripting::EventId::BombingRunCompleted };
// Changing the list means changing this number too, or the build stops.
static_assert(std::size(kLoggedEvents) == 41);

// How far the current position may lie from where the attacker fired before both are written.
constexpr float kFiringPositionTolerance = 1.1920929e-7f;

} // namespace

GameLog::GameLog(const Collaborators& collaborators)
    : c_(collaborators)
{
    // Only the name is settled here, from the start time; the file itself is created by setup.
    const std::string directory = c_.directory.empty() ? t2d::utils::getLibraryDirectory() : c_.directory;
    fileName_ = makeFileName(directory, std::chrono::system_clock::now());
}

GameLog::~GameLog()
{
    // A run that ends without finish still gets its closing bracket, so the file parses, but it
    // has no EngineExit record and is neither compressed nor uploaded.
    if (output_ && !finished_)
        endArray();
    closeOutput();
}

void GameLog::endArray()
{
    // A full log drops its output; the closing bracket must reach the file all the same.
    output_->stream.setDropping(false);
    // Records are written whole between frames; a writer left inside one cannot be closed.
    if (output_->writer.depth() == 1)
        output_->writer.EndArray();
    else
        logger_log(3, "GameLog: %s is left inside a record", fileName_.c_str());
}

std::string GameLog::makeFileName(const std::string& directory, std::chrono::system_clock::time_point start)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(start);
    std::tm local {};
    // The name uses local time, while the records inside carry UTC.
    localtime_r(&seconds, &local);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    const int64_t micros
        = std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
    // Adding 1000 before the second remainder keeps the result from going negative. Example:
    // 1234567 microseconds are 1234 milliseconds, which leaves 234.
    const int64_t milliseconds = ((micros / 1000) % 1000 + 1000) % 1000;
    // The directory is put in front as it stands, so it must end with its separator. The
    // milliseconds are padded to three digits, 7 becoming 007.
    return fmt::format("{}gamelog-{}-{:03}.json", directory, std::string(text, length), milliseconds);
}

void GameLog::setPlayerManager(logic::EntityInfo& entityInfo, core::PlayerManager& players)
{
    // Only the addresses are kept: both objects must live for as long as the log uses them.
    entityInfo_ = &entityInfo;
    playerManager_ = &players;
}

bool GameLog::openFile()
{
    // Two runs started within one millisecond get one name: the second takes "-2", "-3", ...
    // rather than emptying the first one's log, and a link planted under the name is not followed.
    const std::string stem = fileName_.substr(0, fileName_.size() - std::strlen(".json"));
    // The Library may not exist yet on a first run.
    std::error_code madeError;
    // The error is not examined here: if the directory is missing, the open below fails and
    // reports it.
    std::filesystem::create_directories(t2d::utils::getDirectory(fileName_), madeError);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string name = attempt == 1 ? fileName_ : fmt::format("{}-{}.json", stem, attempt);
        // O_EXCL makes the test for an existing file and its creation one step, so two processes
        // cannot both get the same name. O_CLOEXEC keeps the descriptor out of programs started
        // later.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            logger_log(3, "GameLog: Could not create %s (%s); this run keeps no game log", name.c_str(),
                std::strerror(errno));
            return false;
        }
        FILE* file = ::fdopen(fd, "wb");
        // Until fdopen succeeds the descriptor belongs to this function, which must close it;
        // afterwards it belongs to the FILE.
        if (!file) {
            ::close(fd);
            logger_log(3, "GameLog: Could not open %s; this run keeps no game log", name.c_str());
            return false;
        }
        // The name really taken is stored, because finish derives the compressed file's name from
        // it and removes the plain file by it.
        fileName_ = name;
        output_ = std::make_unique<Output>(file);
        return true;
    }
    logger_log(3, "GameLog: Every name for %s is taken; this run keeps no game log", fileName_.c_str());
    return false;
}

void GameLog::closeOutput()
{
    if (!output_)
        return;
    // The order matters: the stream's buffered text has to reach the FILE before fclose, and the
    // stream is destroyed only once it is no longer needed.
    output_->stream.Flush();
    if (std::fclose(output_->file) != 0)
        logger_log(3, "GameLog: Could not close %s", fileName_.c_str());
    output_.reset();
}

void GameLog::flush()
{
    if (output_)
        output_->stream.Flush();
}

// Opens a record and writes its type and time. After true the caller adds its keys and calls
// endRecord; after false nothing was opened, and the caller must write neither.
bool GameLog::beginRecord(const char* type, const char* key)
{
    if (!output_)
        return false;
    auto& w = output_->writer;
    // Past its limit the log says so once; the records after it are written to nowhere, so
    // that the file stays valid JSON and every writer carries on as before.
    if (!full_ && output_->stream.written() >= maxFileBytes_ && w.depth() == 1) {
        full_ = true;
        logger_log(3, "GameLog: %s has reached %zu bytes; it keeps no more records", fileName_.c_str(),
            maxFileBytes_);
        w.StartObject();
        w.Key("eventType");
        w.String("GameLogFull");
        w.Key("dateTime");
        w.String(gameLogDateTime().c_str());
        w.EndObject();
        // Turned on only after the notice is complete. The writer still tracks its nesting while
        // the text is dropped, so later calls stay balanced.
        output_->stream.setDropping(true);
    }
    w.StartObject();
    w.Key(key);
    w.String(type);
    w.Key("dateTime");
    w.String(gameLogDateTime().c_str());
    return true;
}

void GameLog::endRecord()
{
    if (output_)
        output_->writer.EndObject();
}

// Expects an open file and a key already written; it does not test output_ itself.
void GameLog::writeReal(double value)
{
    // The writer refuses a NaN or an infinity after its key is out, which leaves the file
    // broken: such a value is written as null.
    if (std::isfinite(value))
        output_->writer.Double(value);
    else
        output_->writer.Null();
}

void GameLog::writeRollValue(const RandomValuesRecord& record, float value)
{
    if (record.floatingPoint) {
        writeReal(value);
        return;
    }
    // A roll in whole numbers is written as an integer, and as null when the value has no whole
    // number, so the key before it always gets a value.
    if (const std::optional<int64_t> whole = roundRandomValue(value))
        output_->writer.Int64(*whole);
    else
        output_->writer.Null();
}

// Writes each name as an object of its own: "Beach" becomes {"type":"Beach"}.
void GameLog::writeNames(const char* key, const std::vector<const char*>& names)
{
    auto& w = output_->writer;
    w.Key(key);
    w.StartArray();
    for (const char* name : names) {
        w.StartObject();
        w.Key("type");
        w.String(name);
        w.EndObject();
    }
    w.EndArray();
}

// When the entity has no position, the result is false and the array is left unset, so callers
// must test the result before reading it.
bool GameLog::getPosition(uint32_t entity, float position[3]) const
{
    const auto* found = c_.entities.peek<components::PositionComponent>(entity);
    if (!found)
        return false;
    position[0] = found->x;
    position[1] = found->y;
    position[2] = found->z;
    return true;
}

// The suffix tells several positions in one record apart: "1" gives the keys x1, y1 and z1. For an
// entity without a position the keys are left out rather than written as null.
void GameLog::writePositionGroup(uint32_t entity, const char* suffix)
{
    float position[3];
    if (!output_ || !getPosition(entity, position))
        return;
    auto& w = output_->writer;
    const char* axes[] = { "x", "y", "z" };
    for (int i = 0; i < 3; ++i) {
        const std::string key = std::string(axes[i]) + suffix;
        // The key string dies at the end of each pass, hence the copy flag.
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), true);
        writeReal(position[i]);
    }
}

void GameLog::setup(scripting::EventManager& events)
{
    eventTypes_ = &events.getEventTypes();
    events_ = &events;
    // Cleared first, so that a repeated setup leaves exactly the ids of kLoggedEvents marked.
    std::fill(loggedEvents_.begin(), loggedEvents_.end(), false);
    for (scripting::EventId id : kLoggedEvents)
        loggedEvents_[static_cast<uint32_t>(id)] = true;
    // A second setup stops here: it has renewed the event table and must not start another array
    // or add the listener twice. A run whose file cannot be created gets no listener either.
    if (output_ || !openFile())
        return;
    auto& w = output_->writer;
    // This array stays open for the whole run, and depth 1 therefore means "between records" in
    // beginRecord and endArray.
    w.StartArray();

    beginRecord("EngineStart");
    w.Key("engineVersion");
    w.String(t2d::utils::VersionNumber::appVersionString().c_str());
    w.Key("multiplayerProduct");
    w.String(c_.mod.getMultiplayerProduct().c_str());
    w.Key("multiplayerVersion");
    w.String(c_.mod.getMultiplayerVersion().toString().c_str());
    w.Key("hexOrientation");
    w.String("PointsTopBottom");
    w.Key("originPosition");
    w.String("BottomLeft");
    w.Key("rowZeroOffsetRight");
    w.Bool(true);
    endRecord();

    // The fixed names of the terrain kinds, not the mod's terrain data.
    beginRecord("TerrainLoaded");
    writeNames("hexTerrainTypes", { "Open", "Beach", "Water", "Impassable", "Blocked" });
    writeNames("secondaryHexTerrainTypes",
        { "None", "LightWoods", "DenseWoods", "Marsh", "Scrub", "Rocks", "Impassable", "Fields",
            "MediumWoods" });
    writeNames("hexSideTerrainTypes",
        { "Road", "DefensiveWall", "Palisade", "Stream", "Ditch", "FarmWall", "Fence", "Railroad",
            "PavedRoad", "EdgeStream", "EdgeRiver", "Hedge", "Trail", "Motorway" });
    endRecord();

    // Registered last, so no event can be written ahead of the two opening records. The second
    // argument names this log as the listener's owner.
    events.addListener([this](const scripting::EventData& event) { onEvent(event); }, this);
}

// Returns true when the exit may go ahead and false while an upload is under way. It can be called
// repeatedly: later calls only report the upload's state.
bool GameLog::finish()
{
    finished_ = true;
    if (!output_ || uploadState_ != UploadState::Idle)
        return uploadState_ != UploadState::Uploading;
    // Lets the exit record into a log that had filled up earlier.
    output_->stream.setDropping(false);
    beginRecord("EngineExit");
    endRecord();
    endArray();
    // The file must be closed before it is compressed, or its last buffered part would be missing
    // from the copy.
    closeOutput();

    compressedFileName_
        = t2d::utils::getDirectory(fileName_) + t2d::utils::getBaseName(fileName_) + ".json.gz";
    // If compression fails, the plain log stays on disk and nothing is uploaded. It is removed
    // only once the compressed copy exists.
    if (!t2d::utils::gzipFile(fileName_, compressedFileName_))
        return true;
    t2d::utils::removeFile(fileName_);

    if (!getEndpoint().empty()) {
        // Both are set before upload, because onUploadResponse ignores replies unless the state is
        // Uploading.
        retriesRemaining_ = kUploadAttempts;
        uploadState_ = UploadState::Uploading;
        // The player cannot issue "exit" again while the upload runs.
        c_.commands.setUserCommandsAccepted(false);
        upload();
        return false;
    }
    logger_log(2, "Not sending AAR log as do not have AAR API endpoint parameter.");
    return true;
}

std::string GameLog::getEndpoint() const
{
    // Without launch options the address is empty, which finish takes as "do not upload".
    return c_.launchOptions ? c_.launchOptions->gameLogUploadUrl() : std::string();
}

void GameLog::upload()
{
    const std::string endpoint = getEndpoint();
    if (endpoint.empty()) {
        logger_log(2, "Not sending AAR log: no AAR API endpoint");
        return;
    }
    // Dots become dashes before encoding: "a.b" is sent as "a-b".
    const std::string product = t2d::utils::replaceAll(c_.mod.getMultiplayerProduct(), ".", "-");
    const std::string user = c_.client.getUserName().empty() ? std::string("local") : c_.client.getUserName();
    // "add?" is appended directly, so the endpoint must end with its slash. The values are encoded
    // so that a "&" or "=" in a name cannot split the query.
    std::string url = endpoint + "add?UserName=" + t2d::utils::urlEncode(user)
        + "&MultiplayerProduct=" + t2d::utils::urlEncode(product);
    const std::string challenge = c_.launchOptions ? c_.launchOptions->challenge() : std::string();
    if (!challenge.empty())
        url += "&ChallengeId=" + t2d::utils::urlEncode(challenge);

    // Every attempt builds a new request, so nothing is changed in one that was already handed to
    // the client.
    auto request = std::make_shared<wrappers::WHttpRequest>();
    request->setType(wrappers::WHttpRequest::Type::MultipartPost);
    request->setUrl(url);
    request->setHeaders({ "Content-Type: multipart/form-data" });
    request->setFilePartName("File");
    // The client is given a path, not the bytes, so the compressed file has to stay in place
    // through all the attempts.
    request->setFilePath(compressedFileName_);
    request->setTag("gamelog");
    // A reply that comes after the log is gone finds nobody to tell.
    request->setCallback([this, alive = std::weak_ptr<char>(alive_)](
                             wrappers::WHttpClient* client, wrappers::WHttpResponse* response) {
        if (!alive.expired())
            onUploadResponse(client, response);
    });
    c_.http.send(std::move(request));
}

// Sorts out replies that are not for the current upload and turns the rest into a result for
// sentLog, which decides between exit, retry and giving up.
void GameLog::onUploadResponse(wrappers::WHttpClient*, wrappers::WHttpResponse* response)
{
    if (!response || !response->getRequest() || response->getRequest()->getTag() != "gamelog")
        return;
    // Only the attempt this log is waiting for counts.
    if (uploadState_ != UploadState::Uploading)
        return;
    std::string details = response->getErrorText();
    // The status stands in when the transfer itself gave no error: a completed reply with status
    // 503 yields "HTTP 503".
    if (response->getCode() != 200 && details.empty())
        details = "HTTP " + std::to_string(response->getCode());
    // Only 200 counts, which is stricter than the reply's isSucceeded: a 204 is treated as a
    // failure.
    sentLog(response->getCode() == 200, details);
}

void GameLog::sentLog(bool ok, const std::string& details)
{
    // Done is the state for both final results; the retry branch below sets it back to Uploading.
    uploadState_ = UploadState::Done;
    if (ok) {
        logger_log(2, "Sent GameLog successfully.");
        // The exit held back by finish is issued again. With the state now Done, finish returns
        // true and no longer delays it.
        c_.commands.run("exit();");
        return;
    }
    --retriesRemaining_;
    logger_log(3, "Failed to send GameLog, retries remaining: %i. Details: \"%s\"", retriesRemaining_,
        details.c_str());
    if (retriesRemaining_ > 0) {
        // Waiting for the next attempt: the exit must still wait for it.
        uploadState_ = UploadState::Uploading;
        // The number shown is that of the coming attempt: after the first failure
        // retriesRemaining_ is kUploadAttempts - 1, which gives 2.
        const std::string text = fmt::format("Sending GameLog, please wait (attempt {} of {})",
            kUploadAttempts + 1 - retriesRemaining_, kUploadAttempts);
        if (showMessage_)
            showMessage_(text, "");
        else
            logger_log(2, "%s", text.c_str());
        // The wait is counted in frames, so the game keeps running meanwhile. The weak pointer
        // turns the callback into nothing if the log is destroyed first.
        c_.timer.addFrameCallback(kUploadRetryFrames, [this, alive = std::weak_ptr<char>(alive_)] {
            if (!alive.expired())
                upload();
        });
        return;
    }
    // The player gets control back before the final message, as no further attempt will follow.
    c_.commands.setUserCommandsAccepted(true);
    const std::string text = "Couldn't send GameLog.\n" + details;
    if (showMessage_) {
        showMessage_(text, "exit();");
        return;
    }
    // Nobody would close the window of a run without one: the failure is logged and the run ends.
    logger_log(3, "%s", text.c_str());
    c_.commands.run("exit();");
}

void GameLog::logRandomValues(const RandomValuesRecord& record)
{
    // Kept in memory before any test, so the ring also holds rolls that are not written to the
    // file.
    randomValues_.push(record);
    if (!output_ || remoteOrReplay_)
        return;
    auto& w = output_->writer;
    beginRecord("RandomValues");
    w.Key("purpose");
    w.String(randomValuePurposeName(record.purpose).c_str());
    // kNone marks an absent entity; its key is then left out, not written with that number.
    if (record.rollingSideEntity != AttackSequenceSummary::kNone) {
        w.Key("rollingSideEntity");
        w.Uint(record.rollingSideEntity);
    }
    if (record.nonRollingSideEntity != AttackSequenceSummary::kNone) {
        w.Key("nonRollingSideEntity");
        w.Uint(record.nonRollingSideEntity);
    }
    if (!record.weapon.empty()) {
        w.Key("weapon");
        w.String(record.weapon.c_str());
    }
    w.Key("floatingPoint");
    w.Bool(record.floatingPoint);
    // Range, threshold, modifiers and rolls all go through writeRollValue, so one record never
    // mixes whole and real numbers against its floatingPoint flag.
    w.Key("rangeMin");
    writeRollValue(record, record.rangeMin);
    w.Key("rangeMax");
    writeRollValue(record, record.rangeMax);
    w.Key("threshold");
    writeRollValue(record, record.threshold);
    w.Key("rollingSide");
    w.Uint(record.rollingSide);
    w.Key("higherAdvantagesRollingSide");
    w.Bool(record.higherAdvantagesRollingSide);
    w.Key("modifiers");
    w.StartArray();
    for (const RandomValuesRecord::Modifier& modifier : record.modifiers) {
        w.StartObject();
        w.Key("value");
        writeRollValue(record, modifier.value);
        w.Key("multiplies");
        w.Bool(modifier.multiplies);
        w.Key("modifiesRoll");
        w.Bool(modifier.modifiesRoll);
        w.Key("description");
        w.String(modifier.description.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.Key("randomValues");
    w.StartArray();
    for (const RandomValuesRecord::RandomValue& value : record.randomValues) {
        w.StartObject();
        w.Key("value");
        writeRollValue(record, value.value);
        w.Key("outcome");
        w.String(value.outcome.c_str());
        w.EndObject();
    }
    w.EndArray();
    endRecord();
    // Reached only for rolls written above: without a file, or when remoteOrReplay_ is set, the
    // summary learns nothing of them.
    if (attackSummary_)
        attackSummary_->addRandomValues(record);
}

void GameLog::logAttackSequenceSummary(uint32_t side)
{
    // A summary is written only for the side that made the attack, and only if at least one weapon
    // was recorded.
    if (!output_ || !attackSummary_ || attackSummary_->isEmpty() || side != attackSummary_->getSide())
        return;
    auto& w = output_->writer;
    const uint32_t attacker = attackSummary_->getAttacker();
    beginRecord("AttackSequenceSummary");
    w.Key("attacker");
    w.Uint(attacker);
    float position[3];
    // Remembered apart from the keys, since an attacker that no longer has a position must still
    // get its firing position below.
    const bool placed = getPosition(attacker, position);
    writePositionGroup(attacker, "1");
    if (attacker == firingEntity_) {
        float distance = 0.0f;
        if (placed) {
            const float dx = position[0] - firingPosition_[0];
            const float dy = position[1] - firingPosition_[1];
            const float dz = position[2] - firingPosition_[2];
            distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        // Written as a negated "<=" so that a NaN distance also counts as moved; a plain ">" would
        // be false for it. Example: a shift of 0.3 in x and 0.4 in y gives 0.5, far above the
        // tolerance, so both positions appear.
        if (!placed || !(distance <= kFiringPositionTolerance)) {
            w.Key("x1AtTimeOfFiring");
            writeReal(firingPosition_[0]);
            w.Key("y1AtTimeOfFiring");
            writeReal(firingPosition_[1]);
            w.Key("z1AtTimeOfFiring");
            writeReal(firingPosition_[2]);
        }
    }
    w.Key("initialDefender");
    w.Uint(attackSummary_->getInitialDefender());
    const char* defenderKeys[] = { "x2", "y2", "z2" };
    for (int i = 0; i < 3; ++i) {
        // These are the coordinates given to restart, not the defender's present position.
        w.Key(defenderKeys[i]);
        writeReal(attackSummary_->getDefenderPosition()[i]);
    }
    w.Key("text");
    w.String(attackSummary_->getText().c_str());
    endRecord();
    const float origin[3] = { 0.0f, 0.0f, 0.0f };
    // Empties the summary, so a second call writes nothing until a new attacker has been set and
    // has fired.
    attackSummary_->restart(
        AttackSequenceSummary::kNone, AttackSequenceSummary::kNone, AttackSequenceSummary::kNone, origin);
}

void GameLog::logSendingTurn(int phasingIndex, int turn, int winnerIndex, bool draw, int stepIndex,
    const std::vector<float>& scores, const std::vector<bool>& resigned)
{
    // Stored ahead of the file test, so the sent turns are remembered even in a run without a log
    // file.
    turnsSent_.push(TurnSent { phasingIndex, turn, winnerIndex, draw, stepIndex, scores, resigned });
    if (!beginRecord("SendingTurn"))
        return;
    auto& w = output_->writer;
    const auto& counters = c_.entities.getComponents(components::ComponentType::TurnCounter);
    // Only the first turn counter found is used; if there is none, gameStage is left out of the
    // record.
    if (counters.begin() != counters.end()) {
        const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
        w.Key("gameStage");
        w.String(components::turnCounterStageName(counter.stage).c_str());
    }
    w.Key("turnNumber");
    w.Int(turn);
    w.Key("phasingPlayerSideIndex");
    w.Int(phasingIndex);
    // The three previous values come from the log's own state, not from the arguments.
    w.Key("previousGameStage");
    w.String(components::turnCounterStageName(static_cast<components::TurnCounterStage>(previousStage_)).c_str());
    w.Key("previousTurnNumber");
    w.Int(previousTurn_);
    w.Key("previousPhasingPlayerSideIndex");
    w.Int(previousPhasingSide_);
    w.Key("winningPlayerSideIndex");
    w.Int(winnerIndex);
    w.Key("draw");
    w.Bool(draw);
    w.Key("stepIndex");
    w.Int(stepIndex);
    w.Key("sides");
    w.StartArray();
    // The shorter list sets the number of sides, so neither is read past its end: three scores
    // with two flags give two entries.
    for (size_t i = 0; i < std::min(scores.size(), resigned.size()); ++i) {
        w.StartObject();
        w.Key("score");
        writeReal(scores[i]);
        w.Key("resigned");
        w.Bool(resigned[i]);
        w.EndObject();
    }
    w.EndArray();
    endRecord();
}

namespace
{

// The wall-clock time of an in-memory entry, local time to the second.
std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

// The force a side deployed: its specification, points limit and the leaf groups it took.
template <class Writer> void writeDeployedForce(Writer& writer, const armies::ArmySpecChoice& choice)
{
    const armies::ArmySpec& spec = choice.getSpec();
    writer.StartObject();
    writer.Key("spec");
    writer.String(spec.getCode().c_str());
    writer.Key("maxPointsSize");
    writer.Int(choice.getMaxPointsSize());
    writer.Key("parts");
    writer.StartArray();
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index) {
        const int32_t value = choice.getState(index);
        const armies::ArmySpecGroup* group = spec.getLeafGroup(index);
        // State 0 means the group was not taken. Of the others, 2 is written as reserve true and
        // the rest as reserve false.
        if (value == 0 || !group)
            continue;
        writer.StartObject();
        writer.Key("points");
        writer.Int(group->getPoints());
        writer.Key("name");
        writer.String(group->getName().c_str());
        writer.Key("reserve");
        writer.Bool(value == 2);
        if (const armies::EntityGroup* units = group->getEntities()) {
            writer.Key("units");
            writer.StartArray();
            for (int32_t kind = 0; kind < units->getKindCount(); ++kind) {
                const std::string& blueprint = units->getKind(kind).blueprintName;
                // Each kind becomes an object with one key, the blueprint's name, and the count as
                // its value: {"NAME":3}.
                writer.StartObject();
                writer.Key(blueprint.c_str(), static_cast<rapidjson::SizeType>(blueprint.size()), true);
                writer.Int(units->getKind(kind).count);
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

} // namespace

void GameLog::setKeptRecords(size_t count)
{
    // New rings replace the old ones, so everything kept so far is lost; set the size before
    // logging starts.
    turnsSent_ = GameLogRing<TurnSent>(count);
    entries_ = GameLogRing<Entry>(count);
    randomValues_ = GameLogRing<RandomValuesRecord>(count);
}

void GameLog::keepEntry(Entry entry)
{
    // The time is stamped here for all entries, so callers leave it unset and a value they gave
    // would be overwritten.
    entry.dateTime = now();
    entries_.push(std::move(entry));
}

// Like the log methods after it, this one stores its entry first and then tries the file, so a
// missing file never costs the in-memory entry.
void GameLog::logOpenMenu(const std::string& windowName)
{
    Entry entry;
    entry.eventType = "openMenu";
    entry.menuName = windowName;
    keepEntry(std::move(entry));
    if (!beginRecord("openMenu"))
        return;
    output_->writer.Key("menu");
    output_->writer.String(windowName.c_str());
    endRecord();
}

void GameLog::logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The force is serialised twice: here to text for the entry, and below straight into the file,
    // where it becomes a nested object instead of a quoted string.
    writeDeployedForce(writer, choice);
    Entry entry;
    entry.eventType = "DeployForce";
    entry.side = side;
    entry.force = buffer.GetString();
    keepEntry(std::move(entry));
    if (!beginRecord("DeployForce"))
        return;
    output_->writer.Key("side");
    output_->writer.Uint(side);
    output_->writer.Key("force");
    writeDeployedForce(output_->writer, choice);
    endRecord();
}

// Text equal to "clearLog" leaves no trace in memory or in the file; the comparison is exact, so
// longer text containing it is logged.
void GameLog::logNotificationToAllPlayers(const std::string& text)
{
    // "clearLog" only clears the view.
    if (text == "clearLog")
        return;
    Entry entry;
    entry.eventType = "NotificationToAllPlayers";
    entry.text = text;
    keepEntry(std::move(entry));
    if (!beginRecord("NotificationToAllPlayers"))
        return;
    output_->writer.Key("text");
    output_->writer.String(text.c_str());
    endRecord();
}

void GameLog::logNotificationToPlayer(uint32_t side, const std::string& text)
{
    Entry entry;
    entry.eventType = "NotificationToPlayer";
    entry.side = side;
    entry.text = text;
    keepEntry(std::move(entry));
    if (!beginRecord("NotificationToPlayer"))
        return;
    output_->writer.Key("side");
    output_->writer.Uint(side);
    output_->writer.Key("text");
    output_->writer.String(text.c_str());
    endRecord();
}

void GameLog::logBattleReport(const scores::BattleReport& report)
{
    Entry entry;
    entry.eventType = "BattleReport";
    // The entry in memory keeps just the outcome's name; the scores and tallies go only to the
    // file.
    entry.text = scores::gameOutcomeName(report.getLocalUserOutcome());
    keepEntry(std::move(entry));
    if (!beginRecord("BattleReport"))
        return;
    auto& w = output_->writer;
    // The key is missing when no side belongs to the local user, so readers must not count on it.
    if (const scores::SideReport* local = report.getLocalUserSide()) {
        w.Key("localUserSide");
        w.Uint(local->getSideIndex());
    }
    w.Key("localUserOutcome");
    w.String(scores::gameOutcomeName(report.getLocalUserOutcome()).c_str());
    w.Key("isAIGame");
    w.Bool(report.isAIGame());
    w.Key("isNetworkGame");
    w.Bool(report.isNetworkGame());
    w.Key("sideReports");
    w.StartArray();
    for (int i = 0; i < report.getSideCount(); ++i) {
        // Dereferenced without a test: the report must have a side for every index below
        // getSideCount.
        const scores::SideReport& side = *report.getSide(i);
        const components::SideComponent& tallies = side.getSide();
        w.StartObject();
        w.Key("side");
        w.Uint(side.getSideIndex());
        w.Key("score");
        writeReal(side.getScore());
        w.Key("networkUsername");
        w.String(side.getNetworkUserName().c_str());
        // A side without a specification gets no name or code, but its tallies are still written.
        if (tallies.sideSpec) {
            w.Key("sideDisplayName");
            w.String(tallies.sideSpec->getDisplayName().c_str());
            w.Key("sideCode");
            w.String(tallies.sideSpec->getCode().c_str());
        }
        w.Key("alliance");
        w.String(tallies.alliance.c_str());
        // Each text is both the key in the file and the label of its tally; a new tally needs only
        // another pair here.
        const std::pair<const char*, int32_t> counts[] = { { "initialUnitCount", tallies.initialUnitCount },
            { "initialUnitVictoryPoints", tallies.initialUnitVictoryPoints },
            { "lossesCount", tallies.lossesCount }, { "lossesVictoryPoints", tallies.lossesVictoryPoints },
            { "spawnedUnitCount", tallies.spawnedUnitCount },
            { "spawnedUnitVictoryPoints", tallies.spawnedUnitVictoryPoints },
            { "exitedUnitVictoryPoints", tallies.exitedUnitVictoryPoints },
            { "adHocVictoryPoints", tallies.adHocVictoryPoints } };
        for (const auto& [key, value] : counts) {
            w.Key(key);
            w.Int(value);
        }
        w.Key("controlPointVictoryPoints");
        w.Int(side.getControlPointVictoryPoints());
        w.Key("scoringType");
        w.String(scores::scoringTypeName(side.getScoringType()).c_str());
        w.EndObject();
    }
    w.EndArray();
    endRecord();
}

void GameLog::logTriggerEndedGame(const std::string& triggerName)
{
    Entry entry;
    entry.eventType = "TriggerEndedGame";
    entry.triggerName = triggerName;
    keepEntry(std::move(entry));
    if (!beginRecord("TriggerEndedGame"))
        return;
    output_->writer.Key("triggerName");
    output_->writer.String(triggerName.c_str());
    endRecord();
}

void GameLog::logObjectiveStateChange(
    uint32_t objective, std::optional<uint32_t> side, const std::string& text, const std::string& newState)
{
    // An id that has no objective component is ignored completely: no entry is kept and no record
    // is written.
    if (!c_.entities.peek<components::ObjectiveComponent>(objective))
        return;
    Entry entry;
    entry.eventType = "ObjectiveStateChange";
    entry.objectiveId = objective;
    entry.objectiveSide = side;
    entry.objectiveText = text;
    entry.newState = newState;
    keepEntry(std::move(entry));
    if (!beginRecord("ObjectiveStateChange"))
        return;
    auto& w = output_->writer;
    w.Key("objectiveID");
    w.Uint(objective);
    // A change that concerns no particular side has no objectiveSide key, which keeps it distinct
    // from side 0.
    if (side) {
        w.Key("objectiveSide");
        w.Uint(*side);
    }
    w.Key("objectiveText");
    w.String(text.c_str());
    w.Key("newState");
    w.String(newState.c_str());
    endRecord();
}

} // namespace replay
