/*
 * Plans a move or charge from two searches that start at the unit's hex. The first is normally
 * limited to what its side knows and gives the route; the second knows everything and shows how
 * much of that route can be reached. When the second falls short, findStopNode walks the route and
 * notes an enemy it meets in the path-move record, from which update may build a charge order. A
 * finished route is stored in the path-move or flight record before handOver raises events,
 * detaches the unit and settles the order.
 */
#include "behaviours/PathfindAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/PathFlyAction.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/MoveQuery.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace behaviours
{

using components::ComponentType;
using scripting::EventId;

namespace
{

constexpr uint32_t kUnset = PathMoveActionData::kNone;
constexpr float kPathfindEpsilon = 1.1920929e-7f;

bool isLeaderUnit(const state::EntityManager& entities, uint32_t entity)
{
    const auto* quality = entities.get<components::QualityComponent>(entity);
    return quality && quality->leader;
}

// The first enemy unit (not a leader) among the entities; kUnset when there is none.
uint32_t firstEnemy(const std::vector<uint32_t>& candidates, const state::EntityManager& entities,
    uint32_t side, bool zoneOfControl)
{
    for (uint32_t other : candidates) {
        const uint32_t otherSide = state::sideOf(entities, other);
        if (otherSide == side || isLeaderUnit(entities, other))
            continue;
        // findStopNode asks for zone of control when the candidates stand beside the route; an
        // enemy on the route blocks with or without it.
        if (zoneOfControl) {
            const auto* hitPoints = entities.get<components::HitPointsComponent>(other);
            if (!hitPoints || !hitPoints->zoc)
                continue;
        }
        return other;
    }
    return kUnset;
}

} // namespace

PathfindAction::PathfindAction(int32_t id, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner)
    : BehaviourNode(id)
    , mod_(mod)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
{
}

NodeStatus PathfindAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    // The copy keeps the order alive: component.order may be reset or replaced while moveOrder,
    // chargeOrder and handOver still read the object.
    const std::shared_ptr<orders::Order> order = component.order;
    if (!order) {
        logger_log(3, "PathfindAction: null order");
        return NodeStatus::Failed;
    }
    const auto* moveOrder = dynamic_cast<const orders::MoveOrder*>(order.get());
    const auto* chargeOrder = dynamic_cast<const orders::ChargeOrder*>(order.get());
    if (!moveOrder && !chargeOrder) {
        logger_log(
            3, "PathfindAction: expected move order, got %s", orders::orderTypeName(order->type()).c_str());
        return NodeStatus::Failed;
    }
    const auto destination
        = static_cast<int32_t>(moveOrder ? moveOrder->getHex() : chargeOrder->getChargeHex());
    const uint32_t chargeTarget = chargeOrder ? chargeOrder->getTarget() : kUnset;
    const int32_t charge = chargeOrder ? 1 : 0;
    if (order->entity() != entity)
        logger_log(3, "PathfindAction: orderEntity=%u, entity=%u", order->entity(), entity);

    const staticmodel::World* world = context.world;
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    if (!own || !world) {
        if (const auto* position = entities.get<components::PositionComponent>(entity))
            logger_log(3, "PathfindAction: Entity %u is off-map (%f, %f, %f)", entity,
                static_cast<double>(position->x), static_cast<double>(position->y),
                static_cast<double>(position->z));
        else
            logger_log(3, "PathfindAction: Entity %u is off-map (no position)", entity);
        component.order.reset();
        return NodeStatus::Failed;
    }

    PathMoveActionData& data = pathMoveData(component);
    const uint32_t side = state::sideOf(entities, entity);
    ai::EnemyDistanceCache enemies(entities, *world, side, false);
    std::optional<gamerules::HexPathQuery> known
        = orders::buildMoveQuery(entity, context.moveInfo.getMovementAllowance(entity), entities, *world,
            enemies, context.entityInfo, context.moveInfo, mod_);
    const gamerules::StandardHexPath* highlight = nullptr;
    if (known) {
        known->mover.charge = charge;
        // When a hidden enemy has turned the order into a charge, data.target still holds that
        // enemy and matches the order's target, so this search may use full knowledge. A plain
        // move, or a charge at another target, keeps to what is known.
        known->mover.onlyKnown = !(chargeTarget != kUnset && data.target == chargeTarget);
        gamerules::findAllHexPaths(
            highlightSearch_, gamerules::StandardHexPath(own->getIndex(), *known), *world);
        highlight = highlightSearch_.getPath(destination);
    }
    if (!highlight) {
        logger_log(3, "Could not find a highlight path to %d for entity %u", destination, entity);
        component.order.reset();
        leaveParent(context, component, entity, dt);
        return NodeStatus::Failed;
    }
    const std::vector<int32_t> route = highlight->getHexIndices();

    // The same search knowing everything: how far the unit really gets.
    std::optional<gamerules::HexPathQuery> full
        = orders::buildMoveQuery(entity, context.moveInfo.getMovementAllowance(entity), entities, *world,
            enemies, context.entityInfo, context.moveInfo, mod_);
    if (!full)
        return NodeStatus::Failed;
    full->mover.charge = charge;
    full->mover.onlyKnown = false;
    gamerules::findAllHexPaths(fullSearch_, gamerules::StandardHexPath(own->getIndex(), *full), *world);
    // For a route of four hexes this tries route[3], route[2] and route[1], so the first hit is
    // the farthest hex reached.
    const gamerules::StandardHexPath* node = nullptr;
    // The unit's own hex is where it stands, not a hex it reaches.
    for (size_t i = route.size(); i > 1 && !node; --i)
        node = fullSearch_.getPath(route[i - 1]);
    // The farthest hex reached may be one where the unit cannot end its move; the route is then
    // walked from the front instead.
    if (!node || !node->canEndHere())
        node = findStopNode(route, fullSearch_, component, context, entity, charge);

    // Without a node findStopNode has just run, so data.target is its finding and not one left
    // from an earlier order.
    if (!node) {
        if (data.target == kUnset) {
            logger_log(3, "Could not find an actual path to %d for entity %u", destination, entity);
            component.order.reset();
            return NodeStatus::Failed;
        }
        if (data.targetHex == static_cast<uint32_t>(own->getIndex())) {
            // The enemy stands next to the unit: there is no route hex to charge from.
            logger_log(2, "PathfindAction: the enemy %u found in fog of war is next to entity %u",
                data.target, entity);
            data.target = kUnset;
            data.targetHex = kUnset;
            component.order.reset();
            return NodeStatus::Failed;
        }
        logger_log(2, "Active entity %u: Found charge target in Fog of War: %u", entity, data.target);
        const int32_t enemyHex = context.positionInfo.getHexIndex(data.target);
        // No route has been stored yet, hence Failed although an order is waiting. data.target is
        // kept, so the next update that finds this charge order sees matching targets and plans
        // with full knowledge.
        component.order = std::make_shared<orders::ChargeOrder>(
            entity, data.targetHex, static_cast<uint32_t>(enemyHex), data.target);
        return NodeStatus::Failed;
    }

    const std::vector<int32_t> hexes = node->getHexIndices();
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    // Beyond the allowance the search was given: the leader's and the forced march's hex are no strategic
    // move.
    const bool strategic = node->getCost() > full->allowance + kPathfindEpsilon;
    // Flying units use their own record and return here, so no engaged enemies or overwatchers are
    // gathered for them.
    if (mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air) {
        PathFlyActionData& flight = pathFlyData(component);
        flight.strategic = strategic;
        flight.hexes = hexes;
        flight.lastHex = static_cast<uint32_t>(own->getIndex());
        flight.path.reset();
        flight.arrived = false;
        flight.phase = PathFlyActionData::Climbing;
        flight.progress = 0.0f;
        flight.speedFactor = 1.0f;
        return handOver(context, component, entity, order, hexes, chargeTarget, dt);
    }
    data.engaged.clear();
    // The target is added by hand because the scan below leaves out units that have a parent or
    // lack an obstruction component.
    if (chargeTarget != kUnset)
        data.engaged.insert(chargeTarget);
    std::vector<uint32_t> near;
    // Index 0 is the hex the unit stands on: for hexes {A, B, C} the neighbours of B and C are
    // looked at.
    for (size_t i = 1; i < hexes.size(); ++i) {
        near.clear();
        context.positionInfo.getEntitiesInNeighbours(world->getHex(hexes[i]),
            components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction), near);
        for (uint32_t other : near) {
            const auto* parent = entities.get<components::ParentLinkComponent>(other);
            if (state::sideOf(entities, other) != side && (!parent || parent->parent == kUnset))
                data.engaged.insert(other);
        }
    }
    collectOverwatchers(data, side, entities, context.combatInfo);
    data.strategic = strategic;
    data.hexes = hexes;
    data.path.reset();
    data.threat = kUnset;
    data.lastHex = static_cast<uint32_t>(own->getIndex());
    return handOver(context, component, entity, order, hexes, chargeTarget, dt);
}

