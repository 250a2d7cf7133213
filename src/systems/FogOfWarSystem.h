// Which hexes each side sees. The knowledge lives in every side's Side
// component, one flag per hex in the world's hex order, and is saved with the
// state; this system only keeps it up to date through events. Everything is
// worked out anew at the start of the game, of each turn and of deployment;
// in between, sight is only ever added (a unit spawned, deployed, changing
// sides or entering a hex), and the whole map opens at game over.
// FogOfWarChange tells who now sees more, EnemySpotted who was seen by whom.
#pragma once

#include "systems/System.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace logic
{
class PositionInfo;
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
class World;
} // namespace staticmodel

namespace systems
{

class FogOfWarSystem : public System
{
public:
    static constexpr int32_t kNoSightLimit = std::numeric_limits<int32_t>::max();

    FogOfWarSystem(scripting::EventManager& events, state::EntityManager& entities,
        logic::PositionInfo& positions, const staticmodel::Mod& mod);
    ~FogOfWarSystem();
    FogOfWarSystem(const FogOfWarSystem&) = delete;
    FogOfWarSystem& operator=(const FogOfWarSystem&) = delete;

    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    // Every side sees again only what its units see now (everything when the
    // mod uses action points), plus its always-visible area; FogOfWarChange for
    // every side.
    void resetFogOfWar();
    // Adds to the unit's side what it sees from the hex within its range capped
    // by the limit, and shows the hexes within its exposure range to the other
    // sides. With raiseEvents, enemies in newly seen hexes are reported.
    void updateVision(uint32_t entity, int32_t hexIndex, int32_t sightLimit, bool raiseEvents);
    // Game over: every side sees every hex.
    void revealAll();
    // A side placing its units before play sees the whole map.
    void revealForDeployingSide(uint32_t side);

    // The scenario's cap on sight ranges ("sr"), none without a turn counter.
    int32_t getSightLimit() const;
    const staticmodel::World* getWorld() const { return world_; }

private:
    void visionAtOwnHex(uint32_t entity);
    // A side read without a world, or spawned, holds no flags yet: sized before any is written.
    std::vector<bool>* sizedVisibility(uint32_t side) const;

    scripting::EventManager& events_;
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
