/*
 * Plays one computer side by issuing a single order at a time. A completed action or a loaded
 * scenario queues a decision on the step timer; giveOrder() then asks the units in turn, falls
 * back to ending the phase or the turn, and waits for the completion of what it issued. One timer
 * serves both for the next decision and for a completion that fails to come, so setting either
 * replaces the other. Refused or empty decisions are counted, and too many in a row end the phase
 * or turn. The random state, queue position and pending wait can be saved and restored, so a
 * reloaded game goes on from the same point.
 */
#include "ai/AIPlayer.h"

#include "ai/HexRegionPartition.h"
#include "ai/PlanChains.h"
#include "ai/PositionChecks.h"
#include "ai/RangedAttackEvaluator.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventManager.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "orders/FaceOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/TurnOrderOffers.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/SplitMix.h"
#include "t2d/utils/logger.h"

#include <bit>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

namespace ai
{

namespace
{

using components::ComponentType;
using orders::OrderType;

// Marks that no timer is pending. A callback that fires or a timer that is removed must put this
// back or store a new id, because pendingTimer_ is handed to remove() whenever it differs from
// this.
constexpr uint32_t kNoTimer = 0xFFFFFFFFu;
// 7.5 degrees: a unit this close to the best direction is not turned.
constexpr float kFacingTolerance = 0.1308996938995747f;
// A weapon arc below this fires in a limited direction.
constexpr float kFullCircle = 6.283185187970297f;
constexpr float kPi = 3.14159265358979323846f;
// Twelve directions lie 30 degrees apart, which is the pi / 6 step used in decideFacing().
constexpr int kDirections = 12;
// A uniform draw in 0 ... 2^31 - 1 to [0, 1).
constexpr double kDrawScale = 1.0 / 2147483648.0;

// A steady clock does not jump when the system time is changed, so differences between two
// readings hold. The division drops the fraction: 1999999 nanoseconds give 1 millisecond.
int64_t steadyMilliseconds()
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    return static_cast<int64_t>(nanoseconds / 1000000);
}

// The seed of one turn of the side: the side's seed and the turn mixed by the
// finaliser of a 64-bit splitmix step, the turn mixed on its own first so that
// neighbouring seeds and turns give unrelated streams. Integer maths only.
uint64_t turnSeed(uint64_t seed, uint64_t turn)
{
    return t2d::utils::splitMix64(seed ^ t2d::utils::splitMix64(turn + t2d::utils::kSplitMixGamma));
}

// A null order is of no type, so callers can test the result of a chain without checking it first.
bool isOfType(const std::shared_ptr<orders::Order>& order, OrderType type)
{
    return order && order->type() == type;
}

// The values are matched by position, so their order must follow that of MorphChoice::Services.
MorphChoice::Services morphServices(const AIPlayer::Services& s)
{
    return { s.entities, s.mod, s.world, s.combatFactory, s.combatInfo, s.entityInfo, s.positionInfo,
        s.moveInfo, s.blueprints, s.sharedCache, s.pathFinder };
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// player_ is used to build the queue, the cache and the morph choice, so it must stay declared
// ahead of them.
AIPlayer::AIPlayer(const Services& services, orders::PossibleOrders& orders, uint64_t seed)
    : services_(services)
    , orders_(orders)
    , player_(orders.getPlayer())
    , seed_(seed)
    , random_(seed)
    , unitQueue_(services.entities, services.world, player_)
    , cache_(services.world, services.entities, services.events, player_, services.positionInfo,
          services.combatInfo, services.mod)
    , morphChoice_(morphServices(services), player_)
{
    cache_.setRangedAttackEvaluator(makeRangedAttackEvaluator(services.combatFactory, services.world));
    scripting::EventManager& events = services_.events;
    // This only queues a decision some steps ahead, so it does not matter whether the cache's own
    // handler for the same event runs before or after it.
    events.subscribe(scripting::EventId::ActionCompleted, this, [this] { actionCompleted(); });
    // What is remembered for one turn ends here: the luck drawn per unit, the morph guard and the
    // aircraft already sent circling.
    events.subscribe(scripting::EventId::EndTurn, this, [this] {
        unitLuck_.clear();
        morphGuard_.reset();
        circled_.clear();
    });
    events.subscribe(scripting::EventId::EntitySpawned, this,
        [this](unsigned entity, unsigned) { unitQueue_.addSpawned(entity); });
}

// The handlers and the timer callback capture this and are removed here. The callback given to
// issueOrder() cannot be withdrawn, so it holds a weak reference to alive_ and does nothing once
// the flag is false or gone.
AIPlayer::~AIPlayer()
{
    *alive_ = false;
    scripting::EventManager& events = services_.events;
    events.unsubscribe(scripting::EventId::ActionCompleted, this);
    events.unsubscribe(scripting::EventId::EndTurn, this);
    events.unsubscribe(scripting::EventId::EntitySpawned, this);
    if (pendingTimer_ != kNoTimer)
        services_.timer.remove(pendingTimer_);
}

AIPlayer::Turn AIPlayer::readTurn() const
{
    // The first turn counter is the one that is read. The turn counts as acting while at least one
    // entity is listed as active.
    const auto& counters = services_.entities.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return {};
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    return { true, counter.phasingSide == player_, counter.stage == components::TurnCounterStage::Over,
        !counter.activeEntities.empty(), counter.gameTurn, static_cast<int>(counter.stage) };
}

int64_t AIPlayer::now() const
{
    return services_.clock ? services_.clock() : steadyMilliseconds();
}

// Times the length of a single decision, while now() measures the age of the turn. They have
// separate overrides, so one can be replaced without the other.
int64_t AIPlayer::thinkingNow() const
{
    return thinkingClock_ ? thinkingClock_() : steadyMilliseconds();
}

std::string AIPlayer::writeState() const
{
    AIPlayerState s;
    s.seed = seed_;
    s.randomSeed = random_.getSeed();
    s.randomState = random_.getState();
    s.phasing = phasing_;
    // A clock reading means nothing in another run, so the time elapsed is stored. A turn begun at
    // 84000 and saved at 90000 stores 6000; loaded when the clock shows 10000, it is taken to have
    // begun at 4000.
    s.turnElapsed = now() - turnStart_;
    s.resumePosition = resumePosition_;
    s.fruitless = fruitless_;
    // A callback cannot be written out, so its kind and the steps left stand in for it. A timer
    // with no steps left is not recorded.
    if (pendingTimer_ != kNoTimer) {
        const int32_t steps = services_.timer.getStepsLeft(pendingTimer_);
        if (steps > 0) {
            s.wait = pendingWait_;
            s.waitSteps = steps;
        }
    }
    s.queueTurn = unitQueue_.getTurnKey();
    s.queue = unitQueue_.getUnits();
    // The bits of the float are stored, not its decimal text, so the value comes back exactly:
    // 0.25 is written as 1048576000.
    for (const auto& [unit, luck] : unitLuck_)
        s.luck.emplace_back(unit, std::bit_cast<uint32_t>(luck));
    s.circled.assign(circled_.begin(), circled_.end());
    s.morphEntity = morphGuard_.entity;
    s.morphCount = morphGuard_.count;
    return s.toText();
}

// Only parses the text and takes over the seed. The rest is applied by scenarioLoaded(), which
// must be called afterwards; if the text does not parse, restored_ is empty and that call starts
// the side from the turn counter instead.
void AIPlayer::readState(const std::string& text)
{
    restored_ = AIPlayerState::fromText(text);
    if (!restored_) {
        logger_log(3, "AI %u: the saved decision state does not read; the side plans afresh", player_);
        return;
    }
    seed_ = restored_->seed;
}

void AIPlayer::scenarioLoaded()
{
    if (restored_) {
        // Moved out and reset, so that a second call does not apply the same saved state again.
        const AIPlayerState s = std::move(*restored_);
        restored_.reset();
        random_ = AIRandom(s.randomSeed, s.randomState);
        phasing_ = s.phasing;
        turnStart_ = now() - s.turnElapsed;
        resumePosition_ = static_cast<size_t>(s.resumePosition);
        fruitless_ = s.fruitless;
        unitQueue_.restore(s.queue, s.queueTurn);
        unitLuck_.clear();
        for (const auto& [unit, bits] : s.luck)
            unitLuck_[unit] = std::bit_cast<float>(bits);
        circled_ = std::set<uint32_t>(s.circled.begin(), s.circled.end());
        morphGuard_.entity = s.morphEntity;
        morphGuard_.count = s.morphCount;
        cache_.invalidate();
        if (s.wait == AIPlayerState::Wait::Decision)
            queueDecision(s.waitSteps);
        else if (s.wait == AIPlayerState::Wait::Completion) {
            // awaitCompletion() is not used here because it would start the full wait again; the
            // reloaded game must wait just the steps that were left.
            pendingWait_ = AIPlayerState::Wait::Completion;
            pendingTimer_ = services_.timer.addStepCallback(s.waitSteps, [this] { completionOverdue(); });
        }
        return;
    }
    // While an action still runs, phasing_ stays false past this function. That is what makes the
    // next completed action begin the turn anew in startOrContinue().
    phasing_ = false;
    const Turn turn = readTurn();
    if (!turn.exists || !turn.phasing || turn.over)
        return;
    if (turn.acting) {
        // The completion of what runs begins the turn again at the same step as
        // in the game never saved; the turn counts from here should it not come.
        beginTurn(turn);
        awaitCompletion();
        return;
    }
    startOrContinue(false, 1);
}

void AIPlayer::actionCompleted()
{
    startOrContinue(true, 2);
}

// With firstAction false the turn is begun in any case; with true it is begun only if the side was
// not phasing at the last look, which is how the change of turn is noticed. Either way a decision
// follows after the given steps.
void AIPlayer::startOrContinue(bool firstAction, int steps)
{
    const Turn turn = readTurn();
    if (!turn.exists)
        return;
    if (turn.phasing) {
        if (!firstAction || !phasing_)
            beginTurn(turn);
        queueDecision(steps);
    } else if (pendingTimer_ != kNoTimer) {
        // The side's turn is over: what it still waited for no longer matters,
        // and a reloaded game would not be waiting for it either.
        services_.timer.remove(pendingTimer_);
        pendingTimer_ = kNoTimer;
    }
    // Stored last, since the test above compares the new turn with the old value. Set earlier, it
    // would hide the start of a turn.
    phasing_ = turn.phasing;
}

void AIPlayer::beginTurn(const Turn& turn)
{
    turnStart_ = now();
    fruitless_ = 0;
    // The random source, the walk and the cache start afresh from the turn, not
    // from whatever the side's last turn left in them.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(turn.gameTurn)) << 8)
        | static_cast<uint64_t>(static_cast<uint8_t>(turn.stage));
    // The key puts the stage in the low 8 bits below the game turn: turn 3 at stage 2 gives 3 *
    // 256 + 2 = 770. The same seed, turn and stage therefore lead to the same draws.
    random_ = AIRandom(turnSeed(seed_, key));
    unitQueue_ = UnitQueue(services_.entities, services_.world, player_);
    resumePosition_ = 0;
    cache_.invalidate();
}

// Replaces whatever was pending, so two requests in a row still lead to one decision, at the time
// the later one asked for.
void AIPlayer::queueDecision(int steps)
{
    if (pendingTimer_ != kNoTimer)
        services_.timer.remove(pendingTimer_);
    pendingWait_ = AIPlayerState::Wait::Decision;
    pendingTimer_ = services_.timer.addStepCallback(steps, [this] { giveOrder(); });
}

// A fallback for a completion that is not announced. When the event does arrive in time,
// queueDecision() removes this timer.
void AIPlayer::awaitCompletion()
{
    if (pendingTimer_ != kNoTimer)
        services_.timer.remove(pendingTimer_);
    pendingWait_ = AIPlayerState::Wait::Completion;
    pendingTimer_ = services_.timer.addStepCallback(kRetrySteps, [this] { completionOverdue(); });
}

void AIPlayer::completionOverdue()
{
    // The timer has fired, so its id is dropped before anything below could try to remove it.
    pendingTimer_ = kNoTimer;
    const Turn turn = readTurn();
    if (!turn.exists || !turn.phasing || turn.over)
        return;
    if (turn.acting) {
        awaitCompletion();
        return;
    }
    // An action that failed at once, or ended in a way nobody announced: the
    // side would otherwise wait for ever.
    logger_log(2, "AI %u: no completed action announced; deciding again", player_);
    // Marks the turn as already begun, so the next completed action continues it and does not
    // reset the random source and the unit queue.
    phasing_ = true;
    giveOrder();
}

// Looks for an order in a fixed sequence: the units, then the end of the phase, then the end of
// the turn. While it is the side's turn, the decision leaves something pending to bring the side
// back: a queued decision, a wait for completion, or the outcome of issue().
void AIPlayer::giveOrder()
{
    const int64_t started = thinkingNow();
    pendingTimer_ = kNoTimer;
    const Turn turn = readTurn();
    if (!turn.exists || !turn.phasing)
        return;
    // While a network game catches up with the server every order is refused: deciding now
    // would count those refusals as fruitless and give the turn away. Look again later.
    if (services_.replay.getReplayMode() != 0) {
        queueDecision(kRetrySteps);
        return;
    }

    // Lives for this one decision. walkUnits() lends it to the plan chains through enemyDistances_
    // and takes the pointer back before returning.
    EnemyDistanceCache enemyDistances(services_.entities, services_.world, player_, true);
    if (unitQueue_.refresh())
        resumePosition_ = 0;
    std::shared_ptr<orders::Order> order = walkUnits(enemyDistances);

    if (!order) {
        // The walk leaves the last unit it asked selected, and the list of offers depends on the
        // selection.
        orders_.clearSelection();
        order = offeredOrder(static_cast<int>(OrderType::EndPhase), true);
    }
    bool circling = false;
    if (!order) {
        orders_.clearSelection();
        order = offeredOrder(static_cast<int>(OrderType::EndTurn), true);
        // An idle aircraft must keep flying before the turn can end.
        if (order) {
            // circleAircraft() has issued the flight itself, so the end of the turn is dropped and
            // the side waits for that flight like for any other order.
            if (circleAircraft()) {
                order.reset();
                circling = true;
            }
        }
    }

    const int64_t thinkingTime = thinkingNow() - started;
    bool deferred = false;
    // The turn is not ended until more than kEndTurnGuardMs have passed since it began. This delay
    // is no failure, so deferred keeps it out of the fruitless count; ending a phase is not held
    // back.
    if (isOfType(order, OrderType::EndTurn) && now() - turnStart_ <= kEndTurnGuardMs) {
        order.reset();
        queueDecision(kRetrySteps);
        deferred = true;
    }
    if (order) {
        issue(order, thinkingTime);
    } else {
        if (thinkingTime >= 100)
            logger_log(1, "AI %u not issuing an order (thinking time %lldms)", player_,
                static_cast<long long>(thinkingTime));
        if (circling)
            awaitCompletion();
        else if (!deferred)
            decisionFruitless();
    }
    if (services_.reportThinkingTime)
        services_.reportThinkingTime(static_cast<int>(thinkingTime));
}

bool AIPlayer::circleAircraft()
{
    // Each idle aircraft holds the end of the turn back once a turn, so one that
    // stays idle cannot stall the side, nor keep another from its flight.
    for (std::shared_ptr<orders::PathMoveOrder>& flight :
        orders::findIdleAircraftCircles(services_.entities, services_.positionInfo)) {
        // The aircraft is noted before its order is tried, so a refused flight is not tried again
        // this turn either.
        if (!circled_.insert(flight->entity()).second)
            continue;
        if (orders_.issueOrder(std::move(flight), {}))
            return true;
    }
    return false;
}

// Asks the units in a ring starting at the remembered position and stops at the first order. With
// 5 units and position 3 the sequence is 3, 4, 0, 1, 2. Null means that no unit wants to do
// anything.
std::shared_ptr<orders::Order> AIPlayer::walkUnits(EnemyDistanceCache& enemyDistances)
{
    orders_.clearSelection();
    const size_t count = unitQueue_.size();
    if (count == 0)
        return nullptr;
    // The queue may have become shorter since the position was stored; the walk then begins at the
    // front.
    size_t index = resumePosition_ < count ? resumePosition_ : 0;
    enemyDistances_ = &enemyDistances;
    std::shared_ptr<orders::Order> order;
    for (size_t examined = 0; examined < count; ++examined, index = (index + 1) % count) {
        const uint32_t unit = unitQueue_.at(index);
        const int32_t hexIndex = services_.positionInfo.getHexIndex(unit);
        // The position is that of the unit being asked, not the one after it. A unit that gets an
        // order is therefore asked first at the next decision and can go on acting.
        resumePosition_ = index;
        // Asked per unit: collecting the whole side for every decision made a
        // turn cost the square of its units.
        if (!orders_.isActiveEntity(unit, true))
            continue;
        // getList() answers for the selected unit, so the selection must come before the
        // candidates are read. decideFacing() relies on it as well.
        orders_.selectEntity(static_cast<int32_t>(unit));
        Candidates candidates;
        // The end of the turn is kept away from the units' choices; giveOrder() alone considers it
        // once the walk has found nothing.
        for (const auto& possible : orders_.getList())
            if (possible && possible->order && possible->order->type() != OrderType::EndTurn)
                candidates.push_back(possible);
        order = decideUnit(unit, hexIndex, std::move(candidates));
        if (order)
            break;
    }
    enemyDistances_ = nullptr;
    return order;
}

// Finds an offer of the given type, the last one in the list if last is set and the first
// otherwise; null if there is none.
std::shared_ptr<orders::Order> AIPlayer::offeredOrder(int type, bool last) const
{
    std::shared_ptr<orders::Order> found;
    for (const auto& possible : orders_.getList()) {
        if (!possible || !possible->order || static_cast<int>(possible->order->type()) != type)
            continue;
        found = possible->order;
        if (!last)
            break;
    }
    return found;
}

void AIPlayer::issue(const std::shared_ptr<orders::Order>& order, int64_t thinkingTime)
{
    logger_log(1, "AI %u issuing order %s (thinking time %lldms)", player_, order->describe().c_str(),
        static_cast<long long>(thinkingTime));
    std::weak_ptr<bool> alive = alive_;
    // A refusal can show in two ways, as a false result of this call or as false passed to the
    // callback. Both must lead to decisionFruitless(), or the side would have nothing pending and
    // stop playing.
    const bool handedOn = orders_.issueOrder(order, [this, alive](bool dispatched) {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        if (dispatched) {
            // A single dispatched order clears the count, so the limit applies to failures in a
            // row.
            fruitless_ = 0;
            awaitCompletion();
        } else {
            decisionFruitless();
        }
    });
    if (!handedOn)
        decisionFruitless();
}

// Below the limit this just queues another try. At the limit it gives up on the units and issues
// the end of the phase, or of the turn if no phase end is offered.
void AIPlayer::decisionFruitless()
{
    // Once the game is over nothing will be accepted again: no point asking.
    const Turn turn = readTurn();
    if (!turn.phasing || turn.over)
        return;
    ++fruitless_;
    if (fruitless_ < kFruitlessLimit) {
        queueDecision(kRetrySteps);
        return;
    }
    orders_.clearSelection();
    std::shared_ptr<orders::Order> end = offeredOrder(static_cast<int>(OrderType::EndPhase), true);
    if (!end)
        end = offeredOrder(static_cast<int>(OrderType::EndTurn), true);
    // Nothing to end with now (an action still runs) or too early to end the
    // turn: the next fruitless decision tries again.
    if (!end || (end->type() == OrderType::EndTurn && now() - turnStart_ <= kEndTurnGuardMs)) {
        // One short of the limit, so the very next fruitless decision comes back to this point
        // without counting up from zero.
        fruitless_ = kFruitlessLimit - 1;
        queueDecision(kRetrySteps);
        return;
    }
    // Cleared before issuing, because a refused end calls this method again. With the count still
    // at the limit it would try to end again at once and not after a pause.
    fruitless_ = 0;
    logger_log(3, "AI %u: no order accepted in %d decisions in a row; issuing %s", player_, kFruitlessLimit,
        end->describe().c_str());
    issue(end, 0);
}

// Draws once per unit and keeps the value until the end of the turn, so a unit asked many times
// does not get a new chance each time. A stored value takes no draw, which keeps the random stream
// in step after a reload.
float AIPlayer::luckOf(uint32_t unit)
{
    const auto found = unitLuck_.find(unit);
    if (found != unitLuck_.end())
        return found->second;
    // In double, so that the largest draw stays below 1.
    const double drawn = static_cast<double>(random_.draw()) * kDrawScale;
    const auto luck = static_cast<float>(drawn);
    // The largest draw, 2147483647, gives about 0.9999999995, which rounds to 1 as a float. The
    // clamp replaces it by the largest float below 1.
    unitLuck_[unit] = luck < 1.0f ? luck : 0.99999994f;
    return unitLuck_[unit];
}

// Staying is expressed as a move to the hex the unit is already in. A null order is not a stay.
bool AIPlayer::isStay(const std::shared_ptr<orders::Order>& order, int32_t hexIndex) const
{
    return isOfType(order, OrderType::Move)
        && static_cast<const orders::MoveOrder&>(*order).getHex() == static_cast<uint32_t>(hexIndex);
}

bool AIPlayer::isHolding(uint32_t unit) const
{
    return isOnControlPoint(unit, services_.positionInfo)
        || isInDefensivePosition(unit, services_.positionInfo, services_.entities, services_.world);
}

// Tries the chains from the most specific to the most general: defensive for cautious stances,
// then control points, then the leader or general chain. The first order wins, and a stay counts
// as an order until the end, where it becomes null so that the walk goes on to the next unit.
std::shared_ptr<orders::Order> AIPlayer::decideUnit(uint32_t unit, int32_t hexIndex, Candidates candidates)
{
    const state::EntityManager& entities = services_.entities;
    auto stance = components::AIStance::Default;
    if (const auto* ai = entities.peek<components::AIComponent>(unit))
        stance = ai->stance;
    // Fanaticism replaces the stance from the AI component, so such a unit skips the defensive
    // chain even if it is set to Passive or Defensive.
    if (const auto* ancient = entities.peek<components::AncientDefenceComponent>(unit))
        if (ancient->fanaticism > 0)
            stance = components::AIStance::Fanatical;
    // Adds staying put as a candidate, so the chains can weigh it against the real orders.
    candidates.push_back(std::make_shared<orders::PossibleMove>(
        std::make_shared<orders::MoveOrder>(unit, static_cast<uint32_t>(hexIndex)), false, false, 0));

    std::shared_ptr<orders::Order> order;
    if (stance == components::AIStance::Passive || stance == components::AIStance::Defensive)
        order = decideDefensive(unit, hexIndex, candidates);
    if (!order)
        order = decideControlPoint(unit, hexIndex, candidates);
    if (!order) {
        const auto* quality = entities.peek<components::QualityComponent>(unit);
        order = quality && quality->leader ? decideLeader(unit, hexIndex, candidates)
                                           : decideGeneral(unit, hexIndex, candidates);
    }

    if (!order || isStay(order, hexIndex))
        return nullptr;
    // Drawn for an order of whatever type, though only ranged attacks use it. Moving this into the
    // branch below would change which draw later users of the random source receive.
    const float luck = luckOf(unit);
    // Weaker sides let some shots go: with a luck of 0.2 a Casual unit holds its fire and a
    // Standard one shoots. As the luck lasts the turn, about one Casual unit in four and one
    // Standard unit in ten do not shoot during it.
    if (order->type() == OrderType::RangedAttack) {
        const auto* side = entities.peek<components::SideComponent>(player_);
        if (side && side->aiDifficulty == components::AIDifficulty::Casual && luck < 0.25f)
            return nullptr;
        if (side && side->aiDifficulty == components::AIDifficulty::Standard && luck < 0.1f)
            return nullptr;
    }
    return order;
}

namespace
{

// The values are matched by position. enemyDistances is set only while walkUnits() runs, so chains
// must be built within that walk.
PlanChains::Services chainServices(
    const AIPlayer::Services& s, AICache& cache, EnemyDistanceCache* enemyDistances, AIRandom& random)
{
    return { s.entities, s.positionInfo, s.entityInfo, s.combatInfo, s.moveInfo, s.mod, s.combatFactory,
        s.sharedCache, s.pathFinder, s.replay, cache, enemyDistances, random };
}

std::shared_ptr<orders::Order> orderOf(const std::shared_ptr<orders::PossibleOrder>& chosen)
{
    return chosen ? chosen->order : nullptr;
}

} // namespace

// Runs the general chain, then looks for something better than standing still: an attack, a morph
// and finally a turn to a better facing. Null comes back only when none of these applies.
std::shared_ptr<orders::Order> AIPlayer::decideGeneral(
    uint32_t unit, int32_t hexIndex, const Candidates& candidates)
{
    PlanChains chains(chainServices(services_, cache_, enemyDistances_, random_));
    std::shared_ptr<orders::Order> order
        = orderOf(chains.general(candidates, unit, player_, services_.world));
    if (isStay(order, hexIndex)) {
        order = orderOf(chains.generalAttacksOnly(candidates, unit, player_, services_.world));
        // Only these types are taken from the second chain. Another result, such as a move, is
        // dropped so that morphing and facing get their chance.
        const bool attack = isOfType(order, OrderType::RangedAttack) || isOfType(order, OrderType::Unload)
            || isOfType(order, OrderType::Melee) || isOfType(order, OrderType::Charge)
            || isOfType(order, OrderType::AttackHex);
        if (!attack)
            order.reset();
    }
    // A unit about to shoot may be better off changing its form first; a morph found here takes
    // the place of the shot.
    if (isOfType(order, OrderType::RangedAttack) || isOfType(order, OrderType::AttackHex)) {
        if (auto morph = decideMorph(unit, candidates, false, true))
            order = std::move(morph);
    }
    if (!order)
        order = decideMorph(unit, candidates, isHolding(unit), false);
    if (!order)
        order = decideFacing(unit);
    return order;
}

// Like the general decision but narrower: after a stay only a ranged attack is accepted, not a
// melee or a charge, and no change of facing is tried.
std::shared_ptr<orders::Order> AIPlayer::decideDefensive(
    uint32_t unit, int32_t hexIndex, const Candidates& candidates)
{
    PlanChains chains(chainServices(services_, cache_, enemyDistances_, random_));
    std::shared_ptr<orders::Order> order
        = orderOf(chains.defensive(candidates, unit, player_, services_.world));
    std::shared_ptr<orders::Order> stay;
    if (isStay(order, hexIndex)) {
        // Kept so that the unit can return it when nothing else turns up. Being an order, it stops
        // decideUnit() from trying the other chains. If the chain gave no order at all, stay is
        // null and those chains do run.
        stay = order;
        order = orderOf(chains.defensiveAttacksOnly(candidates, unit, player_, services_.world));
        if (!isOfType(order, OrderType::RangedAttack))
            order.reset();
    }
    if (isOfType(order, OrderType::RangedAttack)) {
        if (auto morph = decideMorph(unit, candidates, false, true))
            order = std::move(morph);
    }
    if (!order)
        order = decideMorph(unit, candidates, isHolding(unit), false);
    // A defensive unit with nothing to do stays put rather than trying other chains.
    return order ? order : stay;
}

// Sends a mobile unit to control points when no enemy combatant is left on the map and no enemy
// hex is within its reach. Null hands the unit on to the leader or general chain.
std::shared_ptr<orders::Order> AIPlayer::decideControlPoint(
    uint32_t unit, int32_t hexIndex, const Candidates& candidates)
{
    const state::EntityManager& entities = services_.entities;
    const auto* mobility = entities.peek<components::MobilityComponent>(unit);
    if (!mobility)
        return nullptr;
    // Only once nothing is left to fight.
    const uint64_t combatant = components::componentMask(
        ComponentType::Position, ComponentType::BehaviourTree, ComponentType::HitPoints);
    const uint64_t defence = components::componentMask(ComponentType::TankDefence,
        ComponentType::NapoleonicDefence, ComponentType::SpaceDefence, ComponentType::AncientDefence);
    // Asked for every unit: the walk reads the sides where they lie.
    state::ComponentTable::IdWalk walk(entities.getComponents(ComponentType::Allegiance));
    uint32_t id = 0;
    const components::Component* component = nullptr;
    // Stops at the first enemy that has all of the combatant components and one of the defences,
    // so the full walk is paid only when none is left.
    while (walk.next(id, component)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side != player_ && entities.hasComponents(id, combatant)
            && entities.hasAnyComponent(id, defence))
            return nullptr;
    }
    const auto* obstruction = entities.peek<components::ObstructionComponent>(unit);
    // Both values are needed to find the regions, and the ability is dereferenced just below.
    if (!mobility->movementAbility || !obstruction || !obstruction->interpenetrationType)
        return nullptr;
    // The enemy hexes still need checking after the walk above: the cache does not ask for a
    // BehaviourTree, so it can hold enemies which that walk passed over.
    const HexRegionPartition& regions = services_.sharedCache.getRegions(
        *mobility->movementAbility, obstruction->interpenetrationType, nullptr);
    // Something still stands within reach: the general chain goes for it.
    for (const staticmodel::Hex* enemyHex : cache_.getEnemyHexes().getHexes())
        if (enemyHex && regions.isSameRegion(hexIndex, enemyHex->getIndex()))
            return nullptr;
    PlanChains chains(chainServices(services_, cache_, enemyDistances_, random_));
    std::shared_ptr<orders::Order> order
        = orderOf(chains.controlPoint(candidates, regions, unit, player_, services_.world));
    // Staying or morphing does not bring the unit closer to a control point, so the later chains
    // decide instead.
    if (isStay(order, hexIndex) || isOfType(order, OrderType::Morph))
        return nullptr;
    return order;
}

// A leader gets what its chain offers and nothing more: no second search for attacks, no morph and
// no facing after a stay.
std::shared_ptr<orders::Order> AIPlayer::decideLeader(
    uint32_t unit, int32_t hexIndex, const Candidates& candidates)
{
    PlanChains chains(chainServices(services_, cache_, enemyDistances_, random_));
    std::shared_ptr<orders::Order> order = orderOf(chains.leader(candidates, unit, player_, services_.world));
    return isStay(order, hexIndex) ? nullptr : order;
}

// morphGuard_ outlives the single decision: it is cleared at the end of the turn and saved with
// the rest of the state.
std::shared_ptr<orders::Order> AIPlayer::decideMorph(
    uint32_t unit, const Candidates& candidates, bool holding, bool chosenToShoot)
{
    return morphChoice_.decideMorph(unit, candidates, holding, chosenToShoot, morphGuard_);
}

// Turns a unit whose weapon has a limited arc. It gathers the visible enemies in range, counts for
// twelve directions how many fall within the arc, and faces the direction with the highest count
// unless the unit already looks nearly that way.
std::shared_ptr<orders::Order> AIPlayer::decideFacing(uint32_t unit)
{
    if (!orders_.canFace() || orders_.getSelected() != static_cast<int32_t>(unit))
        return nullptr;
    const state::EntityManager& entities = services_.entities;
    const auto* facing = entities.peek<components::FacingComponent>(unit);
    const auto* allegiance = entities.peek<components::AllegianceComponent>(unit);
    if (!facing || !allegiance)
        return nullptr;
    const auto* side = entities.peek<components::SideComponent>(allegiance->side);
    const staticmodel::Hex* own = services_.world.getHex(services_.positionInfo.getHexIndex(unit));
    if (!side || !own)
        return nullptr;

    std::vector<logic::RangedWeaponComponentRef> weapons;
    services_.combatInfo.getOperationalRangedWeaponComponents(unit, weapons);
    const components::RangedWeaponComponent* weapon = nullptr;
    for (const logic::RangedWeaponComponentRef& ref : weapons) {
        // Takes the first weapon component mounted on the unit itself with less than a full arc.
        // Weapons that belong to another entity do not turn with this choice.
        if (ref.entity == unit && ref.component && ref.component->hullArc < kFullCircle) {
            weapon = ref.component;
            break;
        }
    }
    if (!weapon)
        return nullptr;

    const t2d::utils::Vec2 centre = own->getPosition();
    std::vector<t2d::utils::Vec2> targets;
    // Targets are gathered per weapon link, so an enemy within range of two links is entered twice
    // and counts double below.
    for (const components::RangedWeaponLink& link : weapon->links) {
        if (!link.weaponSpec)
            continue;
        for (const auto& [id, component] : entities.getComponents(ComponentType::HitPoints)) {
            (void)component;
            const staticmodel::Hex* hex = services_.world.getHex(services_.positionInfo.getHexIndex(id));
            if (!hex)
                continue;
            const auto visible = static_cast<size_t>(hex->getIndex());
            // A hex outside the visibility list is treated as unseen, which also keeps the index
            // within bounds.
            if (visible >= side->visibility.size() || !side->visibility[visible])
                continue;
            const auto* parent = entities.peek<components::ParentLinkComponent>(id);
            if (parent && parent->parent != 0xFFFFFFFFu)
                continue;
            const auto* other = entities.peek<components::AllegianceComponent>(id);
            if (other && other->side == allegiance->side)
                continue;
            const int32_t distance = own->distanceTo(hex);
            if (distance < link.weaponSpec->getMinRange() || distance > link.weaponSpec->getMaxRange())
                continue;
            targets.push_back(hex->getPosition());
        }
    }

    // The angle is measured from the middle of the arc to either side, so a weapon with a 120
    // degree arc covers targets up to 60 degrees off the direction.
    const float halfArc = weapon->hullArc * 0.5f;
    int bestCount = 0;
    int best = -1;
    for (int k = 0; k < kDirections; ++k) {
        const t2d::utils::Vec2 direction = staticmodel::vectorFromAngle(static_cast<float>(k) * kPi / 6.0f);
        int count = 0;
        for (const t2d::utils::Vec2& target : targets) {
            const t2d::utils::Vec2 towards = target - centre;
            const float length = towards.length();
            // A target in the unit's own hex has no direction, and scaling by 1 / length would
            // divide by zero.
            if (length <= 0.0f)
                continue;
            if (staticmodel::angleBetween(towards * (1.0f / length), direction) <= halfArc)
                ++count;
        }
        // The strict comparison keeps the first of several equal directions, so the result does
        // not vary. If no direction covers a target, best stays -1 and the unit is not turned.
        if (count > bestCount) {
            bestCount = count;
            best = k;
        }
    }
    if (best < 0)
        return nullptr;
    const float angle = static_cast<float>(best) * kPi / 6.0f;
    t2d::utils::Vec2 current { facing->x, facing->y };
    const float currentLength = current.length();
    // Brought to length 1 for the angle test; a facing of zero length is left as it is to avoid a
    // division by zero.
    if (currentLength > 0.0f)
        current = current * (1.0f / currentLength);
    // With the best direction at 90 degrees, a unit facing 95 is 5 degrees off and stays as it is,
    // while one facing 80 is 10 degrees off and turns. Without the tolerance, small differences
    // would cost an order.
    if (staticmodel::angleBetween(current, staticmodel::vectorFromAngle(angle)) <= kFacingTolerance)
        return nullptr;
    return std::make_shared<orders::FaceOrder>(unit, angle);
}

} // namespace ai
