// Turns the fire requests of the ranged-attack actions into projectiles: one per
// muzzle of the firing model, launched at the target under gravity, guided
// straight at it, or dropped with the aircraft's own velocity. Spends the
// ammunition, marks the weapon fired and raises the Fire events; a model that
// fires its muzzles one after another has its later shells held back a second each.
#pragma once

#include "components/DraftEntity.h"
#include "systems/System.h"

#include <cstdint>
#include <string>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
} // namespace staticmodel

namespace systems
{

class BehaviourTreeSystem;

// The launch of one ballistic shot: horizontal distance x and height y to the
// target, speed v and gravity g in map units. Tries faster shots (x 1.25, at
// most ten times) while none reaches; steep selects the high solution.
struct BallisticLaunch {
    // Radians above the horizontal.
    float elevation = 0;
    float speed = 0;
    // No solution was found: the elevation is the fallback of 0.785.
    bool outOfReach = false;
};
BallisticLaunch solveBallisticLaunch(float x, float y, float v, float g, bool steep);

class RangedWeaponSystem : public System
{
public:
    RangedWeaponSystem(state::EntityManager& entities, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, BehaviourTreeSystem& behaviourTrees, scripting::EventManager& events);

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override;

    void fireDelayedShots();
    size_t getDelayedShotCount() const { return delayed_.size(); }

private:
    struct DelayedShot {
        int32_t countdown = 0;
        components::DraftEntity components;
        uint32_t holder = 0;
        uint32_t target = 0;
        int32_t muzzle = 0;
        std::string weapon;
    };

    state::EntityManager& entities_;
    components::BlueprintManager& blueprints_;
    const staticmodel::Mod& mod_;
    BehaviourTreeSystem& behaviourTrees_;
    scripting::EventManager& events_;
    const staticmodel::World* world_ = nullptr;
    std::vector<DelayedShot> delayed_;
};

} // namespace systems
