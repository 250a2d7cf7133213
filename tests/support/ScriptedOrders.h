// A player's possible orders whose offers a test writes: the same rules, dispatcher and turn
// checks as the real player's, with one generator that hands out the scripted list for the
// selected entity.
#pragma once

#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"

#include <functional>
#include <memory>
#include <vector>

namespace testsupport
{

class ScriptedOrders
{
public:
    explicit ScriptedOrders(const orders::PossibleOrders& real)
    {
        hooks_.setGenerator(orders::GeneratorSlot::Moves,
            [this](uint32_t, const orders::PossibleOrders&, orders::PossibleOrderList& out) {
                out.insert(out.end(), offers.begin(), offers.end());
            });
        const orders::PossibleOrders::Collaborators& c = real.collaborators();
        player_ = std::make_unique<orders::PossibleOrders>(real.getPlayer(),
            orders::PossibleOrders::Collaborators { c.entities, c.mod, c.dispatcher, c.combatInfo,
                c.entityInfo, c.positionInfo, c.moveInfo, c.visionInfo, c.replay, c.spawnables, c.blueprints,
                c.offMapEntities, c.combatFactory, hooks_ },
            real.getWorld());
    }
    ScriptedOrders(const ScriptedOrders&) = delete;
    ScriptedOrders& operator=(const ScriptedOrders&) = delete;

    orders::PossibleOrders& player() { return *player_; }
    // Selects the entity; the list holds the offers (those of a side whose turn it is).
    void select(int32_t entity) { player_->selectEntity(entity); }
    void offer(std::shared_ptr<orders::Order> order)
    {
        offers.push_back(std::make_shared<orders::PossibleOrder>(std::move(order)));
    }
    void offerMove(std::shared_ptr<orders::Order> order, uint32_t kind)
    {
        offers.push_back(std::make_shared<orders::PossibleMove>(std::move(order), false, false, kind));
    }

    orders::PossibleOrderList offers;

private:
    orders::PossibleOrders::Hooks hooks_;
    std::unique_ptr<orders::PossibleOrders> player_;
};

// While it lives, the real players' offers of one generator slot are followed by the orders
// a test adds for an entity: what the rules offer in rare positions, offered on crossroads.
class ExtraOffers
{
public:
    using Maker = std::function<void(uint32_t entity, orders::PossibleOrderList& out)>;

    ExtraOffers(orders::PossibleOrders::Hooks& hooks, orders::GeneratorSlot slot, Maker maker)
        : hooks_(hooks)
        , saved_(hooks)
    {
        hooks_.setGenerator(slot,
            [original = saved_, slot, maker = std::move(maker)](
                uint32_t entity, const orders::PossibleOrders& player, orders::PossibleOrderList& out) {
                original.generate(slot, entity, player, out);
                maker(entity, out);
            });
    }
    ~ExtraOffers() { hooks_ = saved_; }
    ExtraOffers(const ExtraOffers&) = delete;
    ExtraOffers& operator=(const ExtraOffers&) = delete;

private:
    orders::PossibleOrders::Hooks& hooks_;
    orders::PossibleOrders::Hooks saved_;
};

} // namespace testsupport
