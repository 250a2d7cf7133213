// The system between the order dispatcher and the multiplayer transport. It
// hashes every dispatched order and, in a network game, hands the local ones to
// the server client as numbered steps; it replays the opponent's steps one by one
// with a hash check before each, retries or skips a step whose order never
// started, and asks the server for its state when the hashes part after catching
// up. It keeps the records of what happened last (the pre-morph state of the last
// morphed entity, the parties of the last ranged attack, the buff and facing
// records, the "loa" record) that rules read back later in the same turn, and
// writes them with the die's state into every saved game, from which the replay
// data reader restores them.
#pragma once

#include "components/DraftEntity.h"
#include "components/JsonWriter.h"
#include "net/StepMessage.h"
#include "orders/OrderMessage.h"
#include "orders/OrderRecorder.h"
#include "state/ReplayRecords.h"
#include "state/StateHasher.h"
#include "systems/ReplayHost.h"
#include "systems/System.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace components
{
class Blueprint;
class TurnCounterComponent;
} // namespace components
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace net
{
class Client;
}
namespace orders
{
class Order;
class OrderDispatcher;
} // namespace orders
namespace replay
{
class RemoteStepQueue;
}
namespace scripting
{
class CommandManager;
class EventManager;
class Timer;
} // namespace scripting
namespace state
{
class EntityFactory;
class EntityManager;
} // namespace state
namespace staticmodel
{
class WeaponSpecManager;
class World;
} // namespace staticmodel

namespace systems
{

class ReplaySystem : public System, public state::ReplayRecords, public orders::OrderRecorder
{
public:
    // Subscribes to Fire, StartTurn, StartGame, ActionCompleted and BuffAdded and
    // registers the command "replayRemoteTurn".
    ReplaySystem(state::EntityManager& entities, state::EntityFactory& entityFactory,
        scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons, logic::CombatInfo& combat,
        scripting::Timer& timer, gamerules::Die& die, net::Client& client,
        replay::RemoteStepQueue& remoteSteps, scripting::CommandManager& commands);
    ~ReplaySystem() override;
    ReplaySystem(const ReplaySystem&) = delete;
    ReplaySystem& operator=(const ReplaySystem&) = delete;

    // Wired once by the composition root, after the objects exist; any may be null
    // (tools and tests): no parent lifting, no replayed dispatch, no loads or windows.
    void setCollaborators(
        logic::EntityInfo* entityInfo, orders::OrderDispatcher* dispatcher, ReplayHost* host);
    // Tells which side plays on this device; set once by the composition root.
    void setPlayerManager(const core::PlayerManager* players) { players_ = players; }

    // Dispatches the orders that waited for the camera, in this system's place of the step.
    void update(bool, float) override;
    void entitiesCleared() override { }
    void entityWillBeRemoved(uint32_t, state::RemovalReason) override { }
    void entityRemoved(uint32_t) override { }
    // Both start the replay loop again from the loaded state: nothing caught up,
    // the step queue empty, the first attempt 10 steps later.
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override;
    void unloaded() override;
    void collectSpriteSheets(std::set<std::string>&) override { }
    void entityMorphed(uint32_t) override { }

    // ---------------------------------------------------------------- remote turns
    static constexpr int kFirstAttemptSteps = 10;
    static constexpr int kUnsentWaitFrames = 60;
    static constexpr int kPollFrames = 300;
    static constexpr int kFailureCheckSteps = 30;
    static constexpr int kRetryFrames = 15;
    static constexpr int kEarlyActionSteps = 2;
    static constexpr int kLiveActionSteps = 10;

    // 1 in a network game until the loop has caught up with the server (orders are
    // refused, the status line says a replay runs), else 0.
    int getReplayMode() const override;
    // A replayed order was dispatched before the loop caught up after the last load.
    bool hasReplayed() const { return replayHappened_; }
    // The open challenge holds the opponent's previous turn to watch again.
    bool canReplayRemoteTurn() const;
    // The step index dispatched last straight from a poll reply; -1 for none.
    int32_t getLastPolledStep() const { return lastPolledStep_; }
    void setLastPolledStep(int32_t step) { lastPolledStep_ = step; }
    void setCaughtUp(bool caughtUp) { caughtUp_ = caughtUp; }
    bool isCaughtUp() const { return caughtUp_; }
    bool isResyncPending() const { return resyncPending_; }
    // The turn counter's step index when the last action completed; -1 for none.
    int32_t getStepAtLastAction() const { return stepAtLastAction_; }

