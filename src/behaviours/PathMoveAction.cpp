/*
 * Drives a unit along a smooth path, one update at a time, and handles what it meets on the way.
 * Another node leaves a list of hexes in the unit's shared record; the first update that sees it
 * builds the path, and later ones project the unit onto it, aim at a point a little ahead and push
 * turn, move or drift requests. Close to the end the path is dropped and the record marked
 * arrived, and the node succeeds only once the unit has come to rest. Raised events can run
 * handlers that take the unit's tree away, so update and changeHexes ask the context after each
 * event whether it still holds the unit before touching the record again. Two events steer the
 * move from outside: a Fire event removes an overwatcher, and a matching LeadershipTest sends the
 * unit back along its route.
 */
#include "behaviours/PathMoveAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/PathHexes.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "gamerules/SpaceCloseCombat.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/Area.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace behaviours
{

using components::ComponentType;
using t2d::utils::Vec2;
using scripting::EventId;

namespace
{

using state::isLeader;
using state::sideOf;

// Velocity and acceleration must both be no longer than this before an arrived unit counts as at
// rest.
constexpr float kMoveEpsilon = 1.1920929e-7f;
// In radians, about 30 degrees: a unit facing this far or further from its heading gets speed 0
// and turns on the spot first.
constexpr float kMoveTurnFirst = 0.52f;
// Within this straight-line distance of the end, move requests also carry the end point as the
// place to stop.
constexpr float kNearEnd = 0.75f;
// The unit steers at a point this far along the path from its nearest point, which brings it back
// to the line gradually and rounds off its turns.
constexpr float kLookAhead = 0.5f;
// Compared with the whole length of the path, not with what remains: a path this short is covered
// by drifting, without turning the unit.
constexpr float kShortPath = 0.5f;
// Taken off the remaining distance when the speed is worked out, so that braking is planned to
// finish slightly before the end point.
constexpr float kStopShort = 0.05f;
// Two hex spacings: near enough to warn of a collision.
constexpr float kCollisionRange = 2.309401f;
// A threat faster than this makes a routing unit turn much faster.
constexpr float kFastThreat = 0.62f;
// Near the end of a charge the charger looks again at whom it strikes.
constexpr float kRetargetDistance = 0.7f;

using pathhexes::hexOf;
using pathhexes::indexOf;
using pathhexes::keptIndexOf;
// lastHex starts as the record's constant but is written by keptIndexOf and read by hexOf, so both
// must use the same value for no hex.
static_assert(PathMoveActionData::kNone == pathhexes::kNoHex);

// The facings of every step between adjacent hexes, one bit each.
uint32_t stepFacings(const std::vector<int32_t>& hexes, const staticmodel::World& world)
{
    // Steps in directions 0, 0 and 1 give binary 11, which is 3: a repeated direction sets the
    // same bit again. Steps with an unknown hex or no direction between the two add nothing.
    uint32_t facings = 0;
    for (size_t i = 1; i < hexes.size(); ++i) {
        const staticmodel::Hex* from = world.getHex(hexes[i - 1]);
        const staticmodel::Hex* to = world.getHex(hexes[i]);
        const int direction = from && to ? from->getDirectionOf(to) : -1;
        if (direction >= 0)
            facings |= 1u << direction;
    }
    return facings;
}

// The path from the record's hexes, and what a new path resets.
void buildPath(PathMoveActionData& data, int32_t finalTarget, const staticmodel::World& world)
{
    // The hexes must be present, since the optional is dereferenced unchecked.
    data.path = std::make_unique<Path>(*data.hexes, finalTarget, world);
    // Starts at the largest float so that the first update's minimum takes the real distance; a
    // value left from an earlier path would upset the arrival test.
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    // Kept apart from the path because the path is dropped on arrival, while the stop requests
    // sent during braking still need the point.
    data.endPoint = data.path->getEndPoint();
}

} // namespace

PathMoveActionData& pathMoveData(components::BehaviourTreeComponent& component)
{
    // The record is keyed by node type and not by node id, so every path-move node in one unit's
    // tree shares it.
    return findOrAddNodeData<PathMoveActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::PathMove));
}

