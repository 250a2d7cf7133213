/*
 * Carries a move with its destination, its cost and whether a leader helps, and judges whether the
 * move leaves the unit anything more to do. That judgement, finishesEntity, goes through weapons,
 * morphing, cargo and facing in turn, reading the unit's components and asking CombatInfo, with
 * canCarriedUnitLand for cargo that could go ashore.
 */
#include "orders/MoveOrder.h"

#include "OrderMessage_generated.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "orders/PossibleMoves.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace orders
{

MoveOrder::MoveOrder(uint32_t entity, uint32_t hex)
    : entity_(entity)
    , hex_(hex)
    , actionPoints_(1)
{
}

MoveOrder::MoveOrder(uint32_t entity, uint32_t hex, uint32_t actionPoints)
    : entity_(entity)
    , hex_(hex)
    , actionPoints_(actionPoints)
{
}

bool MoveOrder::finishesEntity(state::EntityManager& entities, logic::CombatInfo& combatInfo,
    const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod) const
{
    bool finished = true;
    std::vector<logic::RangedWeaponComponentRef> weapons;
    combatInfo.getRangedWeaponComponents(entity_, weapons);
    // One link with masm above the tiny threshold is enough to keep the unit open: 0 leaves
    // finished as it is, 0.5 clears it. A unit without ranged weapons passes through with finished
    // still true.
    for (const auto& ref : weapons)
        for (const components::RangedWeaponLink& link : ref.component->links)
            if (link.masm > 1.1920929e-7f)
                finished = false;
    if (entities.hasAnyComponent(entity_, components::componentMask(components::ComponentType::Morphable)))
        finished = false;

    const auto* tree = entities.get<components::BehaviourTreeComponent>(entity_);
    const auto* links = entities.get<components::ChildLinksComponent>(entity_);
    if (tree && links) {
        // A carrier whose tree takes Unload orders is judged by its cargo alone; other carriers go
        // to the landing test below. A component without a tree counts as one that takes no such
        // order.
        const bool unloads
            = tree->tree && behaviours::acceptsOrderType(tree->tree->getRoot(), OrderType::Unload);
        if (unloads) {
            // Empty slots and permanent links are no cargo to put down; the first other link
            // settles the answer.
            for (const components::ChildLink& link : links->links)
                if (link.entity != state::kNoEntity && !link.permanent)
                    return false;
        } else {
            const auto* mobility = entities.get<components::MobilityComponent>(entity_);
            const staticmodel::Hex* destination = world.getHex(static_cast<int32_t>(hex_));
            const auto* allegiance = entities.get<components::AllegianceComponent>(entity_);
            // Landing is open only to a sea transporter whose move ends on water. The test uses
            // the order's destination, not the unit's present hex, so it can be asked before the
            // move is made.
            if (links->transporter && mobility
                && mobility->getMovementAbilityType() == components::MovementAbilityType::Sea && destination
                && destination->getTerrain().getIndex() == staticmodel::HexTerrainType::Water && allegiance) {
                // Built once for the carrier's side and shared by the landing tests of all its
                // cargo.
                ai::EnemyDistanceCache enemies(entities, world, allegiance->side, false);
                for (const components::ChildLink& link : links->links)
                    if (link.entity != state::kNoEntity && !link.permanent
                        && canCarriedUnitLand(link.entity, static_cast<int32_t>(hex_), entities, world,
                            enemies, entityInfo, moveInfo, mod))
                        return false;
            }
        }
    }
    // The facing question is asked last, and only if nothing above has already kept the unit open.
    return finished && !combatInfo.canBeOrderedToFace(entity_);
}

std::string MoveOrder::describe() const
{
    return fmt::format("Move {} to {}", entity_, hex_);
}

bool MoveOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const MoveOrder*>(&other);
    return o && entity_ == o->entity_ && hex_ == o->hex_;
}

std::shared_ptr<Order> MoveOrder::clone() const
{
    return std::make_shared<MoveOrder>(*this);
}

uint32_t MoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Move);
    // The cost is written as one byte and so must stay within 0 to 255.
    return wire::CreateMove(
        builder, entity_, static_cast<int32_t>(hex_), static_cast<uint8_t>(actionPoints_), leaderAssisted_)
        .o;
}

} // namespace orders
