/*
 * Flies an aircraft along a Path, one update at a time, by queueing turn, move and vertical speed
 * requests. update() first makes a path from waypoints or a hex route, then steers at a point
 * ahead on it while the phase goes from climbing through cruising to landing or holding, and
 * finally reports a change of hex through changeHexes(). What must last between updates lives in
 * the shared PathFlyActionData record. Events and morphs can take the unit or its tree away, so
 * context.holds() is asked before the component or its record is touched again.
 */
#include "behaviours/PathFlyAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/PathHexes.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/PathMoveOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace behaviours
{

using components::ComponentType;
using scripting::EventId;
using t2d::utils::Vec2;

namespace
{

constexpr float kEpsilon = 1.1920929e-7f;
// In radians, about 30 degrees: when the wanted direction is farther off than this, the aircraft
// turns at a tenth of its top speed.
constexpr float kTurnFirst = 0.52f;
// Below this height above the ground a climbing aircraft does not cruise yet.
constexpr float kClimbHeight = 0.5f;
constexpr float kClimbSpeed = 20.0f;
// Near enough to the look-ahead point to begin the final approach.
constexpr float kApproach = 0.2f;
// Closer than this to the look-ahead point, a growing distance means the aircraft has missed the
// kApproach circle, and it stops.
constexpr float kMovingAway = 0.4f;
// Within this distance of the look-ahead point the aircraft sinks towards its landing.
constexpr float kDescent = 2.0f;
// Farther than this from the end the speed factor applies.
constexpr float kFarFromEnd = 10.0f;
// How far before and after the progress so far the nearest path point is searched.
constexpr float kWindow = 1.5f;

using pathhexes::hexOf;
using pathhexes::indexOf;
using pathhexes::keptIndexOf;
static_assert(PathFlyActionData::kNone == pathhexes::kNoHex);

float groundAt(const staticmodel::World* world, Vec2 p)
{
    return world ? staticmodel::getTerrainHeight(world->getHeightHelper(), true, p.x, p.y) : 0.0f;
}

// Starting in the current hex keeps the first update from reporting a hex change. Progress and
// phase are left alone, so a caller that needs them reset does it itself, as the waypoint branch
// does.
void newPath(PathFlyActionData& data, std::unique_ptr<Path> path, const staticmodel::Hex* here)
{
    data.path = std::move(path);
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    data.lastHex = keptIndexOf(here);
}

} // namespace

PathFlyActionData& pathFlyData(components::BehaviourTreeComponent& component)
{
    return findOrAddNodeData<PathFlyActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::PathFly));
}

PathFlyAction::PathFlyAction(int32_t id, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner)
    : BehaviourNode(id)
    , mod_(mod)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
{
}

// Without a MobilityComponent the defaults of Flight stand: 1.1 above the terrain, ending on the
// ground.
PathFlyAction::Flight PathFlyAction::flightOf(const state::EntityManager& entities, uint32_t entity) const
{
    Flight flight;
    if (const auto* mobility = entities.get<components::MobilityComponent>(entity)) {
        flight.altitude = mod_.getHillHeight() * static_cast<float>(mobility->da);
        flight.aboveTerrain = mobility->aa;
        flight.lands = mobility->al;
    }
    return flight;
}

