/*
 * Turns combat, collision and lost-leader events into flight. Each handler checks that the event
 * is meant for this unit, gathers the hexes the flight has to avoid and passes them to one shared
 * routine, which searches for the path. A path found is written into the unit's path-move record,
 * and a countdown in its rout record then keeps the node running for a few updates. Events start a
 * rout; update only counts it down. The node itself holds nothing but its era, as the state of a
 * rout lives in the unit's components.
 */
#include "behaviours/RoutAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/EndOfStepQueue.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "events/EventData.h"
#include "gamerules/HexPathContext.h"
#include "gamerules/HexPathSearch.h"
#include "gamerules/RoutEvadeHexPath.h"
#include "gamerules/RoutPathQuery.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace behaviours
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// Stands in a parent link for a unit that nobody carries.
constexpr uint32_t kNoRoutEntity = 0xFFFFFFFFu;
// A leader flees as far as it takes to find company.
constexpr float kLeaderSteps = 128.0f;
// A unit this fast leaves no gap round the attacker to slip through.
constexpr float kFastRouter = 1.99f;

// Tells only whether the unit is a leader; whether it is routing is not looked at. Without a
// quality component it counts as no leader.
bool isRoutingLeader(const state::EntityManager& entities, uint32_t id)
{
    const auto* quality = entities.get<components::QualityComponent>(id);
    return quality && quality->leader;
}

// The hexes the unit is following, or null when it is not moving.
const std::vector<int32_t>* followedHexes(const components::BehaviourTreeComponent* component)
{
    // Null is allowed, so stepAside can pass in the result of a look-up that may have found no
    // tree.
    if (!component)
        return nullptr;
    const auto found = component->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
    if (found == component->nodeTypeData.end() || !found->second)
        return nullptr;
    const auto& data = static_cast<const PathMoveActionData&>(*found->second);
    // Points into the record itself, so it holds only until those hexes are replaced or reset.
    return data.hexes ? &*data.hexes : nullptr;
}

} // namespace

RoutAction::RoutAction(int32_t id, staticmodel::Era era)
    : BehaviourNode(id)
    , era_(era)
{
}

void RoutAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::CloseCombat));
    types.insert(static_cast<int32_t>(EventId::CollisionWarning));
    types.insert(static_cast<int32_t>(EventId::ActionCompleted));
    types.insert(static_cast<int32_t>(EventId::LeaderSurvived));
}

// Counts down a rout that routMove has started. From 4, three updates leave 3, 2 and 1 and report
// Running; the fourth stores -1 and succeeds. Without a record or with a count of -1 it fails.
NodeStatus RoutAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext&, uint32_t, float) const
{
    const auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::Rout));
    if (found == component.nodeTypeData.end() || !found->second)
        return NodeStatus::Failed;
    auto& data = static_cast<RoutActionData&>(*found->second);
    if (data.countdown < 0)
        return NodeStatus::Failed;
    if (data.countdown <= 1) {
        data.countdown = -1;
        return NodeStatus::Succeeded;
    }
    --data.countdown;
    return NodeStatus::Running;
}

void RoutAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    switch (event.type) {
    case EventId::CloseCombat:
        afterCloseCombat(event, component, context, entity);
        break;
    case EventId::CollisionWarning:
        stepAside(event, component, context, entity);
        break;
    case EventId::LeaderSurvived: {
        // The event type decides which argument class the cast may use: here arg0 is the leader
        // and arg1 the destroyer he flees from.
        const auto& survived = static_cast<const scripting::EventArgsUU&>(event);
        if (survived.arg0 != entity)
            break;
        const uint32_t destroyer = survived.arg1;
        routMove(
            destroyer, {}, {}, true, component, context, entity, context.positionInfo.getHexIndex(destroyer));
        break;
    }
    default:
        break;
    }
}

