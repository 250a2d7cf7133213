#include "systems/ProjectileSystem.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "art/ModelResourceManager.h"
#include "art/ModelResources.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/BridgeComponent.h"
#include "components/EntityDestruction.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "gamerules/Die.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/LineOfSightTrace.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gamerules/TankCombat.h"
#include "logic/PositionInfo.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/Spawner.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <string>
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
// Half-transparent shadows; a shadow lies this far above the ground so the ground never hides it.
constexpr uint8_t kShadowOpacity = 127;
constexpr float kShadowLift = 0.01f;
// Slower than this, a projectile has no direction to be turned to.
constexpr float kStillSpeed = 1.1920929e-7f;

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
    logic::EntityInfo& entityInfo, state::Spawner& spawner, const core::PlayerManager& players,
    ReplaySystem& replay, gamerules::Die& die, components::BlueprintManager& blueprints,
    staticmodel::ModelSpecManager& modelSpecs, art::ModelResourceManager& modelResources,
    replay::GameLog& gameLog)
    : entities_(entities)
    , events_(events)
    , mod_(mod)
    , combat_(combat)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , spawner_(spawner)
    , players_(players)
    , replay_(replay)
    , die_(die)
    , blueprints_(blueprints)
    , modelSpecs_(modelSpecs)
    , modelResources_(modelResources)
    , gameLog_(gameLog)
{
}

ProjectileSystem::~ProjectileSystem()
{
    releaseAllDrawing();
}

void ProjectileSystem::setSpriteLayer(
    engine::Node* layer, const art::Frames* frames, art::FrameAnimationManager* animations)
{
    releaseAllDrawing();
    shadowPool_.clear();
    layer_ = layer && frames ? layer : nullptr;
    frames_ = layer_ ? frames : nullptr;
    animations_ = layer_ ? animations : nullptr;
}

void ProjectileSystem::entitiesCleared()
{
    releaseAllDrawing();
}

void ProjectileSystem::entityRemoved(uint32_t entity)
{
    releaseDrawing(entity);
}

void ProjectileSystem::releaseDrawing(uint32_t entity)
{
    if (auto flight = flights_.find(entity); flight != flights_.end()) {
        if (flight->second.sprite)
            flight->second.sprite->removeFromParent();
        flights_.erase(flight);
    }
    if (auto shadow = shadows_.find(entity); shadow != shadows_.end()) {
        shadow->second->setVisible(false);
        shadow->second->removeFromParent();
        shadowPool_.push_back(std::move(shadow->second));
        shadows_.erase(shadow);
    }
}

void ProjectileSystem::releaseAllDrawing()
{
    while (!flights_.empty())
        releaseDrawing(flights_.begin()->first);
    while (!shadows_.empty())
        releaseDrawing(shadows_.begin()->first);
}

engine::Sprite* ProjectileSystem::getSprite(uint32_t entity) const
{
    const auto flight = flights_.find(entity);
    return flight == flights_.end() ? nullptr : flight->second.sprite.get();
}

engine::Sprite* ProjectileSystem::getShadow(uint32_t entity) const
{
    const auto shadow = shadows_.find(entity);
    return shadow == shadows_.end() ? nullptr : shadow->second.get();
}

