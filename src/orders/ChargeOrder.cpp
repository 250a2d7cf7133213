/*
 * Implements the charge order: its text, comparison, copy and message form, and the building of
 * the close combat it leads to. The order holds plain ids and hex indexes, so makeCombat looks up
 * the weapon, hex and defence afresh from the state it is given.
 */
#include "orders/ChargeOrder.h"

#include "OrderMessage_generated.h"
#include "components/AncientDefenceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace orders
{

ChargeOrder::ChargeOrder(uint32_t entity, uint32_t chargeHex, uint32_t enemyHex, uint32_t target)
    : entity_(entity)
    , target_(target)
    , chargeHex_(chargeHex)
    , enemyHex_(enemyHex)
{
}

std::string ChargeOrder::describe() const
{
    return fmt::format("Charge {} to hex {}, attack enemy in hex {}", entity_, chargeHex_, enemyHex_);
}

bool ChargeOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const ChargeOrder*>(&other);
    return o && entity_ == o->entity_ && target_ == o->target_ && chargeHex_ == o->chargeHex_
        && enemyHex_ == o->enemyHex_;
}

std::shared_ptr<Order> ChargeOrder::clone() const
{
    return std::make_shared<ChargeOrder>(*this);
}

// The hexes go out as signed 32-bit values, while the target keeps its unsigned entity id.
uint32_t ChargeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Charge);
    return wire::CreateCharge(
        builder, entity_, static_cast<int32_t>(chargeHex_), static_cast<int32_t>(enemyHex_), target_)
        .o;
}

std::unique_ptr<gamerules::CloseCombat> ChargeOrder::makeCombat(const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combat,
    logic::PositionInfo& positions, logic::EntityInfo&) const
{
    // A charging unit may lack a close weapon: the combat is then built with a null weapon spec
    // rather than refused.
    const auto* close = entities.get<components::CloseWeaponComponent>(entity_);
    const staticmodel::Hex* from = world.getHex(static_cast<int32_t>(chargeHex_));
    // Tested before the rules are chosen, so an unknown charge hex gives no fight even under the
    // space rules, which don't use the hex.
    if (!from)
        return nullptr;
    // The tests run in order and the first defence found decides: a target with both a Napoleonic
    // and an ancient defence fights by the Napoleonic rules.
    if (entities.get<components::NapoleonicDefenceComponent>(target_))
        return std::make_unique<gamerules::NapoleonicCloseCombat>(entity_, target_,
            close ? close->weaponSpec : nullptr, world, entities, from, combat, positions, mod);
    if (entities.get<components::AncientDefenceComponent>(target_))
        return std::make_unique<gamerules::AncientCloseCombat>(entity_, target_,
            close ? close->weaponSpec : nullptr, entities, from, mod.getAncientCloseModifiers(), combat,
            positions, mod.getAncientTroopList(), true);
    // Under fire team combat a target with just a space defence falls through to the null below.
    if (entities.get<components::SpaceDefenceComponent>(target_) && !mod.fireTeamCombat())
        return std::make_unique<gamerules::SpaceCloseCombat>(
            entity_, target_, close ? close->weaponSpec : nullptr, true, entities);
    return nullptr;
}

} // namespace orders