// The mod, blueprints, replay records and spawner are held by reference and must outlive the node.
PathMoveAction::PathMoveAction(int32_t id, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner,
    bool minesweeper)
    : BehaviourNode(id)
    , mod_(mod)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
    , minesweeper_(minesweeper)
{
}

void PathMoveAction::addEventTypes(std::set<int32_t>& types) const
{
    // The two types that onEvent acts on; a type handled there has to be added here too.
    types.insert(static_cast<int32_t>(EventId::LeadershipTest));
    types.insert(static_cast<int32_t>(EventId::Fire));
}

bool PathMoveAction::hasPath(const components::BehaviourTreeComponent* component)
{
    if (!component)
        return false;
    auto found = component->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
    if (found == component->nodeTypeData.end() || !found->second)
        return false;
    const auto& data = static_cast<const PathMoveActionData&>(*found->second);
    // Goes by the hexes and not by the built path, so it is already true before the first update
    // builds one. It turns false on arrival, even while the unit is still braking.
    return data.hexes && !data.hexes->empty();
}

const Path* PathMoveAction::getPath(const components::BehaviourTreeComponent* component)
{
    if (!component)
        return nullptr;
    auto found = component->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
    if (found == component->nodeTypeData.end() || !found->second)
        return nullptr;
    // Null while hexes are waiting for the first update to build the path, and again after
    // arrival, so callers must check it even when hasPath is true.
    return static_cast<const PathMoveActionData&>(*found->second).path.get();
}

