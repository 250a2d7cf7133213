// The after-action game log: one JSON file per run of the application in the Library,
// "gamelog-<local start time>-<ms>.json", a stream of records (the engine's start, the logged
// events, orders, attacks, dice, scenario loads, menus, notifications, turns sent, the engine's
// exit) through a 64 KiB buffer; the event, order and scenario records are in GameLogRecords.cpp.
// Built before the event manager, which calls setup once built; the "exit" command calls finish,
// which closes and gzips the file and posts it to the after-action endpoint when one is given.
// It also keeps in memory, in rings of fixed size, the newest of what the session tells it
// (the scenario loaded, the turns sent) and what the game tells it (orders, attacks,
// triggers, objectives, menus, notifications).
#pragma once

#include "armies/DeploymentLog.h"
#include "events/EventManager.h"
#include "orders/OrderLog.h"
#include "replay/AttackSequenceSummary.h"
#include "replay/GameLogRing.h"
#include "replay/records/GameLogWriter.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace armies
{
class ArmySpecChoice;
}
namespace components
{
class BlueprintManager;
}
namespace core
{
class LaunchOptions;
class PlayerManager;
} // namespace core
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace net
{
class Client;
class PlayerList;
} // namespace net
namespace scores
{
class BattleReport;
}
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class BlueprintHelp;
class Mod;
class World;
} // namespace staticmodel
namespace wrappers
{
class WHttpClient;
class WHttpResponse;
} // namespace wrappers

namespace replay
{

class GameLog : public GameLogWriter, public orders::OrderLog, public armies::DeploymentLog
{
public:
    // What the records and the upload read; all outlive the log.
    struct Collaborators {
        state::EntityManager& entities;
        const staticmodel::Mod& mod;
        logic::PositionInfo& positions;
        logic::CombatInfo& combat;
        staticmodel::BlueprintHelp& blueprintHelp;
        scripting::CommandManager& commands;
        const net::Client& client;
        const net::PlayerList& players;
        components::BlueprintManager& blueprints;
        scripting::Timer& timer;
        wrappers::WHttpClient& http;
        // The after-action endpoint and the challenge; null: none given.
        const core::LaunchOptions* launchOptions = nullptr;
        // Where the file goes, ending with "/"; empty: the Library directory.
        std::string directory;
    };
    // Shows a text to the player in the message window and runs the script once it is closed.
    using ShowMessage = std::function<void(const std::string& text, const std::string& followUpScript)>;

    enum class UploadState { Idle, Uploading, Done };
    static constexpr int kUploadAttempts = 3;
    static constexpr int kUploadRetryFrames = 120;
    static constexpr size_t kBufferBytes = 65536;

    // Fixes the file name from the clock; opens nothing.
    explicit GameLog(const Collaborators& collaborators);
    // A log not finished (a run stopped by a signal or a frame limit) is closed as valid
    // JSON, with its array ended, and left as it is, not packed.
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // directory + "gamelog-" + local "%Y-%m-%d_%H-%M-%S" + "-" + milliseconds "NNN" + ".json".
    static std::string makeFileName(
        const std::string& directory, std::chrono::system_clock::time_point start);

    // Late links: both may be absent while the first records are written.
    void setPlayerManager(logic::EntityInfo& entityInfo, core::PlayerManager& players);
    // Filled by the composition root when a window shows messages; without one (headless) a failed
    // upload is logged and the run exits.
    void setMessageWindow(ShowMessage show) { showMessage_ = std::move(show); }

    // Called once, as the last step of the event manager's construction: creates the file, writes
    // the first records and listens to every event. A file that cannot be created is reported once
    // and the run goes on without a log.
    void setup(scripting::EventManager& events) override;
    // Every raised event, from the all-events listener.
    void onEvent(const scripting::EventData& event);

    const scripting::EventTypeTable* getEventTypes() const { return eventTypes_; }

    // One turn of a network game handed to the server.
    struct TurnSent {
        int phasingIndex = 0;
        int turn = 0;
        int winnerIndex = -1;
        bool draw = false;
        int stepIndex = 0;
        std::vector<float> scores;
        std::vector<bool> resigned;
    };

