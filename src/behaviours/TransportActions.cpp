/*
 * Lets a transporter set down its cargo and fly off the map, or fly to a waiting unit, take it
 * aboard and climb. Neither node stores a stage of its own: each update works out from the links,
 * the height and the order what comes next, so both must be run repeatedly. Vertical movement is
 * asked for through requests, horizontal flight by filling the path-fly record. The order is
 * dropped only when the work is done, which is what ends the repetition.
 */
#include "behaviours/TransportActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathFlyAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "orders/LoadOrder.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace behaviours
{

namespace
{

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Heights, speeds and accelerations up to this size count as zero.
constexpr float kEpsilon = 1.1920929e-7f;
// Transporters leave and come back at four times their cruising pace.
constexpr float kTransportSpeedFactor = 4.0f;
constexpr float kClimbSpeed = 20.0f;
constexpr float kClimbHeight = 0.5f;
constexpr float kLoadingReach = 0.5f;

// Without a world the ground lies at 0, so a height above ground is then simply z.
float groundUnder(const BehaviourContext& context, float x, float y)
{
    return context.world ? staticmodel::getTerrainHeight(context.world->getHeightHelper(), true, x, y) : 0.0f;
}

void dropOrder(components::BehaviourTreeComponent& component, orders::OrderType type)
{
    // The type is compared first, so an order of another kind that has taken its place survives.
    if (component.order && component.order->type() == type)
        component.order.reset();
}

// The transporter's flight record, started afresh on one straight line.
void startFlight(
    components::BehaviourTreeComponent& component, t2d::utils::Vec2 from, t2d::utils::Vec2 to, bool land)
{
    // The record may still hold an earlier flight, so its progress is reset as well. The closest
    // distance starts at the largest float, which lets the first one measured count as nearer.
    PathFlyActionData& data = pathFlyData(component);
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    data.lastHex = PathFlyActionData::kNone;
    data.hexes.reset();
    data.strategic = false;
    data.ownerNodeId = PathFlyActionData::kNone;
    data.phase = PathFlyActionData::Climbing;
    data.progress = 0.0f;
    data.path = std::make_unique<Path>(from, to);
    data.landRequested = land;
    data.speedFactor = kTransportSpeedFactor;
}

} // namespace

// Works in stages over several updates: sink while there is cargo, release all of it on the
// ground, then start the flight to the map's edge and drop the order.
NodeStatus UnloadAndLeaveAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* position = entities.get<components::PositionComponent>(entity);
    const auto* move = entities.get<components::MoveComponent>(entity);
    auto* links = entities.get<components::ChildLinksComponent>(entity);
    // A unit that lacks one of these skips unloading and leaving; its order is dropped and the
    // node succeeds.
    if (position && move && links) {
        // Copied out first, because the links are changed while the cargo is released.
        std::vector<uint32_t> cargo;
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != kNone)
                cargo.push_back(link.entity);
        if (!cargo.empty()) {
            const float above = position->z - groundUnder(context, position->x, position->y);
            if (above > kEpsilon) {
                // Down first: the cargo leaves only on the ground.
                const float brake = std::sqrt(std::max((above - 0.05f) * 2.0f * move->maxAcceleration, 0.0f));
                // The speed is the one from which maxAcceleration can stop the fall 0.05 above the
                // ground. At height 2.05 with acceleration 4 that is sqrt(2 * 2 * 4) = 4
                // downwards. Close to the ground the root goes to 0, and 2.5 percent of maxSpeed
                // keeps the transporter sinking.
                context.verticalSpeedRequests.push({ entity, std::min(-0.025f * move->maxSpeed, -brake) });
                return NodeStatus::Running;
            }
            for (uint32_t unit : cargo) {
                // Looked up again: an UnloadUnit listener may change the entity.
                links = entities.get<components::ChildLinksComponent>(entity);
                position = entities.get<components::PositionComponent>(entity);
                if (!links || !position)
                    break;
                // The bond is stored twice, as a link here and as the unit's parent, and both ends
                // have to be cleared.
                for (components::ChildLink& link : links->links)
                    if (!link.permanent && link.entity == unit)
                        link.entity = kNone;
                links->lc = unit;
                if (auto* parent = entities.get<components::ParentLinkComponent>(unit))
                    parent->parent = kNone;
                const float x = position->x;
                const float y = position->y;
                const float z = position->z;
                // Whatever the unit itself carries is set down with it, one level deep.
                std::vector<uint32_t> placed { unit };
                if (const auto* inner = entities.get<components::ChildLinksComponent>(unit))
                    for (const components::ChildLink& link : inner->links)
                        placed.push_back(link.entity);
                for (uint32_t id : placed)
                    if (auto* at = entities.get<components::PositionComponent>(id)) {
                        at->x = x;
                        at->y = y;
                        at->z = z;
                    }
                // Comes before the event, so that listeners asking for positions do not get those
                // from before the unloading.
                context.positionInfo.invalidate();
                context.events.raise(scripting::EventArgsUU(scripting::EventId::UnloadUnit, unit, entity));
            }
            // The order stays; the next update finds no cargo left and starts the flight.
            return NodeStatus::Running;
        }
        const staticmodel::Hex* hex = context.positionInfo.getHex(entity);
        const t2d::utils::Vec2 from = hex ? hex->getPosition() : t2d::utils::Vec2(position->x, position->y);
        if (context.holds(entity, component))
            startFlight(component, from, context.positionInfo.getMapEdgeExitPoint(entity), false);
    }
    if (context.holds(entity, component))
        dropOrder(component, orders::OrderType::Unload);
    return NodeStatus::Succeeded;
}

