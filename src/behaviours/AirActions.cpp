/*
 * Flies aircraft through a bombing run, off the map and, once immobilised in the air, down to the
 * ground. The bombing run steers by pushing turn and move requests, fires once inside a release
 * window and then waits until the aircraft and its bombs are done. Leaving the map only prepares a
 * straight path in the path-fly data. The crash is armed by a buff event, learns its cause from
 * hit events and ends by destroying the unit. Wherever an event is raised in mid-update, holds is
 * asked before the unit's data is used again.
 */
#include "behaviours/AirActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathFlyAction.h"
#include "behaviours/PathItem.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace behaviours
{

using components::ComponentType;
using scripting::EventId;
using t2d::utils::Vec2;
using t2d::utils::Vec3;

namespace
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kAirHalfPi = 1.5707963267948966f;
// Hex centres are 2/sqrt(3) apart.
constexpr float kHexSpacing = 1.1547005f;

// Without a world the ground lies at 0, so an aircraft's height is then simply its z.
float groundAt(const staticmodel::World* world, Vec2 p)
{
    return world ? staticmodel::getTerrainHeight(world->getHeightHelper(), true, p.x, p.y) : 0.0f;
}

// Midpoint of the grid's corners: (0, 0) and (20, 10) give (10, 5).
Vec2 mapCentre(const staticmodel::World& world)
{
    return (world.getGrid().getMinCorner() + world.getGrid().getMaxCorner()) / 2.0f;
}

// The angle between two directions of any length; pi/2 when one of them is zero.
float angleOf(Vec2 a, Vec2 b)
{
    // The fallback keeps an aircraft without horizontal speed from counting as departing: hasLeft
    // asks for more than pi/2, and this is exactly pi/2.
    if (a.length() <= 0.0f || b.length() <= 0.0f)
        return kAirHalfPi;
    return angleBetween(normalisedOrZero(a), normalisedOrZero(b));
}

// Returns the first turn counter the container yields, or null when there is none, which callers
// have to test.
components::TurnCounterComponent* turnCounter(state::EntityManager& entities)
{
    for (const auto& [id, component] : entities.getComponents(ComponentType::TurnCounter))
        return static_cast<components::TurnCounterComponent*>(component.get());
    return nullptr;
}

bool immobilised(const state::EntityManager& entities, uint32_t entity)
{
    const auto* buffs = entities.get<components::BuffComponent>(entity);
    return buffs && buffs->hasBuff(static_cast<int32_t>(components::BuffType::Immobilised));
}

} // namespace

// ---------------------------------------------------------------- bombing run

BombingRunAction::BombingRunAction(int32_t id, const staticmodel::Mod& mod)
    : BehaviourNode(id)
    , mod_(mod)
{
}

// Horizontal distance a bomb covers while it falls: the fall lasts sqrt(2 * height / g) and the
// bomb keeps the aircraft's speed. With speed 2, height 8 and a scaled g of 4 the fall takes
// sqrt(16 / 4) = 2, so the lead is 4. A height below the ground is raised to 0, which keeps the
// root defined.
float BombingRunAction::releaseLead(float speed, float height) const
{
    const float g = mod_.getAccelerationDueToGravity() / mod_.getPhysicsGroundScale();
    return speed * std::sqrt(2.0f * std::max(height, 0.0f) / g);
}

