/*
 * Implements the attack-hex order as a value that can be compared, copied, described and written
 * to a message. The weapon is held by pointer but compared and sent by name.
 */
#include "orders/AttackHexOrder.h"

#include "OrderMessage_generated.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace orders
{

AttackHexOrder::AttackHexOrder(
    uint32_t entity, uint32_t hex, const staticmodel::RangedWeaponSpec* weapon, bool smoke)
    : entity_(entity)
    , hex_(hex)
    , smoke_(smoke)
    , weapon_(weapon)
{
}

std::string AttackHexOrder::describe() const
{
    return fmt::format("Attack hex {} with {}, using ranged weapon '{}'{}", hex_, entity_,
        weapon_ ? weapon_->getDisplayName() : std::string(), smoke_ ? ", firing smoke" : "");
}

bool AttackHexOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const AttackHexOrder*>(&other);
    if (!o || entity_ != o->entity_ || hex_ != o->hex_ || smoke_ != o->smoke_)
        return false;
    // With a weapon missing on either side the pointers are compared, so two orders without one
    // match and a single null makes them differ; getName is not reached with a null.
    if (!weapon_ || !o->weapon_)
        return weapon_ == o->weapon_;
    return weapon_->getName() == o->weapon_->getName();
}

std::shared_ptr<Order> AttackHexOrder::clone() const
{
    return std::make_shared<AttackHexOrder>(*this);
}

uint32_t AttackHexOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    if (!weapon_) {
        logger_log(3, "AttackHexOrder: can't write the order of %u without a weapon", entity_);
        unionCode = 0;
        return 0;
    }
    unionCode = static_cast<uint8_t>(wire::Body::AttackHex);
    std::string name = weapon_->getName();
    // The round has no field in the message: the suffix on the weapon name carries it.
    if (smoke_)
        name += staticmodel::WeaponSpecManager::SMOKE_SUFFIX;
    // FlatBuffers forbids creating a string while a table is open, so the name comes first.
    const auto nameOffset = builder.CreateString(name);
    return wire::CreateAttackHex(builder, entity_, static_cast<int32_t>(hex_), nameOffset).o;
}

} // namespace orders
