// Plays one computer side: while the side phases, each decision walks the
// side's units in a fixed order, lets the plan-step chains choose one order and
// issues it through the side's possible orders as a player's tap would; the
// next decision follows when that order's action has completed. When nobody
// has anything left to do the phase or the turn ends.
#pragma once

#include "ai/AICache.h"
#include "ai/AIPlayerState.h"
#include "ai/AIRandom.h"
#include "ai/MorphChoice.h"
#include "ai/UnitQueue.h"
#include "core/PlayerManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orders
{
class Order;
class PossibleOrders;
} // namespace orders
namespace scripting
{
class EventManager;
class Timer;
} // namespace scripting
namespace state
{
class ReplayRecords;
}

namespace ai
{

class EnemyDistanceCache;

class AIPlayer : public core::PlayerManager::AIPlayer
{
public:
    struct Services {
        state::EntityManager& entities;
        scripting::EventManager& events;
        const staticmodel::Mod& mod;
        const staticmodel::World& world;
        gamerules::CombatFactory& combatFactory;
        logic::CombatInfo& combatInfo;
        logic::EntityInfo& entityInfo;
        logic::PositionInfo& positionInfo;
        logic::MoveInfo& moveInfo;
        scripting::Timer& timer;
        SharedAICache& sharedCache;
        components::BlueprintManager& blueprints;
        PathFinder& pathFinder;
        state::ReplayRecords& replay;
        // Milliseconds for the turn start and the end-turn guard: the step
        // clock in a headless game, so the step at which a turn ends does not
        // depend on the machine's speed.
        std::function<int64_t()> clock;
        // Receives each decision's thinking time in milliseconds (real time).
        std::function<void(int)> reportThinkingTime;
    };

    // seed: the side's own random source for luck and weak play; each turn of the
    // side draws from a source derived from it and the turn.
    AIPlayer(const Services& services, orders::PossibleOrders& orders, uint64_t seed);
    ~AIPlayer() override;
    AIPlayer(const AIPlayer&) = delete;
    AIPlayer& operator=(const AIPlayer&) = delete;

    // A load lands between steps. While an action saved with the game still runs,
    // its completion starts or continues the side's turn, as it would have had the
    // game not been saved; otherwise the next decision follows a step later.
    void scenarioLoaded() override;
    // What the side carries between decisions (AIPlayerState's line), and taken up
    // again before scenarioLoaded: a game resumed from its file then decides at the
    // same steps and draws the same numbers as the game never saved.
    std::string writeState() const override;
    void readState(const std::string& text) override;

    // The side's turn moved on or an action ended: plays on while the side phases.
    void actionCompleted();
    // One decision; runs from the step timer.
    void giveOrder();

    // The order of one unit standing on the hex (-1: none) among its candidates, or empty.
    std::shared_ptr<orders::Order> decideUnit(uint32_t unit, int32_t hexIndex, Candidates candidates);
    // Turns a unit with a narrow weapon arc towards most of its targets; empty when it need not turn.
    std::shared_ptr<orders::Order> decideFacing(uint32_t unit);
    std::shared_ptr<orders::Order> decideMorph(
        uint32_t unit, const Candidates& candidates, bool holding, bool chosenToShoot);

    // Milliseconds of real time for the thinking time; the steady clock unless replaced.
    void setThinkingClock(std::function<int64_t()> clock) { thinkingClock_ = std::move(clock); }
    uint32_t getPlayer() const { return player_; }
    size_t getResumePosition() const { return resumePosition_; }
    uint32_t getPendingTimer() const { return pendingTimer_; }
    // The unit's luck this turn (drawn on first use).
    float luckOf(uint32_t unit);
    void setLuck(uint32_t unit, float luck) { unitLuck_[unit] = luck; }

    // Decisions in a row that got nothing accepted before the side's phase or turn is ended.
    static constexpr int kFruitlessLimit = 3;
    // Steps between a deferred or fruitless decision and the next one, and the
    // wait for an action's completion after which the side looks again whether
    // anything still runs.
    static constexpr int kRetrySteps = 32;
    // The side ends its turn only once the turn has lasted longer than this (milliseconds).
    static constexpr int64_t kEndTurnGuardMs = 999;

private:
    struct Turn {
        bool exists = false;
        bool phasing = false;
        bool over = false;
        // Some entity is still carrying out an action.
        bool acting = false;
        int32_t gameTurn = 0;
        int stage = 0;
    };
    Turn readTurn() const;
    void startOrContinue(bool firstAction, int steps);
    // Everything the side's play depends on is set from the saved state here, so
    // a game reloaded as the turn starts plays it as the game never saved would.
    void beginTurn(const Turn& turn);
    void queueDecision(int steps);
    // An order was accepted: the next decision follows its completion, or, should
    // that never be announced, once nothing runs any more.
    void awaitCompletion();
    void completionOverdue();
    int64_t now() const;
    int64_t thinkingNow() const;
    // The walk over the unit queue; empty when no unit has anything to do.
    std::shared_ptr<orders::Order> walkUnits(EnemyDistanceCache& enemyDistances);
    std::shared_ptr<orders::Order> offeredOrder(int type, bool last) const;
    // Gives an idle aircraft not yet circled this turn its circling flight; false when none was accepted.
    bool circleAircraft();
    // Nothing was accepted: tries again later, or ends the phase or turn after too many.
    void decisionFruitless();
    void issue(const std::shared_ptr<orders::Order>& order, int64_t thinkingTime);

    std::shared_ptr<orders::Order> decideGeneral(
        uint32_t unit, int32_t hexIndex, const Candidates& candidates);
    std::shared_ptr<orders::Order> decideDefensive(
        uint32_t unit, int32_t hexIndex, const Candidates& candidates);
    std::shared_ptr<orders::Order> decideControlPoint(
        uint32_t unit, int32_t hexIndex, const Candidates& candidates);
    std::shared_ptr<orders::Order> decideLeader(
        uint32_t unit, int32_t hexIndex, const Candidates& candidates);
    bool isHolding(uint32_t unit) const;
    bool isStay(const std::shared_ptr<orders::Order>& order, int32_t hexIndex) const;

    Services services_;
    orders::PossibleOrders& orders_;
    uint32_t player_;
    uint64_t seed_;
    AIRandom random_;
    UnitQueue unitQueue_;
    AICache cache_;
    MorphChoice morphChoice_;
    MorphGuard morphGuard_;
    std::map<uint32_t, float> unitLuck_;
    bool phasing_ = false;
    int64_t turnStart_ = 0;
    uint32_t pendingTimer_ = 0xFFFFFFFFu;
    // What the pending timer runs.
    AIPlayerState::Wait pendingWait_ = AIPlayerState::Wait::None;
    // Read from a saved game, for scenarioLoaded to go on from.
    std::optional<AIPlayerState> restored_;
    size_t resumePosition_ = 0;
    int fruitless_ = 0;
    // Aircraft given a circling flight this turn; each holds the end of the turn back once.
    std::set<uint32_t> circled_;
    // The enemy distances of the decision being run; null between decisions.
    EnemyDistanceCache* enemyDistances_ = nullptr;
    std::function<int64_t()> thinkingClock_;
    // Outlives nothing: completion callbacks of orders still in the dispatcher test it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace ai
