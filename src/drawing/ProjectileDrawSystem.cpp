/*
 * Keeps sprites and ground shadows on the map layer for the projectiles in flight. Each update
 * hands the projectile components to drawFlight, which makes sprite and shadow when it first meets
 * an entity and afterwards moves, animates and turns them. flights_ and shadows_ are both keyed by
 * entity, and release empties them together: the shadow goes to a pool, the projectile's sprite is
 * dropped. update itself ends no flight; the sprites stay until the entity is removed, the
 * entities are cleared or the map is unloaded.
 */
#include "drawing/ProjectileDrawSystem.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/InternedString.h"

#include <cmath>
#include <utility>

namespace drawing
{

namespace
{

// Half-transparent shadows, a little above the ground so the ground never hides them.
constexpr uint8_t kShadowOpacity = 127;
constexpr float kShadowLift = 0.01f;
// Slower than this, a projectile has no direction to be turned to.
constexpr float kStillSpeed = 1.1920929e-7f;

// In front of the units it flies over; far off the map it keeps to the range of int.
int drawingOrder(float spacingY, const engine::Vec3& point)
{
    // A larger y puts the projectile further back, a greater height further forward. With a
    // spacing of 50, y 10 and z 2 give -(50 * -16), an order of 800.
    const float order = -(spacingY * (point.y - 24.0f - point.z));
    // Written as a negation so that NaN ends here too and gives 0. The limits matter because
    // converting a float outside the range of int is undefined.
    if (!(order > -2.0e9f))
        return order < 0.0f ? -2000000000 : 0;
    return order < 2.0e9f ? static_cast<int>(order) : 2000000000;
}

} // namespace

ProjectileDrawSystem::ProjectileDrawSystem(const state::EntityManager& entities, const staticmodel::Mod& mod,
    engine::Node& layer, const art::Frames& frames, art::FrameAnimationManager& animations)
    : entities_(entities)
    , mod_(mod)
    , layer_(layer)
    , frames_(frames)
    , animations_(animations)
{
}

ProjectileDrawSystem::~ProjectileDrawSystem()
{
    // The sprites are children of the layer and have to be taken off it, or they would stay on the
    // map.
    releaseAll();
}

void ProjectileDrawSystem::update(bool, float dt)
{
    if (!world_)
        return;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Projectile))
        drawFlight(id, static_cast<const components::ProjectileComponent&>(*component), dt);
}

void ProjectileDrawSystem::entitiesCleared()
{
    releaseAll();
}

void ProjectileDrawSystem::entityRemoved(uint32_t entity)
{
    release(entity);
}

void ProjectileDrawSystem::unloaded()
{
    releaseAll();
    world_ = nullptr;
}

// Does nothing for an entity that was not drawn. The shadow leaves the layer before it is pooled,
// because drawFlight adds a pooled one to the layer again.
void ProjectileDrawSystem::release(uint32_t entity)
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

void ProjectileDrawSystem::releaseAll()
{
    // Each release erases the entry it is given, so both loops end. The key is passed by value and
    // outlives its entry.
    while (!flights_.empty())
        release(flights_.begin()->first);
    while (!shadows_.empty())
        release(shadows_.begin()->first);
}

engine::Sprite* ProjectileDrawSystem::getSprite(uint32_t entity) const
{
    const auto flight = flights_.find(entity);
    return flight == flights_.end() ? nullptr : flight->second.sprite.get();
}

engine::Sprite* ProjectileDrawSystem::getShadow(uint32_t entity) const
{
    const auto shadow = shadows_.find(entity);
    return shadow == shadows_.end() ? nullptr : shadow->second.get();
}

