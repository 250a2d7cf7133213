// Follows every projectile in flight and decides each step whether it has
// arrived: when its target is no longer ahead of it, or, aimed at a hex, when
// it has come down to the hex. The first projectile of a volley resolves the
// attack by the target's rules and raises Hit or Miss; every projectile is
// then removed. The move system flies them.
#pragma once

#include "engine/Math.h"
#include "systems/System.h"

#include <cstdint>

namespace components
{
class ProjectileComponent;
}
namespace gamerules
{
class Die;
}
namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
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
class Hex;
class Mod;
} // namespace staticmodel

namespace systems
{

class ProjectileSystem : public System
{
public:
    ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events,
        const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
        gamerules::Die& die);

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    // The attack of a projectile that reached the target entity at point.
    void resolveAttack(
        const components::ProjectileComponent& projectile, uint32_t target, const engine::Vec3& point);
    // A projectile that came down on a hex without a target entity.
    void attackHex(const components::ProjectileComponent& projectile, const staticmodel::Hex& hex,
        const engine::Vec3& point);

private:
    state::EntityManager& entities_;
    scripting::EventManager& events_;
    const staticmodel::Mod& mod_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    gamerules::Die& die_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