// All progress lives in the unit's record and none in the node, which is why this can be const.
NodeStatus PathMoveAction::update(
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
    const Vec2 p(position->x, position->y);
    const staticmodel::World* world = context.world;
    const staticmodel::Hex* here = world ? world->getHexAt(p) : nullptr;
    PathMoveActionData& data = pathMoveData(component);
    // With no path to follow, these defaults ask the unit to keep its facing at speed 0, which is
    // what brings an arrived unit to rest.
    Vec2 wanted(facing->x, facing->y);
    float speed = 0.0f;
    bool shortPath = false;
    bool nearEnd = false;
    Vec2 drift;

    if (!data.path && !data.hexes && !data.arrived) {
        // Nothing to follow and nowhere arrived: waiting would only run into the time limit.
        logger_log(3, "PathMoveAction: entity %u has no path to follow", entity);
        return NodeStatus::Failed;
    }
    // For a charge the enemy's hex goes into the path as its final target; other moves have none.
    if (data.hexes && !data.path && world) {
        const auto* charge = dynamic_cast<const orders::ChargeOrder*>(component.order.get());
        buildPath(data, charge ? static_cast<int32_t>(charge->getEnemyHex()) : Path::kNoTarget, *world);
        context.events.raise(
            scripting::EventArgsUU(EventId::EntityWillMove, entity, stepFacings(*data.hexes, *world)));
        // The handlers of the event just raised may have taken the tree away, and data and
        // component with it, so nothing of them may be read before this check.
        if (!context.holds(entity, component))
            return NodeStatus::Succeeded;
    }
    if (data.path) {
        // Marks this node as the one following the path, so that onEvent in another path-move node
        // sharing the record leaves a failed test alone.
        data.ownerNodeId = static_cast<uint32_t>(id());
        float distance = (p - data.endPoint).length();
        nearEnd = distance < kNearEnd;
        // A successful retarget rebuilds the path and its end point, so the distance has to be
        // measured again before the arrival test.
        if (distance < kRetargetDistance && world && component.order
            && component.order->type() == orders::OrderType::Charge
            && retargetCharge(context, component, entity, data, *world))
            distance = (p - data.endPoint).length();
        data.closestDistance = std::min(data.closestDistance, distance);
        // Arrival is being within 0.1, or within 0.2 and already moving away again. With a closest
        // distance of 0.12, a unit now at 0.15 has arrived; one at 0.15 that is still closing has
        // not, because its closest distance is 0.15 too. The second case keeps a unit that slid
        // past the end from circling back for it.
        if (distance < 0.1f || (distance < 0.2f && distance > data.closestDistance)) {
            data.path.reset();
            data.hexes.reset();
            data.arrived = true;
            data.engaged.clear();
            data.overwatchers.clear();
        } else if (!data.arrived) {
            const float length = data.path->getLength();
            shortPath = length < kShortPath;
            const PathItem* item = nullptr;
            float along = 0.0f;
            // Sets item to the piece nearest the unit and along to the distance covered on the
            // whole path.
            const Vec2 q = data.path->closestPoint(p, item, along);
            // Held to what is left, because a piece's advance does not stop at its end: with
            // length 3 and 2.8 covered, the unit aims 0.2 ahead and not 0.5.
            const float ahead = std::min(kLookAhead, length - along);
            Vec2 heading;
            const Vec2 target = data.path->pointAhead(item, q, heading, ahead);
            const Vec2 toward = normalisedOrZero(target - p);
            bool turnFirst = false;
            if (shortPath) {
                drift = toward;
            } else {
                wanted = toward;
                turnFirst = angleBetween(wanted, Vec2(facing->x, facing->y)) >= kMoveTurnFirst;
            }
            // When the unit must turn first, speed stays 0 and the collision warnings wait as
            // well.
            if (!turnFirst) {
                float acceleration = move->maxAcceleration;
                if (context.moveSpeeds)
                    context.moveSpeeds(*move, acceleration);
                for (auto it = data.engaged.begin(); it != data.engaged.end();) {
                    const auto* other = entities.get<components::PositionComponent>(*it);
                    const float dx = other ? other->x - position->x : 0.0f;
                    const float dy = other ? other->y - position->y : 0.0f;
                    const float dz = other ? other->z - position->z : 0.0f;
                    // Measured in three dimensions. An entity without a position stays in the set
                    // and is looked at again next update.
                    if (other && std::sqrt(dx * dx + dy * dy + dz * dz) < kCollisionRange) {
                        // The id is copied because erasing destroys the element it points to.
                        // Erasing before the event is raised makes the warning a single one for
                        // each entity.
                        const uint32_t warned = *it;
                        it = data.engaged.erase(it);
                        context.events.raise(
                            scripting::EventArgsUU(EventId::CollisionWarning, entity, warned));
                        if (!context.holds(entity, component))
                            return NodeStatus::Succeeded;
                    } else {
                        ++it;
                    }
                }
                // The highest speed from which the unit can still brake in the distance left, from
                // v² = 2as: acceleration 0.5 and distance 1.05 give the root of 2 × 0.5 × 1, which
                // is 1. The distance is the straight line to the end, so it can be shorter than
                // the way left round a curve.
                speed = std::sqrt(std::max(0.0f, 2.0f * acceleration * (distance - kStopShort)));
            }
        }
    }

    NodeStatus status = NodeStatus::Running;
    // Arriving is not enough: the node keeps running and sends stop requests until the unit is
    // still, and only then records the move.
    if (data.arrived && move->velocity.length() <= kMoveEpsilon && move->acceleration.length() <= kMoveEpsilon) {
        complete(context, component, entity, data);
        return NodeStatus::Succeeded;
    }
    // A short path sends one sideways push and no turn, so the unit keeps its facing; otherwise
    // turning and driving are asked for separately.
    if (shortPath) {
        DriftRequest request;
        request.entity = entity;
        request.x = drift.x * speed;
        request.y = drift.y * speed;
        context.driftRequests.push(request);
    } else {
        TurnRequest turn;
        turn.entity = entity;
        turn.x = wanted.x;
        turn.y = wanted.y;
        turn.rate = 1.0f;
        // Only a unit with a threat turns faster than rate 1: 16 when the threat's top speed is
        // above kFastThreat, 2 when it is slower or has no move component.
        if (data.threat != PathMoveActionData::kNone) {
            const auto* threat = entities.get<components::MoveComponent>(data.threat);
            turn.rate = threat && threat->maxSpeed > kFastThreat ? 16.0f : 2.0f;
        }
        context.turnRequests.push(turn);
        MoveRequest request;
        request.entity = entity;
        request.speedLimit = speed;
        request.speedFactor = 1.0f;
        // The second case covers the braking after arrival, when the path is gone and speed is 0;
        // the limit is the smallest normal float, so it amounts to a test for zero.
        if (nearEnd || (!data.path && speed < 1.1754944e-38f)) {
            request.stop = 1;
            request.stopX = data.endPoint.x;
            request.stopY = data.endPoint.y;
        }
        context.moveRequests.push(request);
    }

    if (minesweeper_) {
        // These mines were noted by changeHexes in an earlier update, so they still exist in the
        // update that queues their attacks. The set is taken out of the record first, because
        // destroying entities may cost the unit its tree and the record with it.
        const std::set<uint32_t> mines = std::move(data.minesToClear);
        data.minesToClear.clear();
        for (uint32_t mine : mines)
            if (entities.exists(mine))
                entities.destroyEntity(mine, state::RemovalReason::Destroyed);
        if (!context.holds(entity, component))
            return NodeStatus::Succeeded;
    }

    // Before the first update lastHex names no hex, so the hex the unit starts on is also reported
    // as a change.
    const staticmodel::Hex* last = hexOf(world, data.lastHex);
    if (last != here) {
        // Stored before the call, since the record may be gone when changeHexes returns.
        data.lastHex = keptIndexOf(here);
        if (changeHexes(context, component, entity, data, last, here, dt))
            status = NodeStatus::Succeeded;
    }
    return status;
}