// Works in two phases split by data.released. Before the release it steers at the target and tests
// the release window; afterwards it only waits for hasLeft. A change of hex is reported at the end
// in both phases, unless one of the earlier returns was taken.
NodeStatus BombingRunAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    const auto* position = entities.get<components::PositionComponent>(entity);
    const auto* move = entities.get<components::MoveComponent>(entity);
    const staticmodel::World* world = context.world;
    if (!position || !move || !world) {
        logger_log(3, "Not all necessary components exist when moving %u", entity);
        return NodeStatus::Failed;
    }
    auto& data = findOrAddNodeData<BombingRunActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::BombingRun));
    const Vec2 p(position->x, position->y);
    const float height = position->z - groundAt(world, p);
    const staticmodel::Hex* here = world->getHexAt(p);

    NodeStatus status = NodeStatus::Running;
    // The target is taken from the order once and then kept in data. The order itself must stay
    // until release, which reads it again for the weapon.
    if (data.target == BombingRunActionData::kNone && data.targetHex < 0 && !data.released) {
        // A run without a target would only circle until the action is cut off.
        if (!component.order) {
            logger_log(3, "BombingRunAction: Entity %u lacks an order", entity);
            return NodeStatus::Failed;
        }
        if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(component.order.get())) {
            data.target = attack->getTarget();
        } else if (const auto* hexAttack
            = dynamic_cast<const orders::AttackHexOrder*>(component.order.get())) {
            data.targetHex = static_cast<int32_t>(hexAttack->getHex());
        } else {
            logger_log(3, "BombingRunAction: Entity %u had the wrong kind of order", entity);
            return NodeStatus::Failed;
        }
        // Starting from the present hex keeps the first update from reporting a change of hex that
        // did not happen.
        data.lastHex = here ? here->getIndex() : -1;
    }

    if (data.released) {
        if (hasLeft(context, entity, p, move->velocity, height)) {
            context.events.raise(scripting::EventArgsU(EventId::BombingRunCompleted, entity));
            if (!context.holds(entity, component))
                return NodeStatus::Succeeded;
            // Back to the defaults, so that the next run chooses its target from a new order and
            // starts unreleased.
            data = BombingRunActionData();
            return NodeStatus::Succeeded;
        }
    } else {
        bool known = false;
        Vec2 t;
        if (data.target != BombingRunActionData::kNone) {
            if (const auto* target = entities.get<components::PositionComponent>(data.target)) {
                t = Vec2(target->x, target->y);
                known = true;
            }
        } else if (const staticmodel::Hex* hex = world->getHex(data.targetHex)) {
            t = hex->getPosition();
            known = true;
        }
        if (known) {
            const float d = (t - p).length();
            const float a = angleOf(t - p, move->velocity.xy());
            const float v = move->velocity.length();
            const float m = releaseLead(v, height);
            // The aircraft must fly roughly at the target and be about one lead away from it. With
            // v = 2 and m = 4 the bombs go when d lies between 2.5 and 5. The window is 1.25 * v
            // wide, so it grows with the distance covered between updates.
            if (a < kReleaseAngle && m - 0.75f * v < d && d < m + 0.5f * v) {
                status = release(component, context, entity, data);
                if (status == NodeStatus::Failed || !context.holds(entity, component))
                    return status;
            } else {
                if (data.turning) {
                    // The aircraft flies on until it has room for the release distance and another
                    // turn. From then on reapproach is set, because the distance keeps growing
                    // while it comes round.
                    if (d > m + kTurnDistance / kPi + 0.5f) {
                        data.turning = false;
                        data.reapproach = true;
                    }
                } else if (d <= data.previousDistance) {
                    // Getting closer again ends the reapproach and restarts the count. Distances
                    // of 4, 4.2, 4.4 and 4.6 count 1, 2, 3 and start a turn at 4.6; while
                    // reapproach is set a growing distance is not counted at all.
                    data.reapproach = false;
                    data.recedingCount = 0;
                } else if (!data.reapproach && ++data.recedingCount >= 3) {
                    // Past the target three times running: turn towards the map's centre and come back.
                    data.turning = true;
                    // This heading is fixed when the turn starts and kept until the turn is over,
                    // whereas the heading at the target is worked out anew on each update.
                    data.turnHeading = normalisedOrZero(mapCentre(*world) - p);
                }
                data.previousDistance = d;
                const Vec2 heading = data.turning ? data.turnHeading : normalisedOrZero(t - p);
                context.turnRequests.push({ entity, heading.x, heading.y, 1.0f });
                MoveRequest request;
                request.entity = entity;
                request.speedLimit = std::numeric_limits<float>::max();
                request.speedFactor = 1.0f;
                context.moveRequests.push(request);
            }
        }
    }

    const int32_t index = here ? here->getIndex() : -1;
    // An index of -1 stands for a place off the map, so flying out from hex 17 is reported as 17
    // to -1, and coming back in is reported as well.
    if (index != data.lastHex) {
        const int32_t last = data.lastHex;
        // Stored before the event is raised, since data must not be used afterwards if holds
        // fails.
        data.lastHex = index;
        context.events.raise(scripting::EventArgsUII(EventId::ChangeHexes, entity, last, index));
        if (!context.holds(entity, component))
            return NodeStatus::Succeeded;
    }
    return status;
}