// Runs after the route is stored, since the events raised on the way may change the unit. After
// such a step context.holds is asked again, and a false answer ends the method, still as
// Succeeded, before component is touched.
NodeStatus PathfindAction::handOver(BehaviourContext& context, components::BehaviourTreeComponent& component,
    uint32_t entity, const std::shared_ptr<orders::Order>& order, const std::vector<int32_t>& hexes,
    uint32_t chargeTarget, float dt) const
{
    state::EntityManager& entities = context.entities;
    const auto* moveOrder = dynamic_cast<const orders::MoveOrder*>(order.get());
    const auto* chargeOrder = dynamic_cast<const orders::ChargeOrder*>(order.get());
    if (chargeOrder) {
        replay_.recordPath(hexes, entity);
        context.events.raise(scripting::EventArgsUUI(EventId::AttackOrdered, entity, chargeTarget, -1));
        if (!context.holds(entity, component))
            return NodeStatus::Succeeded;
    }
    leaveParent(context, component, entity, dt);
    if (!context.holds(entity, component))
        return NodeStatus::Succeeded;
    const auto* space = entities.get<components::SpaceDefenceComponent>(entity);
    if (!(space && space->r))
        if (auto* buffs = entities.get<components::BuffComponent>(entity))
            buffs->removeBuff(static_cast<int32_t>(components::BuffType::Cautious), entity, context.events);
    if (!context.holds(entity, component))
        return NodeStatus::Succeeded;
    if (moveOrder) {
        // A move on the leader's extra hex stays until the path move records it as his.
        if (!moveOrder->isLeaderAssisted())
            component.order.reset();
    } else {
        // The charge order itself stays in the component. With the noted enemy cleared, a later
        // charge at the same target starts from known enemies again.
        PathMoveActionData& data = pathMoveData(component);
        data.target = kUnset;
        data.targetHex = kUnset;
    }
    return NodeStatus::Succeeded;
}

