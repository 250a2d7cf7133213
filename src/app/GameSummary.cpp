/*
 * Counts what happens in a game by listening to orders and events, and words the counts as one
 * line. An order passes through followLoads, firstCount and onOrder. A turn opens when the game or
 * a turn starts and closes at its side's end-turn order, the next turn's start or the game's end;
 * closing it decides whether it counts as acted or merely able. Once keepInSavedGames has been
 * called, the counts also go into written states, and a finished load is noticed at the next
 * order, turn start, capture or game over, before that event is counted.
 */
#include "app/GameSummary.h"

#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "staticmodel/SideSpec.h"

#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <sstream>

namespace app
{

namespace
{

// The side's code, or "-" for a side without one.
std::string sideCode(const state::EntityManager& entities, uint32_t side)
{
    const auto* component = entities.peek<components::SideComponent>(side);
    return component && component->sideSpec && !component->sideSpec->getCode().empty()
        ? component->sideSpec->getCode()
        : std::string("-");
}

} // namespace

GameSummary::GameSummary(SimulationObjects& sim)
    : sim_(sim)
{
    sim_.orderDispatcher.addListener(this, [this](const orders::Order& order, uint32_t side, int replayed) {
        // The loaded counts must come first: they replace lastCountedStep_, which firstCount
        // compares with, and an order counted before them would be overwritten.
        followLoads();
        if (firstCount(replayed != 0))
            onOrder(order, side);
    });
    sim_.eventManager.subscribe(scripting::EventId::StartGame, this, [this]() { onStartGame(); });
    sim_.eventManager.subscribe(scripting::EventId::StartTurn, this, [this]() {
        followLoads();
        onStartTurn();
    });
    sim_.eventManager.subscribe(scripting::EventId::GameOver, this, [this]() {
        followLoads();
        closeTurn(false);
    });
    sim_.eventManager.subscribe(scripting::EventId::ControlPointCapture, this, [this](unsigned, unsigned) {
        followLoads();
        ++captures_;
    });
}

GameSummary::~GameSummary()
{
    // The writer's callback captures this object, so it must be cleared before the object goes; it
    // is left alone when this object never set it.
    if (kept_)
        sim_.stateWriter.setSummaryState(nullptr);
    sim_.orderDispatcher.removeListener(this);
    for (const scripting::EventId type : { scripting::EventId::StartGame, scripting::EventId::StartTurn,
             scripting::EventId::GameOver, scripting::EventId::ControlPointCapture })
        sim_.eventManager.unsubscribe(type, this);
}

void GameSummary::keepInSavedGames()
{
    kept_ = true;
    // A state loaded before this call is the game's as it stands: its counts are taken too.
    loadsSeen_ = 0;
    sim_.stateWriter.setSummaryState([this] { return writeState(); });
}

void GameSummary::followLoads()
{
    if (!kept_ || loadsSeen_ == sim_.stateBuilder.getFinishedLoads())
        return;
    // Marked as seen before the text is read, so an unreadable state is logged once and not again
    // at every later event.
    loadsSeen_ = sim_.stateBuilder.getFinishedLoads();
    const std::string& text = sim_.stateBuilder.getSummaryState();
    if (!text.empty() && !readState(text))
        logger_log(3, "GameSummary: the loaded state's summary counts are unreadable; this run's are kept");
}

std::string GameSummary::writeState() const
{
    // The leading 1 is the format version readState insists on. With last step 12, 3 captures, an
    // open turn of side 2 that has had 4 unit orders, and one side counted, the text starts "1 12
    // 3 1 2 4 1"; if side 2 acted in 5 of 6 turns and gave 9 orders of type 0, " 2 5 6 1 0 9"
    // follows. Both maps are sorted, so equal counts give equal text.
    std::string text = fmt::format("1 {} {} {} {} {} {}", lastCountedStep_, captures_, turnOpen_ ? 1 : 0,
        turnSide_, turnUnitOrders_, sides_.size());
    for (const auto& [side, counts] : sides_) {
        text += fmt::format(" {} {} {} {}", side, counts.turnsActed, counts.turnsAble, counts.orders.size());
        for (const auto& [type, count] : counts.orders)
            text += fmt::format(" {} {}", static_cast<int32_t>(type), count);
    }
    return text;
}

bool GameSummary::readState(const std::string& text)
{
    // Everything is parsed into locals and moved into the members only after the last check, so a
    // failure at any point leaves the running counts whole.
    std::istringstream in(text);
    int version = 0;
    int64_t lastStep = -1;
    int captures = 0;
    int open = 0;
    uint32_t turnSide = 0;
    int unitOrders = 0;
    size_t sideCount = 0;
    // The side count is bounded before the loop relies on it; a text claiming more than 64 sides
    // is refused outright. The open flag must be exactly 0 or 1.
    if (!(in >> version >> lastStep >> captures >> open >> turnSide >> unitOrders >> sideCount)
        || version != 1 || (open != 0 && open != 1) || sideCount > 64)
        return false;
    std::map<uint32_t, SideCounts> sides;
    for (size_t i = 0; i < sideCount; ++i) {
        uint32_t side = 0;
        SideCounts counts;
        size_t kinds = 0;
        if (!(in >> side >> counts.turnsActed >> counts.turnsAble >> kinds)
            || kinds > static_cast<size_t>(orders::OrderType::COUNT))
            return false;
        for (size_t k = 0; k < kinds; ++k) {
            int32_t type = 0;
            int count = 0;
            // The number is checked before the cast, so no key outside the enumeration's range
            // gets into the map. A type listed twice keeps its last count, as does a side listed
            // twice.
            if (!(in >> type >> count) || type < 0 || type >= static_cast<int32_t>(orders::OrderType::COUNT))
                return false;
            counts.orders[static_cast<orders::OrderType>(type)] = count;
        }
        sides[side] = std::move(counts);
    }
    // Any further word after the last side means the counts and the text disagree, so the whole
    // text is refused; trailing blanks are accepted.
    std::string rest;
    if (in >> rest)
        return false;
    sides_ = std::move(sides);
    lastCountedStep_ = lastStep;
    captures_ = captures;
    turnOpen_ = open == 1;
    turnSide_ = turnSide;
    turnUnitOrders_ = unitOrders;
    return true;
}

bool GameSummary::isUnitOrder(orders::OrderType type)
{
    // Every type not named here is a unit order, so a new order type that moves or fights nothing
    // must be added, or it would make a turn count as acted.
    return type != orders::OrderType::EndTurn && type != orders::OrderType::EndPhase
        && type != orders::OrderType::Resign;
}

bool GameSummary::firstCount(bool replayed)
{
    const components::TurnCounterComponent* counter = turnCounter(sim_.entityManager);
    if (!counter)
        return true;
    // The order starts the step after the counter's; a replayed one at a step counted before
    // is that step again (a retry, or a resynchronised state), not another order.
    const int64_t step = counter->stepIndex;
    // With the last counted step at 7, a replayed order at step 7 is skipped and one at step 8 is
    // counted. An order that is not replayed is counted whatever its step.
    if (replayed && step <= lastCountedStep_)
        return false;
    // The maximum keeps the mark from falling back when an order is given at an earlier step than
    // one already counted.
    lastCountedStep_ = std::max(lastCountedStep_, step);
    return true;
}

void GameSummary::onStartGame()
{
    // Below any real step, so that a replayed order at step 0 still counts in the new game.
    lastCountedStep_ = -1;
    sides_.clear();
    captures_ = 0;
    turnOpen_ = false;
    turnUnitOrders_ = 0;
    // The first turn was announced before the game began.
    openTurn();
}

void GameSummary::onStartTurn()
{
    // A turn that ended without its side's end-turn order counts by what it had.
    closeTurn(false);
    // Must follow closeTurn, which credits the side still held in turnSide_; openTurn overwrites
    // that with the new phasing side.
    openTurn();
}

void GameSummary::openTurn()
{
    const components::TurnCounterComponent* counter = turnCounter(sim_.entityManager);
    if (!counter || counter->stage != components::TurnCounterStage::Playing)
        return;
    turnOpen_ = true;
    turnSide_ = counter->phasingSide;
    turnUnitOrders_ = 0;
}

void GameSummary::onOrder(const orders::Order& order, uint32_t side)
{
    // Counted by kind before the turn is looked at, so an order from the side not phasing, or
    // given while no turn is open, still shows in the totals but does not affect acted or able
    // turns.
    ++sides_[side].orders[order.type()];
    if (!turnOpen_ || side != turnSide_)
        return;
    if (isUnitOrder(order.type())) {
        ++turnUnitOrders_;
        return;
    }
    if (order.type() != orders::OrderType::EndTurn)
        return;
    // Asked before the turn changes hands: what the side left undone.
    bool couldStillAct = false;
    // A side without a player leaves couldStillAct false, so an idle turn of it is not counted as
    // able. The flag filled by the call is not used here.
    if (const orders::PossibleOrders* player = sim_.playerManager.getPlayer(side)) {
        bool onlyOffMapLeft = false;
        couldStillAct = !player->allUnitsHaveActed(onlyOffMapLeft);
    }
    closeTurn(couldStillAct);
}

void GameSummary::closeTurn(bool couldStillAct)
{
    // An end-turn order closes the turn before the next turn's start does so again; this check
    // keeps the second call from counting the turn twice.
    if (!turnOpen_)
        return;
    turnOpen_ = false;
    SideCounts& counts = sides_[turnSide_];
    // Acting implies being able, so turnsActed never gains without turnsAble. A turn with 4 unit
    // orders, then an idle one ended while a unit could act, then an idle one with nothing left to
    // do give "acted 1/2": the third adds to neither count. Looking the side up creates its entry
    // even when it gave no order.
    if (turnUnitOrders_ > 0) {
        ++counts.turnsActed;
        ++counts.turnsAble;
    } else if (couldStillAct) {
        ++counts.turnsAble;
    }
    turnUnitOrders_ = 0;
}

std::string GameSummary::resultText(const SimulationObjects& sim)
{
    const components::TurnCounterComponent* counter = turnCounter(sim.entityManager);
    if (!counter)
        return {};
    // The stage is not checked here, so a caller must know the game is over; line() asks only at
    // stage Over. No winner is worded as a draw.
    if (counter->winner == components::kNoSide)
        return fmt::format("draw turns {}", counter->gameTurn);
    return fmt::format("winner {} {} turns {}", counter->winner, sideCode(sim.entityManager, counter->winner),
        counter->gameTurn);
}

std::string GameSummary::line() const
{
    const state::EntityManager& entities = sim_.entityManager;
    const components::TurnCounterComponent* counter = turnCounter(entities);
    if (!sim_.getWorld() || !counter)
        return {};
    // Zero counts for a side without an entry. Looking up with find and falling back on this keeps
    // line() from adding entries to sides_.
    static const SideCounts kNone;
    std::string text = "summary:";
    for (const auto& [side, component] : entities.getComponents(components::ComponentType::Side)) {
        const auto found = sides_.find(side);
        const SideCounts& counts = found == sides_.end() ? kNone : found->second;
        text += fmt::format(" side {} {} orders", side, sideCode(entities, side));
        for (const auto& [type, count] : counts.orders)
            text += fmt::format(" {} {}", orders::orderTypeName(type), count);
        text += fmt::format(" acted {}/{} losses {};", counts.turnsActed, counts.turnsAble,
            static_cast<const components::SideComponent&>(*component).lossesCount);
    }
    text += " points";
    for (const auto& [point, component] : entities.getComponents(components::ComponentType::ControlPoint)) {
        // A point without an allegiance, or held by no side, prints "none"; a point held by a side
        // that has no code prints "-".
        const auto* allegiance = entities.peek<components::AllegianceComponent>(point);
        text += fmt::format(" {} {}", point,
            allegiance && allegiance->side != components::kNoSide ? sideCode(entities, allegiance->side)
                                                                  : std::string("none"));
    }
    text += fmt::format("; captures {}; ", captures_);
    if (counter->stage == components::TurnCounterStage::Over)
        text += resultText(sim_);
    else
        text += fmt::format("unfinished turns {}", counter->gameTurn);
    return text;
}

const components::TurnCounterComponent* GameSummary::turnCounter(const state::EntityManager& entities)
{
    // Looked up anew on every call, so the methods here hold no pointer to the counter from one
    // event to the next.
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

} // namespace app
