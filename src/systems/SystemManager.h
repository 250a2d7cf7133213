// Holds the systems in their update order and passes every step, load, unload
// and entity notification to all of them in that order. The speed controller
// steps it, the game session tells it of loads and unloads, the entity store of
// entity changes. It owns no system.
#pragma once

#include "state/EntityChangeListener.h"
#include "state/RemovalReason.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}
namespace staticview
{
class WorldRepresentation;
}

namespace drawing
{
class StaticDrawSystem;
}

namespace systems
{

class System;

// The game's systems in update order: within a step movement runs before links,
// fog of war and the behaviour trees, those before the weapons, projectiles and
// control points, and those before the drawing; anti-aircraft fire,
// reinforcements and the off-map layout follow the drawing, the plan view last.
// The simulation's systems and the drawing ones are built at different times, so
// each joins at its own place rather than at the end.
enum class SystemSlot : uint8_t {
    Move,
    EntityLink,
    FogOfWar,
    BehaviourTree,
    RangedWeapon,
    CloseWeapon,
    Projectile,
    ScriptUI,
    ControlPoint,
    Draw,
    StatsDraw,
    SymbolDraw,
    StaticDraw,
    Replay,
    Emitter,
    Sound,
    Remnant,
    FloatingItem,
    AntiAircraft,
    Deployment,
    OffMapEntity,
    PlanView,
    // After every system of the table, in the order added.
    Last,
};
inline constexpr size_t kGameSystemCount = static_cast<size_t>(SystemSlot::Last);

class SystemManager : public state::EntityLifecycleListener
{
public:
    SystemManager() = default;
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // Not owned. The system goes after every system of an earlier or the same
    // slot and before those of later slots; a system added twice hears
    // everything twice. A static draw system is remembered for the hand-over of
    // the drawn map.
    void addSystem(System& system, SystemSlot slot = SystemSlot::Last);
    // Forgets every registration of the system: for a system that goes before the manager.
    void removeSystem(System& system);
    // Kept for the wiring; the manager never calls the store.
    void setEntityManager(state::EntityManager& entities);
    state::EntityManager* getEntityManager() const { return entities_; }

    // One step of every system, in order. Allocates nothing.
    void update(bool moreStepsFollow, float dt);
    void entitiesCleared() override;
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t id) override;
    // Every system hears of the world first; then the static draw system, when
    // one is registered, gets the map the session has just built.
    void scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation* representation);
    void stateOnlyLoaded();
    void unloaded();
    void collectSpriteSheets(std::set<std::string>& sheets);
    void entityMorphed(uint32_t id) override;

    size_t getSystemCount() const { return systems_.size(); }
    System& getSystem(size_t index) const { return *systems_[index]; }
    drawing::StaticDrawSystem* getStaticDrawSystem() const { return staticDraw_; }

private:
    // Parallel vectors: the update loop walks only the pointers.
    std::vector<System*> systems_;
    std::vector<SystemSlot> slots_;
    state::EntityManager* entities_ = nullptr;
    drawing::StaticDrawSystem* staticDraw_ = nullptr;
};

// Answered beside the static draw system, the one system that may see the drawn
// map: the system as a static draw system (null when it is another kind), and
// the hand-over of the map to it.
drawing::StaticDrawSystem* asStaticDrawSystem(System& system);
void handOverRepresentation(
    drawing::StaticDrawSystem& system, staticview::WorldRepresentation* representation);

} // namespace systems