// Only the defender, arg2, reacts; for another unit the event ends at the first check.
void RoutAction::afterCloseCombat(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity) const
{
    const auto& combat = static_cast<const scripting::EventArgsIUUIII&>(event);
    if (combat.arg2 != entity)
        return;
    state::EntityManager& entities = context.entities;
    const uint32_t attacker = combat.arg1;
    const int32_t attackerHits = combat.arg3;
    const int32_t defenderHits = combat.arg4;
    if (!entities.get<components::AllegianceComponent>(entity))
        return;
    // A unit with nothing left is destroyed, not routed.
    if (const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
        hitPoints && hitPoints->current < 1)
        return;
    // Without a quality component the threshold is 2. With 3 hits on the defender and 1 on the
    // attacker, 3 - 2 >= 1 holds and the unit routs; with 2 against 1 it stands.
    const auto* quality = entities.get<components::QualityComponent>(entity);
    const int32_t threshold = quality ? static_cast<int32_t>(quality->quality) : 2;
    const bool routs = breaks(defenderHits, attackerHits, threshold);
    logger_log(2, " Loss difference=%d; loss difference for rout=%d; D. will %srout.",
        defenderHits - attackerHits, threshold, routs ? "" : "not ");
    if (!routs)
        return;

    // The last path in the replay is taken as the attacker's way in, and its hexes are barred to
    // the fleeing unit.
    const std::vector<int32_t>& charged = context.replay.getLastPath();
    std::set<int32_t> blocked(charged.begin(), charged.end());
    std::set<int32_t> unsafe;
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const staticmodel::Hex* attackerHex = context.positionInfo.getHex(attacker);
    // A fast unit must not flee round the attacker.
    if (mobility && mobility->allowance > kFastRouter && attackerHex) {
        // Bars the ring of hexes next to the attacker and marks the ring beyond as unsafe. Each
        // neighbour adds the hex straight on and the one a turn further, so d = 5 looks in
        // directions 5 and 0. At the map's edge a missing neighbour is skipped together with what
        // lies beyond it.
        for (int d = 0; d < 6; ++d) {
            const staticmodel::Hex* next = attackerHex->getNeighbour(d);
            if (!next)
                continue;
            blocked.insert(next->getIndex());
            for (const int beyond : { d, (d + 1) % 6 })
                if (const staticmodel::Hex* outer = next->getNeighbour(beyond))
                    unsafe.insert(outer->getIndex());
        }
    }
    // With -1 no particular threat hex is named; routMove still reads the attacker's own position.
    routMove(attacker, std::move(blocked), unsafe, true, component, context, entity, -1);
}

void RoutAction::stepAside(const scripting::EventData& event, components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity) const
{
    const auto& warning = static_cast<const scripting::EventArgsUU&>(event);
    if (warning.arg1 != entity)
        return;
    const uint32_t mover = warning.arg0;
    state::EntityManager& entities = context.entities;
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* parent = entities.get<components::ParentLinkComponent>(entity);
    const std::vector<int32_t>* path = followedHexes(entities.get<components::BehaviourTreeComponent>(mover));
    // A unit already on the move or carried by another does not step aside, and without the
    // mover's path there is nothing to judge the threat by.
    if (followedHexes(&component) || !mobility || (parent && parent->parent != kNoRoutEntity) || !path)
        return;
    // An ordinary unit must be back at No before it flees again, whereas a leader may be driven
    // off repeatedly.
    if (!isRoutingLeader(entities, entity) && mobility->routedOrEvaded != components::RoutedOrEvaded::No)
        return;
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    if (!own || !context.world)
        return;
    // What the mover has still to cover: from the hex it stands in on.
    const int32_t moverHex = context.positionInfo.getHexIndex(mover);
    // For a path 10, 11, 12 and a mover in 11, what remains is 11, 12. A mover that stands off its
    // path is taken to have all of it ahead.
    auto from = std::find(path->begin(), path->end(), moverHex);
    if (from == path->end())
        from = path->begin();
    const std::vector<int32_t> remaining(from, path->end());
    const staticmodel::Hex* touching = nullptr;
    // Finds the first hex ahead that lies next to the unit. The result stays null if the way never
    // comes that close, and the reaction is asked for even then.
    for (const int32_t index : remaining) {
        const staticmodel::Hex* hex = context.world->getHex(index);
        if (hex && hex->distanceTo(own) == 1) {
            touching = hex;
            break;
        }
    }
    // A reaction of 0 leaves the unit where it is.
    if (context.combatInfo.getCloseCombatReaction(entity, mover, touching) == 0)
        return;
    std::set<int32_t> blocked(remaining.begin(), remaining.end());
    // The threat hex passed on is the mover's goal, not the hex it stands in now.
    const int32_t threatHex = path->empty() ? -1 : path->back();
    if (const staticmodel::Hex* destination = context.world->getHex(threatHex)) {
        // Bars the neighbours on both sides of the direction to the goal. Adding 5 modulo 6 steps
        // back by one without going negative: d = 0 gives 1 and 5. A negative facing adds nothing.
        const int d = own->getFacingTowards(destination);
        if (d >= 0)
            for (const int side : { (d + 1) % 6, (d + 5) % 6 })
                if (const staticmodel::Hex* flank = own->getNeighbour(side))
                    blocked.insert(flank->getIndex());
    }
    routMove(mover, std::move(blocked), {}, true, component, context, entity, threatHex);
}