    // "MapLoaded" and "ScenarioLoaded"; the world is kept for the hex positions of later records
    // until clearWorld or the next load.
    void logScenarioLoaded(const staticmodel::World& world, const std::string& scenarioPath);
    // The world goes away: later records leave out the hex positions.
    void clearWorld() { world_ = nullptr; }
    // Test hook: the Base64 text of the next side visibilities cannot be made.
    void setVisibilityEncodingFails(bool fails) { visibilityEncodingFails_ = fails; }
    void logSendingTurn(int phasingIndex, int turn, int winnerIndex, bool draw, int stepIndex,
        const std::vector<float>& scores, const std::vector<bool>& resigned);
    // Ends the log at exit: "EngineExit", the array closed, the file gzipped beside it and the
    // ".json" deleted. True when the run may end now; false while an upload of the log runs,
    // which runs "exit();" again when it ends. Without an upload endpoint there is nothing to
    // wait for.
    bool finish();
    // One upload attempt of the gzipped log.
    void upload();
    // The HTTP client's reply to an upload; replies of other requests are ignored.
    void onUploadResponse(wrappers::WHttpClient* client, wrappers::WHttpResponse* response);
    // The outcome of one upload attempt: exit, try again 120 frames later, or tell the player.
    void sentLog(bool ok, const std::string& details);

    // One series of dice rolls the rules made: a "RandomValues" record, handed to the attack
    // summary; nothing while remote or replayed orders are carried out.
    void logRandomValues(const RandomValuesRecord& record) override;
    // The attack summary as an "AttackSequenceSummary" record when the action of that side is
    // over; the summary starts again.
    void logAttackSequenceSummary(uint32_t side);
    // The next ranged attacks the log records are overwatch attacks; the mark
    // holds until the next order is logged.
    void setOverwatch() override { overwatch_ = true; }
    bool isOverwatch() const { return overwatch_; }
    // A dispatched order; remoteOrReplay: it came from another device or a
    // replay, whose events the log does not write again. Clears the overwatch mark.
    void logOrder(const orders::Order& order, uint32_t side, bool remoteOrReplay) override;
    // One attack the fire-team rules resolved, recorded before its dice are rolled.
    void logRangedAttack(const RangedAttackRecord& attack) override;

    // One entry of the log's event list: its "eventType" (or, for an order, its
    // "orderType"), its "dateTime" and the members that type carries (the others stay empty).
    struct Entry {
        static constexpr uint32_t kNone = 0xFFFFFFFFu;
        std::string eventType;
        std::string orderType;
        std::string dateTime;
        std::string triggerName;
        // Menus: the window that opened.
        std::string menuName;
        uint32_t objectiveId = 0;
        std::optional<uint32_t> objectiveSide;
        std::string objectiveText;
        std::string newState;
        // Orders: the side, the unit, its target or hex, the weapon, or else the order's description.
        uint32_t orderSide = kNone;
        uint32_t entityId = kNone;
        uint32_t targetEntityId = kNone;
        int32_t targetHexIndex = -1;
        std::string weapon;
        std::string orderDescription;
        // Ranged attacks: entityId attacks defenderId with weapon.
        uint32_t defenderId = kNone;
        float expectedNumberOfLosses = 0.0f;
        float probabilityAtLeastOneLoss = 0.0f;
        // Notifications: the text as the script gave it, and the side it went to.
        std::string text;
        uint32_t side = kNone;
        // Deployed forces: the force as JSON text ("spec", "maxPointsSize", "parts").
        std::string force;
    };
    // A notification every player saw; "clearLog" only clears the view and records nothing.
    void logNotificationToAllPlayers(const std::string& text);
    // A notification for one side.
    void logNotificationToPlayer(uint32_t side, const std::string& text);
    // A window opened (the player's way through the menus).
    void logOpenMenu(const std::string& windowName);
    // The army a side deployed: its specification, points limit and every group it took.
    void logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice) override;
    // The finished game's report, once the objectives window built it: the local outcome and
    // each side's score and tallies.
    void logBattleReport(const scores::BattleReport& report);
    // A trigger's command ended the game.
    void logTriggerEndedGame(const std::string& triggerName) override;
    // A script changed an objective's state; side is the objective's Allegiance when it has one,
    // newState the state's name.
    void logObjectiveStateChange(uint32_t objective, std::optional<uint32_t> side, const std::string& text,
        const std::string& newState) override;

    const std::string& getScenarioName() const { return scenarioName_; }
    const GameLogRing<TurnSent>& getTurnsSent() const { return turnsSent_; }
    bool isFinished() const override { return finished_; }
    const GameLogRing<Entry>& getEntries() const { return entries_; }
    const GameLogRing<RandomValuesRecord>& getRandomValues() const { return randomValues_; }

    const std::string& getFileName() const { return fileName_; }
    const std::string& getCompressedFileName() const { return compressedFileName_; }
    // The file is open and records reach it.
    bool isWriting() const { return output_ != nullptr; }
    UploadState getUploadState() const { return uploadState_; }
    int getRetriesRemaining() const { return retriesRemaining_; }
    const AttackSequenceSummary* getAttackSummary() const { return attackSummary_.get(); }
    // Sends what the buffer holds to the file.
    void flush();

