// The records that the possible-order generators return: an order that may be
// issued now, with what the interface and the computer opponent need to rank
// or show it. Plain records, kept as shared pointers to the base and read by
// the order's type.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace orders
{

struct PossibleOrder {
    explicit PossibleOrder(std::shared_ptr<Order> order)
        : order(std::move(order))
    {
    }

    std::shared_ptr<Order> order;
};

struct PossibleMelee : PossibleOrder {
    PossibleMelee(std::shared_ptr<Order> order, float defenderLosses, float attackerLosses)
        : PossibleOrder(std::move(order))
        , defenderLosses(defenderLosses)
        , attackerLosses(attackerLosses)
    {
    }

    // Expected losses; 10 fills a meter.
    float defenderLosses;
    float attackerLosses;
};

struct PossibleCharge : PossibleOrder {
    PossibleCharge(
        std::shared_ptr<Order> order, float defenderLosses, float attackerLosses, bool defenderReacts)
        : PossibleOrder(std::move(order))
        , defenderLosses(defenderLosses)
        , attackerLosses(attackerLosses)
        , defenderReacts(defenderReacts)
    {
    }

    float defenderLosses;
    // The charger's, with the defender's closing fire where the era has it.
    float attackerLosses;
    // The defender would give way instead of standing.
    bool defenderReacts;
};

struct PossibleMove : PossibleOrder {
    PossibleMove(std::shared_ptr<Order> order, bool strategic, bool forfeitsFire, uint32_t moveKind)
        : PossibleOrder(std::move(order))
        , strategic(strategic)
        , forfeitsFire(forfeitsFire)
        , moveKind(moveKind)
    {
    }

    // The path costs more than the unit's normal allowance.
    bool strategic;
    // The unit could not fire after this move.
    bool forfeitsFire;
    // How the path's last step moves (a plain move, joining a leader, boarding ...).
    uint32_t moveKind;
};

struct PossibleRangedAttack : PossibleOrder {
    PossibleRangedAttack(
        std::shared_ptr<Order> order, float effectiveness, float noLossChance, bool outsideArc)
        : PossibleOrder(std::move(order))
        , effectiveness(effectiveness)
        , noLossChance(noLossChance)
        , outsideArc(outsideArc)
    {
    }

    // The target's expected losses.
    float effectiveness;
    float noLossChance;
    bool outsideArc;
};

struct PossibleRally : PossibleOrder {
    PossibleRally(std::shared_ptr<Order> order, uint32_t leader, uint32_t unit)
        : PossibleOrder(std::move(order))
        , leader(leader)
        , unit(unit)
    {
    }

    uint32_t leader;
    uint32_t unit;
};

struct PossibleJoin : PossibleOrder {
    PossibleJoin(std::shared_ptr<Order> order, uint32_t leader, uint32_t unit)
        : PossibleOrder(std::move(order))
        , leader(leader)
        , unit(unit)
    {
    }

    uint32_t leader;
    uint32_t unit;
};

} // namespace orders
