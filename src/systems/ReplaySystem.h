// The system between the order dispatcher and the multiplayer transport. It
// keeps the records of what happened last (the pre-morph state of the last
// morphed entity, the parties of the last ranged attack, the "loa" record)
// that rules read back later in the same turn, and writes them with the die's
// state into every saved game, from which the replay data reader restores them.
#pragma once

#include "components/DraftEntity.h"
#include "orders/OrderMessage.h"
#include "state/JsonWriter.h"
#include "systems/System.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace components
{
class Blueprint;
}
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
}
namespace net
{
class Client;
}
namespace orders
{
class Order;
}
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

class ReplaySystem : public System
{
public:
    ReplaySystem(state::EntityManager& entities, state::EntityFactory& entityFactory,
        scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons, logic::CombatInfo& combat,
        scripting::Timer& timer, gamerules::Die& die, net::Client& client,
        replay::RemoteStepQueue& remoteSteps, scripting::CommandManager& commands);
    ReplaySystem(const ReplaySystem&) = delete;
    ReplaySystem& operator=(const ReplaySystem&) = delete;

    void update(bool, float) override { }
    void entitiesCleared() override { }
    void entityWillBeRemoved(uint32_t, state::RemovalReason) override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World&) override { }
    void stateOnlyLoaded() override { }
    void unloaded() override;
    void collectSpriteSheets(std::set<std::string>&) override { }
    void entityMorphed(uint32_t) override { }

    // 2 while a remote turn is being replayed; 0 once the remote steps received
    // have been replayed to their end; otherwise 1 in a network game, 0 in any
    // other. Orders are taken only at 0.
    int getReplayMode() const;
    // Whether the opponent's previous turn of the open challenge can be watched again: set by
    // the replay of remote turns once it holds that turn's state; a load clears it.
    bool canReplayRemoteTurn() const { return remoteTurnReplayable_; }
    void setRemoteTurnReplayable(bool replayable) { remoteTurnReplayable_ = replayable; }
    // Kept by the replay of remote turns; a load clears the catching up.
    void setReplayingRemoteTurn(bool replaying) { replayingRemoteTurn_ = replaying; }
    void setCaughtUp(bool caughtUp) { caughtUp_ = caughtUp; }

    // Forgets what a saved game's replay record restores: the pre-morph record
    // (destroying its components) and the last ranged attack; "loa" stays.
    void resetForLoad();
    // Replaces the pre-morph record: the entity, its blueprint (may be null) and
    // every component of the draft, which is left empty.
    void restoreLastMorph(
        uint32_t entity, components::DraftEntity& components, const components::Blueprint* blueprint);
    // Writes the members of the saved game's "replay" object; the caller opens
    // and closes it.
    void writeState(state::JsonWriter& writer) const;

    // Keeps the entity's pre-morph state: its blueprint and a copy of every
    // component it has now; an earlier record is forgotten.
    void recordMorph(uint32_t entity);
    // Forgets the pre-morph record with whatever copies it still holds.
    void clearLastMorph();
    uint32_t getLastMorphEntity() const { return lastMorphEntity_; }
    const components::Blueprint* getLastMorphBlueprint() const { return lastMorphBlueprint_; }
    // One slot per component type, filled where the entity had one. The morph
    // that restores the record moves the copies out before it clears it.
    const components::DraftEntity& getLastMorphComponents() const { return lastMorphComponents_; }
    components::DraftEntity& getLastMorphComponents() { return lastMorphComponents_; }

    uint32_t getLastRotatedEntity() const { return lastRotatedEntity_; }
    void setLastRotatedEntity(uint32_t entity) { lastRotatedEntity_ = entity; }
    uint32_t getLastRangedAttacker() const { return lastRangedAttacker_; }
    void setLastRangedAttacker(uint32_t entity) { lastRangedAttacker_ = entity; }
    uint32_t getLastRangedAttackerInner() const { return lastRangedAttackerInner_; }
    void setLastRangedAttackerInner(uint32_t entity) { lastRangedAttackerInner_ = entity; }
    uint32_t getLastRangedDefender() const { return lastRangedDefender_; }
    int32_t getLastRangedWeaponGroup() const { return lastRangedWeaponGroup_; }
    void setLastRangedDefender(uint32_t entity) { lastRangedDefender_ = entity; }
    void setLastRangedWeaponGroup(int32_t group) { lastRangedWeaponGroup_ = group; }

    uint32_t getLoaEntity() const { return loaEntity_; }
    void setLoaEntity(uint32_t entity) { loaEntity_ = entity; }
    const std::set<int32_t>& getLoaHexes() const { return loaHexes_; }
    void setLoaHexes(std::set<int32_t> hexes) { loaHexes_ = std::move(hexes); }
    void addLoaHex(int32_t hex) { loaHexes_.insert(hex); }
    // The entity is the recorded one and the hex index is in its set.
    bool containsRecordedIndex(uint32_t entity, int32_t hex) const
    {
        return entity == loaEntity_ && loaHexes_.count(hex) != 0;
    }
    // The facing the recorded entity had before it advanced; the fire-team
    // rules judge whether it turned to fire against this one.
    void setRecordedFacing(float x, float y)
    {
        recordedFacingX_ = x;
        recordedFacingY_ = y;
    }
    float getRecordedFacingX() const { return recordedFacingX_; }
    float getRecordedFacingY() const { return recordedFacingY_; }

    // The die's state from its decimal text; false, leaving it unchanged with a
    // warning, when the text holds no valid state.
    bool setDieState(std::string_view text);

    // Tells which side plays on this device; set once by the composition root.
    void setPlayerManager(const core::PlayerManager* players) { players_ = players; }

    // Called by the order dispatcher for every order it gives to a unit, before
    // the order changes anything: keeps the order's message, whose header is
    // the state hash taken now. A replayed order is not recorded again; without
    // a loaded world nothing is recorded. An order to another unit than the one
    // last morphed forgets the pre-morph record: a morph is undone only while
    // no other unit has acted. The local side's end of turn in a network game
    // sets the last end-turn step.
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed);
    // The hexes of a charge or move as it set off, for the replay to show; the
    // last one is kept with the unit that follows it.
    void recordPath(const std::vector<int32_t>& hexes, uint32_t entity = 0xFFFFFFFFu)
    {
        lastPath_ = hexes;
        lastPathEntity_ = entity;
    }
    const std::vector<int32_t>& getLastPath() const { return lastPath_; }
    // The unit of the last recorded path; 4294967295 for none.
    uint32_t getRecordedPathEntity() const { return lastPathEntity_; }
    // The step the local side's last end of turn took in a network game (the
    // turn counter's step index it was given at + 1); -1 until then and after an
    // unload. The autosave uploads the turn once the game has reached that step.
    int32_t getLastEndTurnStep() const { return lastEndTurnStep_; }
    // The index of the network step being dispatched; -1 while none is.
    int32_t getCurrentStepIndex() const { return currentStepIndex_; }
    void setCurrentStepIndex(int32_t step) { currentStepIndex_ = step; }
    // The messages recorded most recently, oldest first: nothing sends them on yet,
    // so past twice kKeptMessages the older ones are dropped (the newest
    // kKeptMessages always stay), and a game that goes on for ever stays its size.
    const std::vector<orders::OrderMessage>& getRecordedMessages() const { return recordedMessages_; }
    static constexpr size_t kKeptMessages = 256;

private:
    // A network game is under way while the server client has its challenge open.
    bool isNetworkGame() const;

    state::EntityManager& entities_;
    state::EntityFactory& entityFactory_;
    const core::PlayerManager* players_ = nullptr;
    int32_t lastEndTurnStep_ = -1;
    int32_t currentStepIndex_ = -1;
    [[maybe_unused]] staticmodel::WeaponSpecManager& weapons_;
    [[maybe_unused]] logic::CombatInfo& combat_;
    [[maybe_unused]] scripting::Timer& timer_;
    gamerules::Die& die_;
    net::Client& client_;
    [[maybe_unused]] replay::RemoteStepQueue& remoteSteps_;
    [[maybe_unused]] scripting::CommandManager& commands_;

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
    float recordedFacingX_ = 1.0f;
    float recordedFacingY_ = 0.0f;
    bool replayingRemoteTurn_ = false;
    bool remoteTurnReplayable_ = false;
    bool caughtUp_ = false;
    std::vector<orders::OrderMessage> recordedMessages_;
    std::vector<int32_t> lastPath_;
    uint32_t lastPathEntity_ = 0xFFFFFFFFu;
};

} // namespace systems
