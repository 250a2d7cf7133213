#include "systems/ProjectileSystem.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/EntityDestruction.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/TankCombat.h"
#include "logic/PositionInfo.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <utility>
#include <vector>

namespace systems
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// 81 degrees: a target further off the heading than this is behind the projectile.
constexpr float kAheadAngle = 1.4137166566647041f;

engine::Vec2 normalised(engine::Vec2 v)
{
    const float length = v.length();
    if (length == 1.0f || length < 2e-37f)
        return v;
    return { v.x / length, v.y / length };
}

components::TurnCounterComponent* findTurnCounter(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

} // namespace

ProjectileSystem::ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events,
    const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
    gamerules::Die& die)
    : entities_(entities)
    , events_(events)
    , mod_(mod)
    , combat_(combat)
    , positions_(positions)
    , die_(die)
{
}

void ProjectileSystem::update(bool, float dt)
{
    if (!world_)
        return;
    // Copied first: resolving one projectile may remove others.
    std::vector<std::pair<uint32_t, components::ProjectileComponent>> projectiles;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Projectile))
        projectiles.emplace_back(id, static_cast<const components::ProjectileComponent&>(*component));
    for (const auto& [id, projectile] : projectiles) {
        auto* position = entities_.get<components::PositionComponent>(id);
        auto* move = entities_.get<components::MoveComponent>(id);
        if (!position || !move)
            continue;
        const staticmodel::Hex* hex = world_->getHex(projectile.targetHex);
        const auto* targetPosition = entities_.get<components::PositionComponent>(projectile.target);
        engine::Vec3 point;
        if (targetPosition)
            point = { targetPosition->x, targetPosition->y, targetPosition->z };
        else if (hex)
            point = { hex->getPosition(), hex->getHeight() };
        else {
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
            continue;
        }
        const engine::Vec2 next { position->x + move->velocity.x * dt, position->y + move->velocity.y * dt };
        const engine::Vec2 heading = normalised({ move->velocity.x, move->velocity.y });
        const engine::Vec2 toTarget = normalised({ point.x - next.x, point.y - next.y });
        bool ahead = staticmodel::angleBetween(heading, toTarget) < kAheadAngle;
        if (hex && !(position->z > hex->getHeight()))
            ahead = false;
        if (ahead)
            continue;

        if (projectile.s) {
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
            continue;
        }
        position->x = point.x;
        position->y = point.y;
        position->z = point.z;
        move->velocity = {};
        move->acceleration = {};
        const bool attackerExists = entities_.exists(projectile.attacker);
        if (!projectile.weaponSpec) {
            logger_log(3, "Projectile %u lacks a weapon", id);
        } else if (attackerExists) {
            if (targetPosition || !hex)
                resolveAttack(projectile, projectile.target, point);
            else
                attackHex(projectile, *hex, point);
        } else if (!projectile.weaponSpec->isAirBomb()) {
            logger_log(3, "Attacker %u (which fired projectile %u) does not exist.", projectile.attacker, id);
        }
        // The firing action ends with the projectile, not with its removal.
        if (components::TurnCounterComponent* counter = findTurnCounter(entities_))
            counter->entitiesToDeactivate.insert(id);
        if (entities_.exists(id))
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
    }
}

void ProjectileSystem::resolveAttack(
    const components::ProjectileComponent& projectile, uint32_t target, const engine::Vec3& point)
{
    auto* hitPoints = entities_.get<components::HitPointsComponent>(target);
    if (!hitPoints || !projectile.weaponSpec || !world_)
        return;
    const staticmodel::RangedWeaponSpec& weapon = *projectile.weaponSpec;
    const int32_t before = hitPoints->current;
    int32_t flank = 0;
    bool unobserved = false;
    bool destroyed = false;
    switch (gamerules::chooseRangedRules(entities_, mod_, target)) {
    case gamerules::RangedRules::Tank:
        destroyed = gamerules::TankCombat::resolve(projectile.attacker, target, weapon, mod_, *world_,
            entities_, mod_.getTankModifiers(), combat_, positions_, flank, unobserved, die_);
        break;
    case gamerules::RangedRules::Napoleonic:
        destroyed = gamerules::NapoleonicCombat::resolve(projectile.attacker, target, weapon, *world_,
            entities_, combat_, positions_, unobserved, mod_, events_, die_);
        break;
    case gamerules::RangedRules::None:
        logger_log(3, "No applicable combat system.");
        return;
    default:
        logger_log(3, "ProjectileSystem: the rules for entity %u are not in the game yet", target);
        return;
    }
    const int32_t after = entities_.exists(target) && entities_.get<components::HitPointsComponent>(target)
        ? entities_.get<components::HitPointsComponent>(target)->current
        : 0;
    events_.raise(scripting::EventArgsHit(EventId::Hit, projectile.attacker, target, weapon.getName(), 0,
        static_cast<unsigned>(flank), unobserved ? 1u : 0u, point.x, point.y, point.z, 1, after - before));
    if (destroyed)
        components::destroyEntityWithChildren(target, projectile.attacker, entities_, events_, true);
    else if (auto* draw = entities_.get<components::ModelDrawComponent>(target))
        draw->modelChanged = true;
    if (weapon.isLoiteringMunition() && entities_.exists(projectile.attacker)) {
        entities_.destroyEntity(projectile.attacker, state::RemovalReason::RuleRemoved);
        events_.raise(scripting::EventArgsU(EventId::EntityRemoved, projectile.attacker));
    }
}

void ProjectileSystem::attackHex(
    const components::ProjectileComponent& projectile, const staticmodel::Hex& hex, const engine::Vec3& point)
{
    // The unit standing there takes the shot; bridges, smoke and impact
    // blueprints come with the weapons that lay them.
    std::vector<uint32_t> inHex;
    positions_.getEntitiesInHex(
        &hex, components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints), inHex);
    for (uint32_t entity : inHex) {
        const bool defended = entities_.get<components::TankDefenceComponent>(entity)
            || entities_.get<components::NapoleonicDefenceComponent>(entity)
            || entities_.get<components::SpaceDefenceComponent>(entity)
            || entities_.get<components::AncientDefenceComponent>(entity);
        const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
        if (defended && (!parent || parent->parent == state::kNoEntity)) {
            resolveAttack(projectile, entity, point);
            return;
        }
    }
    logger_log(3, "ProjectileSystem: Attack-hex not yet implemented for this era.");
}

} // namespace systems
