/*
 * Keeps the side stored in each control point's Allegiance in step with the units on its hex.
 * Holders are settled once when a scenario loads; after that ChangeHexes events and entity
 * removals drive the changes, through tryCapture for a new holder and setHolder for neutrality.
 * Whenever a side is written, updateFlag must follow so that the model and images match it. Hex
 * lookups depend on the world, so before a scenario is loaded and after unloading they find no
 * points.
 */
#include "systems/ControlPointSystem.h"

#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/InternedString.h"

#include <utility>

namespace systems
{

using components::ComponentType;
using scripting::EventId;

namespace
{

constexpr uint64_t kMover = components::componentMask(ComponentType::Allegiance, ComponentType::Mobility);
// Anything with a side and hit points can keep a point from turning neutral. Blocking a capture
// takes a behaviour tree as well, so an entity without one can hold a point but not defend it.
constexpr uint64_t kHolder = components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints);
constexpr uint64_t kDefender = components::componentMask(
    ComponentType::Allegiance, ComponentType::BehaviourTree, ComponentType::HitPoints);
constexpr uint64_t kPoint = components::componentMask(ComponentType::Allegiance, ComponentType::ControlPoint);
constexpr uint64_t kPlaced = components::componentMask(ComponentType::Position, ComponentType::Allegiance);
// Position and Allegiance must be present before a spawned point gets its look here, and so must a
// model to draw.
constexpr uint64_t kSpawnedPoint = components::componentMask(ComponentType::Position,
    ComponentType::ModelDraw, ComponentType::Allegiance, ComponentType::ControlPoint);

// An entity without an Allegiance component compares equal to a neutral one.
uint32_t sideOfHolder(const state::EntityManager& entities, uint32_t entity)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    return allegiance ? allegiance->side : components::kNoSide;
}

} // namespace

ControlPointSystem::ControlPointSystem(scripting::EventManager& events, state::EntityManager& entities,
    staticmodel::ModelSpecManager& models, ModelResourcesLookUp modelResources,
    logic::PositionInfo& positions)
    : events_(events)
    , entities_(entities)
    , models_(models)
    , modelResources_(std::move(modelResources))
    , positions_(positions)
{
    // The handlers capture this, so the destructor has to unsubscribe both before the object goes.
    events_.subscribe(EventId::ChangeHexes, this,
        [this](unsigned entity, int oldHex, int newHex) { onChangeHexes(entity, oldHex, newHex); });
    events_.subscribe(
        EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { onEntitySpawned(entity); });
}

ControlPointSystem::~ControlPointSystem()
{
    events_.unsubscribe(EventId::ChangeHexes, this);
    events_.unsubscribe(EventId::EntitySpawned, this);
}

// A hex index outside the map gives an empty list, so callers may pass the old or new hex of a
// move unchecked.
std::vector<uint32_t> ControlPointSystem::pointsInHex(int32_t hexIndex)
{
    std::vector<uint32_t> points;
    if (world_ && hexIndex >= 0 && hexIndex < world_->getHexCount())
        positions_.getEntitiesInHexIndex(hexIndex, kPoint, points);
    return points;
}

// The point must have an Allegiance component, which is dereferenced without a test; callers get
// their points from kPoint lookups or have checked it. No event is raised here: tryCapture does
// that itself, and a point turning neutral is not announced.
void ControlPointSystem::setHolder(uint32_t point, uint32_t side)
{
    entities_.get<components::AllegianceComponent>(point)->side = side;
    if (const auto* controlPoint = entities_.get<components::ControlPointComponent>(point))
        updateFlag(point, *controlPoint);
}

void ControlPointSystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    // Without a query set, the load counts as a fresh scenario.
    const bool asSaved = savedGameQuery_ && savedGameQuery_();
    std::vector<uint32_t> points;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ControlPoint))
        if (entities_.hasComponents(id, kPlaced))
            points.push_back(id);
    std::vector<uint32_t> holders;
    for (uint32_t point : points) {
        const auto& controlPoint = *entities_.get<components::ControlPointComponent>(point);
        if (!controlPoint.cannotBeTaken && !asSaved) {
            const int32_t hex = positions_.getHexIndex(point);
            if (hex >= 0) {
                holders.clear();
                positions_.getEntitiesInHexIndex(hex, kHolder, holders);
                // The point itself stands for "nobody found". It is skipped in the loop because a
                // point with hit points also matches kHolder. With several units on the hex the
                // last one listed decides, whatever the sides of the others.
                uint32_t holder = point;
                for (uint32_t unit : holders)
                    if (unit != point)
                        holder = unit;
                // The side is written directly, without a capture event. An empty point that does
                // not turn neutral when vacated keeps the side the scenario gave it.
                if (holder != point)
                    entities_.get<components::AllegianceComponent>(point)->side = sideOfHolder(entities_, holder);
                else if (controlPoint.neutralWhenVacated)
                    entities_.get<components::AllegianceComponent>(point)->side = components::kNoSide;
            }
        }
        // Runs for every point collected, including those that cannot be taken or keep their saved
        // holder, since their look has to be set as well.
        updateFlag(point, controlPoint);
    }
}

void ControlPointSystem::onChangeHexes(uint32_t entity, int32_t oldHex, int32_t newHex)
{
    // Only entities with both a side and mobility can vacate or take a point by moving.
    if (!entities_.hasComponents(entity, kMover))
        return;
    std::vector<uint32_t> holders;
    for (uint32_t point : pointsInHex(oldHex)) {
        const auto* controlPoint = entities_.get<components::ControlPointComponent>(point);
        if (!controlPoint || !controlPoint->neutralWhenVacated)
            continue;
        // Vacated means no unit of its holder is left on it: a unit leaving a
        // stack, or stepping out of a transport parked there, leaves the point
        // with the units still standing on it.
        const uint32_t owner = sideOfHolder(entities_, point);
        holders.clear();
        positions_.getEntitiesInHexIndex(oldHex, kHolder, holders);
        bool held = false;
        // The mover is left out by its id, so the result does not depend on whether the hex lookup
        // still lists it. If units 7 and 8 of the owner share the hex and 7 leaves, 8 holds the
        // point; when 8 leaves too, it turns neutral.
        for (uint32_t unit : holders)
            held = held || (unit != entity && unit != point && sideOfHolder(entities_, unit) == owner);
        if (!held)
            setHolder(point, components::kNoSide);
    }
    // The list is a snapshot, and tryCapture looks up the components again for each point, so one
    // that lost them during an earlier capture is refused.
    for (uint32_t point : pointsInHex(newHex))
        tryCapture(entity, point);
}

bool ControlPointSystem::tryCapture(uint32_t unit, uint32_t point)
{
    const auto* unitSide = entities_.get<components::AllegianceComponent>(unit);
    const auto* pointSide = entities_.get<components::AllegianceComponent>(point);
    const auto* controlPoint = entities_.get<components::ControlPointComponent>(point);
    if (!unitSide || !pointSide || !controlPoint || unitSide->side == pointSide->side
        || controlPoint->cannotBeTaken)
        return false;
    // Over ground at height 2.0 a unit at 2.05 can take the point and one at 2.5 cannot. Without a
    // position or a world the height is not tested.
    const auto* position = entities_.get<components::PositionComponent>(unit);
    if (position && world_
        && position->z
            > staticmodel::getTerrainHeight(world_->getHeightHelper(), true, position->x, position->y)
                + kCaptureHeight)
        return false;
    const uint32_t holder = pointSide->side;
    const uint32_t taker = unitSide->side;
    std::vector<uint32_t> defenders;
    const int32_t hex = positions_.getHexIndex(point);
    if (hex >= 0)
        positions_.getEntitiesInHexIndex(hex, kDefender, defenders);
    // Only units of the present holder's side block the capture; a third side on the hex does not.
    // The taker and the point itself are left out.
    for (uint32_t defender : defenders)
        if (defender != unit && defender != point && sideOfHolder(entities_, defender) == holder)
            return false;
    // The side and the look are changed before the event goes out, so its handlers find the new
    // holder in place.
    setHolder(point, taker);
    events_.raise(scripting::EventArgsUU(EventId::ControlPointCapture, point, unit));
    return true;
}