// Turns the order into one fire request and switches the run to its second phase. On failure
// neither the order nor data is changed.
NodeStatus BombingRunAction::release(components::BehaviourTreeComponent& component, BehaviourContext& context,
    uint32_t entity, BombingRunActionData& data) const
{
    RangedFireRequest request;
    request.entity = entity;
    request.firer = entity;
    request.weaponIndex = 0;
    if (!component.order) {
        logger_log(3, "BombingRunAction: Entity %u lacks an order", entity);
        return NodeStatus::Failed;
    }
    if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(component.order.get())) {
        request.target = attack->getTarget();
        request.weapon = attack->getWeapon();
    } else if (const auto* hexAttack = dynamic_cast<const orders::AttackHexOrder*>(component.order.get())) {
        request.targetHex = static_cast<int32_t>(hexAttack->getHex());
        request.weapon = hexAttack->getWeapon();
    } else {
        logger_log(3, "BombingRunAction: Entity %u has the wrong kind of order", entity);
        return NodeStatus::Failed;
    }
    context.rangedFireRequests.push(request);
    // The order goes only after the request has been filled and queued, because attack and
    // hexAttack point into it.
    component.order.reset();
    data.released = true;
    return NodeStatus::Running;
}

// Tells whether the run is over: the aircraft is beyond the map's margin, heads away from the
// centre and has none of its projectiles left in the air. It uses context.world unchecked, so the
// caller has to make sure there is one.
bool BombingRunAction::hasLeft(
    BehaviourContext& context, uint32_t entity, Vec2 p, Vec3 velocity, float height) const
{
    const staticmodel::HexGrid& grid = context.world->getGrid();
    // The margin grows with height. At height 3 it is 5, so on a grid from 0 to 20 the aircraft
    // must be below -5 or above 25 on one axis.
    const float margin = height + 2.0f;
    const Vec2 low = grid.getMinCorner() - Vec2(margin, margin);
    const Vec2 high = grid.getMaxCorner() + Vec2(margin, margin);
    const bool outside = p.x < low.x || p.y < low.y || p.x > high.x || p.y > high.y;
    if (!outside || angleOf(velocity.xy(), mapCentre(*context.world) - p) <= kAirHalfPi)
        return false;
    // The run is over only when its bombs have landed.
    for (const auto& [id, component] : context.entities.getComponents(ComponentType::Projectile))
        if (static_cast<const components::ProjectileComponent&>(*component).attacker == entity)
            return false;
    return true;
}

// ---------------------------------------------------------------- leaving by air

RemoveByAirAction::RemoveByAirAction(int32_t id, bool airSupport)
    : BehaviourNode(id)
    , airSupport_(airSupport)
{
}

void RemoveByAirAction::addEventTypes(std::set<int32_t>& types) const
{
    if (airSupport_)
        types.insert(static_cast<int32_t>(EventId::AirSupportDeparture));
}

void RemoveByAirAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext&, uint32_t entity) const
{
    if (!airSupport_ || event.type != EventId::AirSupportDeparture
        || static_cast<const scripting::EventArgsU&>(event).arg0 != entity)
        return;
    // Stored under the node's own id, unlike the data kept by node type, so a request belongs to
    // this one node. update picks it up later.
    findOrAddNodeData<RemoveByAirActionData>(component.nodeData, static_cast<uint32_t>(id()))
        .departureRequested
        = true;
}

// Prepares the departure flight and succeeds at once; the flying is left to whatever works on the
// path-fly data. An air support node stays Idle until its departure event has come, the other kind
// acts on its first update.
NodeStatus RemoveByAirAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    if (airSupport_) {
        auto& data
            = findOrAddNodeData<RemoveByAirActionData>(component.nodeData, static_cast<uint32_t>(id()));
        if (!data.departureRequested)
            return NodeStatus::Idle;
        // The request is used up here, so one event leads to one departure.
        data.departureRequested = false;
    }
    const auto* position = context.entities.get<components::PositionComponent>(entity);
    if (!position) {
        logger_log(3, "Not all necessary components exist when moving %u", entity);
        return NodeStatus::Failed;
    }
    const Vec2 start(position->x, position->y);
    Vec2 exit;
    if (airSupport_) {
        const staticmodel::World* world = context.world;
        Vec2 direction = world ? start - mapCentre(*world) : Vec2();
        // Exactly at the map's centre, or without a world, there is no outward direction, and a
        // zero vector would keep the search for the edge from ever ending. (1, 0) stands in for
        // it.
        direction = direction.length() > 0.0f ? normalisedOrZero(direction) : Vec2(1.0f, 0.0f);
        exit = start;
        // Steps outwards by one hex spacing until no hex lies below. From x = 3 on a map that ends
        // at x = 5, heading along x, it passes 4.15 and stops at 5.31; the extra step then puts
        // the exit at 6.46.
        if (world && world->getHexAt(start))
            while (world->getHexAt(exit))
                exit = exit + direction * kHexSpacing;
        exit = exit + direction * kHexSpacing;
    } else {
        exit = context.positionInfo.getMapEdgeExitPoint(entity);
    }
    PathFlyActionData& flight = pathFlyData(component);
    // Values of an earlier flight are wiped first, so that only the path and speed set here apply.
    flight = PathFlyActionData();
    flight.path = std::make_unique<Path>(start, exit);
    flight.speedFactor = kDepartureSpeed;
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- crash

