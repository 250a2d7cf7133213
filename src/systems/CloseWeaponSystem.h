// Carries out the close attacks the behaviour-tree actions queue: announces
// those about to happen (PreFire), then resolves each queued attack by the
// defender's era rules, or by the minefield rule when the attacker's close
// weapon is a minefield, and destroys the units whose strength (or, with action
// points, morale) has run out. Both queues are emptied every step.
#pragma once

#include "systems/System.h"

#include <cstdint>

namespace components
{
class CloseWeaponComponent;
class HitPointsComponent;
class PositionComponent;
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
}

namespace systems
{

class BehaviourTreeSystem;
class ReplaySystem;

class CloseWeaponSystem : public System
{
public:
    CloseWeaponSystem(state::EntityManager& entities, BehaviourTreeSystem& behaviourTrees,
        scripting::EventManager& events, const staticmodel::Mod& mod, logic::CombatInfo& combat,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo, core::PlayerManager& players,
        ReplaySystem& replay, gamerules::Die& die);

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    // The defender's era rules judge the fight; the attacker's Cautious buff goes in any case.
    void resolveCloseCombat(
        uint32_t attacker, uint32_t defender, const components::CloseWeaponComponent* close, bool moved);
    // A roll of 5 or 6 on a D6 per strength point of the victim (one for a vehicle
    // that takes a single roll) costs it a point; the field then belongs to no side.
    void attackWithMinefield(uint32_t minefield, uint32_t victim,
        const components::CloseWeaponComponent& close, const components::PositionComponent& minefieldPosition,
        components::HitPointsComponent& victimHitPoints);

private:
    state::EntityManager& entities_;
    BehaviourTreeSystem& behaviourTrees_;
    scripting::EventManager& events_;
    const staticmodel::Mod& mod_;
    logic::CombatInfo& combat_;
    logic::PositionInfo& positions_;
    [[maybe_unused]] logic::EntityInfo& entityInfo_;
    [[maybe_unused]] core::PlayerManager& players_;
    [[maybe_unused]] ReplaySystem& replay_;
    gamerules::Die& die_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