void ProjectileSystem::drawFlight(
    uint32_t entity, const components::ProjectileComponent& projectile, float dt)
{
    if (!layer_ || !frames_)
        return;
    const auto* position = entities_.get<components::PositionComponent>(entity);
    if (!position)
        return;
    engine::RefPtr<engine::Sprite>& shadow = shadows_[entity];
    if (!shadow) {
        if (!shadowPool_.empty()) {
            shadow = std::move(shadowPool_.back());
            shadowPool_.pop_back();
        } else {
            shadow = frames_->createEmptySprite();
        }
        shadow->setVisible(true);
        shadow->setOpacity(kShadowOpacity);
        layer_->addChild(shadow.get());
    }
    const std::string name
        = projectile.frame.isNull() ? std::string() : t2d::utils::internedCString(projectile.frame);
    auto [flight, first] = flights_.try_emplace(entity);
    Flight& drawn = flight->second;
    if (first) {
        engine::SpriteFrame* frame = nullptr;
        if (projectile.animated) {
            art::FrameAnimation* animation
                = animations_ && !name.empty() ? animations_->getAnimation(name) : nullptr;
            frame = animation ? animation->getFrame(0) : nullptr;
            drawn.sprite = frames_->createSpriteFromFrame(frame);
            drawn.animated = frame != nullptr;
        } else if (!name.empty()) {
            drawn.sprite = frames_->createSpriteIfExists(name + ".png");
            frame = drawn.sprite ? drawn.sprite->getSpriteFrame() : nullptr;
        }
        if (drawn.sprite)
            layer_->addChild(drawn.sprite.get());
        if (frame)
            shadow->setSpriteFrame(frame);
        else
            shadow->setTexture(nullptr);
    } else if (drawn.animated && drawn.sprite) {
        // Looked up again each step: the manager may free an animation between steps.
        art::FrameAnimation* animation = animations_ ? animations_->getAnimation(name) : nullptr;
        const float duration = animation ? animation->getDuration() : 0.0f;
        drawn.elapsed += dt / 10.0f;
        if (duration > 0)
            drawn.elapsed = std::fmod(drawn.elapsed, duration);
        if (engine::SpriteFrame* frame = animation ? animation->getFrameAtTime(drawn.elapsed) : nullptr) {
            drawn.sprite->setSpriteFrame(frame);
            shadow->setSpriteFrame(frame);
        }
    }

    const engine::Vec3 point { position->x, position->y, position->z };
    const float spacingY = mod_.getHexSpacing().y;
    const staticmodel::Hex* ground = world_ ? world_->getHexAt({ point.x, point.y }) : nullptr;
    const float groundHeight = ground ? ground->getHeight() : 0.0f;
    const engine::Vec2 at = art::mapPosition(mod_, point);
    // Drawn in front of the units it flies over.
    const float order = -(spacingY * (point.y - 24.0f - point.z));
    const int zOrder = order > -2.0e9f && order < 2.0e9f ? static_cast<int>(order)
                                                         : (order < 0 ? -2000000000 : 2000000000);
    if (drawn.sprite) {
        drawn.sprite->setPosition(at);
        drawn.sprite->setLocalZOrder(zOrder);
    }
    shadow->setPosition(at.x,
        std::nearbyint(spacingY * (point.y + (groundHeight + kShadowLift) * mod_.getHeightProjection())));

    const auto* move = entities_.get<components::MoveComponent>(entity);
    if (!move)
        return;
    const engine::Vec2 flat { move->velocity.x, move->velocity.y };
    if (!(flat.length() > kStillSpeed))
        return;
    // Turned along the flight and flattened into the map's perspective.
    const float angle = std::atan2(flat.y, flat.x) - 1.5707964f;
    const float tilt = std::cos(mod_.getCameraTilt());
    for (engine::Sprite* sprite : { drawn.sprite.get(), shadow.get() }) {
        if (!sprite)
            continue;
        const engine::Vec2 anchor = sprite->getAnchorPointInPoints();
        sprite->setAdditionalTransform(engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
            * engine::Mat4::createScale(1.0f, tilt, 1.0f) * engine::Mat4::createRotationZ(angle)
            * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f));
    }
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
        // A shot at a hex lands when it comes down to the hex's height. Judged
        // only while it falls: one fired from the ground starts at that height,
        // and one fired uphill climbs through it before it gets there.
        if (hex && move->velocity.z < 0 && !(position->z > hex->getHeight()))
            ahead = false;
        if (ahead) {
            drawFlight(id, projectile, dt);
            continue;
        }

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
            if (targetPosition || !hex) {
                const std::vector<uint32_t> beam = projectile.weaponSpec->isHeavyBeam()
                    ? unitsInBeam(projectile, projectile.target)
                    : std::vector<uint32_t> {};
                resolveAttack(projectile, projectile.target, point);
                for (uint32_t struck : beam) {
                    // An earlier strike may have destroyed it.
                    const auto* at = entities_.get<components::PositionComponent>(struck);
                    if (at && entities_.exists(projectile.attacker))
                        resolveAttack(projectile, struck, { at->x, at->y, at->z });
                }
            } else {
                attackHex(projectile, *hex, heading, point);
            }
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
    bool missed = false;
    bool destroyed = false;
    // Units a blast struck besides the target; the rules raised their Hit events.
    std::vector<uint32_t> struck;
    switch (gamerules::chooseRangedRules(entities_, mod_, target)) {
    case gamerules::RangedRules::Tank:
        destroyed = gamerules::TankCombat::resolve(projectile.attacker, target, weapon, mod_, *world_,
            entities_, mod_.getTankModifiers(), combat_, positions_, flank, unobserved, die_);
        break;
    case gamerules::RangedRules::Napoleonic:
        destroyed = gamerules::NapoleonicCombat::resolve(projectile.attacker, target, weapon, *world_,
            entities_, combat_, positions_, unobserved, mod_, events_, die_);
        break;
    case gamerules::RangedRules::Space:
        destroyed = gamerules::SpaceCombat::resolve(projectile.attacker, projectile.ia, target,
            projectile.weaponIndex, *world_, entities_, point, combat_, positions_, flank, unobserved, missed,
            events_, false, struck, players_, mod_, die_);
        break;
    case gamerules::RangedRules::FireTeam: {
        const gamerules::ModernRules rules { *world_, entities_, combat_, positions_, mod_, entityInfo_,
            &replay_ };
        const gamerules::ModernDice dice { events_, die_, &gameLog_, &replay_ };
        gamerules::ModernOutcome outcome;
        destroyed = gamerules::ModernCombat::resolve(projectile.attacker, projectile.ia, target,
            projectile.weaponIndex, rules, dice, point, 0, projectile.noAmmo, struck, outcome);
        flank = static_cast<int32_t>(outcome.sector);
        unobserved = outcome.notVisible;
        missed = outcome.missed;
        break;
    }
    case gamerules::RangedRules::None:
        logger_log(3, "No applicable combat system.");
        return;
    }
    if (missed) {
        events_.raise(scripting::EventArgsUUUS(
            EventId::Miss, projectile.attacker, target, unobserved ? 1u : 0u, weapon.getName()));
    } else {
        const auto* left = entities_.get<components::HitPointsComponent>(target);
        const int32_t after = left ? left->current : 0;
        events_.raise(scripting::EventArgsHit(EventId::Hit, projectile.attacker, target, weapon.getName(), 0,
            static_cast<unsigned>(flank), unobserved ? 1u : 0u, point.x, point.y, point.z, 1,
            after - before));
    }
    if (destroyed)
        components::destroyEntityWithChildren(target, projectile.attacker, entities_, events_, true);
    else if (auto* draw = entities_.get<components::ModelDrawComponent>(target))
        draw->modelChanged = true;
    for (uint32_t victim : struck) {
        const auto* points = entities_.get<components::HitPointsComponent>(victim);
        if (!points)
            continue;
        if (points->current < 1)
            components::destroyEntityWithChildren(victim, projectile.attacker, entities_, events_, true);
        else if (auto* draw = entities_.get<components::ModelDrawComponent>(victim))
            draw->modelChanged = true;
    }
    if (weapon.isLoiteringMunition() && entities_.exists(projectile.attacker)) {
        entities_.destroyEntity(projectile.attacker, state::RemovalReason::RuleRemoved);
        events_.raise(scripting::EventArgsU(EventId::EntityRemoved, projectile.attacker));
    }
}