    // One replay attempt: the next step when it is queued, else a poll.
    void next();
    // The reply to a poll of the opponent's steps.
    void netMessages(const std::vector<net::StepMessage>& steps, bool opponentOnNewerVersion);
    // Handler of ActionCompleted: the next attempt, 2 steps later while re-running
    // steps from before the challenge's state, else 10.
    void actionCompleted();
    // Gives a clone of the order to the dispatcher as a replayed one for the side;
    // the step is checked for failure 30 steps later, and a refused dispatch fails at once.
    void dispatchOrder(const orders::Order& order, uint32_t side, int32_t stepIndex);
    void scheduleOrderFailureCheck(int32_t stepIndex);
    // The step's order has not started: the first time it is retried, the second skipped.
    void checkForOrderFailure(int32_t stepIndex);
    // The server's reply to a resynchronisation request.
    void resyncResponse(int32_t result, const std::string& text);
    // The command "replayRemoteTurn": loads the challenge's old state to replay the
    // opponent's last turn from it.
    void prepareToReplayRemoteTurn();

    static constexpr const char* kResyncFailedText
        = "Could not resynchronise with the server; the game reloads from the server's state.";
    static constexpr const char* kNewerVersionText
        = "Your opponent has updated to a newer version. Please "
          "update to the latest version, and then re-open the game.";

    // ---------------------------------------------------------------- saved records
    // Forgets what a saved game's replay record restores: the pre-morph record
    // (destroying its components), the last ranged attack, the rotation, the
    // charge path, the buff and the facing records; "loa" stays.
    void resetForLoad() override;
    // Replaces the pre-morph record: the entity, its blueprint (may be null) and
    // every component of the draft, which is left empty.
    void restoreLastMorph(uint32_t entity, components::DraftEntity& components,
        const components::Blueprint* blueprint) override;
    // Writes the members of the saved game's "replay" object; the caller opens
    // and closes it.
    void writeState(state::JsonWriter& writer) const override;

    // Keeps the entity's pre-morph state: its blueprint and a copy of every
    // component it has now; an earlier record is forgotten.
    void recordMorph(uint32_t entity) override;
    // Forgets the pre-morph record with whatever copies it still holds.
    void clearLastMorph() override;
    uint32_t getLastMorphEntity() const override { return lastMorphEntity_; }
    const components::Blueprint* getLastMorphBlueprint() const override { return lastMorphBlueprint_; }
    // One slot per component type, filled where the entity had one. The morph
    // that restores the record moves the copies out before it clears it.
    const components::DraftEntity& getLastMorphComponents() const override { return lastMorphComponents_; }
    components::DraftEntity& getLastMorphComponents() override { return lastMorphComponents_; }

    uint32_t getLastRotatedEntity() const override { return lastRotatedEntity_; }
    void setLastRotatedEntity(uint32_t entity) override { lastRotatedEntity_ = entity; }
    // The last ranged attack: the attacker lifted to the unit it is attached to, the
    // entity that fired, its target and the weapon group of the weapon (0 for none).
    uint32_t getLastRangedAttacker() const override { return lastRangedAttacker_; }
    void setLastRangedAttacker(uint32_t entity) override { lastRangedAttacker_ = entity; }
    uint32_t getLastRangedAttackerInner() const override { return lastRangedAttackerInner_; }
    void setLastRangedAttackerInner(uint32_t entity) override { lastRangedAttackerInner_ = entity; }
    uint32_t getLastRangedDefender() const override { return lastRangedDefender_; }
    int32_t getLastRangedWeaponGroup() const override { return lastRangedWeaponGroup_; }
    void setLastRangedDefender(uint32_t entity) override { lastRangedDefender_ = entity; }
    void setLastRangedWeaponGroup(int32_t group) override { lastRangedWeaponGroup_ = group; }