void PathMoveAction::complete(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, const PathMoveActionData& data) const
{
    state::EntityManager& entities = context.entities;
    auto* mobility = entities.get<components::MobilityComponent>(entity);
    // Without a mobility component nothing is recorded and MoveCompleted is not raised either.
    if (!mobility)
        return;
    using components::MovedThisTurn;
    // The first match wins: a strategic move that also has a charge order is recorded as
    // Strategic.
    MovedThisTurn moved = MovedThisTurn::Normal;
    const auto* moveOrder = dynamic_cast<const orders::MoveOrder*>(component.order.get());
    if (data.strategic) {
        moved = MovedThisTurn::Strategic;
    } else if (component.order && component.order->type() == orders::OrderType::Charge) {
        moved = MovedThisTurn::Charge;
    } else if (moveOrder && moveOrder->isLeaderAssisted()) {
        moved = MovedThisTurn::Leader;
        // A leader-assisted order is used up here, while other orders stay on the component.
        // moveOrder may dangle after this and must not be read again.
        component.order.reset();
    }
    mobility->movedThisTurn = moved;
    if (mobility->routedOrEvaded == components::RoutedOrEvaded::InProgress)
        mobility->routedOrEvaded = components::RoutedOrEvaded::Completed;
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    // What a sea transporter carries is not marked as moved; other units pass their kind of move
    // on to their non-permanent children.
    const bool ship = links && links->transporter
        && mobility->getMovementAbilityType() == components::MovementAbilityType::Sea;
    if (links && !ship)
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != state::kNoEntity)
                if (auto* carried = entities.get<components::MobilityComponent>(link.entity))
                    carried->movedThisTurn = moved;
    // Raised last, when mobility is up to date for the handlers; update returns straight
    // afterwards without touching the record.
    context.events.raise(scripting::EventArgsU(EventId::MoveCompleted, entity));
}