std::vector<uint32_t> ProjectileSystem::unitsInBeam(
    const components::ProjectileComponent& projectile, uint32_t target)
{
    const staticmodel::Hex* from = positions_.getHex(projectile.attacker);
    const staticmodel::Hex* to = positions_.getHex(target);
    std::vector<uint32_t> inBeam;
    if (!from || !to || !world_)
        return inBeam;
    gamerules::LineOfSightTrace trace(*world_);
    gamerules::hasLineOfSight(from->getIndex(), static_cast<uint32_t>(std::max(0, from->getElevation())),
        to->getIndex(), static_cast<uint32_t>(std::max(0, to->getElevation())), trace);
    std::vector<uint32_t> inHex;
    for (int32_t index : trace.getHexes()) {
        if (index < 0)
            continue;
        inHex.clear();
        positions_.getEntitiesInHexIndex(
            index, components::componentMask(ComponentType::HitPoints, ComponentType::SpaceDefence), inHex);
        for (uint32_t entity : inHex) {
            const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
            if (entity != projectile.attacker && entity != target
                && (!parent || parent->parent == state::kNoEntity))
                inBeam.push_back(entity);
        }
    }
    std::sort(inBeam.begin(), inBeam.end());
    inBeam.erase(std::unique(inBeam.begin(), inBeam.end()), inBeam.end());
    return inBeam;
}

