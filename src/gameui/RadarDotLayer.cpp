/*
 * Gives each qualifying unit one sprite, kept by entity id, and hands it back to a pool when the
 * unit stops qualifying, so later dots reuse it. The world, the viewing player and the terrain
 * flag gate the walk in update. Both setters run that walk with a zero time step, which places
 * dots without moving the shared clock on. The walk visits entities that still have a position, so
 * the dot of a destroyed one has to go through removeEntity.
 */
#include "gameui/RadarDotLayer.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "engine/Node.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace gameui
{

RadarDotLayer::RadarDotLayer(state::EntityManager& entities, art::Frames& mapFrames, engine::Node& node,
    const staticmodel::Mod& mod, art::FrameAnimationManager& animations)
    : mod_(mod)
    , entities_(entities)
    , mapFrames_(mapFrames)
    , node_(node)
    , animation_(animations.getAnimation(kAnimation))
{
}

void RadarDotLayer::setWorld(const staticmodel::World* world)
{
    world_ = world;
    // The null test comes first, so a null world is not asked for its terrain.
    enabled_ = world && mod_.isAnimatedFogOfWarBaseTerrain(world->getBaseTerrain());
    update(0.0f);
}

void RadarDotLayer::setViewingPlayer(orders::PossibleOrders* viewingPlayer)
{
    viewingPlayer_ = viewingPlayer;
    update(0.0f);
}

void RadarDotLayer::release(std::map<uint32_t, engine::RefPtr<engine::Sprite>>::iterator dot)
{
    // The sprite is hidden but stays a child of the node, so reuse needs no second addChild.
    dot->second->setVisible(false);
    // The reference must be moved out before the erase, which destroys the entry and invalidates
    // the iterator.
    pool_.push_back(std::move(dot->second));
    dots_.erase(dot);
}

void RadarDotLayer::removeEntity(uint32_t entity)
{
    const auto found = dots_.find(entity);
    if (found != dots_.end())
        release(found);
}

void RadarDotLayer::unload()
{
    // Takes begin() afresh each round because release erases the entry it is given.
    while (!dots_.empty())
        release(dots_.begin());
    enabled_ = false;
    viewingPlayer_ = nullptr;
    world_ = nullptr;
}

void RadarDotLayer::update(float dt)
{
    if (!viewingPlayer_ || !world_ || !enabled_)
        return;
    const auto* side = entities_.peek<components::SideComponent>(viewingPlayer_->getPlayer());
    if (!side)
        return;
    // One frame serves the whole pass, so the dots animate in step.
    engine::SpriteFrame* frame = animation_ ? animation_->getFrameAtTime(time_) : nullptr;
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const float elevation = mod_.getHeightProjection();
    const uint64_t marked = components::componentMask(
        components::ComponentType::Allegiance, components::ComponentType::SpaceDefence);
    const uint64_t active = components::componentMask(
        components::ComponentType::Mobility, components::ComponentType::RangedWeapon);
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Position)) {
        const auto& position = static_cast<const components::PositionComponent&>(*component);
        // The mask covers Allegiance, so the peek after it can be dereferenced; moving it forward
        // would lose that guarantee.
        bool wanted = entities_.hasComponents(id, marked) && entities_.hasAnyComponent(id, active)
            && entities_.peek<components::AllegianceComponent>(id)->side != viewingPlayer_->getPlayer();
        if (wanted) {
            const staticmodel::Hex* hex = world_->getHexAt(engine::Vec2(position.x, position.y));
            // A visibility list shorter than the world (a save of another map) counts as unseen.
            const size_t index = hex ? static_cast<size_t>(hex->getIndex()) : 0;
            // Without a hex the index 0 is a mere filler and is not read, as hex is tested first.
            wanted = hex && !(index < side->visibility.size() && side->visibility[index]);
        }
        auto found = dots_.find(id);
        if (!wanted) {
            if (found != dots_.end())
                release(found);
            continue;
        }
        if (found == dots_.end()) {
            engine::RefPtr<engine::Sprite> dot;
            if (!pool_.empty()) {
                dot = std::move(pool_.back());
                pool_.pop_back();
                dot->setVisible(true);
            } else if (animation_) {
                dot = engine::Sprite::create();
                mapFrames_.applyScale(*dot);
            } else {
                dot = mapFrames_.createSpriteIfExists(kStillFrame);
                if (!dot) {
                    if (!missingLogged_)
                        logger_log(
                            3, "RadarDotLayer: missing frame %s, no radar dots are drawn", kStillFrame);
                    missingLogged_ = true;
                    // The warning appears once, but the lookup is tried again for each unit
                    // without a dot.
                    continue;
                }
            }
            if (!dot->getParent())
                node_.addChild(dot.get());
            found = dots_.emplace(id, std::move(dot)).first;
        }
        engine::Sprite& dot = *found->second;
        // Height lifts the dot: with spacing.y 40, y 3, z 2 and elevation 0.25 it stands at 40 *
        // 3.5 = 140.
        dot.setPosition(std::nearbyint(spacing.x * position.x),
            std::nearbyint(spacing.y * (position.y + position.z * elevation)));
        if (frame)
            dot.setSpriteFrame(frame);
    }
    if (animation_) {
        time_ += dt;
        // The overrun is dropped: at duration 1.0, a time of 1.05 restarts at 0, not 0.05.
        if (time_ >= animation_->getDuration())
            time_ = 0.0f;
    }
}

} // namespace gameui
