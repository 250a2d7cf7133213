/*
 * Holds a melee attack on one target with its action-point cost, and picks the close-combat rules
 * for it. The order itself keeps only ids and the cost; makeCombat looks up the weapon, hex and
 * defence components when it is called, so its answer follows the state of that moment.
 */
#include "orders/MeleeOrder.h"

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

MeleeOrder::MeleeOrder(uint32_t entity, uint32_t target)
    : entity_(entity)
    , target_(target)
    , actionPoints_(2)
{
}

MeleeOrder::MeleeOrder(uint32_t entity, uint32_t target, uint32_t actionPoints)
    : entity_(entity)
    , target_(target)
    , actionPoints_(actionPoints)
{
}

std::string MeleeOrder::describe() const
{
    return fmt::format("Melee attack {} with {}", target_, entity_);
}

bool MeleeOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const MeleeOrder*>(&other);
    return o && entity_ == o->entity_ && target_ == o->target_ && actionPoints_ == o->actionPoints_;
}

std::shared_ptr<Order> MeleeOrder::clone() const
{
    return std::make_shared<MeleeOrder>(*this);
}

uint32_t MeleeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Melee);
    // The cost travels in one byte, so it must stay within 0 to 255: a cost of 256 would be
    // written as 0.
    return wire::CreateMelee(builder, entity_, target_, static_cast<uint8_t>(actionPoints_)).o;
}

std::unique_ptr<gamerules::CloseCombat> MeleeOrder::makeCombat(const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combat,
    logic::PositionInfo& positions, logic::EntityInfo&) const
{
    const auto* close = entities.get<components::CloseWeaponComponent>(entity_);
    const staticmodel::Hex* from = positions.getHex(entity_);
    if (!close || !close->weaponSpec || !from)
        return nullptr;
    // The first defence component found on the target picks the rules, so the order of these tests
    // matters: a target with both a Napoleonic and an Ancient one fights by the Napoleonic rules.
    if (entities.get<components::NapoleonicDefenceComponent>(target_))
        return std::make_unique<gamerules::NapoleonicCloseCombat>(
            entity_, target_, close->weaponSpec, world, entities, from, combat, positions, mod);
    // Under a mod with fire-team combat this case is passed over; the target then gets a fight
    // only if it also has an Ancient defence.
    if (entities.get<components::SpaceDefenceComponent>(target_) && !mod.fireTeamCombat())
        return std::make_unique<gamerules::SpaceCloseCombat>(
            entity_, target_, close->weaponSpec, false, entities);
    if (entities.get<components::AncientDefenceComponent>(target_))
        return std::make_unique<gamerules::AncientCloseCombat>(entity_, target_, close->weaponSpec, entities,
            from, mod.getAncientCloseModifiers(), combat, positions, mod.getAncientTroopList(), false);
    return nullptr;
}

} // namespace orders