CrashAction::CrashAction(int32_t id, staticmodel::WeaponSpecManager& weaponSpecs)
    : BehaviourNode(id)
    , weaponSpecs_(weaponSpecs)
{
}

void CrashAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::Hit));
    types.insert(static_cast<int32_t>(EventId::BuffAdded));
}

// The two events build on each other. BuffAdded on an immobilised aircraft that is high enough
// creates the crash data, and the existence of that data is what marks it as falling; Hit then
// adds the cause to data that is already there.
void CrashAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    state::EntityManager& entities = context.entities;
    const auto key = static_cast<uint32_t>(NodeType::Crash);
    if (event.type == EventId::BuffAdded) {
        if (static_cast<const scripting::EventArgsUUI&>(event).arg0 != entity)
            return;
        const auto* position = entities.get<components::PositionComponent>(entity);
        if (!position || !immobilised(entities, entity))
            return;
        const float height = position->z - groundAt(context.world, Vec2(position->x, position->y));
        // Below this height nothing is created, so update stays Idle and the aircraft does not
        // crash.
        if (height < kFallHeight)
            return;
        findOrAddNodeData<CrashActionData>(component.nodeTypeData, key).fallHeight = height;
        // The action under way does not end while the aircraft falls.
        if (components::TurnCounterComponent* counter = turnCounter(entities))
            counter->activeEntities.insert(entity);
        return;
    }
    if (event.type != EventId::Hit)
        return;
    const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
    if (hit.hitEntity != entity || !immobilised(entities, entity))
        return;
    const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
    auto found = component.nodeTypeData.find(key);
    // Only a falling aircraft remembers who brought it down.
    if (!hitPoints || hitPoints->current <= 0 || found == component.nodeTypeData.end() || !found->second)
        return;
    auto& data = static_cast<CrashActionData&>(*found->second);
    // A later hit during the fall replaces the earlier one, so the crash is credited to the last
    // attacker.
    data.causedBy = hit.entityThatCausedHit;
    // A hit that names no weapon leaves a null pointer, and update then raises no Hit event at the
    // impact.
    data.weapon = hit.weaponSpec.empty() ? nullptr : weaponSpecs_.getRangedWeaponSpec(hit.weaponSpec);
}

// Stays Idle until onEvent has created the crash data. After that it asks for a downward speed
// while the aircraft is above the ground, and on reaching it settles the loss and destroys the
// unit.
NodeStatus CrashAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::Crash));
    const auto* position = entities.get<components::PositionComponent>(entity);
    if (found == component.nodeTypeData.end() || !found->second || !position)
        return NodeStatus::Idle;
    const auto& data = static_cast<const CrashActionData&>(*found->second);
    const float ground = groundAt(context.world, Vec2(position->x, position->y));
    const float height = position->z - ground;
    // With a fall height of 10 the speed is -0.1 at height 10, -1.6 at height 5 and close to -3.1
    // just above the ground. The constant 0.1 gets the fall going, since the other term is 0 at
    // the start.
    if (height > 0.0f) {
        // It falls faster the further it has fallen.
        context.verticalSpeedRequests.push({ entity, -0.3f * (data.fallHeight - height) - 0.1f });
        return NodeStatus::Running;
    }
    int32_t loss = 1;
    if (auto* hitPoints = entities.get<components::HitPointsComponent>(entity)) {
        loss = hitPoints->current;
        // Set to zero before the Hit event below is raised. That event names this unit as the one
        // hit, and onEvent ignores hits on a unit without hit points left, so the crash does not
        // overwrite its own cause.
        hitPoints->current = 0;
    }
    if (data.weapon) {
        const uint32_t causedBy = data.causedBy;
        // The loss goes out as a negative number: a unit that had 3 hit points left is reported
        // with -3.
        context.events.raise(scripting::EventArgsHit(EventId::Hit, causedBy, entity, data.weapon->getName(),
            0, 0, 0, position->x, position->y, ground + 0.001f, 1, -loss));
        if (!context.holds(entity, component))
            return NodeStatus::Succeeded;
    }
    // Comes last, because the unit's components must not be used once it is destroyed.
    state::destroyEntityWithChildren(entity, state::kNoEntity, entities, context.events, false);
    return NodeStatus::Succeeded;
}

} // namespace behaviours
