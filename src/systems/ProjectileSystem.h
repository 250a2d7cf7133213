// Follows every projectile in flight and decides each step whether it has
// arrived: when its target is no longer ahead of it, or, aimed at a hex, when
// it has come down to the hex. The first projectile of a volley resolves the
// attack by the target's rules and raises Hit or Miss; every projectile is
// then removed. The move system flies them.
#pragma once

#include "systems/System.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace art
{
class ModelResources;
}
namespace components
{
class Blueprint;
class BlueprintManager;
class ProjectileComponent;
} // namespace components
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace replay
{
class GameLogWriter;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class Spawner;
} // namespace state
namespace staticmodel
{
class Hex;
class Mod;
} // namespace staticmodel

namespace systems
{

class ReplaySystem;

class ProjectileSystem : public System
{
public:
    // The look a pick of the die gives a model (the art's model of that family and
    // number; null when there is none). The drawn models are the art's, which the
    // simulation does not include; the composition root links it.
    using ModelVariant
        = std::function<const art::ModelResources*(const art::ModelResources& model, uint32_t pick)>;

    ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events,
        const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
        logic::EntityInfo& entityInfo, state::Spawner& spawner, const core::PlayerManager& players,
        ReplaySystem& replay, gamerules::Die& die, components::BlueprintManager& blueprints,
        ModelVariant modelVariant, replay::GameLogWriter& gameLog);

    // What draws the projectiles in flight: it follows this system in its slot
    // and hears what it hears, so a game without a window holds no sprites and
    // the manager keeps one system per slot. Null for none.
    void setView(System* view) { view_ = view; }

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t id) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override;
    void unloaded() override;
    void collectSpriteSheets(std::set<std::string>& sheets) override;
    void entityMorphed(uint32_t id) override;

    // The attack of a projectile that reached the target entity at point.
    void resolveAttack(
        const components::ProjectileComponent& projectile, uint32_t target, const t2d::utils::Vec3& point);
    // A heavy beam also strikes the space units on the hexes between the
    // attacker and the target, in ascending id: those units, taken before the
    // target is struck.
    std::vector<uint32_t> unitsInBeam(const components::ProjectileComponent& projectile, uint32_t target);
    // A projectile that came down on a hex without a target entity, flying
    // along direction: it lays a bridge, spreads smoke, spawns what the weapon
    // spawns, or attacks the unit standing there.
    void attackHex(const components::ProjectileComponent& projectile, const staticmodel::Hex& hex,
        t2d::utils::Vec2 direction, const t2d::utils::Vec3& point);
    void attackUnitInHex(const components::ProjectileComponent& projectile, const staticmodel::Hex& hex,
        const t2d::utils::Vec3& point);
    // Spawns the blueprint at the hex's centre for the side; its model becomes
    // one of the model's numbered variants, picked by the die. The new entity, or none.
    uint32_t spawnWithRandomVariant(
        const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side);

private:
    // Moves and lands the projectiles of one step.
    void step(float dt);

    state::EntityManager& entities_;
    scripting::EventManager& events_;
    const staticmodel::Mod& mod_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    logic::EntityInfo& entityInfo_;
    state::Spawner& spawner_;
    const core::PlayerManager& players_;
    ReplaySystem& replay_;
    gamerules::Die& die_;
    components::BlueprintManager& blueprints_;
    ModelVariant modelVariant_;
    replay::GameLogWriter& gameLog_;
    const staticmodel::World* world_ = nullptr;
    System* view_ = nullptr;
};

} // namespace systems
