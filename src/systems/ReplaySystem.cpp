/*
 * Remembers what the latest orders did for the rules and the saved game, and runs the loop that
 * replays the steps of a network game. For a kept order the state hash is taken as it starts, then
 * recorded with it and sent if the order is the local player's own. The loop looks for the step
 * after the turn counter's, compares hashes, dispatches the order and waits for ActionCompleted or
 * the failure check; with nothing to dispatch it polls the server. Until caughtUp_ is set a
 * differing hash is just logged, afterwards it starts a resynchronisation. Server replies are
 * checked against lifetime_ or loadGeneration_ before they touch a game that may be gone.
 */
#include "systems/ReplaySystem.h"

#include "components/Blueprint.h"
#include "components/ComponentValues.h"
#include "components/FacingComponent.h"
#include "components/TextBuffer.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/DownloadedState.h"
#include "orders/OrderDispatcher.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/StateHash.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <rapidjson/writer.h>
#include <string>
#include <utility>

namespace systems
{

using state::kNoEntity;

// Subscriptions and the console command are registered with this as their key, which the
// destructor uses to take them back. The collaborators come later through setCollaborators, as
// they may not exist yet when the first events arrive.
ReplaySystem::ReplaySystem(state::EntityManager& entities, state::EntityFactory& entityFactory,
    scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons, logic::CombatInfo& combat,
    scripting::Timer& timer, gamerules::Die& die, net::Client& client, replay::RemoteStepQueue& remoteSteps,
    scripting::CommandManager& commands)
    : entities_(entities)
    , entityFactory_(entityFactory)
    , events_(events)
    , weapons_(weapons)
    , combat_(combat)
    , timer_(timer)
    , die_(die)
    , client_(client)
    , remoteSteps_(remoteSteps)
    , commands_(commands)
    , lastMorphEntity_(kNoEntity)
    , lastRotatedEntity_(kNoEntity)
    , lastRangedAttacker_(kNoEntity)
    , lastRangedAttackerInner_(kNoEntity)
    , lastRangedDefender_(kNoEntity)
    , loaEntity_(kNoEntity)
    , buffAttacker_(kNoEntity)
    , preOrderFacingEntity_(kNoEntity)
    , replayTimer_(scripting::Timer::kNoTimer)
    , failureCheckTimer_(scripting::Timer::kNoTimer)
{
    // Taken once: the store never holds more, so a long network game grows it no further.
    recordedMessages_.reserve(2 * kKeptMessages);
    using scripting::EventId;
    events_.subscribe(EventId::Fire, this,
        [this](unsigned attacker, unsigned defender, unsigned, const std::string& weapon) {
            recordFire(attacker, defender, weapon);
        });
    // The handler clears the per-turn records but leaves the last morph, which recordOrder drops
    // once another entity gets an order.
    events_.subscribe(EventId::StartTurn, this, [this] { resetTurnRecords(); });
    events_.subscribe(EventId::StartGame, this, [] {});
    events_.subscribe(EventId::ActionCompleted, this, [this] { actionCompleted(); });
    events_.subscribe(EventId::BuffAdded, this, [this](unsigned entity, unsigned attacker, int buffIndex) {
        recordBuff(entity, attacker, buffIndex);
    });
    commands_.addCommand(
        "replayRemoteTurn", [this]() { prepareToReplayRemoteTurn(); }, {}, this);
}

// The event handlers, the command and both timers hold a bare this, so they must go before the
// members do. Replies still awaited from the client can't be withdrawn here; they find lifetime_
// expired instead.
ReplaySystem::~ReplaySystem()
{
    using scripting::EventId;
    for (EventId type : { EventId::Fire, EventId::StartTurn, EventId::StartGame, EventId::ActionCompleted,
             EventId::BuffAdded })
        events_.unsubscribe(type, this);
    commands_.removeCommands(this);
    cancelReplayTimer();
    cancelFailureCheck();
}

// Each pointer may be null: recordFire then takes the attacker itself as the parent, steps are not
// dispatched, and messages or loads are skipped.
void ReplaySystem::setCollaborators(
    logic::EntityInfo* entityInfo, orders::OrderDispatcher* dispatcher, ReplayHost* host)
{
    entityInfo_ = entityInfo;
    dispatcher_ = dispatcher;
    host_ = host;
}

// Sets the defaults that a key left out of a saved state stands for, since writeState omits empty
// records. Without this a loaded game could inherit the shooter or morph of the one before it.
void ReplaySystem::resetForLoad()
{
    clearLastMorph();
    lastPath_.clear();
    lastPathEntity_ = kNoEntity;
    lastRotatedEntity_ = kNoEntity;
    lastRangedAttacker_ = kNoEntity;
    lastRangedAttackerInner_ = kNoEntity;
    lastRangedDefender_ = kNoEntity;
    lastRangedWeaponGroup_ = 0;
    buffAttacker_ = kNoEntity;
    buffedEntities_.clear();
    preOrderFacingEntity_ = kNoEntity;
    preOrderFacingX_ = 1.0f;
    preOrderFacingY_ = 0.0f;
}

// Gives 1 while steps are still being caught up in an open challenge, otherwise 0. An open
// challenge alone is not enough: once caughtUp_ is set the mode stays 0 until a load restarts the
// loop.
int ReplaySystem::getReplayMode() const
{
    // The open challenge marks the network game here: the possible orders and the
    // session ask before the loaded state has named its players.
    if (caughtUp_)
        return 0;
    return client_.getCurrentChallenge() ? 1 : 0;
}

bool ReplaySystem::canReplayRemoteTurn() const
{
    const auto& challenge = client_.getCurrentChallenge();
    return challenge && challenge->hasOldGameState();
}

// Moves the components out of the caller's draft, which is left without them. The blueprint is
// kept as a bare pointer and has to outlive the record.
void ReplaySystem::restoreLastMorph(
    uint32_t entity, components::DraftEntity& components, const components::Blueprint* blueprint)
{
    lastMorphComponents_.clear();
    lastMorphEntity_ = entity;
    lastMorphBlueprint_ = blueprint;
    for (size_t t = 0; t < components::kComponentTypeCount; ++t)
        lastMorphComponents_.slots[t] = std::move(components.slots[t]);
}

// Clones the components, so the record keeps the entity as it is now whatever happens to it later.
// Call it before the morph changes the entity. The clearing comes first, or a type this entity
// lacks would keep its slot from the previous morph.
void ReplaySystem::recordMorph(uint32_t entity)
{
    clearLastMorph();
    lastMorphEntity_ = entity;
    lastMorphBlueprint_ = entities_.getBlueprint(entity);
    for (size_t t = 0; t < components::kComponentTypeCount; ++t)
        if (const components::Component* component
            = entities_.peekComponent(entity, static_cast<components::ComponentType>(t)))
            lastMorphComponents_.slots[t] = component->clone();
}

void ReplaySystem::clearLastMorph()
{
    lastMorphEntity_ = kNoEntity;
    lastMorphBlueprint_ = nullptr;
    lastMorphComponents_.clear();
}

// A text the die can't read gives false and a log line. The view need not end in a zero byte,
// hence the string copy for the %s.
bool ReplaySystem::setDieState(std::string_view text)
{
    if (die_.setStateText(text))
        return true;
    logger_log(3, "ReplaySystem: Can't read the die state '%s'", std::string(text).c_str());
    return false;
}

// The die is part of stateHash, so seeding it anew also changes the hash that replayed steps are
// compared with.
void ReplaySystem::seedDieFromClock()
{
    die_.seedFromClock();
}

// Keeps both the firing entity and the parent it is attached to, as a figure may fire on behalf of
// its unit. The weapon group stays 0 when the name has no ranged weapon spec, and writeState then
// leaves it out.
void ReplaySystem::recordFire(uint32_t attacker, uint32_t defender, const std::string& weapon)
{
    lastRangedAttacker_ = entityInfo_ ? entityInfo_->getAttachedParentOrSelf(attacker) : attacker;
    lastRangedAttackerInner_ = attacker;
    lastRangedDefender_ = defender;
    lastRangedWeaponGroup_ = 0;
    if (const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpecQuiet(weapon))
        lastRangedWeaponGroup_ = combat_.getWeaponGroupOf(attacker, spec);
}

void ReplaySystem::recordBuff(uint32_t entity, uint32_t attacker, int32_t buffIndex)
{
    // Only suppression counts: the fire-team rules ask whether this attacker suppressed the target.
    if (buffIndex != 4)
        return;
    // The set belongs to one attacker at a time. If 7 suppresses 20 and 21 the set is {20, 21};
    // when 8 then suppresses 30 it becomes {30}, and a repeat of 30 changes nothing.
    if (attacker != buffAttacker_) {
        buffAttacker_ = attacker;
        buffedEntities_.clear();
    }
    buffedEntities_.insert(entity);
}

void ReplaySystem::resetTurnRecords()
{
    lastRotatedEntity_ = kNoEntity;
    lastRangedAttacker_ = kNoEntity;
    lastRangedAttackerInner_ = kNoEntity;
    lastRangedDefender_ = kNoEntity;
    lastRangedWeaponGroup_ = 0;
    loaEntity_ = kNoEntity;
    loaHexes_.clear();
    lastPath_.clear();
    lastPathEntity_ = kNoEntity;
    buffAttacker_ = kNoEntity;
    buffedEntities_.clear();
    preOrderFacingEntity_ = kNoEntity;
    preOrderFacingX_ = 1.0f;
    preOrderFacingY_ = 0.0f;
}

// Must run while the turn counter still shows the step before this order, because the number sent
// is derived from it. Without a loaded world nothing is recorded and the pending hash is left
// alone.
void ReplaySystem::recordOrder(const orders::Order& order, uint32_t side, bool replayed)
{
    const staticmodel::World* world = entities_.getWorld();
    if (!world) {
        logger_log(3, "ReplaySystem: Trying to dispatch order when no scenario loaded.");
        return;
    }
    // Takes the hash out as it reads it, so a later order can't be recorded with the hash of this
    // one. Without a hash from orderStarting, the state is hashed at the time of recording.
    const std::optional<uint64_t> before = std::exchange(hashBeforeOrder_, std::nullopt);
    if (keepsStep(side, replayed)) {
        // Trimming waits until the store is twice the kept size, so the shift of the remaining
        // messages is rare. With a kKeptMessages of 100, a store of 200 loses its first 101, keeps
        // 99 and holds 100 after the append; it stays within the reserved capacity.
        if (recordedMessages_.size() >= 2 * kKeptMessages)
            recordedMessages_.erase(recordedMessages_.begin(),
                recordedMessages_.end() - static_cast<std::ptrdiff_t>(kKeptMessages - 1));
        recordedMessages_.emplace_back(order, before ? *before : stateHash());
    }
    if (sendsStep(side, replayed)) {
        // The step an order makes is one past the counter: at stepIndex 41 it goes out as step 42.
        // The counter needs no null check, since sendsStep has made sure of it.
        const int32_t step = turnCounter()->stepIndex + 1;
        client_.addOutgoingStep(recordedMessages_.back(), step);
        if (order.type() == orders::OrderType::EndTurn)
            lastEndTurnStep_ = step;
    }
    if (order.entity() != lastMorphEntity_)
        clearLastMorph();
    // Keeps the facing from before the first such order of an entity. If entity 12 faces (1, 0)
    // and is turned twice, the second order finds its id already recorded and the record stays (1,
    // 0). An entity without a facing leaves the previous record in place.
    if ((order.type() == orders::OrderType::RangedAttack || order.type() == orders::OrderType::Face)
        && order.entity() != preOrderFacingEntity_) {
        if (const auto* facing = entities_.peek<components::FacingComponent>(order.entity())) {
            preOrderFacingEntity_ = order.entity();
            preOrderFacingX_ = facing->x;
            preOrderFacingY_ = facing->y;
        }
    }
    loaEntity_ = kNoEntity;
    loaHexes_.clear();
}

// Call it before the order touches the state, as the receiver compares the hash before it
// dispatches the step. For an order that isn't kept the hash is dropped, or recordOrder could pick
// up a stale one.
void ReplaySystem::orderStarting(uint32_t side, bool replayed)
{
    if (keepsStep(side, replayed))
        hashBeforeOrder_ = stateHash();
    else
        hashBeforeOrder_.reset();
}

bool ReplaySystem::isNetworkGame() const
{
    return players_ && players_->isNetworkGame();
}

// The order of the tests matters: isNetworkGame proves players_ is set before it is followed.
// Replayed orders are held back, or a step received from the server would be sent to it again.
bool ReplaySystem::sendsStep(uint32_t side, bool replayed) const
{
    return !replayed && isNetworkGame() && side == players_->getLocalPlayerId() && turnCounter() != nullptr;
}

// Takes the first entity that has a turn counter and gives null when there is none, as before a
// scenario is loaded. The component belongs to the entity manager, so fetch it anew rather than
// keep the pointer across a load.
components::TurnCounterComponent* ReplaySystem::turnCounter() const
{
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

// Covers the die as well as the entities and the grid, so two devices whose units agree but whose
// next rolls would differ still count as out of sync. Without a world the hash is 0.
uint64_t ReplaySystem::stateHash() const
{
    const staticmodel::World* world = entities_.getWorld();
    return world ? hasher_.hash(entities_, world->getGrid(), die_) : 0;
}

// ---------------------------------------------------------------- the replay loop

void ReplaySystem::update(bool, float)
{
    // Lets the dispatcher work on orders it holds back; the replay loop itself moves on by timers,
    // replies and events.
    if (dispatcher_)
        dispatcher_->update();
}

// Forgets whether a replay took place before it restarts the loop; stateOnlyLoaded restarts the
// loop but keeps those flags and the world.
void ReplaySystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    replayDispatched_ = false;
    replayHappened_ = false;
    restartLoop();
}

void ReplaySystem::stateOnlyLoaded()
{
    restartLoop();
}

// Returns the loop to its catching-up phase with an empty queue. Raising the generation makes
// replies to requests of the previous game fall away when they arrive, since they carry the old
// number.
void ReplaySystem::restartLoop()
{
    ++loadGeneration_;
    remoteSteps_.clear();
    cancelReplayTimer();
    cancelFailureCheck();
    caughtUp_ = false;
    retryFailedStep_ = false;
    lastRemoteStep_ = -1;
    // A resynchronisation that failed must not halt the game loaded after it.
    resyncPending_ = false;
    // The players are named after the systems hear of the load: the first attempt asks.
    scheduleNextSteps(kFirstAttemptSteps);
}

// Raises the generation as restartLoop does but schedules nothing, so the loop rests until the
// next load. With world_ null, dispatchOrder returns at once.
void ReplaySystem::unloaded()
{
    ++loadGeneration_;
    hasher_.clear();
    loaEntity_ = kNoEntity;
    loaHexes_.clear();
    remoteSteps_.clear();
    lastEndTurnStep_ = -1;
    lastRemoteStep_ = -1;
    lastPolledStep_ = -1;
    stepAtLastAction_ = -1;
    retryFailedStep_ = false;
    caughtUp_ = false;
    resyncPending_ = false;
    cancelReplayTimer();
    cancelFailureCheck();
    world_ = nullptr;
}

void ReplaySystem::cancelReplayTimer()
{
    if (replayTimer_ != scripting::Timer::kNoTimer)
        timer_.remove(replayTimer_);
    replayTimer_ = scripting::Timer::kNoTimer;
}

void ReplaySystem::cancelFailureCheck()
{
    if (failureCheckTimer_ != scripting::Timer::kNoTimer)
        timer_.remove(failureCheckTimer_);
    failureCheckTimer_ = scripting::Timer::kNoTimer;
}

// Cancelling first keeps at most one call of next pending, whichever of the two schedulers set it.
// Steps pace the replay with the simulation, while the frame version serves the waits for the
// server and the retries.
void ReplaySystem::scheduleNextSteps(int steps)
{
    cancelReplayTimer();
    replayTimer_ = timer_.addStepCallback(steps, [this] { next(); });
}

void ReplaySystem::scheduleNextFrames(int frames)
{
    cancelReplayTimer();
    replayTimer_ = timer_.addFrameCallback(frames, [this] { next(); });
}

// Without a player manager the phasing side counts as remote.
bool ReplaySystem::remotePhasing(const components::TurnCounterComponent& counter) const
{
    return !players_ || counter.phasingSide != players_->getLocalPlayerId();
}

// Null covers both a step not in the queue and a message without an order. netMessages has to tell
// these apart and therefore searches the queue itself.
const orders::OrderMessage* ReplaySystem::nextStep(const components::TurnCounterComponent& counter) const
{
    const orders::OrderMessage* message = remoteSteps_.find(counter.stepIndex + 1);
    return message && message->getOrder() ? message : nullptr;
}

// The message header carries the sender's hash from before the order, so compare before
// dispatching. A difference is logged even where the caller goes on regardless.
bool ReplaySystem::checkHash(const orders::OrderMessage& message) const
{
    const uint64_t local = stateHash();
    if (local == message.getHeader())
        return true;
    logger_log(2, "Out of sync. Local hash: %s  Remote hash: %s", fmt::format("{0:#x}", local).c_str(),
        fmt::format("{0:#x}", message.getHeader()).c_str());
    return false;
}

// One round of the loop. It ends without a new timer when the game isn't a network game, when it
// is over, or when the local player is phasing and has caught up; ActionCompleted or a load starts
// it again.
void ReplaySystem::next()
{
    // The timer that called it has fired; a direct call replaces a pending one.
    cancelReplayTimer();
    components::TurnCounterComponent* counter = turnCounter();
    if (!isNetworkGame() || !counter)
        return;
    if (!remotePhasing(*counter) && caughtUp_)
        return;
    if (counter->stage == components::TurnCounterStage::Over)
        return;
    bool dispatched = false;
    // While entities are active an action is still running and the state is between two steps, so
    // neither the hash nor a dispatch would make sense. The round then falls through to polling,
    // whose reply schedules another try.
    if (counter->activeEntities.empty() && !resyncPending_) {
        if (const orders::OrderMessage* message = nextStep(*counter)) {
            // A queued step of the remote side ends the catching up before its hash is compared,
            // so this step is already held to the strict check. The local player's own earlier
            // steps are replayed with differences tolerated.
            if (remotePhasing(*counter) && !caughtUp_) {
                caughtUp_ = true;
                onCaughtUp();
            }
            const int32_t step = counter->stepIndex + 1;
            if (checkHash(*message) || !caughtUp_) {
                // Held by its shared pointer: the dispatch may replace the queued step.
                const std::shared_ptr<orders::Order> order = message->getOrder();
                dispatchOrder(*order, counter->phasingSide, step);
                dispatched = true;
            } else {
                requestResync(counter->stepIndex);
            }
        }
    }
    // The loop halts here until the answer to the resynchronisation loads a state or reports
    // failure.
    if (resyncPending_) {
        cancelReplayTimer();
        return;
    }
    // No timer is needed after a dispatch: ActionCompleted or the failure check carries the loop
    // on.
    if (dispatched)
        return;
    // Own steps still waiting to be sent go first; the loop looks again after a few frames instead
    // of polling.
    if (client_.hasUnsentSteps()) {
        scheduleNextFrames(kUnsentWaitFrames);
        return;
    }
    pollFrom(counter->stepIndex + 1);
}

void ReplaySystem::pollFrom(int32_t stepIndex)
{
    std::weak_ptr<int> alive = lifetime_;
    const uint64_t generation = loadGeneration_;
    client_.checkMessages(
        stepIndex, [this, alive, generation](const std::vector<net::StepMessage>& steps, bool newer) {
            // The lifetime is tested first because reading loadGeneration_ already needs a living
            // object. The generation then rejects a reply meant for a game that has since been
            // replaced.
            if (!alive.expired() && generation == loadGeneration_)
                netMessages(steps, newer);
        });
}

void ReplaySystem::netMessages(const std::vector<net::StepMessage>& steps, bool opponentOnNewerVersion)
{
    // The loop stops for good here: no timer is set, and closing the message runs the command that
    // closes the game.
    if (opponentOnNewerVersion) {
        cancelReplayTimer();
        if (host_)
            host_->showMessageAndRun(kNewerVersionText, "closeGame();");
        return;
    }
    remoteSteps_.store(steps);
    components::TurnCounterComponent* counter = turnCounter();
    if (counter && counter->activeEntities.empty() && !resyncPending_) {
        const int32_t step = counter->stepIndex + 1;
        const orders::OrderMessage* stored = remoteSteps_.find(step);
        // A stored message without an order is neither dispatched nor taken as the end of the
        // replay. Just a step absent from the queue after a reply means the server has nothing
        // further, which ends the catching up.
        if (stored && stored->getOrder()) {
            const std::shared_ptr<orders::Order> order = stored->getOrder();
            if (checkHash(*stored) || !caughtUp_) {
                lastPolledStep_ = step;
                dispatchOrder(*order, counter->phasingSide, step);
            } else {
                requestResync(counter->stepIndex);
            }
        } else if (!stored && !caughtUp_) {
            caughtUp_ = true;
            onCaughtUp();
        }
    }
    logger_log(2, "Got all net messages.");
    cancelReplayTimer();
    // Polling goes on even after a dispatch, and this timer replaces a call of next that was
    // scheduled during it. An ActionCompleted that comes sooner replaces this one in turn.
    if (!resyncPending_)
        scheduleNextFrames(kPollFrames);
}

// Notes the step in local games too, before the network test. In a network game it continues with
// the queued step, or asks the server once nothing is queued or the local player is playing live.
void ReplaySystem::actionCompleted()
{
    components::TurnCounterComponent* counter = turnCounter();
    if (!counter)
        return;
    stepAtLastAction_ = counter->stepIndex;
    if (!isNetworkGame())
        return;
    const std::shared_ptr<net::Challenge>& challenge = client_.getCurrentChallenge();
    if (!challenge) {
        logger_log(3, "ReplaySystem: network game but no loaded challenge.");
        return;
    }
    const bool remote = remotePhasing(*counter);
    if ((remote || !caughtUp_) && nextStep(*counter)) {
        // Affects the delay and the log text. With the challenge's state at step 40, a counter of
        // 35 is early and a counter of 40 is not.
        const bool early = counter->stepIndex < challenge->getGameStateStepIndex();
        if (early)
            logger_log(2,
                remote ? "ReplaySystem: actionCompleted during replay of remote player actions from before "
                         "challenge step index."
                       : "ReplaySystem: actionCompleted during replay of local player actions from before "
                         "challenge step index.");
        else
            logger_log(2,
                remote
                    ? "ReplaySystem: actionCompleted during replay of remote player actions from challenge "
                      "step index onwards."
                    : "ReplaySystem: actionCompleted during replay of local player actions from challenge "
                      "step index onwards.");
        scheduleNextSteps(early ? kEarlyActionSteps : kLiveActionSteps);
        return;
    }
    if (client_.hasUnsentSteps()) {
        scheduleNextFrames(kUnsentWaitFrames);
        return;
    }
    pollFrom(counter->stepIndex + 1);
}

// Sends a copy of the order to the dispatcher and makes sure the loop hears of its outcome,
// whether the dispatcher answers during the call or later.
void ReplaySystem::dispatchOrder(const orders::Order& order, uint32_t side, int32_t stepIndex)
{
    if (!world_)
        return;
    replayDispatched_ = true;
    if (players_ && side != players_->getLocalPlayerId())
        lastRemoteStep_ = stepIndex;
    if (!dispatcher_) {
        logger_log(3, "ReplaySystem: no order dispatcher for step %d", stepIndex);
        return;
    }
    // Every replayed step is checked: an order the gate refuses starts no action, so
    // no ActionCompleted would ever move the loop on. A refusal told during the call
    // fails the step at once; one told later (an order that waited for the camera) too.
    auto inCall = std::make_shared<bool>(true);
    // Shared because the callback may run after this function has returned, when its locals are
    // gone. A refusal during the call sets refusedNow and is handled below, once the dispatcher
    // has returned; by a later refusal inCall is false and the callback handles it itself.
    auto refusedNow = std::make_shared<bool>(false);
    std::weak_ptr<int> alive = lifetime_;
    const uint64_t generation = loadGeneration_;
    dispatcher_->dispatch(
        order.clone(), side, 1, [this, alive, generation, inCall, refusedNow, stepIndex](bool dispatched) {
            if (alive.expired() || generation != loadGeneration_)
                return;
            if (dispatched)
                scheduleOrderFailureCheck(stepIndex);
            else if (*inCall)
                *refusedNow = true;
            else
                checkForOrderFailure(stepIndex);
        });
    *inCall = false;
    if (*refusedNow)
        checkForOrderFailure(stepIndex);
}

// Replaces a check still pending. The timer needs no generation of its own, as restartLoop,
// unloaded and the destructor cancel it.
void ReplaySystem::scheduleOrderFailureCheck(int32_t stepIndex)
{
    cancelFailureCheck();
    logger_log(2, "Scheduling order failure check, nextStepIndex=%d", stepIndex);
    failureCheckTimer_ = timer_.addStepCallback(kFailureCheckSteps, [this, stepIndex] {
        // This timer has fired, so its id is forgotten before checkForOrderFailure tries to cancel
        // it.
        failureCheckTimer_ = scripting::Timer::kNoTimer;
        checkForOrderFailure(stepIndex);
    });
}

// A step counts as failed when the counter hasn't reached it and no entity is active. Say step 42
// fails at counter 41: the first time the flag is set and next tries 42 again; the second time the
// counter is raised to 42 and next looks for 43. Success, or an action still running, clears the
// flag, so the next failure gets its own retry.
void ReplaySystem::checkForOrderFailure(int32_t stepIndex)
{
    cancelFailureCheck();
    components::TurnCounterComponent* counter = turnCounter();
    if (!counter || counter->stepIndex >= stepIndex || !counter->activeEntities.empty()) {
        retryFailedStep_ = false;
        return;
    }
    if (!retryFailedStep_) {
        logger_log(3, "Detected failed step %d - will retry", stepIndex);
        retryFailedStep_ = true;
    } else {
        logger_log(3, "Detected failed step %d - will skip", stepIndex);
        ++counter->stepIndex;
        retryFailedStep_ = false;
    }
    scheduleNextFrames(kRetryFrames);
}

// Sets resyncPending_, which keeps next and netMessages from dispatching or scheduling. Without a
// challenge it stays unset and the loop goes on, as no reply would come to clear it.
void ReplaySystem::requestResync(int32_t stepIndex)
{
    if (!client_.getCurrentChallenge()) {
        logger_log(3, "ReplaySystem: can't resynchronise step %d without a challenge", stepIndex);
        return;
    }
    resyncPending_ = true;
    const uint64_t generation = loadGeneration_;
    std::weak_ptr<int> alive = lifetime_;
    client_.requestResync(stepIndex, [this, alive, generation](int32_t result, const std::string& text) {
        if (!alive.expired() && generation == loadGeneration_)
            resyncResponse(result, text);
    });
}

void ReplaySystem::resyncResponse(int32_t result, const std::string& text)
{
    // With this result the text holds another step index to ask for: "17" leads to a new request
    // for step 17, with resyncPending_ still set.
    if (result == 25) {
        int32_t suggested = 0;
        const char* end = text.data() + text.size();
        const auto parsed = std::from_chars(text.data(), end, suggested);
        // The whole text must be the number: "12a" stops short of the end, an empty text has no
        // digits, and a value beyond 32 bits is out of range.
        if (parsed.ec != std::errc() || parsed.ptr != end) {
            logger_log(3, "Can't parse suggested step index: %s",
                parsed.ec == std::errc::result_out_of_range ? "out of range" : "not a number");
            resyncFailed();
            return;
        }
        if (suggested < 1) {
            resyncFailed();
            return;
        }
        logger_log(2, "Requesting suggested step index %i", suggested);
        requestResync(suggested);
        return;
    }
    if (result == 0) {
        logger_log(2, "ReplaySystem: Resync request succeeded. Filename: %s", text.c_str());
        const std::shared_ptr<net::Challenge>& challenge = client_.getCurrentChallenge();
        // The text is now a file name, and the file has to pass the check against the open
        // challenge before it is loaded.
        if (!challenge || !net::checkDownloadedState(*challenge, text)) {
            resyncFailed();
            return;
        }
        // No call of next is scheduled here; the load that follows restarts the loop.
        resyncPending_ = false;
        if (host_)
            host_->loadGame(text);
        return;
    }
    logger_log(3, "ReplaySystem: Resync request failed. %s", text.c_str());
    resyncFailed();
}

void ReplaySystem::resyncFailed()
{
    // The game goes on from what the server holds instead of halting without a word.
    resyncPending_ = false;
    if (host_)
        host_->showMessageAndRun(kResyncFailedText, "");
    // Copied rather than referenced: the callback below keeps the challenge alive and checks the
    // file against the one it was requested for, even if the client has moved on to another.
    const std::shared_ptr<net::Challenge> challenge = client_.getCurrentChallenge();
    if (!challenge)
        return;
    const uint64_t generation = loadGeneration_;
    client_.downloadState(
        challenge,
        [this, alive = std::weak_ptr<int>(lifetime_), generation, challenge](const std::string& fileName) {
            if (alive.expired() || generation != loadGeneration_)
                return;
            // An empty file name is how a failed download shows.
            if (fileName.empty()) {
                logger_log(3, "ReplaySystem: could not download the server's state");
                return;
            }
            if (net::checkDownloadedState(*challenge, fileName) && host_)
                host_->loadGame(fileName);
        },
        challenge->getGameStateStepIndex());
}

// Loads the challenge's old state so that the loop replays the steps after it. Mode 0 also covers
// having no challenge, hence the separate test for one.
void ReplaySystem::prepareToReplayRemoteTurn()
{
    if (getReplayMode() != 0) {
        logger_log(3, "Can't start replay as a replay is in progress.");
        return;
    }
    const std::shared_ptr<net::Challenge> challenge = client_.getCurrentChallenge();
    if (!challenge) {
        logger_log(3, "Can't start replay as no network game is open.");
        return;
    }
    if (!challenge->hasOldGameState()) {
        logger_log(3, "Can't start replay as there is no old state file.");
        return;
    }
    client_.downloadState(
        challenge,
        [this, alive = std::weak_ptr<int>(lifetime_)](const std::string& fileName) {
            if (alive.expired())
                return;
            // The download takes time, so the conditions are tested again: a replay may have begun
            // or the game been closed meanwhile. The file is checked against the challenge open
            // now, which takes the place of a generation test.
            if (getReplayMode() != 0) {
                logger_log(3, "Can't start replay as a replay is in progress.");
                return;
            }
            const std::shared_ptr<net::Challenge>& current = client_.getCurrentChallenge();
            if (!current) {
                logger_log(3, "Can't start replay as no network game is open.");
                return;
            }
            if (fileName.empty() || !net::checkDownloadedState(*current, fileName)) {
                logger_log(3, "ReplaySystem: the old state of the challenge could not be used");
                return;
            }
            if (host_)
                host_->loadGame(fileName);
        },
        -1);
}

// Callers set caughtUp_ first, so that the status line already reads mode 0. A replay counts as
// having happened if a step was dispatched since the scenario was loaded.
void ReplaySystem::onCaughtUp()
{
    if (replayDispatched_)
        replayHappened_ = true;
    if (host_)
        host_->updateStatusText();
    const components::TurnCounterComponent* counter = turnCounter();
    const std::shared_ptr<net::Challenge>& challenge = client_.getCurrentChallenge();
    // The objectives appear when the counter stands exactly at the challenge's state: with that
    // state at step 40, a counter of 40 shows them, while a replay that ran on to 43 does not.
    if (counter && challenge && counter->stepIndex == challenge->getGameStateStepIndex())
        commands_.run("showWindow(\"objectives\");");
}

// Writes keys into an object the caller has already opened and will close. Empty records are left
// out, so an absent key means none.
void ReplaySystem::writeState(state::JsonWriter& writer) const
{
    auto writeEntity = [&writer](const char* key, uint32_t entity) {
        if (entity == kNoEntity)
            return;
        writer.Key(key);
        writer.Uint(entity);
    };
    // A morph needs its blueprint, which is saved by name, and at least one component; otherwise
    // the whole entry is omitted.
    if (lastMorphEntity_ != kNoEntity && lastMorphBlueprint_ && !lastMorphComponents_.empty()) {
        writer.Key("lm");
        writer.StartObject();
        components::writeKeyAndString(writer, "blueprint", lastMorphBlueprint_->getName());
        writer.Key("e");
        writer.Uint(lastMorphEntity_);
        writer.Key("c");
        writer.StartObject();
        for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
            const auto& component = lastMorphComponents_.slots[t];
            if (!component)
                continue;
            // Components are keyed by type name rather than slot number, so the saved text doesn't
            // depend on the numbering of the types.
            std::string name = components::componentTypeName(static_cast<components::ComponentType>(t));
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            entityFactory_.writeComponent(*component, writer);
        }
        writer.EndObject();
        writer.EndObject();
    }
    writeEntity("lr", lastRotatedEntity_);
    writeEntity("lra", lastRangedAttacker_);
    writeEntity("lrai", lastRangedAttackerInner_);
    writeEntity("lrd", lastRangedDefender_);
    if (lastRangedWeaponGroup_ != 0) {
        writer.Key("lrwg");
        writer.Int(lastRangedWeaponGroup_);
    }
    if (loaEntity_ != kNoEntity) {
        writer.Key("loa");
        writer.StartObject();
        writer.Key("e");
        writer.Uint(loaEntity_);
        writer.Key("hi");
        writer.StartArray();
        for (int32_t hex : loaHexes_)
            writer.Int(hex);
        writer.EndArray();
        writer.EndObject();
    }
    // Every saved game carries the die, not only network turns: a local game
    // resumed from its file must roll exactly as the game that was saved.
    components::writeKeyAndString(writer, "ds", die_.getStateText());
}

} // namespace systems