bool PathMoveAction::changeHexes(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, PathMoveActionData& data, const staticmodel::Hex* from, const staticmodel::Hex* to,
    float dt) const
{
    state::EntityManager& entities = context.entities;
    // Raised even when one side is null, as when the unit enters or leaves the map.
    context.events.raise(scripting::EventArgsUII(EventId::ChangeHexes, entity, indexOf(from), indexOf(to)));
    if (!context.holds(entity, component))
        return true;
    const uint32_t side = sideOf(entities, entity);
    // Only areas that hold the new hex but not the old one are entered: going from a hex in A to
    // one in both A and B raises the event for B alone.
    if (from && to && side != PathMoveActionData::kNone && context.world) {
        std::vector<const staticmodel::Area*> entered;
        context.world->findAreasContainingHex(to->getIndex(), entered);
        for (const staticmodel::Area* area : entered) {
            if (area->hexIndexes.count(from->getIndex()))
                continue;
            context.events.raise(scripting::EventArgsUUS(EventId::UnitEnteredArea, entity, side, area->name));
            if (!context.holds(entity, component))
                return true;
        }
    }
    // Off the map there is nothing to meet, and the move itself goes on.
    if (!to)
        return false;

    // Minefields in the new hex go off under the mover.
    std::vector<uint32_t> found;
    context.positionInfo.getEntitiesInHex(to, components::componentMask(ComponentType::CloseWeapon), found);
    for (uint32_t mine : found) {
        const auto* close = entities.get<components::CloseWeaponComponent>(mine);
        if (!close || !close->weaponSpec || !close->weaponSpec->isMinefield())
            continue;
        CloseAttackRequest request;
        request.attacker = mine;
        request.target = entity;
        request.weapon = close->weaponSpec;
        context.closeAttackRequests.push(request);
        // Only noted here: the attack request above still names the mine, which the next update
        // destroys.
        if (minesweeper_)
            data.minesToClear.insert(mine);
    }

    // Obstacles may disorder the unit.
    components::MorphTo morph = components::MorphTo::Standard;
    const bool blocked = context.moveInfo.getEntryMorph(entity, from, to, morph);
    // A disordered unit must end in some changed state, so Unformed stands in when the entry rules
    // name none.
    if (morph == components::MorphTo::Standard)
        morph = components::MorphTo::Unformed;
    // A blocked entry disorders any unit, whatever its formation; the side terrain below matters
    // only to a line or column with a Napoleonic defence.
    bool disordered = blocked;
    const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
    if (!blocked && from && defence
        && (defence->formation == components::NapoleonicFormation::Line
            || defence->formation == components::NapoleonicFormation::Column)) {
        using staticmodel::HexSideTerrainType;
        const int s = from->getDirectionOf(to);
        auto on = [s](const staticmodel::Hex* hex, HexSideTerrainType type) {
            return s >= 0 && hex->hasSideTerrain(s, static_cast<int>(type));
        };
        // The same edge seen from the new hex is the opposite side: leaving by side 1 enters by 4,
        // and leaving by 5 enters by (5 + 3) % 6 = 2. It is -1 when the hexes are not adjacent,
        // and then no side terrain counts.
        const int back = s >= 0 ? (s + 3) % 6 : -1;
        auto onTo = [&](HexSideTerrainType type) {
            return back >= 0 && to->hasSideTerrain(back, static_cast<int>(type));
        };
        // Defensive walls and palisades count when marked on either hex of the edge; fences, farm
        // walls and edge streams only when marked on the hex being left.
        disordered = on(from, HexSideTerrainType::Fence) || on(from, HexSideTerrainType::FarmWall)
            || on(from, HexSideTerrainType::DefensiveWall) || onTo(HexSideTerrainType::DefensiveWall)
            || on(from, HexSideTerrainType::Palisade) || onTo(HexSideTerrainType::Palisade)
            || on(from, HexSideTerrainType::EdgeStream);
    }
    if (disordered) {
        // Crossing an obstacle in line or column is a forced change the unit reforms from.
        const MorphAction morphAction(id(), morph, blocked ? 0 : 1, blueprints_, replay_, spawner_, mod_);
        // Run once, directly, as part of this hex change and not as a node of the tree; its status
        // is ignored, and only the loss of the tree ends the move.
        morphAction.update(component, context, entity, dt);
        if (!context.holds(entity, component))
            return true;
    }

    // A lone enemy leader in the hex is taken; any other enemy unit there protects him.
    if (side != PathMoveActionData::kNone && mod_.usesActionPoints()) {
        found.clear();
        context.positionInfo.getEntitiesInHex(
            to, components::componentMask(ComponentType::BehaviourTree, ComponentType::MoralePoints), found);
        uint32_t captive = PathMoveActionData::kNone;
        bool protectedByOthers = false;
        // With several enemy leaders in the hex, the last one found is taken. An enemy without
        // both a behaviour tree and morale points is not in the list and protects nobody.
        for (uint32_t other : found) {
            const uint32_t otherSide = sideOf(entities, other);
            if (other == entity || otherSide == side)
                continue;
            if (isLeader(entities, other))
                captive = other;
            else
                protectedByOthers = true;
        }
        if (captive != PathMoveActionData::kNone && !protectedByOthers) {
            state::destroyEntityWithChildren(captive, entity, entities, context.events, false);
            if (!context.holds(entity, component))
                return true;
        }
    }

    // Overwatching enemies that see the new hex may fire, each once.
    const std::map<uint32_t, int32_t> watchers = data.overwatchers;
    // The loop runs over a copy because the event below can lead to a shot, and the Fire branch of
    // onEvent then erases from the record's own map.
    for (const auto& [watcher, range] : watchers) {
        const staticmodel::Hex* at = context.positionInfo.getHex(watcher);
        if (!at || at->distanceTo(to) > range)
            continue;
        const uint32_t watcherSide = sideOf(entities, watcher);
        const auto* seen = entities.get<components::SideComponent>(watcherSide);
        const auto index = static_cast<size_t>(to->getIndex());
        // Uses what the watcher's whole side sees, not the watcher's own view; a hex beyond the
        // end of the table counts as unseen.
        if (!seen || index >= seen->visibility.size() || !seen->visibility[index])
            continue;
        // Asking does not remove the watcher. One that holds its fire is asked again at the next
        // hex, and only its shot takes it off the list.
        context.events.raise(scripting::EventArgsUU(EventId::CheckOverwatch, entity, watcher));
        if (!context.holds(entity, component))
            return true;
    }
    return false;
}