void ProjectileDrawSystem::drawFlight(
    uint32_t entity, const components::ProjectileComponent& projectile, float dt)
{
    // Without a position nothing is made or moved, and sprites from earlier steps stay where they
    // were.
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (!position)
        return;
    // The first lookup adds a null entry, filled from the pool or with a new sprite.
    engine::RefPtr<engine::Sprite>& shadow = shadows_[entity];
    if (!shadow) {
        if (!shadowPool_.empty()) {
            shadow = std::move(shadowPool_.back());
            shadowPool_.pop_back();
        } else {
            shadow = frames_.createEmptySprite();
        }
        shadow->setVisible(true);
        shadow->setOpacity(kShadowOpacity);
        layer_.addChild(shadow.get());
    }
    const char* named = projectile.frame.isNull() ? nullptr : t2d::utils::internedCString(projectile.frame);
    const std::string name = named ? named : "";
    // The entry stays even if no picture is found, so the search is made once per flight.
    auto [flight, first] = flights_.try_emplace(entity);
    Flight& drawn = flight->second;
    if (first) {
        engine::SpriteFrame* frame = nullptr;
        if (projectile.animated) {
            art::FrameAnimation* animation = name.empty() ? nullptr : animations_.getAnimation(name);
            frame = animation ? animation->getFrame(0) : nullptr;
            drawn.sprite = frames_.createSpriteFromFrame(frame);
            drawn.animated = frame != nullptr;
        } else if (!name.empty()) {
            drawn.sprite = frames_.createSpriteIfExists(name + ".png");
            frame = drawn.sprite ? drawn.sprite->getSpriteFrame() : nullptr;
        }
        if (drawn.sprite)
            layer_.addChild(drawn.sprite.get());
        // The shadow has the projectile's shape; a pooled one drops its last shape.
        if (frame)
            shadow->setSpriteFrame(frame);
        else
            shadow->setTexture(nullptr);
    } else if (drawn.animated && drawn.sprite) {
        // Looked up each step: the manager may free an animation between steps.
        art::FrameAnimation* animation = animations_.getAnimation(name);
        const float duration = animation ? animation->getDuration() : 0.0f;
        // Animations run on a tenth of the step time: a dt of 0.2 adds 0.02, so a duration of 0.5
        // repeats every 25 steps. The wrap turns 0.51 into 0.01, and is skipped for a duration of
        // 0, where fmod would give NaN.
        drawn.elapsed += dt / 10.0f;
        if (duration > 0)
            drawn.elapsed = std::fmod(drawn.elapsed, duration);
        // If the animation or its frame is gone, the last picture stays.
        if (engine::SpriteFrame* frame = animation ? animation->getFrameAtTime(drawn.elapsed) : nullptr) {
            drawn.sprite->setSpriteFrame(frame);
            shadow->setSpriteFrame(frame);
        }
    }

    const engine::Vec3 point { position->x, position->y, position->z };
    const float spacingY = mod_.getHexSpacing().y;
    // Off the map there is no hex, and the ground counts as height 0.
    const staticmodel::Hex* ground = world_ ? world_->getHexAt({ point.x, point.y }) : nullptr;
    const float groundHeight = ground ? ground->getHeight() : 0.0f;
    const engine::Vec2 at = art::mapPosition(mod_, point);
    if (drawn.sprite) {
        drawn.sprite->setPosition(at);
        drawn.sprite->setLocalZOrder(drawingOrder(spacingY, point));
    }
    // The shadow shares the projectile's x but takes its height from the ground, not from the
    // flight. With a spacing of 40, y 5, ground height 1 and a projection of 0.5, it lies at 40 *
    // 5.505, rounded to 220.
    shadow->setPosition(at.x,
        std::nearbyint(spacingY * (point.y + (groundHeight + kShadowLift) * mod_.getHeightProjection())));

    const auto* move = entities_.peek<components::MoveComponent>(entity);
    // Only the movement across the map counts. With no move component the vector is zero, and the
    // sprites keep their last direction.
    const engine::Vec2 flat = move ? engine::Vec2 { move->velocity.x, move->velocity.y } : engine::Vec2 {};
    if (!(flat.length() > kStillSpeed))
        return;
    // Turned along the flight and flattened into the map's perspective.
    const float angle = std::atan2(flat.y, flat.x) - 1.5707964f;
    // The angle is 0 for flight along positive y and a quarter turn clockwise along positive x, so
    // pictures are expected to point up. A tilt of 60 degrees gives a factor of 0.5, half the
    // height.
    const float tilt = std::cos(mod_.getCameraTilt());
    for (engine::Sprite* sprite : { drawn.sprite.get(), shadow.get() }) {
        if (!sprite)
            continue;
        const engine::Vec2 anchor = sprite->getAnchorPointInPoints();
        // Read from right to left: the anchor moves to the origin, the picture turns, is flattened
        // and moves back. Flattening before the turn would squash it along its own axis instead of
        // the map's.
        sprite->setAdditionalTransform(engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
            * engine::Mat4::createScale(1.0f, tilt, 1.0f) * engine::Mat4::createRotationZ(angle)
            * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f));
    }
}

} // namespace drawing
