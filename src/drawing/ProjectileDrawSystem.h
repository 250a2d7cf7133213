// Draws the projectiles in flight on the map: each one's sprite (its image, or
// its animation frame by frame) turned along its flight, and its shadow on the
// ground beneath. The projectile system hands it each step after its own, so it
// draws only what has not landed this step; a landed projectile's sprite leaves the
// layer and its shadow goes back to a pool for the next shot. Drawing only:
// nothing here feeds the rules.
#pragma once

#include "engine/Ref.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art
{
class FrameAnimationManager;
class Frames;
} // namespace art
namespace components
{
class ProjectileComponent;
}
namespace engine
{
class Node;
class Sprite;
} // namespace engine
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace drawing
{

class ProjectileDrawSystem : public systems::System
{
public:
    // layer: the map layer the sprites join; frames: the factory of sprites and shadows.
    ProjectileDrawSystem(const state::EntityManager& entities, const staticmodel::Mod& mod,
        engine::Node& layer, const art::Frames& frames, art::FrameAnimationManager& animations);
    ~ProjectileDrawSystem() override;
    ProjectileDrawSystem(const ProjectileDrawSystem&) = delete;
    ProjectileDrawSystem& operator=(const ProjectileDrawSystem&) = delete;

    // Draws every projectile that is still in flight.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityRemoved(uint32_t entity) override;
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override;

    // Shows the projectile at its place this step: on the first step its sprite
    // (the first frame of its animation, or its image) and its shadow; later its
    // animation moves on. Both are turned along the flight.
    void drawFlight(uint32_t entity, const components::ProjectileComponent& projectile, float dt);

    // What is drawn for a projectile; null when nothing is.
    engine::Sprite* getSprite(uint32_t entity) const;
    engine::Sprite* getShadow(uint32_t entity) const;
    size_t getPooledShadowCount() const { return shadowPool_.size(); }

private:
    struct Flight {
        // Null when its image or animation could not be had: it flies unseen.
        engine::RefPtr<engine::Sprite> sprite;
        // Shown frame by frame from the animation the projectile names.
        bool animated = false;
        float elapsed = 0;
    };
    void release(uint32_t entity);
    void releaseAll();

    const state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    engine::Node& layer_;
    const art::Frames& frames_;
    art::FrameAnimationManager& animations_;
    const staticmodel::World* world_ = nullptr;
    std::map<uint32_t, Flight> flights_;
    std::map<uint32_t, engine::RefPtr<engine::Sprite>> shadows_;
    std::vector<engine::RefPtr<engine::Sprite>> shadowPool_;
};

} // namespace drawing