// Walks the route from its second hex until an enemy stands on it or beside it. Despite its name,
// known is the full-knowledge search when update calls this, so hidden enemies count. Null with
// data.target set leads update to a charge, or to giving up when the enemy is next to the unit;
// null without a target means no path.
const gamerules::StandardHexPath* PathfindAction::findStopNode(const std::vector<int32_t>& highlight,
    const gamerules::StandardHexPathContext& known, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity, int32_t charge) const
{
    PathMoveActionData& data = pathMoveData(component);
    // Cleared ahead of the early return, so that update cannot take an old finding for a new one.
    data.target = kUnset;
    data.targetHex = kUnset;
    data.threat = kUnset;
    state::EntityManager& entities = context.entities;
    const uint32_t side = state::sideOf(entities, entity);
    if (side == kUnset || !context.world)
        return nullptr;
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    // A unit that also occupies neighbouring hexes needs those free of enemies, so both lookups
    // below reach one ring further out.
    const bool covers = obstruction && obstruction->occupiedNeighbours != 0;
    const uint64_t mask = components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints);
    const gamerules::StandardHexPath* current = nullptr;
    const gamerules::StandardHexPath* safe = nullptr;
    uint32_t blocker = kUnset;
    uint32_t adjacent = kUnset;
    std::vector<uint32_t> found;
    for (size_t i = 1; i < highlight.size() && blocker == kUnset && adjacent == kUnset; ++i) {
        const staticmodel::Hex* hex = context.world->getHex(highlight[i]);
        // A hex the full search did not reach leaves current on the last one it did, so current
        // may lie behind highlight[i].
        if (const gamerules::StandardHexPath* reached = known.getPath(highlight[i]))
            current = reached;
        found.clear();
        if (covers)
            context.positionInfo.getEntitiesInHexAndNeighbours(hex, mask, found);
        else
            context.positionInfo.getEntitiesInHex(hex, mask, found);
        blocker = firstEnemy(found, entities, side, false);
        if (blocker != kUnset) {
            // Charged from the route hex before it; the unit's own when it stands next to it.
            data.targetHex = static_cast<uint32_t>(highlight[i - 1]);
            current = nullptr;
            break;
        }
        // Set before the neighbours are examined: a hex beside an enemy still counts as a place to
        // stop, a hex with an enemy on it does not.
        if (current)
            safe = current;
        found.clear();
        if (covers) {
            // Looking around the six neighbours reaches two hexes out from the route hex;
            // directions without a hex are skipped.
            for (int direction = 0; direction < 6; ++direction)
                if (const staticmodel::Hex* next = hex ? hex->getNeighbour(direction) : nullptr)
                    context.positionInfo.getEntitiesInNeighbours(next, mask, found);
        } else {
            context.positionInfo.getEntitiesInNeighbours(hex, mask, found);
        }
        adjacent = firstEnemy(found, entities, side, true);
        if (adjacent != kUnset) {
            // Here the charge starts from the route hex itself: with an enemy beside 12 on the
            // route 10, 11, 12, targetHex is 12.
            data.targetHex = static_cast<uint32_t>(highlight[i]);
            current = nullptr;
        }
    }
    if (blocker != kUnset)
        data.target = blocker;
    else if (adjacent != kUnset)
        data.target = adjacent;
    if (data.target != kUnset && charge && !current)
        logger_log(2, "Choose path to different target.");
    // A unit with a close weapon keeps the null, which update can turn into a charge. For one
    // without, safe is null too if the first step is already blocked.
    if (!current && !entities.get<components::CloseWeaponComponent>(entity)) {
        // Without a close weapon the unit stops on the last route hex before the enemy.
        current = safe;
    }
    return current;
}

