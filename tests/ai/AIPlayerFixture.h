// A computer player for side A over the flat map of the order fixture: every
// generator slot answers with the candidates the test hands out per unit (the
// moves slot) and the movable collector with the units the test calls active,
// so a test fixes what each unit may do; the game and thinking clocks are the
// test's own.
#pragma once

#include "ai/AIPlayer.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderFixture.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "t2d/utils/logger.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testai
{

// The hooks installed by the constructor capture this object and read offers and active at each
// query, so a test can change either between two decisions without installing anything again. The
// player itself does not exist until makeAI() is called.
class AIPlayerFixture : public testorders::OrderFixture
{
public:
    static constexpr uint32_t kFirst = 0x10u;
    static constexpr uint32_t kSecond = 0x11u;
    static constexpr uint32_t kFoe = 0x20u;

    AIPlayerFixture()
    {
        // The log level is shared by the whole process; the destructor puts the old one back so
        // that later tests do not inherit this setting.
        savedLevel_ = logger_getLevel();
        logger_setLevel(0);
        // Every slot is replaced, so no other generator adds orders of its own. Only Moves
        // answers: if each slot did, a candidate would be listed once per slot and each query
        // recorded as many times.
        for (size_t slot = 0; slot < static_cast<size_t>(orders::GeneratorSlot::COUNT); ++slot)
            graph.possibleOrderHooks.setGenerator(static_cast<orders::GeneratorSlot>(slot),
                [this, slot](uint32_t entity, const orders::PossibleOrders&, orders::PossibleOrderList& out) {
                    if (slot != static_cast<size_t>(orders::GeneratorSlot::Moves))
                        return;
                    // Recorded before the lookup, so a unit without offers still shows up as
                    // examined, and a test can tell it from one the walk skipped.
                    selections.push_back(entity);
                    const auto found = offers.find(entity);
                    if (found != offers.end())
                        out.insert(out.end(), found->second.begin(), found->second.end());
                });
        for (size_t slot = 0; slot < static_cast<size_t>(orders::CollectorSlot::COUNT); ++slot)
            graph.possibleOrderHooks.setCollector(static_cast<orders::CollectorSlot>(slot),
                [this, slot](std::set<uint32_t>& out, const orders::PossibleOrders&, bool) {
                    if (slot == static_cast<size_t>(orders::CollectorSlot::Movable))
                        out.insert(active.begin(), active.end());
                });
        // kFirst stands much nearer to the foe than kSecond, and the turn tests count on it coming
        // first in the queue.
        soldier(kFirst, kSideA, hex(2, 2));
        soldier(kSecond, kSideA, hex(9, 9));
        soldier(kFoe, kSideB, hex(3, 3));
        add<components::HitPointsComponent>(kFoe).current = 5;
        // The turn orders go to the counter's own tree.
        add<components::BehaviourTreeComponent>(kCounter);
        actionPoints(kSideA, 50);
        counter().stage = components::TurnCounterStage::Playing;
        counter().gameTurn = 1;
    }
    ~AIPlayerFixture()
    {
        // The player is destroyed while the graph it holds services from is still whole, and
        // before the dispatcher is unloaded.
        ai_.reset();
        graph.orderDispatcher.unloaded();
        logger_setLevel(savedLevel_);
    }

    components::TurnCounterComponent& counter()
    {
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }
    orders::PossibleOrders& sideA()
    {
        // Players are set up on first use only; later calls return the same object, with the unit
        // selected on it.
        if (!graph.playerManager.hasPlayer(kSideA))
            graph.playerManager.setPlayers({}, {}, "");
        return *graph.playerManager.getPlayer(kSideA);
    }

    ai::AIPlayer::Services services()
    {
        // The values are matched to the fields of Services by position, so their order matters.
        // The clock is a callback that reads gameClock when called, which lets a test move time
        // while the player lives.
        return { entities, graph.eventManager, graph.mod, world(), graph.combatFactory, graph.combatInfo,
            graph.entityInfo, graph.positionInfo, graph.moveInfo, graph.timer, graph.sharedAICache,
            graph.blueprintManager, graph.pathFinder, graph.replaySystem, [this] { return gameClock; },
            [this](int milliseconds) { reported.push_back(milliseconds); } };
    }
    // A fresh player for side A; the fixture keeps the last one.
    ai::AIPlayer& makeAI(uint64_t seed = 7)
    {
        // Without this reset the new player would be constructed while the old one still existed,
        // and both would be attached to the same timer and events. References from an earlier call
        // end here.
        ai_.reset();
        ai_ = std::make_unique<ai::AIPlayer>(services(), sideA(), seed);
        ai_->setThinkingClock([this] {
            // Each reading moves the clock on by thinkingStep. With a step of 99, a start at 0 and
            // an end at 99 report 99 ms of thinking; with 0 no time passes.
            const int64_t now = thinkingClock;
            thinkingClock += thinkingStep;
            return now;
        });
        return *ai_;
    }
    // Valid only after makeAI(), as the pointer is empty until then.
    ai::AIPlayer& ai() { return *ai_; }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            graph.timer.tickStep();
    }

    // A ranged attack of the unit on the foe worth the value.
    std::shared_ptr<orders::PossibleOrder> rangedOffer(
        uint32_t unit, float value = 1.0f, uint32_t orderedUnit = 0)
    {
        // Naming another entity makes an order that does not belong to the unit it is offered to,
        // such as one for the foe, which the dispatcher refuses. 0 means the unit itself.
        const uint32_t entity = orderedUnit ? orderedUnit : unit;
        return std::make_shared<orders::PossibleRangedAttack>(
            std::make_shared<orders::RangedAttackOrder>(entity, entity, kFoe, 0, nullptr), value, 0.0f,
            false);
    }
    std::shared_ptr<orders::PossibleOrder> meleeOffer(uint32_t unit)
    {
        return std::make_shared<orders::PossibleMelee>(
            std::make_shared<orders::MeleeOrder>(unit, kFoe), 8.0f, 1.0f);
    }
    std::shared_ptr<orders::PossibleOrder> moveOffer(uint32_t unit, int32_t hexIndex)
    {
        return std::make_shared<orders::PossibleMove>(
            std::make_shared<orders::MoveOrder>(unit, static_cast<uint32_t>(hexIndex)), false, false, 0);
    }
    std::shared_ptr<orders::Order> orderOf(uint32_t entity) { return tree(entity).order; }
    orders::OrderType typeOf(uint32_t entity)
    {
        const auto order = orderOf(entity);
        return order ? order->type() : orders::OrderType::COUNT;
    }
    void clearOrders()
    {
        // Covers the fixture's own entities only; units added by a test keep their orders.
        for (uint32_t id : { kFirst, kSecond, kFoe, kCounter })
            tree(id).order.reset();
    }

    std::map<uint32_t, std::vector<std::shared_ptr<orders::PossibleOrder>>> offers;
    std::set<uint32_t> active;
    // The entities in the order their candidates were asked for.
    std::vector<uint32_t> selections;
    // Thinking times in milliseconds, one entry per report, so its size also counts decisions.
    std::vector<int> reported;
    int64_t gameClock = 0;
    int64_t thinkingClock = 0;
    int64_t thinkingStep = 0;

private:
    std::unique_ptr<ai::AIPlayer> ai_;
    unsigned savedLevel_ = 0;
};

} // namespace testai
