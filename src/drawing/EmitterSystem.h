// Decides which effects the map shows and where: the running emitters of entities
// (effects shown all the time, or while the unit moves where the local side sees it),
// one-shot emitters on destruction, hits and projectile impacts, hit and miss
// animations at the point of impact, and muzzle flashes that follow the muzzle of a
// firing unit. Reads the entities only; its random miss points come from the
// presentation's source, so the game's state and die are untouched. Main thread only.
#pragma once

#include "components/EmittersComponent.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art
{
class AbstractEmitter;
class AnimationPlayer;
class FrameAnimationManager;
class Frames;
class MuzzleFlashPlayer;
class ParticleSystemManager;
} // namespace art
namespace components
{
class RangedWeaponComponent;
class MoveComponent;
} // namespace components
namespace core
{
class PlayerManager;
}
namespace engine
{
class Node;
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
class WeaponSpecManager;
} // namespace staticmodel

namespace drawing
{

class EmitterSystem : public systems::System
{
public:
    // One-shot emitters stop after this much step time.
    static constexpr float kOneShotTime = 50.0f;

    // Subscribes to Hit, Fire, StartMuzzleFlash and Miss, in that order.
    EmitterSystem(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node& unitLayer,
        art::ParticleSystemManager& particleSystems, scripting::EventManager& events,
        staticmodel::WeaponSpecManager& weapons, const core::PlayerManager& players,
        art::FrameAnimationManager& animations, const art::Frames& frames);
    // Unsubscribes and takes its players' sprites off the layer.
    ~EmitterSystem() override;
    EmitterSystem(const EmitterSystem&) = delete;
    EmitterSystem& operator=(const EmitterSystem&) = delete;

    void update(bool moreStepsFollow, float dt) override;
    // Every entity emitter is taken off the map at once.
    void entitiesCleared() override;
    // A projectile's impact emitters, by the armour of its target.
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    // The entity's emitters run down; its muzzle flashes stop.
    void entityRemoved(uint32_t id) override;
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    // One-shot emitters, flashes and animations vanish at once.
    void unloaded() override;
    // As removed: the next update builds the entity's emitters from its new component.
    void entityMorphed(uint32_t id) override { entityRemoved(id); }

    // type 0 a ranged hit, 2 a close-combat blow, 1 the blow back.
    void onHit(uint32_t attacker, uint32_t hitEntity, const std::string& weapon, int type,
        const engine::Vec3& hitPoint);
    void onMiss(uint32_t target, const std::string& weapon);
    void onFire(uint32_t attacker, uint32_t defender, int muzzleIndex, const std::string& weapon);
    void onStartMuzzleFlash(uint32_t shooter, uint32_t target, const std::string& weapon, int muzzleIndex);

    // What is running, for the tests and the benchmark.
    const std::vector<art::AbstractEmitter*>* getEntityEmitters(uint32_t id) const;
    size_t getOneShotCount() const { return oneShots_.size(); }
    // The names of the one-shot emitters, oldest first.
    std::vector<std::string> getOneShotNames() const;
    const std::vector<art::AnimationPlayer*>& getPlayingAnimations() const { return playing_; }
    // The entity's muzzle-flash players, in start order.
    std::vector<art::MuzzleFlashPlayer*> getMuzzleFlashes(uint32_t id) const;

private:
    struct OneShot {
        float elapsed;
        art::AbstractEmitter* emitter;
    };

    void updateEntityEmitters(uint32_t id, const components::EmittersComponent& component,
        std::vector<art::AbstractEmitter*>& slots);
    bool showsMovingEffects(uint32_t id) const;
    void triggerEmitters(uint32_t id, components::EmitterActivation activation);
    void updateMuzzleFlashes(float dt);
    void updateAnimations(float dt);
    art::AnimationPlayer* acquireAnimationPlayer();
    art::MuzzleFlashPlayer* acquireMuzzleFlashPlayer();
    void playHitAnimation(const std::string& name, const engine::Vec3& point);
    void startFlash(
        uint32_t shooter, uint32_t target, const std::string& weapon, int muzzleIndex, bool searchAncestors);
    // The entity's own component, else its nearest ancestor's through ParentLink.
    const components::MoveComponent* findMoveComponent(uint32_t id) const;
    const components::RangedWeaponComponent* findRangedWeaponComponent(uint32_t id) const;
    bool isArmoured(uint32_t id) const;
    // The offset in the entity's own frame (+y forward) placed at its position.
    engine::Vec3 place(uint32_t id, const engine::Vec3& offset) const;
    void releaseSlots(uint32_t id);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    engine::Node& unitLayer_;
    art::ParticleSystemManager& particleSystems_;
    scripting::EventManager& events_;
    staticmodel::WeaponSpecManager& weapons_;
    const core::PlayerManager& players_;
    art::FrameAnimationManager& animations_;
    const art::Frames& frames_;
    const staticmodel::World* world_ = nullptr;

    // One slot per entry of the entity's Emitters component; null while it shows nothing.
    std::map<uint32_t, std::vector<art::AbstractEmitter*>> entityEmitters_;
    std::vector<OneShot> oneShots_;
    std::multimap<uint32_t, art::MuzzleFlashPlayer*> muzzleFlashes_;
    std::vector<art::AnimationPlayer*> playing_;
    std::vector<art::MuzzleFlashPlayer*> freeMuzzleFlashes_;
    std::vector<art::AnimationPlayer*> freeAnimations_;
    // Every player made, kept for the whole run.
    std::vector<std::unique_ptr<art::AnimationPlayer>> animationPlayers_;
    std::vector<std::unique_ptr<art::MuzzleFlashPlayer>> muzzleFlashPlayers_;
};

} // namespace drawing
