/*
 * Holds one shot by one weapon and answers questions about it: whether the unit is done
 * afterwards, which combat rules judge it, and how it is written to a message. The done test reads
 * the current fired and moved state of all the unit's weapons, so its answer depends on when it is
 * asked. The weapon pointer may be null, and the methods that need a weapon handle that case
 * themselves.
 */
#include "orders/RangedAttackOrder.h"

#include "OrderMessage_generated.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gamerules/TankCombat.h"
#include "logic/CombatInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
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

bool RangedAttackOrder::finishesEntity(state::EntityManager& entities, logic::CombatInfo& combatInfo,
    const staticmodel::World&, logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const
{
    if (weapon_ && weapon_->isLoiteringMunition())
        return true;
    constexpr float kEpsilon = 1.1920929e-7f;
    std::vector<logic::RangedWeaponComponentRef> refs;
    combatInfo.getRangedWeaponComponents(entity_, refs);
    // Stays -1 while no weapon has fired; otherwise it ends up as the group of the last fired link
    // found.
    int32_t firedGroup = -1;
    for (const logic::RangedWeaponComponentRef& ref : refs)
        for (const components::RangedWeaponLink& link : ref.component->links)
            if (link.fired)
                firedGroup = link.group;
    const auto* mobility = entities.get<components::MobilityComponent>(entity_);
    const bool moved = mobility && mobility->movedThisTurn != components::MovedThisTurn::No;
    for (const logic::RangedWeaponComponentRef& ref : refs)
        for (const components::RangedWeaponLink& link : ref.component->links) {
            // Passes over weapons that cannot follow up: those already fired, those with this
            // order's specification, and, once the unit has moved, those whose masm is not above
            // zero.
            if (link.weaponSpec == weapon_ || link.fired || !(link.masm > kEpsilon || !moved))
                continue;
            // A remaining weapon keeps the unit active if nothing has fired yet, if it belongs to
            // another group and gc exceeds 1, or if it shares the fired group and fawog is set.
            // With group 1 fired, a weapon of group 2 counts when gc is 2 but not when gc is 1.
            if (firedGroup == -1 || (link.group != firedGroup && ref.component->gc > 1)
                || (link.group == firedGroup && ref.component->fawog))
                return false;
        }
    // No weapon is left to fire, so only aac can keep the unit active; a unit without mobility is
    // finished.
    return !mobility || !mobility->aac;
}

std::unique_ptr<gamerules::RangedCombat> RangedAttackOrder::makeCombat(const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
    logic::PositionInfo& positions, logic::EntityInfo&, state::ReplayRecords&) const
{
    return makeRangedCombat(world, entities, mod, combatInfo, positions);
}

std::unique_ptr<gamerules::RangedCombat> RangedAttackOrder::makeRangedCombat(const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
    logic::PositionInfo& positions) const
{
    if (!weapon_)
        return nullptr;
    // The target, not the firing unit, selects the rules.
    switch (gamerules::chooseRangedRules(entities, mod, target_)) {
    case gamerules::RangedRules::Tank:
        return std::make_unique<gamerules::TankCombat>(
            entity_, target_, *weapon_, mod, world, entities, mod.getTankModifiers(), combatInfo, positions);
    case gamerules::RangedRules::Napoleonic:
        return std::make_unique<gamerules::NapoleonicCombat>(
            entity_, target_, *weapon_, world, entities, mod, combatInfo, positions);
    case gamerules::RangedRules::Space:
        // Space combat receives the inner entity and the weapon index in place of the
        // specification.
        return std::make_unique<gamerules::SpaceCombat>(entity_, innerEntity_, target_,
            static_cast<int32_t>(weaponIndex_), world, entities, combatInfo, positions, mod);
    default:
        // No single combat for a target no rules judge, nor for the fire teams.
        return nullptr;
    }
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
    // Weapons are compared by address, so two specifications with equal contents would still
    // differ.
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
        // Zero for both the union code and the offset means that no body was written, so a caller
        // has to look for it. Index 255 still passes; 256 ends here.
        unionCode = 0;
        return 0;
    }
    unionCode = static_cast<uint8_t>(wire::Body::RangedAttack);
    // FlatBuffers cannot write a string while a table is open, so the name is stored first and the
    // table refers to it. This is getName(), not the display name shown by describe().
    const auto name = builder.CreateString(weapon_->getName());
    return wire::CreateRangedAttack(
        builder, entity_, innerEntity_, target_, static_cast<uint8_t>(weaponIndex_), name)
        .o;
}

} // namespace orders
