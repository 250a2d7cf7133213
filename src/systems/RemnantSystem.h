// Leaves a remnant where a unit is destroyed in play: a transient entity with the
// unit's position, facing and drawing components and a timer. Its destruction plays
// on the remnant's clock; the next turn start sets it fading, over 16.66667 s of
// animation time, and the turn start after removes it. Remnants with the stays flag
// never fade. Remnants are part of the game state, so everything saved about them is
// decided by the turns, never by the frames or presentation randomness: two devices
// at one step keep and write the same remnants, however far each has animated them.
#pragma once

#include "systems/System.h"

#include <cstdint>

namespace components
{
class ModelDrawComponent;
class RemnantComponent;
} // namespace components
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
class World;
} // namespace staticmodel

namespace systems
{

class RemnantSystem : public System
{
public:
    // Clock phases: counting down while the destruction plays, waiting for the next
    // turn, fading from kFadeStart to kFadeEnd, where it stays. The timer holds the
    // destruction time (kWaiting without a model), then kFadeStart.
    static constexpr float kWaiting = -1.0f;
    static constexpr float kFadeStart = -2.0f;
    static constexpr float kFadeEnd = -18.66667f;

    RemnantSystem(
        state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod);
    RemnantSystem(const RemnantSystem&) = delete;
    RemnantSystem& operator=(const RemnantSystem&) = delete;
    ~RemnantSystem() override;

    // Advances the clocks.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    // A unit destroyed in play may leave a remnant.
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override;
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    void createSymbolRemnant(uint32_t id);
    void createModelRemnant(uint32_t id);
    // Remnants that faded through a turn go; the others start fading.
    void onStartTurn();

    // How opaque a remnant's drawing is, 0 to 1: kind 0 the model playing its death,
    // kind 1 a model without a death animation, kind 2 its remnant tile (or a symbol).
    static float remnantOpacity(
        const components::RemnantComponent* remnant, const components::ModelDrawComponent* model, int kind);

    // The facing angle, in radians, a remnant of a figure of a large unit takes: a
    // fixed spread of the destroyed entity's id, the same on every machine.
    static float remnantAngle(uint32_t destroyedId);

private:
    bool hasHexAt(uint32_t id) const;

    state::EntityManager& entities_;
    scripting::EventManager& events_;
    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
