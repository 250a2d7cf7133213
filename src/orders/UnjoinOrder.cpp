/*
 * Gives the out-of-line parts of an order that is nothing but an entity id: text, comparison, copy
 * and wire form all come from that one number. The only question that reads game state is whether
 * the entity is finished afterwards, answered from its mobility and weapon components.
 */
#include "orders/UnjoinOrder.h"

#include "OrderMessage_generated.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

namespace orders
{

UnjoinOrder::UnjoinOrder(uint32_t entity)
    : entity_(entity)
{
}

bool UnjoinOrder::finishesEntity(state::EntityManager& entities, logic::CombatInfo&,
    const staticmodel::World&, logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const
{
    // A missing component counts as no action of that kind, so an entity with none of the three is
    // not finished.
    const auto* mobility = entities.get<components::MobilityComponent>(entity_);
    if (mobility && mobility->movedThisTurn != components::MovedThisTurn::No)
        return true;
    // One fired weapon link is enough, whatever the others show.
    if (const auto* ranged = entities.get<components::RangedWeaponComponent>(entity_))
        for (const components::RangedWeaponLink& link : ranged->links)
            if (link.fired)
                return true;
    const auto* close = entities.get<components::CloseWeaponComponent>(entity_);
    return close && close->attacked;
}

std::string UnjoinOrder::describe() const
{
    return fmt::format("Unjoin {}", entity_);
}

bool UnjoinOrder::equals(const Order& other) const
{
    // The cast gives null for another kind of order, which makes the two unequal.
    const auto* o = dynamic_cast<const UnjoinOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> UnjoinOrder::clone() const
{
    return std::make_shared<UnjoinOrder>(*this);
}

uint32_t UnjoinOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    // The union code must match the table built below, as a reader picks the table type by it.
    unionCode = static_cast<uint8_t>(wire::Body::Unjoin);
    return wire::CreateUnjoin(builder, entity_).o;
}

} // namespace orders