    // The "loa" record: a unit that may advance after destroying an adjacent
    // defender, and the hexes it may advance into.
    uint32_t getLoaEntity() const override { return loaEntity_; }
    void setLoaEntity(uint32_t entity) override { loaEntity_ = entity; }
    const std::set<int32_t>& getLoaHexes() const override { return loaHexes_; }
    void setLoaHexes(std::set<int32_t> hexes) override { loaHexes_ = std::move(hexes); }
    void addLoaHex(int32_t hex) override { loaHexes_.insert(hex); }

    // The buff-4 record: the attacker that last suppressed and the entities it
    // suppressed since; true when the attacker is that one and the entity among them.
    bool containsRecordedIndex(uint32_t attacker, uint32_t entity) const override
    {
        return attacker == buffAttacker_ && buffedEntities_.count(entity) != 0;
    }
    uint32_t getBuffAttacker() const { return buffAttacker_; }
    const std::set<uint32_t>& getBuffedEntities() const { return buffedEntities_; }

    // The facing a unit had before its first ranged attack or face order since
    // another unit's: the fire-team rules judge against it whether it turned to fire.
    uint32_t getPreOrderFacingEntity() const override { return preOrderFacingEntity_; }
    std::pair<float, float> getPreOrderFacing() const override
    {
        return { preOrderFacingX_, preOrderFacingY_ };
    }

    // The die's state from its decimal text; false, leaving it unchanged with a
    // warning, when the text holds no valid state.
    bool setDieState(std::string_view text) override;
    // Reseeds the die for a new game; a fixed seed given at launch still wins.
    void seedDieFromClock();

    // Called by the order dispatcher for every order it gives to a unit, before
    // the order changes anything: in a network game with a turn counter, the local
    // side's order is kept as a message whose header is the state hash taken
    // before it and handed to the server client as step si + 1 (an end of turn
    // also sets the last end-turn step). Other orders (a replayed one, another
    // side's, any order of a game played on this device alone) are neither
    // hashed nor sent: nobody would check the hash, and taking it before every
    // order is what a large game's turn would spend most on. Without a loaded
    // world nothing is recorded. An order to another unit than the one last morphed
    // forgets the pre-morph record: a morph is undone only while no other unit has acted.
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed) override;
    // Called by the dispatcher before an order it carries out changes anything (its
    // points, the other units' orders): the next recordOrder sends the hash taken here
    // when the order is one it sends.
    void orderStarting(uint32_t side, bool replayed) override;
    // The hexes of a charge or move as it set off, for the replay to show; the
    // last one is kept with the unit that follows it.
    void recordPath(const std::vector<int32_t>& hexes, uint32_t entity = 0xFFFFFFFFu) override
    {
        lastPath_ = hexes;
        lastPathEntity_ = entity;
    }
    const std::vector<int32_t>& getLastPath() const override { return lastPath_; }
    // The unit of the last recorded path; 4294967295 for none.
    uint32_t getRecordedPathEntity() const override { return lastPathEntity_; }
    // The step the local side's last end of turn took in a network game (the
    // turn counter's step index it was given at + 1); -1 until then and after an
    // unload. The autosave uploads the turn once the game has reached that step.
    int32_t getLastEndTurnStep() const { return lastEndTurnStep_; }
    // The step index of the opponent's step replayed last since the last load; -1 for none.
    // When a game ends at that step, the opponent's device made the last move and sends the end.
    int32_t getLastRemoteStep() const { return lastRemoteStep_; }
    // The messages sent (or, for a recorder, kept) most recently, oldest first;
    // past twice kKeptMessages the older ones are dropped (the newest kKeptMessages
    // always stay), and a game that goes on for ever stays its size.
    const std::vector<orders::OrderMessage>& getRecordedMessages() const { return recordedMessages_; }
    static constexpr size_t kKeptMessages = 256;
    // For a recorder of a whole game played on this device (the replay benchmark): every
    // order not replayed is kept as the step a device would send, its hash taken before
    // the order as for a sent one; nothing more is sent. Off by default: a local game
    // takes no digest per order.
    void setKeepingEveryStep(bool keep) { keepingEveryStep_ = keep; }

private:
    // Whether the players of the loaded game include a remote one over the server.
    bool isNetworkGame() const;
    // The order is one this device sends to the server as a step.
    bool sendsStep(uint32_t side, bool replayed) const;
    // The order's step is kept: one sent, or any not replayed while keepingEveryStep_.
    bool keepsStep(uint32_t side, bool replayed) const
    {
        return (keepingEveryStep_ && !replayed) || sendsStep(side, replayed);
    }
    components::TurnCounterComponent* turnCounter() const;
    // The turn counter's phasing side is not this device's player.
    bool remotePhasing(const components::TurnCounterComponent& counter) const;
    uint64_t stateHash() const;
    // The queued step si + 1 with an order, or null.
    const orders::OrderMessage* nextStep(const components::TurnCounterComponent& counter) const;
    // Logs a mismatch; true when the hashes agree.
    bool checkHash(const orders::OrderMessage& message) const;
    void requestResync(int32_t stepIndex);
    void resyncFailed();
    void loadCheckedState(const std::string& fileName);
    void onCaughtUp();
    void scheduleNextSteps(int steps);
    void scheduleNextFrames(int frames);
    void cancelReplayTimer();
    void cancelFailureCheck();
    void restartLoop();
    // Asks the server for the opponent's steps from stepIndex on.
    void pollFrom(int32_t stepIndex);

