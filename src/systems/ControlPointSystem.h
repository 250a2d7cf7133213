// Decides who holds each control point: at a scenario's start from the units standing on it
// (a saved game keeps the holders it was saved with),
// when units enter or leave its hex, and when a unit on it is removed. A point
// passing to a unit's side raises ControlPointCapture. Keeps the point's model
// and images named after its holder's side code.
//
// A control point is an entity with ControlPoint and Allegiance components; its
// Allegiance side is the holder, components::kNoSide for none.
#pragma once

#include "systems/System.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art
{
class ModelResources;
}
namespace components
{
class ControlPointComponent;
}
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
class ModelSpec;
class ModelSpecManager;
class World;
} // namespace staticmodel

namespace systems
{

class ControlPointSystem : public System
{
public:
    // The art of a model specification; the simulation's model-resource owner
    // answers (the systems do not reach the art layer themselves).
    using ModelResourcesLookUp = std::function<const art::ModelResources*(const staticmodel::ModelSpec&)>;

    // A unit more than this above the ground under it flies over and takes nothing.
    static constexpr float kCaptureHeight = 0.1f;

    ControlPointSystem(scripting::EventManager& events, state::EntityManager& entities,
        staticmodel::ModelSpecManager& models, ModelResourcesLookUp modelResources,
        logic::PositionInfo& positions);
    ~ControlPointSystem();
    ControlPointSystem(const ControlPointSystem&) = delete;
    ControlPointSystem& operator=(const ControlPointSystem&) = delete;

    // Answers whether the load under way resumes a saved game. Its holders are then
    // kept as saved: who stands on a point does not tell who took it last (a point
    // taken and then left, or entered by a unit that could not take it), and a
    // holder settled anew here would change hands without a capture.
    void setSavedGameQuery(std::function<bool()> query) { savedGameQuery_ = std::move(query); }

    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    // Settles every point's holder from the units on it (not when resuming a
    // saved game), then its look.
    void scenarioLoaded(const staticmodel::World& world) override;
    void unloaded() override { world_ = nullptr; }
    // A point that turns neutral when vacated does so once the last unit of
    // the removed entity's side on its hex is gone.
    void entityWillBeRemoved(uint32_t entity, state::RemovalReason reason) override;

    // A mover leaving a hex empties its "nwv" points; entering offers each
    // point of the new hex to it.
    void onChangeHexes(uint32_t entity, int32_t oldHex, int32_t newHex);
    void onEntitySpawned(uint32_t entity);
    // Gives the point to the unit's side unless the point may not be taken, the
    // unit flies, or a unit of the holder defends it; raises ControlPointCapture.
    // True when the point changed hands.
    bool tryCapture(uint32_t unit, uint32_t point);
    // Names the point's model and images after its holder's side code (the
    // bare stems when neutral) and marks what changed for redrawing.
    void updateFlag(uint32_t point, const components::ControlPointComponent& controlPoint);

    const staticmodel::World* getWorld() const { return world_; }

private:
    // Local lists: a capture raises an event whose handlers may move units again.
    std::vector<uint32_t> pointsInHex(int32_t hexIndex);
    void setHolder(uint32_t point, uint32_t side);

    scripting::EventManager& events_;
    state::EntityManager& entities_;
    staticmodel::ModelSpecManager& models_;
    ModelResourcesLookUp modelResources_;
    std::function<bool()> savedGameQuery_;
    logic::PositionInfo& positions_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace systems