// Shared end of the three handlers. False covers two outcomes: a unit that cannot be routed at all
// and is left as it is, and a search without a result, after which the unit may be destroyed.
bool RoutAction::routMove(uint32_t threat, std::set<int32_t> blocked, const std::set<int32_t>& unsafe,
    bool compulsory, components::BehaviourTreeComponent& component, BehaviourContext& context,
    uint32_t entity, int32_t threatHex) const
{
    state::EntityManager& entities = context.entities;
    auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    const auto* threatSide = entities.get<components::AllegianceComponent>(threat);
    const staticmodel::Hex* threatAt = context.positionInfo.getHex(threat);
    if (!mobility || !mobility->movementAbility || !allegiance || !own || !threatSide || !threatAt
        || !context.world)
        return false;
    const auto* sideRecord = entities.get<components::SideComponent>(allegiance->side);
    // The checks from here down to the distance test precede the search, so a unit they turn away
    // is not destroyed, even when the move is compulsory.
    if (!sideRecord)
        return false;
    const bool leader = isRoutingLeader(entities, entity);
    const bool ancientEra = era_ == staticmodel::Era::Ancient || era_ == staticmodel::Era::Medieval
        || era_ == staticmodel::Era::Renaissance;
    // Held fast by the enemy next to it.
    if (ancientEra && !leader
        && context.moveInfo.isHexInEnemyZoneOfControl(allegiance->side, own->getIndex()))
        return false;
    // From the threat's own hex no direction leads away from it.
    if (own->distanceTo(threatAt) <= 0)
        return false;

    // The paths of the threat's enemies on the move stay clear.
    const auto& trees = entities.getComponents(ComponentType::BehaviourTree);
    // The unit's own former path must not bar its flight, so its tree is skipped. Paths on the
    // threat's side are not added here; a handler that wants the threat's path barred puts it in
    // blocked itself.
    for (const auto& [id, tree] : trees) {
        if (id == entity)
            continue;
        const std::vector<int32_t>* hexes
            = followedHexes(static_cast<const components::BehaviourTreeComponent*>(tree.get()));
        const auto* side = entities.get<components::AllegianceComponent>(id);
        if (hexes && side && side->side != threatSide->side)
            blocked.insert(hexes->begin(), hexes->end());
    }

    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
    // Describes the unit to the search. Optional components that are missing give null, 0 or false
    // instead of stopping the rout.
    gamerules::MoverRecord mover;
    mover.sideRecord = sideRecord;
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.side = allegiance->side;
    mover.charge = 2;
    mover.quality = entities.get<components::QualityComponent>(entity);
    mover.troopCategory = context.entityInfo.getTroopCategory(entity);
    mover.entity = entity;
    mover.edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    mover.loadable = obstruction && obstruction->lt;
    // Relies on the order of the Era values: leaders and eras after Renaissance get 2, the rest 1.
    mover.closeAssaultMode = leader || era_ > staticmodel::Era::Renaissance ? 2 : 1;
    mover.merge.troopCategory = mover.troopCategory;
    mover.merge.strength = hitPoints ? hitPoints->current : 0;
    mover.merge.rangedWeapon = entities.get<components::RangedWeaponComponent>(entity);
    mover.merge.side = mover.side;
    mover.merge.army = allegiance->nation;
    mover.merge.quality = mover.quality;
    mover.merge.blueprint = entities.getBlueprint(entity);
    ai::EnemyDistanceCache enemies(entities, *context.world, allegiance->side, false);
    gamerules::RoutPathQuery query(
        *mobility->movementAbility, *context.world, mover, enemies, context.positionInfo, entities);
    // With an allowance of 2 an ordinary unit gets 2 steps and a leader 130.
    query.maxSteps = mobility->allowance + (leader ? kLeaderSteps : 0.0f);
    query.threatHex = threatHex;
    for (const int32_t hex : blocked)
        query.addBlockedHex(hex);
    for (const int32_t hex : unsafe)
        query.addUnsafeHex(hex);
    gamerules::RoutPathContext search;
    const gamerules::RoutEvadeHexPath* path = gamerules::findRoutPath(
        search, gamerules::RoutEvadeHexPath(own->getIndex(), query), *context.world);

    if (path) {
        logger_log(1, "Entity %u will rout to hex %d", entity, path->getHex());
        // Replaces whatever move the unit had. The old path object is dropped because it does not
        // belong to the new hexes.
        PathMoveActionData& data = pathMoveData(component);
        data.hexes = path->getHexIndices();
        data.path.reset();
        data.strategic = false;
        data.threat = threat;
        data.lastHex = static_cast<uint32_t>(own->getIndex());
        // Only No becomes InProgress; a leader routing again keeps the state he has.
        if (mobility->routedOrEvaded == components::RoutedOrEvaded::No)
            mobility->routedOrEvaded = components::RoutedOrEvaded::InProgress;
        // A new rout during a pending one sets the count back to the full 4.
        findOrAddNodeData<RoutActionData>(component.nodeTypeData, static_cast<uint32_t>(NodeType::Rout))
            .countdown
            = kRoutUpdates;
        return true;
    }
    // A unit already marked as routing or evading outlives a failed search and stays put.
    if (!compulsory || mobility->routedOrEvaded != components::RoutedOrEvaded::No) {
        logger_log(2, "Could not find a rout path for entity %u", entity);
        return false;
    }
    logger_log(
        2, "Destroying entity %u because no path could be found for its compulsory rout move.", entity);
    // Destruction and the AutoRout event are both handed to the system, with the threat passed
    // along. Without a system neither happens.
    if (context.system) {
        context.system->scheduleDestroy(entity, threat);
        context.system->queueEvent(
            std::make_shared<scripting::EventArgsUUI>(EventId::AutoRout, threat, entity, own->getIndex()));
    }
    return false;
}

} // namespace behaviours
