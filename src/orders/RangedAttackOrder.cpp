#include "orders/RangedAttackOrder.h"

#include "OrderMessage_generated.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace orders
{

RangedAttackOrder::RangedAttackOrder(uint32_t entity, uint32_t innerEntity, uint32_t target,
    uint32_t weaponIndex, const staticmodel::RangedWeaponSpec* weapon)
    : entity_(entity)
    , innerEntity_(innerEntity)
    , target_(target)
    , weaponIndex_(weaponIndex)
    , weapon_(weapon)
{
}

std::string RangedAttackOrder::describe() const
{
    return fmt::format("Attack {} with {}{}, using ranged weapon {} '{}'", target_, entity_,
        innerEntity_ == entity_ ? std::string() : fmt::format(" (inner {})", innerEntity_), weaponIndex_,
        weapon_ ? weapon_->getDisplayName() : std::string());
}

bool RangedAttackOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const RangedAttackOrder*>(&other);
    return o && entity_ == o->entity_ && innerEntity_ == o->innerEntity_ && target_ == o->target_
        && weaponIndex_ == o->weaponIndex_ && weapon_ == o->weapon_;
}

std::shared_ptr<Order> RangedAttackOrder::clone() const
{
    return std::make_shared<RangedAttackOrder>(*this);
}

uint32_t RangedAttackOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    // The message has one byte for the index: a larger one would name another weapon.
    if (weaponIndex_ > MAX_MESSAGE_WEAPON_INDEX || !weapon_) {
        logger_log(3, "RangedAttackOrder: can't write the order of %u with weapon index %u%s", entity_,
            weaponIndex_, weapon_ ? "" : " and no weapon");
        unionCode = 0;
        return 0;
    }
    unionCode = static_cast<uint8_t>(wire::Body::RangedAttack);
    const auto name = builder.CreateString(weapon_->getName());
    return wire::CreateRangedAttack(
        builder, entity_, innerEntity_, target_, static_cast<uint8_t>(weaponIndex_), name)
        .o;
}

} // namespace orders