bool PathMoveAction::retargetCharge(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, PathMoveActionData& data, const staticmodel::World& world) const
{
    state::EntityManager& entities = context.entities;
    const auto* charge = dynamic_cast<const orders::ChargeOrder*>(component.order.get());
    const auto* close = entities.get<components::CloseWeaponComponent>(entity);
    const uint32_t side = sideOf(entities, entity);
    if (!charge || !close || side == PathMoveActionData::kNone || !data.hexes || data.hexes->empty())
        return false;
    const uint32_t original = charge->getTarget();
    const staticmodel::Hex* standing = context.positionInfo.getHex(original);
    // The charge stands as long as its target has no path and is still on the hex named in the
    // order. A target that is gone or moving opens the search.
    if (!hasPath(entities.get<components::BehaviourTreeComponent>(original)) && standing
        && static_cast<uint32_t>(standing->getIndex()) == charge->getEnemyHex())
        return false;
    // The charger keeps its route, so only enemies next to the route's last hex can be struck.
    const staticmodel::Hex* destination = world.getHex(data.hexes->back());
    if (!destination)
        return false;
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);

    uint32_t winner = PathMoveActionData::kNone;
    int32_t winnerHex = -1;
    float best = 0.0f;
    std::vector<uint32_t> found;
    for (int direction = 0; direction < 6; ++direction) {
        const staticmodel::Hex* next = destination->getNeighbour(direction);
        if (!next)
            continue;
        found.clear();
        context.positionInfo.getEntitiesInHex(
            next, components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints), found);
        for (uint32_t candidate : found) {
            const bool napoleonic = entities.get<components::NapoleonicDefenceComponent>(candidate) != nullptr;
            const bool space = entities.get<components::SpaceDefenceComponent>(candidate) != nullptr;
            const bool ancient = entities.get<components::AncientDefenceComponent>(candidate) != nullptr;
            const auto* parent = entities.get<components::ParentLinkComponent>(candidate);
            // Left out are entities with no defence component, the charger's own side, units that
            // are moving themselves and children attached to a parent.
            if ((!napoleonic && !space && !ancient) || sideOf(entities, candidate) == side
                || hasPath(entities.get<components::BehaviourTreeComponent>(candidate))
                || (parent && parent->parent != state::kNoEntity))
                continue;
            // Stays 0 for space units under fire team combat, so among those the first one found
            // is chosen.
            float score = 0.0f;
            if (ancient) {
                score = gamerules::AncientCloseCombat(entity, candidate, close->weaponSpec, entities, own,
                    mod_.getAncientCloseModifiers(), context.combatInfo, context.positionInfo,
                    mod_.getAncientTroopList(), true)
                            .getExpectedDefenderLosses();
            } else if (napoleonic) {
                score = gamerules::NapoleonicCloseCombat(entity, candidate, close->weaponSpec, world, entities,
                    destination, context.combatInfo, context.positionInfo, mod_)
                            .getExpectedDefenderLosses();
            } else if (!mod_.fireTeamCombat()) {
                score = gamerules::SpaceCloseCombat(entity, candidate, close->weaponSpec, true, entities)
                            .getExpectedDefenderLosses();
            }
            // The first of equals stays.
            if (winner == PathMoveActionData::kNone || score > best) {
                // The first candidate is taken whatever its score, and later ones must beat it:
                // scores 1.5, 2 and 2 choose the second.
                winner = candidate;
                winnerHex = next->getIndex();
                best = score;
            }
        }
    }
    if (winner == PathMoveActionData::kNone)
        return false;
    logger_log(2, "The original charge target evaded, but found secondary target: %u", winner);
    // Replaces the order that charge points into, so charge must not be used below. The new order
    // names the hex where the winner stands, so the next update keeps this target unless it moves.
    component.order = std::make_shared<orders::ChargeOrder>(
        entity, static_cast<uint32_t>(destination->getIndex()), static_cast<uint32_t>(winnerHex), winner);
    // The hexes are the same, but the path depends on the enemy's hex and has to be built anew.
    // Engaged units and overwatchers carry over.
    buildPath(data, winnerHex, world);
    return true;
}

void PathMoveAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    if (event.type == EventId::Fire) {
        const auto& fire = static_cast<const scripting::EventArgsUUUS&>(event);
        // Looked up without pathMoveData, which would create a record for a unit that has never
        // moved.
        auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
        if (found == component.nodeTypeData.end() || !found->second)
            return;
        auto& data = static_cast<PathMoveActionData&>(*found->second);
        // Overwatchers may be listed by their parent, so a shot by an attached entity is traced to
        // its parent before erasing. This happens whichever node owns the path.
        data.overwatchers.erase(context.entityInfo.getAttachedParentOrSelf(fire.arg0));
        return;
    }
    if (event.type != EventId::LeadershipTest)
        return;
    const auto& test = static_cast<const scripting::EventArgsUII&>(event);
    if (test.arg0 != entity || test.arg1 != 1 || test.arg2 != 1)
        return;
    PathMoveActionData& data = pathMoveData(component);
    // Several path-move nodes may receive the same event; only the one that last followed the path
    // reacts, so the route is reversed once.
    if (data.ownerNodeId != static_cast<uint32_t>(id()))
        return;
    fallBack(context, component, entity, data);
}

void PathMoveAction::fallBack(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, PathMoveActionData& data) const
{
    state::EntityManager& entities = context.entities;
    std::vector<int32_t> back;
    if (data.hexes && data.hexes->size() > 1) {
        const std::vector<int32_t>& hexes = *data.hexes;
        // Builds the way back from the last hex towards the start, ending at the first free hex.
        // For the route 10, 11, 12, 13 with 12 occupied and 11 free, it becomes 13, 12, 11.
        for (size_t i = hexes.size(); i > 0; --i) {
            const int32_t hex = hexes[i - 1];
            back.push_back(hex);
            // The last hex is where the way back begins and the start hex is the final resort, so
            // neither is tested for room.
            if (i == 1 || i == hexes.size())
                continue;
            std::vector<uint32_t> here;
            context.positionInfo.getEntitiesInHexIndex(
                hex, components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction), here);
            bool occupied = false;
            for (uint32_t other : here) {
                if (other == entity || isLeader(entities, other))
                    continue;
                // Units with no hit points left do not fill a hex, but an obstruction without a
                // hit point component does.
                const auto* hitPoints = entities.get<components::HitPointsComponent>(other);
                occupied = occupied || !hitPoints || hitPoints->current > 0;
            }
            if (!occupied)
                break;
        }
    }
    // Any route of two or more hexes gives at least two here, so this is the case of no usable
    // route or no world: the unit halts and completes once at rest.
    if (back.size() <= 1 || !context.world) {
        data.path.reset();
        data.hexes.reset();
        data.arrived = true;
    } else {
        data.hexes = back;
        data.path = std::make_unique<Path>(back, Path::kNoTarget, *context.world);
        data.arrived = false;
        data.endPoint = data.path->getEndPoint();
    }
    if (auto* close = entities.get<components::CloseWeaponComponent>(entity))
        close->attacked = true;
    data.strategic = false;
    // A small value left from the way out would end the retreat early: with 0.05 kept, a unit 0.19
    // from the new end and still closing would count as arrived.
    data.closestDistance = std::numeric_limits<float>::max();
    data.engaged.clear();
    data.overwatchers.clear();
    // Without the order the retreat is neither retargeted as a charge nor recorded as one; with
    // strategic cleared too, it completes as a Normal move.
    component.order.reset();
}

} // namespace behaviours
