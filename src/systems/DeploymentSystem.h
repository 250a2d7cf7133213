// Reinforcements wait off the map until their arrival turn and then enter at
// the world's deployment points whose names contain their arrival-point name.
// At the start of their side's turn as many enter through a name as it has
// points; after every completed move one more may enter through each name.
// When every point of a name is blocked by enemies the unit comes in on the
// nearest hex it may stand on; when its own side blocks them it waits. The
// marker entity of a name shows during the turn before a reinforcement
// arrives there. Nothing is kept but the world: every decision is made anew
// from the components, so a saved game resumes with the same units waiting.
#pragma once

#include "systems/System.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gamerules
{
class Die;
}
namespace logic
{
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
struct DeploymentPoint;
class World;
} // namespace staticmodel

namespace systems
{

class DeploymentSystem : public System
{
public:
    DeploymentSystem(scripting::EventManager& events, state::EntityManager& entities,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo, gamerules::Die& die);
    ~DeploymentSystem();
    DeploymentSystem(const DeploymentSystem&) = delete;
    DeploymentSystem& operator=(const DeploymentSystem&) = delete;

    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    void scenarioLoaded(const staticmodel::World& world) override { world_ = &world; }
    void unloaded() override { world_ = nullptr; }

    // Brings in the phasing side's reinforcements whose turn has come: at a
    // turn's start as many per name as it has points, then the markers are
    // updated; after a move at most one per name.
    void arriveReinforcements(bool afterMove);
    // Puts the reinforcement on one of the points, picked with the die, that
    // it may enter; when none, and some point is free of its own side's units,
    // on the nearest hex outward from the points that it may enter. False when
    // it stays off the map.
    bool placeReinforcement(
        uint32_t entity, uint32_t side, std::vector<const staticmodel::DeploymentPoint*> points);
    // Shows the marker of every name a reinforcement arrives at next turn and
    // hides the others, those arriving now among them.
    void updateDeploymentMarkers(const std::set<int32_t>& arrivingNow);

    // Waits off the map for a named arrival point.
    bool isReinforcement(uint32_t entity) const;
    const staticmodel::World* getWorld() const { return world_; }

private:
    scripting::EventManager& events_;
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    logic::EntityInfo& entityInfo_;
    gamerules::Die& die_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
