/*
 * Opens or closes a unit's door and holds the tree at this node while the animation plays. The
 * first update decides whether there is anything to do, sets the flag in the child links, raises
 * DoorOpenClose and starts a timer; later updates only run the timer down and then succeed. No
 * path fails: a ramp that may not open, or a door already closed, counts as success, so a sequence
 * goes on.
 */
#include "behaviours/DoorOpenCloseAction.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/ModelSpec.h"

namespace behaviours
{

namespace
{

// Timers and durations no greater than this count as zero.
constexpr float kEpsilon = 1.1920929e-7f;
// The wait is this many times the door animation's length.
constexpr float kAnimationWaits = 10.0f;

// The hex two steps ahead of the entity is ground a ramp may come down on.
bool rampMayOpen(BehaviourContext& context, uint32_t entity)
{
    const staticmodel::Hex* hex = context.positionInfo.getHex(entity);
    const auto* facing = context.entities.get<components::FacingComponent>(entity);
    // Without a facing component, direction 0 is used.
    const int direction = facing ? staticmodel::facingFromVector(t2d::utils::Vec2(facing->x, facing->y)) : 0;
    for (int step = 0; step < 2 && hex; ++step)
        hex = hex->getNeighbour(direction);
    // The walk ran off the map, or the entity has no hex, so there is no ground for the ramp.
    if (!hex)
        return false;
    const staticmodel::HexTerrainType type = hex->getTerrain().getIndex();
    return type != staticmodel::HexTerrainType::Water && type != staticmodel::HexTerrainType::Impassable
        && type != staticmodel::HexTerrainType::Blocked;
}

// The entity's own whole figure decides even if its door time is zero; parts are looked at only
// when it has none. A result of 0 means no wait.
float doorDuration(const state::EntityManager& entities, uint32_t entity)
{
    // The rules' figures time the door, never the drawing.
    constexpr int kDoorOpen = static_cast<int>(staticmodel::ModelAction::DoorOpen);
    auto wholeFigure = [&](uint32_t id) -> const staticmodel::FigureRules* {
        const staticmodel::FigureRules* figure = entities.getFigure(id);
        return figure && figure->isWhole() ? figure : nullptr;
    };
    if (const staticmodel::FigureRules* figure = wholeFigure(entity))
        return figure->getActionDuration(kDoorOpen);
    // A vehicle drawn by its parts: the first permanent part with a door.
    if (const auto* links = entities.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links) {
            if (!link.permanent)
                continue;
            const staticmodel::FigureRules* figure = wholeFigure(link.entity);
            if (figure && figure->getActionDuration(kDoorOpen) > kEpsilon)
                return figure->getActionDuration(kDoorOpen);
        }
    return 0.0f;
}

} // namespace

NodeStatus DoorOpenCloseAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Kept by node id, so an opening and a closing node in the same tree each have their own
    // timer.
    auto& data = findOrAddNodeData<DoorOpenCloseActionData>(component.nodeData, static_cast<uint32_t>(id()));
    if (data.timer > kEpsilon) {
        data.timer -= dt;
        if (data.timer > kEpsilon)
            return NodeStatus::Running;
        // Back to exactly zero, so the next visit starts a new door action instead of going on
        // with this one.
        data.timer = 0;
        return NodeStatus::Succeeded;
    }
    state::EntityManager& entities = context.entities;
    auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (open_ && !rampMayOpen(context, entity))
        return NodeStatus::Succeeded;
    if (!open_ && links && !links->doorOpen)
        return NodeStatus::Succeeded;
    // The wait is set before the event, whose listeners may change the entity.
    const float wait = kAnimationWaits * doorDuration(entities, entity);
    // A door animation of 1.5 seconds sets the timer to 15, which the following updates reduce by
    // dt.
    if (wait > 0.0f)
        data.timer = wait;
    if (links) {
        links->doorOpen = open_;
        context.events.raise(scripting::EventArgsU(scripting::EventId::DoorOpenClose, entity));
    }
    // Uses the local value, so what a listener did during the event does not change the answer.
    if (wait > 0.0f)
        return NodeStatus::Running;
    return NodeStatus::Succeeded;
}

} // namespace behaviours