// Approaches, loads and climbs in separate updates. Whether the unit is already linked decides
// between the climb and the approach.
NodeStatus ReturnAndLoadAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    const auto* order = dynamic_cast<const orders::LoadOrder*>(component.order.get());
    auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!order || !links || !links->transporter || !links->lmou)
        return NodeStatus::Failed;
    const uint32_t unit = order->getUnit();
    bool aboard = false;
    components::ChildLink* free = nullptr;
    // Finds out whether the unit is aboard and remembers the first empty link that is not
    // permanent.
    for (components::ChildLink& link : links->links) {
        if (link.permanent)
            continue;
        aboard = aboard || link.entity == unit;
        if (!free && link.entity == kNone)
            free = &link;
    }
    // Without a free link the unit cannot be taken, but one already aboard still needs the climb.
    if (aboard || !free) {
        if (!aboard)
            return NodeStatus::Failed;
        const auto* position = entities.get<components::PositionComponent>(entity);
        // At 0.3 above the ground it asks for a climb; from 0.5 on it asks for speed 0 and waits
        // until vertical speed and acceleration have both died away.
        if (position && position->z - groundUnder(context, position->x, position->y) < kClimbHeight) {
            context.verticalSpeedRequests.push({ entity, kClimbSpeed });
            return NodeStatus::Running;
        }
        context.verticalSpeedRequests.push({ entity, 0.0f });
        const auto* move = entities.get<components::MoveComponent>(entity);
        if (!move
            || (std::fabs(move->velocity.z) <= kEpsilon && std::fabs(move->acceleration.z) <= kEpsilon)) {
            dropOrder(component, orders::OrderType::Load);
            return NodeStatus::Succeeded;
        }
        return NodeStatus::Running;
    }
    // A unit carried by anyone cannot be picked up.
    const auto* parent = entities.get<components::ParentLinkComponent>(unit);
    if (parent && parent->parent != kNone)
        return NodeStatus::Failed;
    const auto* own = entities.get<components::PositionComponent>(entity);
    const auto* wanted = entities.get<components::PositionComponent>(unit);
    if (!own || !wanted)
        return NodeStatus::Failed;
    t2d::utils::Vec2 target(wanted->x, wanted->y);
    if (const staticmodel::Hex* hex = context.positionInfo.getHex(unit))
        target = hex->getPosition();
    const t2d::utils::Vec2 here(own->x, own->y);
    // Success here means only that the flight has begun. The order is kept, so a later update can
    // load once the distance is 0.5 or less.
    if ((target - here).length() > kLoadingReach) {
        startFlight(component, here, target, true);
        return NodeStatus::Succeeded;
    }
    // Ties both ends together, adding the parent link if the unit has none. The next update then
    // sees it aboard and begins the climb.
    free->entity = unit;
    if (!entities.get<components::ParentLinkComponent>(unit))
        entities.addComponent(std::make_unique<components::ParentLinkComponent>(), unit);
    entities.get<components::ParentLinkComponent>(unit)->parent = entity;
    return NodeStatus::Running;
}

} // namespace behaviours