void ProjectileSystem::attackHex(const components::ProjectileComponent& projectile,
    const staticmodel::Hex& hex, engine::Vec2 direction, const engine::Vec3& point)
{
    const staticmodel::RangedWeaponSpec& weapon = *projectile.weaponSpec;
    const components::Blueprint* blueprint = projectile.alternateAmmo
        ? blueprints_.get("remnant-smoke", false)
        : blueprints_.getInDirectory(weapon.getName(), false, components::BlueprintManager::kWeaponSpawnOnly);
    if (!blueprint) {
        attackUnitInHex(projectile, hex, point);
        return;
    }
    const auto* allegiance = entities_.get<components::AllegianceComponent>(projectile.attacker);
    if (!allegiance) {
        logger_log(3, "Missing attacker allegiance");
        return;
    }
    const uint32_t side = allegiance->side;
    const engine::Vec3 centre { hex.getPosition(), hex.getHeight() };
    if (blueprint->getComponent(ComponentType::Bridge)
        && blueprint->getComponent(ComponentType::StaticDraw)) {
        const uint32_t bridge
            = spawner_.spawn(blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn, centre, side);
        if (bridge == state::kNoEntity)
            return;
        // A bridge lies along the line of fire: one of three axes.
        const int32_t axis = staticmodel::facingFromVector(direction) % 3;
        if (auto* span = entities_.get<components::BridgeComponent>(bridge))
            span->direction = axis;
        if (auto* draw = entities_.get<components::StaticDrawComponent>(bridge)) {
            const std::string suffix = "-" + std::to_string(axis) + ".png";
            for (t2d::utils::InternedString* image :
                { &draw->bottomImage, &draw->middleImage, &draw->topImage }) {
                if (image->isNull())
                    continue;
                const std::string name = t2d::utils::internedCString(*image);
                if (name.size() >= 6 && name.compare(name.size() - 6, 6, "-0.png") == 0)
                    *image = t2d::utils::internString(name.substr(0, name.size() - 6) + suffix);
            }
            draw->changed = true;
        }
        return;
    }
    if (projectile.alternateAmmo) {
        spawnWithRandomVariant(*blueprint, hex, side);
        const int32_t radius = staticmodel::RangedWeaponSpec::blastRadius(weapon.getBlast());
        if (radius <= 0)
            return;
        // The smoke drifts onto some of the hexes around, drawn in index order.
        std::vector<const staticmodel::Hex*> candidates;
        for (int32_t index = 0; index < world_->getHexCount(); ++index) {
            const staticmodel::Hex* other = world_->getHex(index);
            if (other && other != &hex && other->distanceTo(&hex) <= radius)
                candidates.push_back(other);
        }
        size_t count = die_.next() % static_cast<uint32_t>(radius + 1) + 1;
        count = std::min(count, candidates.size());
        for (size_t i = 0; i < count; ++i) {
            const size_t pick = die_.next() % static_cast<uint32_t>(candidates.size());
            const staticmodel::Hex* drifted = candidates[pick];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
            spawnWithRandomVariant(*blueprint, *drifted, side);
        }
        return;
    }
    spawner_.spawn(blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn, centre, side);
}

void ProjectileSystem::attackUnitInHex(
    const components::ProjectileComponent& projectile, const staticmodel::Hex& hex, const engine::Vec3& point)
{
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
    if (mod_.fireTeamCombat()) {
        // Nobody to aim at: the blast may still reach the units around.
        const gamerules::ModernRules rules { *world_, entities_, combat_, positions_, mod_, entityInfo_,
            &replay_ };
        const gamerules::ModernDice dice { events_, die_, &gameLog_, &replay_ };
        std::vector<uint32_t> struck;
        gamerules::ModernCombat::resolveBlast(
            projectile.attacker, projectile.ia, -1, projectile.weaponIndex, hex, rules, dice, point, struck);
        for (uint32_t victim : struck) {
            const auto* points = entities_.get<components::HitPointsComponent>(victim);
            if (points && points->current < 1)
                components::destroyEntityWithChildren(victim, projectile.attacker, entities_, events_, true);
            else if (auto* draw = entities_.get<components::ModelDrawComponent>(victim))
                draw->modelChanged = true;
        }
        return;
    }
    logger_log(3, "ProjectileSystem: Attack-hex not yet implemented for this era.");
}

uint32_t ProjectileSystem::spawnWithRandomVariant(
    const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side)
{
    const uint32_t spawned = spawner_.spawn(&blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn,
        { hex.getPosition(), hex.getHeight() }, side);
    auto* draw
        = spawned == state::kNoEntity ? nullptr : entities_.get<components::ModelDrawComponent>(spawned);
    if (!draw || !draw->model)
        return spawned;
    std::string base = draw->model->getName();
    while (!base.empty() && base.back() >= '0' && base.back() <= '9')
        base.pop_back();
    uint32_t variants = 0;
    while (modelSpecs_.exists(base + std::to_string(variants)))
        ++variants;
    if (variants == 0)
        return spawned;
    const std::string chosen = base + std::to_string(die_.next() % variants);
    if (const staticmodel::ModelSpec* spec = modelSpecs_.get(chosen)) {
        if (const art::ModelResources* resources = modelResources_.getModelResources(*spec)) {
            draw->model = resources;
            draw->modelChanged = true;
        }
    }
    return spawned;
}

} // namespace systems