void ControlPointSystem::entityWillBeRemoved(uint32_t entity, state::RemovalReason)
{
    // Called while the entity still has its components, so its hex can still be looked up. Without
    // a world, as after unloading, removals change no holder.
    if (!world_ || !entities_.hasComponents(entity, kPlaced))
        return;
    const int32_t hex = positions_.getHexIndex(entity);
    if (hex < 0)
        return;
    const uint32_t side = sideOfHolder(entities_, entity);
    std::vector<uint32_t> holders;
    for (uint32_t point : pointsInHex(hex)) {
        const auto* controlPoint = entities_.get<components::ControlPointComponent>(point);
        // The entity being removed may itself be a control point, which needs no new holder.
        if (point == entity || !controlPoint || !controlPoint->neutralWhenVacated)
            continue;
        holders.clear();
        positions_.getEntitiesInHexIndex(hex, kHolder, holders);
        bool held = false;
        for (uint32_t unit : holders)
            held = held || (unit != entity && unit != point && sideOfHolder(entities_, unit) == side);
        if (!held)
            setHolder(point, components::kNoSide);
    }
}

// Points that appear after the scenario has loaded get their look here. The holder is not settled
// from the hex: the point keeps the side it was spawned with.
void ControlPointSystem::onEntitySpawned(uint32_t entity)
{
    if (!entities_.hasComponents(entity, kSpawnedPoint))
        return;
    updateFlag(entity, *entities_.get<components::ControlPointComponent>(entity));
}

void ControlPointSystem::updateFlag(uint32_t point, const components::ControlPointComponent& controlPoint)
{
    const auto* allegiance = entities_.get<components::AllegianceComponent>(point);
    if (!allegiance)
        return;
    // The side number is the id of an entity carrying a SideComponent. The holder stays null for a
    // neutral point and also when that entity has no such component; the names are then built
    // without a side.
    const staticmodel::SideSpec* holder = nullptr;
    if (allegiance->side != components::kNoSide)
        if (const auto* side = entities_.get<components::SideComponent>(allegiance->side))
            holder = side->sideSpec;

    auto* draw = entities_.get<components::ModelDrawComponent>(point);
    // The model is replaced only when the point has a base name, something to draw, a look-up to
    // ask and a known specification; otherwise the old one stays. Unlike the images, it is marked
    // as changed even when it is the same.
    if (controlPoint.baseModelName && draw && modelResources_)
        if (const staticmodel::ModelSpec* spec = models_.get(controlPoint.getModelName(holder))) {
            draw->model = modelResources_(*spec);
            draw->modelChanged = true;
        }
    auto* staticDraw = entities_.get<components::StaticDrawComponent>(point);
    if (!staticDraw)
        return;
    auto replace = [staticDraw](t2d::utils::InternedString& image, const std::string& name) {
        const t2d::utils::InternedString interned = t2d::utils::internString(name);
        // An image that already has this name is left alone, so a point whose holder did not
        // change causes no redraw.
        if (interned != image) {
            image = interned;
            staticDraw->changed = true;
        }
    };
    if (controlPoint.baseImageName)
        replace(staticDraw->middleImage, controlPoint.getImageName(holder));
    if (controlPoint.topLayerImageName)
        replace(staticDraw->topImage, controlPoint.getTopLayerImageName(holder));
}

} // namespace systems
