#include "app/GameSummary.h"

#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/Order.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/SideSpec.h"

#include <algorithm>
#include <fmt/format.h>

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
        if (firstCount(replayed != 0))
            onOrder(order, side);
    });
    sim_.eventManager.subscribe(scripting::EventId::StartGame, this, [this]() { onStartGame(); });
    sim_.eventManager.subscribe(scripting::EventId::StartTurn, this, [this]() { onStartTurn(); });
    sim_.eventManager.subscribe(scripting::EventId::GameOver, this, [this]() { closeTurn(false); });
    sim_.eventManager.subscribe(
        scripting::EventId::ControlPointCapture, this, [this](unsigned, unsigned) { ++captures_; });
}

GameSummary::~GameSummary()
{
    sim_.orderDispatcher.removeListener(this);
    for (const scripting::EventId type : { scripting::EventId::StartGame, scripting::EventId::StartTurn,
             scripting::EventId::GameOver, scripting::EventId::ControlPointCapture })
        sim_.eventManager.unsubscribe(type, this);
}

bool GameSummary::isUnitOrder(orders::OrderType type)
{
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
    if (replayed && step <= lastCountedStep_)
        return false;
    lastCountedStep_ = std::max(lastCountedStep_, step);
    return true;
}

void GameSummary::onStartGame()
{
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
    if (const orders::PossibleOrders* player = sim_.playerManager.getPlayer(side)) {
        bool onlyOffMapLeft = false;
        couldStillAct = !player->allUnitsHaveActed(onlyOffMapLeft);
    }
    closeTurn(couldStillAct);
}

void GameSummary::closeTurn(bool couldStillAct)
{
    if (!turnOpen_)
        return;
    turnOpen_ = false;
    SideCounts& counts = sides_[turnSide_];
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
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

} // namespace app
