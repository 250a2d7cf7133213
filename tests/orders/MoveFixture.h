// Units that can move on the order fixture's flat map: a mover with the
// infantry interpenetration type, land movement, a ground-unit tree, hit
// points and a facing; leaders, transports and the search's own view of what
// it offers.
#pragma once

#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/MoveOrder.h"
#include "orders/OrderFixture.h"
#include "orders/PossibleMoves.h"
#include "staticmodel/InterpenetrationTypeList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testorders
{

// Adds to the order fixture the components a move search reads, and turns the search's result into
// a map by destination. A test places units with mover(), may attach a leader to one, calls
// possibleMoves() and passes the offers to byHex(). The units live in the fixture's own entity and
// graph state, so the unit a leader joins must be placed first.
class MoveFixture : public OrderFixture
{
public:
    explicit MoveFixture(const std::map<int, std::string>& extras = {})
        : OrderFixture(extras)
    {
    }

    // Returns the id it was given, so a test can create and name a unit in one expression.
    uint32_t mover(uint32_t id, uint32_t side, int32_t hexIndex, float allowance)
    {
        soldier(id, side, hexIndex);
        tree(id).tree = graph.behaviourTrees.getTree("ground-unit");
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.allowance = allowance;
        mobility.setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
        add<components::ObstructionComponent>(id).interpenetrationType
            = graph.mod.getInterpenetrationTypeList().get("infantry");
        add<components::HitPointsComponent>(id).current = 4;
        auto& facing = add<components::FacingComponent>(id);
        facing.x = 1.0f;
        return id;
    }

    // An attached leader that has not moved.
    uint32_t leader(uint32_t id, uint32_t unit, uint32_t side)
    {
        // The leader goes on the unit's present hex, so a unit moved afterwards leaves it behind
        // unless the test moves both.
        soldier(id, side, positionOf(unit));
        add<components::MobilityComponent>(id).setMovementAbility(
            &graph.landMovement, graph.landMovement.getKind());
        add<components::QualityComponent>(id).leader = true;
        // A unit from mover() has no child links yet, so they are added on demand. A second leader
        // for the same unit reuses the component and replaces the first id.
        auto* links = entities.get<components::ChildLinksComponent>(unit);
        if (!links)
            links = &add<components::ChildLinksComponent>(unit);
        links->leader = id;
        return id;
    }

    int32_t positionOf(uint32_t id) { return graph.positionInfo.getHexIndex(id); }

    std::vector<std::shared_ptr<orders::PossibleOrder>> possibleMoves(uint32_t id)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleMoves(id, entities, world(), out, graph.entityInfo, graph.combatInfo,
            graph.positionInfo, graph.moveInfo, graph.mod, graph.replaySystem);
        return out;
    }

    // Destination hex -> the offer.
    std::map<int32_t, std::shared_ptr<const orders::PossibleMove>> byHex(
        const std::vector<std::shared_ptr<orders::PossibleOrder>>& offers)
    {
        std::map<int32_t, std::shared_ptr<const orders::PossibleMove>> out;
        // A wrong order type fails the test but is then skipped, so the unchecked cast below is
        // never applied to a record of another kind.
        for (const auto& offer : offers) {
            // The records are read by their order's type.
            EXPECT_EQ(offer->order->type(), orders::OrderType::Move);
            if (offer->order->type() != orders::OrderType::Move)
                continue;
            auto move = std::static_pointer_cast<const orders::PossibleMove>(offer);
            // A second offer for the same hex fails the test here; the map then keeps the later
            // one.
            EXPECT_EQ(out.count(static_cast<int32_t>(order(*move).getHex())), 0u) << "one offer per hex";
            out[static_cast<int32_t>(order(*move).getHex())] = move;
        }
        return out;
    }

    // A reference dynamic_cast throws std::bad_cast if the record holds some other order, so a
    // mistake ends the test rather than reading wrong fields.
    static const orders::MoveOrder& order(const orders::PossibleMove& move)
    {
        return dynamic_cast<const orders::MoveOrder&>(*move.order);
    }

    int32_t distance(int32_t a, int32_t b) { return hexAt(a)->distanceTo(hexAt(b)); }
};

} // namespace testorders