NodeStatus PathFlyAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    auto* position = entities.get<components::PositionComponent>(entity);
    const auto* facing = entities.get<components::FacingComponent>(entity);
    const auto* move = entities.get<components::MoveComponent>(entity);
    if (!position || !facing || !move) {
        logger_log(3, "Not all necessary components exist when moving %u", entity);
        return NodeStatus::Failed;
    }
    const staticmodel::World* world = context.world;
    PathFlyActionData& data = pathFlyData(component);
    const Flight flight = flightOf(entities, entity);
    const bool endsOnGround = flight.lands || data.landRequested;
    // An altitude of 1.1 over ground at 0.4 gives 1.5 when measured above the terrain, and 1.1
    // otherwise.
    auto cruiseHeight
        = [&](Vec2 at) { return flight.altitude + (flight.aboveTerrain ? groundAt(world, at) : 0.0f); };
    Vec2 p(position->x, position->y);

    // Waypoints: an idle aircraft circles through them.
    const auto* waypoints = dynamic_cast<const orders::PathMoveOrder*>(component.order.get());
    if (waypoints && !data.hexes && !data.path && world) {
        const staticmodel::Hex* here = world->getHexAt(p);
        std::vector<int32_t> hexes;
        if (here)
            hexes.push_back(here->getIndex());
        for (const orders::PathMoveOrder::Waypoint& waypoint : waypoints->getWaypoints())
            hexes.push_back(waypoint.hex);
        data.hexes = hexes;
        // This path runs through every waypoint. As data.path is now set, the take-off branch
        // below does not replace it with a straight line.
        newPath(data, std::make_unique<Path>(hexes, Path::kNoTarget, *world), here);
        data.progress = 0.0f;
        data.phase = PathFlyActionData::Climbing;
        position->z = cruiseHeight(p);
        // The order is used up here, and waypoints points into it, so this must come after the
        // last use of waypoints.
        component.order.reset();
    }

    const staticmodel::Hex* here = world ? world->getHexAt(p) : nullptr;
    // A hovering unit has no path any more, so leftover vertical acceleration is stopped here.
    if (data.arrived && data.phase == PathFlyActionData::Holding && move->acceleration.z != 0.0f)
        context.verticalSpeedRequests.push({ entity, 0.0f });

    // Take-off: straight from the first to the last hex of the route, at cruising height at once.
    if (data.hexes && !data.path && world && !data.hexes->empty()) {
        position->z = cruiseHeight(p);
        const std::vector<int32_t> ends { data.hexes->front(), data.hexes->back() };
        newPath(data, std::make_unique<Path>(ends, Path::kNoTarget, *world), here);
    }

    // These defaults keep the heading and brake to a stop; they stand wherever no branch below
    // sets something else.
    Vec2 wanted(facing->x, facing->y);
    float speedLimit = 0.0f;
    if (data.path) {
        data.ownerNodeId = static_cast<uint32_t>(id());
        const Path& path = *data.path;
        const float length = path.getLength();
        // On or near an arc the aircraft aims only 1 ahead and so keeps close to the curve; with
        // the next arc 10 away it aims 6 ahead.
        const float look = std::clamp(path.distanceToNextArc(data.progress), 1.0f, 6.0f);
        // Searching only near the progress keeps the aircraft from jumping to another stretch
        // where the path passes close to itself. At progress 4 the window is 2.5 to 5.5.
        const float from = std::max(0.0f, data.progress - kWindow);
        const float to = std::min(length, data.progress + kWindow);
        const PathItem* item = nullptr;
        // Stays at the old progress if no item falls into the window.
        float along = data.progress;
        const Vec2 q = path.closestPointBetween(p, item, along, from, to);
        Vec2 direction;
        // The look-ahead is cut at the path's end, so near the end the point stands still and c
        // shrinks to 0 as the aircraft reaches it.
        const Vec2 ahead = path.pointAhead(item, q, direction, std::min(length - along, look));
        const float c = (p - ahead).length();
        // Updated before the comparison, so movingAway is true only if an earlier update came
        // closer.
        data.closestDistance = std::min(data.closestDistance, c);
        const bool movingAway = c < kMovingAway && c > data.closestDistance;
        const float height = position->z - groundAt(world, p);

        // Once the phase is Landing or Holding, this branch is taken whatever the distance, so a
        // drift does not restart the cruise.
        if (c < kApproach || data.phase == PathFlyActionData::Landing
            || data.phase == PathFlyActionData::Holding || movingAway) {
            // Final approach: brake towards the end point, then land or hold the height.
            const float e = (path.getEndPoint() - p).length();
            // Half the speed from which the unit could just stop within e: with e = 2 and an
            // acceleration of 4 it is about 2, not 4. The floor of 0.001 keeps the root real.
            const float h = std::sqrt(std::max(0.5f * e * move->maxAcceleration - 0.01f, 0.001f));
            const float speed = move->velocity.xy().length();
            // The limit only ever slows the unit: at h = 2 a speed of 3 is cut to 2, while a speed
            // of 1.5 is already below h and gets 0.
            speedLimit = (movingAway || h < 0.01f || h > speed || e < 0.1f) ? 0.0f : h;
            float vertical = 0.0f;
            if (endsOnGround) {
                data.phase = PathFlyActionData::Landing;
                // Sinks at a speed it can still brake from, but at least at a fortieth of its top
                // speed, so that the last 0.05 is covered too. With a top speed of 8, an
                // acceleration of 2 and a height of 1.05 this is -2; at 0.05 it is -0.2.
                vertical = std::min(move->maxSpeed * -0.025f,
                    -std::sqrt(std::max(0.0f, 2.0f * move->maxAcceleration * (height - 0.05f))));
            } else {
                data.phase = PathFlyActionData::Holding;
                // The height still missing serves as the speed, so the correction fades out as the
                // unit nears its cruising height.
                vertical = cruiseHeight(p) - position->z;
            }
            context.verticalSpeedRequests.push({ entity, vertical });
            // The unit must be on the ground and at rest vertically; until then the path stays and
            // the landing goes on.
            if (std::fabs(height) <= kEpsilon && endsOnGround && move->velocity.z == 0.0f
                && move->acceleration.z == 0.0f) {
                // This destroys the object that path refers to, so path must not be used from here
                // on.
                data.path.reset();
                data.hexes.reset();
                data.arrived = true;
                data.lastHex = PathFlyActionData::kNone;
                data.progress = 0.0f;
                data.speedFactor = 1.0f;
                // Mines under the landing place go off.
                std::vector<uint32_t> found;
                context.positionInfo.getEntitiesInHex(
                    here, components::componentMask(ComponentType::CloseWeapon), found);
                for (uint32_t mine : found) {
                    const auto* close = entities.get<components::CloseWeaponComponent>(mine);
                    if (close && close->weaponSpec && close->weaponSpec->isMinefield())
                        context.closeAttackRequests.push({ mine, entity, close->weaponSpec });
                }
            } else if (!endsOnGround && move->velocity.xy().length() == 0.0f
                && move->acceleration.xy().length() == 0.0f) {
                // The phase stays Holding and lastHex is kept, so unlike a landing this does not
                // report the hex again.
                data.path.reset();
                data.hexes.reset();
                data.arrived = true;
                data.speedFactor = 1.0f;
            }
        } else if (!data.arrived) {
            bool cruise = data.phase == PathFlyActionData::Cruising;
            if (data.phase == PathFlyActionData::Climbing) {
                if (height < kClimbHeight) {
                    context.verticalSpeedRequests.push({ entity, kClimbSpeed });
                    speedLimit = move->maxSpeed * 0.1f;
                } else {
                    data.phase = PathFlyActionData::Cruising;
                    // Lets the cruise begin in this same update instead of losing one.
                    cruise = true;
                }
            }
            if (cruise) {
                // c is at least kApproach here, so the direction cannot be zero.
                wanted = normalisedOrZero(ahead - p);
                // The ground is taken at the look-ahead point, so the aircraft starts to climb
                // before it reaches a rise.
                const float ground = groundAt(world, ahead);
                float target = flight.altitude + (flight.aboveTerrain ? ground : 0.0f);
                // The height shrinks in step with c: a cruise 1.1 above the ground becomes 0.55
                // above it at c = 1.
                if (c < kDescent && endsOnGround)
                    target = ground + (target - ground) * c * 0.5f;
                context.verticalSpeedRequests.push({ entity, target - position->z });
                if (angleBetween(wanted, Vec2(facing->x, facing->y)) < kTurnFirst) {
                    // The same braking rule, measured to the look-ahead point: with an
                    // acceleration of 4 it allows about 3.5 at c = 6 but 1.4 at c = 1, which slows
                    // the aircraft in curves.
                    speedLimit = std::sqrt(std::max(move->maxAcceleration * c * 0.5f, 0.0f));
                    if ((p - path.getEndPoint()).length() > kFarFromEnd)
                        speedLimit *= data.speedFactor;
                } else {
                    speedLimit = move->maxSpeed * 0.1f;
                }
            }
        }
        // A landing has just dropped the path and set progress to 0; the check keeps along from
        // overwriting that.
        if (data.path)
            data.progress = std::max(data.progress, along);
    }

    NodeStatus status = NodeStatus::Running;
    // Arriving is not enough: a hovering unit may still be correcting its height, so the move
    // completes only when all motion has ended.
    if (data.arrived && move->velocity.length() <= kEpsilon && move->acceleration.length() <= kEpsilon) {
        if (auto* mobility = entities.get<components::MobilityComponent>(entity)) {
            const auto moved
                = data.strategic ? components::MovedThisTurn::Strategic : components::MovedThisTurn::Normal;
            mobility->movedThisTurn = moved;
            // Units carried on links that are not permanent have moved along and are marked the
            // same way.
            if (const auto* links = entities.get<components::ChildLinksComponent>(entity))
                for (const components::ChildLink& link : links->links)
                    if (!link.permanent && link.entity != state::kNoEntity)
                        if (auto* carried = entities.get<components::MobilityComponent>(link.entity))
                            carried->movedThisTurn = moved;
            context.events.raise(scripting::EventArgsU(EventId::MoveCompleted, entity));
            // A handler of the event may have removed the unit or its tree, so the record is left
            // alone after this.
            if (!context.holds(entity, component))
                return NodeStatus::Succeeded;
        }
        // The request holds for one flight; the next one again goes by the unit's own landing
        // setting.
        data.landRequested = false;
        status = NodeStatus::Succeeded;
    } else {
        context.turnRequests.push({ entity, wanted.x, wanted.y, 1.0f });
        MoveRequest request;
        request.entity = entity;
        request.speedLimit = speedLimit;
        request.speedFactor = data.speedFactor;
        context.moveRequests.push(request);
    }

    // A landing forgets the hex, so the landing hex is reported again at once.
    const staticmodel::Hex* last = hexOf(world, data.lastHex);
    if (last != here) {
        // Stored before the call, because the record may be gone when changeHexes() returns.
        data.lastHex = keptIndexOf(here);
        if (!changeHexes(context, component, entity, last, here, dt))
            return NodeStatus::Succeeded;
    }
    return status;
}