    void recordFire(uint32_t attacker, uint32_t defender, const std::string& weapon);
    void recordBuff(uint32_t entity, uint32_t attacker, int32_t buffIndex);
    void resetTurnRecords();

    state::EntityManager& entities_;
    state::EntityFactory& entityFactory_;
    scripting::EventManager& events_;
    const core::PlayerManager* players_ = nullptr;
    staticmodel::WeaponSpecManager& weapons_;
    logic::CombatInfo& combat_;
    scripting::Timer& timer_;
    gamerules::Die& die_;
    net::Client& client_;
    replay::RemoteStepQueue& remoteSteps_;
    scripting::CommandManager& commands_;
    logic::EntityInfo* entityInfo_ = nullptr;
    orders::OrderDispatcher* dispatcher_ = nullptr;
    ReplayHost* host_ = nullptr;
    const staticmodel::World* world_ = nullptr;

    uint32_t lastMorphEntity_;
    // Written in type order, so that a saved game is the same text on every machine.
    components::DraftEntity lastMorphComponents_;
    const components::Blueprint* lastMorphBlueprint_ = nullptr;
    uint32_t lastRotatedEntity_;
    uint32_t lastRangedAttacker_;
    uint32_t lastRangedAttackerInner_;
    uint32_t lastRangedDefender_;
    int32_t lastRangedWeaponGroup_ = 0;
    uint32_t loaEntity_;
    std::set<int32_t> loaHexes_;
    uint32_t buffAttacker_;
    std::set<uint32_t> buffedEntities_;
    uint32_t preOrderFacingEntity_;
    float preOrderFacingX_ = 1.0f;
    float preOrderFacingY_ = 0.0f;
    std::vector<orders::OrderMessage> recordedMessages_;
    std::optional<uint64_t> hashBeforeOrder_;
    bool keepingEveryStep_ = false;
    // Taken before every order: keeps each unit's text from one digest to the next.
    mutable state::StateHasher hasher_;
    std::vector<int32_t> lastPath_;
    uint32_t lastPathEntity_ = 0xFFFFFFFFu;

    int32_t lastEndTurnStep_ = -1;
    int32_t lastRemoteStep_ = -1;
    int32_t lastPolledStep_ = -1;
    int32_t stepAtLastAction_ = -1;
    uint32_t replayTimer_;
    uint32_t failureCheckTimer_;
    bool replayDispatched_ = false;
    bool replayHappened_ = false;
    bool retryFailedStep_ = false;
    bool caughtUp_ = false;
    bool resyncPending_ = false;
    // Replies of the server and downloads started before the last load or unload change nothing.
    uint64_t loadGeneration_ = 0;
    // Replies that come after the system is gone find it expired.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace systems