// Rebuilds the record's list from scratch. The mover's position and route play no part here, so
// distant enemies are listed too, with their range.
void PathfindAction::collectOverwatchers(
    PathMoveActionData& data, uint32_t side, state::EntityManager& entities, logic::CombatInfo& combatInfo)
{
    data.overwatchers.clear();
    const uint64_t needed = components::componentMask(ComponentType::Position, ComponentType::BehaviourTree,
        ComponentType::Buff, ComponentType::Allegiance);
    std::vector<logic::RangedWeaponComponentRef> weapons;
    // Asked at every move: the walk is of the buffs, and only a unit on watch (few of
    // them) is looked up further.
    state::ComponentTable::IdWalk walk(entities.getComponents(ComponentType::Buff));
    uint32_t id = 0;
    const components::Component* component = nullptr;
    while (walk.next(id, component)) {
        const auto& buffs = static_cast<const components::BuffComponent&>(*component);
        if (!buffs.hasBuff(static_cast<int32_t>(components::BuffType::Cautious))
            || buffs.hasBuff(static_cast<int32_t>(components::BuffType::Suppressed)))
            continue;
        if (!entities.hasComponents(id, needed) || state::sideOf(entities, id) == side)
            continue;
        weapons.clear();
        combatInfo.getOperationalRangedWeaponComponents(id, weapons);
        if (weapons.empty())
            continue;
        // The longest range wins: maximum ranges of 3 and 5 give 5. If no link names a weapon the
        // entry is still made, with range 0.
        int32_t range = 0;
        for (const auto& ref : weapons)
            for (const components::RangedWeaponLink& link : ref.component->links)
                if (link.weaponSpec)
                    range = std::max(range, link.weaponSpec->getMaxRange());
        data.overwatchers[id] = range;
    }
}

// Cuts the link at both ends, the unit's parent and the parent's slot for it. Leaving a
// non-permanent slot can also morph the parent and raises UnloadUnit, so a caller that goes on
// must ask context.holds again.
void PathfindAction::leaveParent(
    BehaviourContext& context, components::BehaviourTreeComponent& component, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    auto* parentLink = entities.get<components::ParentLinkComponent>(entity);
    if (parentLink && parentLink->parent != kUnset) {
        const uint32_t parent = parentLink->parent;
        bool carried = false;
        if (auto* links = entities.get<components::ChildLinksComponent>(parent))
            for (components::ChildLink& link : links->links)
                if (!link.permanent && link.entity == entity) {
                    // The slot is emptied, not removed, so the list can still be walked. A
                    // permanent link is left as it is and does not count as carried.
                    link.entity = kUnset;
                    carried = true;
                }
        // Done before the morph and the event, so both meet a unit that is already detached.
        parentLink->parent = kUnset;
        if (carried) {
            // The leader variant takes precedence when the parent has both. With neither there is
            // no morph, but the event is still raised.
            const bool withoutLeader = context.entityInfo.getNonLeaderVariantBlueprint(parent) != nullptr;
            if (withoutLeader || context.entityInfo.getNonArtilleryVariantBlueprint(parent)) {
                const MorphAction morph(id(),
                    withoutLeader ? components::MorphTo::WithoutLeader
                                  : components::MorphTo::WithoutArtillery,
                    0, blueprints_, replay_, spawner_, mod_);
                if (auto* parentTree = entities.get<components::BehaviourTreeComponent>(parent))
                    morph.update(*parentTree, context, parent, dt);
            }
            context.events.raise(scripting::EventArgsUU(EventId::UnloadUnit, entity, parent));
        }
        return;
    }
    // The unit names no parent, so a link still pointing at it is one-sided. Unlike above,
    // permanent links are cleared too.
    for (const auto& [owner, links] : entities.getComponents(ComponentType::ChildLinks)) {
        for (components::ChildLink& link : static_cast<components::ChildLinksComponent&>(*links).links)
            if (link.entity == entity) {
                logger_log(3, "Asymmetric ChildLink existed from %u to %u", owner, entity);
                link.entity = kUnset;
            }
    }
    (void)component;
}

} // namespace behaviours