bool PathFlyAction::changeHexes(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, const staticmodel::Hex* from, const staticmodel::Hex* to, float dt) const
{
    context.events.raise(scripting::EventArgsUII(EventId::ChangeHexes, entity, indexOf(from), indexOf(to)));
    if (!context.holds(entity, component))
        return false;

    components::MorphTo morph = components::MorphTo::Standard;
    // Sets the morph that entering the hex asks for and tells whether the entry is blocked. A
    // morph still at Standard afterwards becomes Unformed, so a disordered unit does change its
    // formation.
    const bool blocked = context.moveInfo.getEntryMorph(entity, from, to, morph);
    if (morph == components::MorphTo::Standard)
        morph = components::MorphTo::Unformed;
    bool disordered = blocked;
    const auto* defence = context.entities.get<components::NapoleonicDefenceComponent>(entity);
    if (!blocked && from && to && defence
        && (defence->formation == components::NapoleonicFormation::Line
            || defence->formation == components::NapoleonicFormation::Column)) {
        using staticmodel::HexSideTerrainType;
        // A negative direction names no side, and on() then finds no terrain.
        const int s = from->getDirectionOf(to);
        // Seen from the air only the side of the hex being left counts.
        auto on = [&](HexSideTerrainType type) {
            return s >= 0 && from->hasSideTerrain(s, static_cast<int>(type));
        };
        disordered = on(HexSideTerrainType::Fence) || on(HexSideTerrainType::FarmWall)
            || on(HexSideTerrainType::DefensiveWall) || on(HexSideTerrainType::Palisade)
            || on(HexSideTerrainType::EdgeStream);
    }
    if (disordered) {
        // Made and run on the spot rather than through the tree. Its status is not used; what
        // counts is whether the unit still holds its component afterwards.
        const MorphAction morphAction(id(), morph, blocked ? 0 : 1, blueprints_, replay_, spawner_, mod_);
        morphAction.update(component, context, entity, dt);
        if (!context.holds(entity, component))
            return false;
    }
    return true;
}

} // namespace behaviours
