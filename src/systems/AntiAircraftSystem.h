// Lets the sides that are not moving shoot at enemy aircraft flying over. It
// keeps a list of the units of the non-phasing sides that carry a usable
// anti-aircraft weapon; whenever an airborne unit of the phasing side enters a
// hex, every listed unit in range and sight that can engage that kind of
// aircraft fires once at it. A weapon engages a given aircraft only once: it
// remembers its targets in its component, which is saved with the game.
#pragma once

#include "systems/System.h"

#include <cstdint>
#include <map>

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
}
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
} // namespace staticmodel

namespace systems
{

class AntiAircraftSystem : public System
{
public:
    // The kinds of aircraft a weapon may engage.
    enum class AircraftKind { FixedWing, Rotorcraft, DroneFixedWing, DroneRotorcraft };

    AntiAircraftSystem(scripting::EventManager& events, state::EntityManager& entities,
        logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo, logic::CombatInfo& combatInfo,
        gamerules::Die& die, replay::GameLogWriter& gameLog, const staticmodel::Mod& mod);
    ~AntiAircraftSystem() override;
    AntiAircraftSystem(const AntiAircraftSystem&) = delete;
    AntiAircraftSystem& operator=(const AntiAircraftSystem&) = delete;

    void entitiesCleared() override { list_.clear(); }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override { rebuildList(); }
    void unloaded() override;

    // The listed guns that can reach the hex fire at the aircraft, each once,
    // until one of them brings it down.
    void fireAt(uint32_t aircraft, int32_t hex);
    // Every unit of a side not moving now with an anti-aircraft weapon that can fire.
    void rebuildList();

    // Unit (the gun's carrier or the gun itself) -> the entity that holds the weapons.
    const std::map<uint32_t, uint32_t>& getList() const { return list_; }

    static bool engages(const staticmodel::RangedWeaponSpec& weapon, AircraftKind kind);

private:
    // True when the aircraft was brought down.
    bool resolveShot(uint32_t unit, uint32_t holder, uint32_t aircraft, AircraftKind kind, uint32_t side);
    void turnTowards(uint32_t unit, uint32_t holder, uint32_t aircraft);
    void muzzleEvents(uint32_t unit, uint32_t holder, uint32_t aircraft);
    // Spends a round of the weapon; true when the unit is out of ammunition.
    bool spendAmmo(uint32_t unit, const staticmodel::RangedWeaponSpec& weapon);

    scripting::EventManager& events_;
    state::EntityManager& entities_;
    logic::EntityInfo& entityInfo_;
    logic::PositionInfo& positionInfo_;
    logic::CombatInfo& combatInfo_;
    gamerules::Die& die_;
    replay::GameLogWriter& gameLog_;
    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    // Ordered, so every machine lets the guns fire in the same order.
    std::map<uint32_t, uint32_t> list_;
};

} // namespace systems