    // Records kept in memory of each kind: the newest this many. Nothing in the game reads
    // them back (the file holds every record), so the rings are small and made up front: a
    // game that goes on for ever holds the same memory once each ring is first full, which
    // takes a few dozen turns.
    static constexpr size_t kKeptRecords = 64;
    // Test hook: rings of another size, for tests that read back more of a game; what they
    // held goes.
    void setKeptRecords(size_t count);
    // The file never grows much past this (the README says so): a game that goes on for
    // ever writes a "GameLogFull" record there, then only the record of its exit.
    static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;
    // Test hook: another limit for the file.
    void setMaxFileBytes(size_t bytes) { maxFileBytes_ = bytes; }
    // The log reached its limit and writes no more records.
    bool isFull() const { return full_; }

private:
    struct Output;

    bool openFile();
    void closeOutput();
    // Ends the log's array and lets the last records through again.
    void endArray();
    // "eventType" (or the key given) and "dateTime"; false without a writer.
    bool beginRecord(const char* type, const char* key = "eventType");
    void endRecord();
    void writeReal(double value);
    void writeRollValue(const RandomValuesRecord& record, float value);
    void writeNames(const char* key, const std::vector<const char*>& names);
    // "x", "y", "z" (with the suffix) of the entity's position; nothing without one.
    void writePositionGroup(uint32_t entity, const char* suffix);
    bool getPosition(uint32_t entity, float position[3]) const;
    // The record of one logged event; false for a type without a record.
    void writeEventRecord(const scripting::EventData& event);
    // One member per argument, keyed by the type's parameter names.
    void writeGenericMembers(const scripting::EventData& event);
    // "x", "y", "z" (suffixed) of a hex: its centre and the given height, or its own height
    // without one; -1, -1 for a hex that does not exist; nothing without a world.
    void writeHexPositionGroup(int32_t hex, const char* suffix, std::optional<float> z);
    void writeEntityType(uint32_t entity);
    void writeEntityBlueprint(uint32_t entity);
    void writeBlueprintDetails(uint32_t entity);
    void writeContents(uint32_t entity);
    void writeVisibility(uint32_t side);
    // "entityID", position group and "entityType" of one entity.
    void writeEntitySummary(const char* idKey, uint32_t entity);
    void writeUsedUnits();
    void writePotentialTargets(uint32_t entity);
    void writeOrderRecord(const orders::Order& order, uint32_t side);
    void writeMapLoaded(const staticmodel::World& world, const std::string& scenarioPath);
    void writeScenarioLoaded(const std::string& scenarioPath);
    void writeKey(const std::string& key);
    // Keeps an in-memory entry stamped with the time.
    void keepEntry(Entry entry);
    void updateFiringRecord(const scripting::EventData& event);
    std::string getEndpoint() const;

    Collaborators c_;
    logic::EntityInfo* entityInfo_ = nullptr;
    core::PlayerManager* playerManager_ = nullptr;
    ShowMessage showMessage_;
    scripting::EventManager* events_ = nullptr;
    std::vector<bool> loggedEvents_ = std::vector<bool>(scripting::kEventTypeCount, false);
    std::string fileName_;
    std::string compressedFileName_;
    std::unique_ptr<Output> output_;
    UploadState uploadState_ = UploadState::Idle;
    int retriesRemaining_ = 0;
    std::string stage_;
    uint32_t lastOrderSide_ = AttackSequenceSummary::kNone;
    uint32_t firingEntity_ = AttackSequenceSummary::kNone;
    uint32_t firingTarget_ = AttackSequenceSummary::kNone;
    float firingPosition_[3] = { 0.0f, 0.0f, 0.0f };
    // Where the unit of the last move-like order stood when it was logged.
    float orderPosition_[3] = { 0.0f, 0.0f, 0.0f };
    // The z of each entity when it was spawned; emptied at each load, as ids repeat across
    // scenarios.
    std::map<uint32_t, float> spawnHeights_;
    const staticmodel::World* world_ = nullptr;
    int32_t currentTurn_ = -1;
    int32_t currentPhasingSide_ = -1;
    int32_t previousTurn_ = -1;
    int32_t previousPhasingSide_ = -1;
    uint32_t previousStage_ = 0;
    bool visibilityEncodingFails_ = false;
    std::set<uint32_t> attackersThisTurn_;
    std::unique_ptr<AttackSequenceSummary> attackSummary_;

    const scripting::EventTypeTable* eventTypes_ = nullptr;
    std::string scenarioName_;
    GameLogRing<TurnSent> turnsSent_ { kKeptRecords };
    GameLogRing<Entry> entries_ { kKeptRecords };
    bool finished_ = false;
    size_t maxFileBytes_ = kMaxFileBytes;
    bool full_ = false;
    GameLogRing<RandomValuesRecord> randomValues_ { kKeptRecords };
    bool overwatch_ = false;
    bool remoteOrReplay_ = false;
    // Held weakly by the upload's reply and timer, which find nobody once the log is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace replay
