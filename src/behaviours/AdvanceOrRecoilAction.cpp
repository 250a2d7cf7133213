/*
 * Decides what a unit does after a close combat it fought as attacker: step into the contested
 * hex, fall back along its charge path, or follow a charged unit that auto-routed. Events fill a
 * record kept in the unit's behaviour tree component; update turns a pending combat into a planned
 * path through decide, and a later update hands that path to the path-move data. A pursuit skips
 * the pending stage, since its event plans the advance at once. Recoil and advance are held side
 * by side in the record, and an advance can overtake a recoil that is waiting.
 */
#include "behaviours/AdvanceOrRecoilAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "events/EventData.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "state/UnitLookups.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace behaviours
{

namespace
{

using state::isLeader;
using state::sideOf;

using components::ComponentType;
using scripting::EventId;

constexpr uint32_t kNone = AdvanceOrRecoilActionData::kNone;

// Alive, or a unit without strength points.
bool isStanding(const state::EntityManager& entities, uint32_t id)
{
    const auto* hitPoints = entities.get<components::HitPointsComponent>(id);
    return !hitPoints || hitPoints->current > 0;
}

// Looks the record up without creating it, so update can tell that no relevant event has reached
// the unit yet; data() is the creating counterpart for the event side. The key is the node type
// and not a node id, so AdvanceOrRecoil nodes in one unit's tree share a single record.
AdvanceOrRecoilActionData* findData(components::BehaviourTreeComponent& component)
{
    const auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::AdvanceOrRecoil));
    if (found == component.nodeTypeData.end() || !found->second)
        return nullptr;
    return static_cast<AdvanceOrRecoilActionData*>(found->second.get());
}

AdvanceOrRecoilActionData& data(components::BehaviourTreeComponent& component)
{
    return findOrAddNodeData<AdvanceOrRecoilActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::AdvanceOrRecoil));
}

// Whether the unit may step from one hex into the next as the ground allows.
bool canStep(const state::EntityManager& entities, const staticmodel::World& world, uint32_t entity,
    int32_t from, int32_t to)
{
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    if (!mobility || !mobility->movementAbility || !obstruction)
        return false;
    const gamerules::MovePermission permission
        = mobility->movementAbility->evaluateTerrainStep(obstruction->interpenetrationType, from, to, world,
            obstruction->occupiedNeighbours != 0, entities.get<components::ChildLinksComponent>(entity));
    // A step that ends the move is good enough, because the advances planned here are one step
    // long.
    return permission == gamerules::MovePermission::Allowed
        || permission == gamerules::MovePermission::AllowedEndsMove;
}

// Replaces the route in the path-move data. Resetting threat matters beyond this unit: decide
// reads a path with a threat as a rout, so a recoil or advance handed over here is not taken for
// one.
void handOver(components::BehaviourTreeComponent& component, const std::vector<int32_t>& hexes, int32_t here)
{
    PathMoveActionData& move = pathMoveData(component);
    move.hexes = hexes;
    move.path.reset();
    move.strategic = false;
    move.threat = PathMoveActionData::kNone;
    move.lastHex = here < 0 ? PathMoveActionData::kNone : static_cast<uint32_t>(here);
}

} // namespace

// A pendingAttacker of kNone is what tells update that there is nothing to decide. Planned paths
// and the remembered charge are left alone, since both outlive the combat.
void AdvanceOrRecoilActionData::clearPending()
{
    pendingHex = 0;
    pendingAttacker = kNone;
    pendingDefender = kNone;
    pendingAttackerHits = 0;
    pendingDefenderHits = 0;
}

AdvanceOrRecoilAction::AdvanceOrRecoilAction(int32_t id, bool recoil)
    : BehaviourNode(id)
    , recoil_(recoil)
{
}

void AdvanceOrRecoilAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::CloseCombat));
    types.insert(static_cast<int32_t>(EventId::AutoRout));
}

// Notes facts for update and does not move the unit itself. In a close combat only the attacker,
// arg1, reacts. There is room for one pending combat, so a second one before the next update
// replaces the first.
void AdvanceOrRecoilAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity) const
{
    if (event.type == EventId::CloseCombat) {
        const auto& combat = static_cast<const scripting::EventArgsIUUIII&>(event);
        if (combat.arg1 != entity)
            return;
        AdvanceOrRecoilActionData& record = data(component);
        record.pendingHex = combat.arg0;
        record.pendingAttacker = combat.arg1;
        record.pendingDefender = combat.arg2;
        record.pendingAttackerHits = combat.arg3;
        record.pendingDefenderHits = combat.arg4;
        const auto* mobility = context.entities.get<components::MobilityComponent>(entity);
        // A combat without a charge overwrites the memory with kNone and -1, so the later rout of
        // an older target starts no pursuit.
        const bool charged = mobility && mobility->movedThisTurn == components::MovedThisTurn::Charge;
        record.chargedTarget = charged ? combat.arg2 : kNone;
        record.chargeHex = charged ? context.positionInfo.getHexIndex(entity) : -1;
    } else if (event.type == EventId::AutoRout) {
        const auto& rout = static_cast<const scripting::EventArgsUUI&>(event);
        if (rout.arg0 != entity)
            return;
        pursue(data(component), context, entity, rout.arg1, rout.arg2);
    }
}

// Handles a pending combat first and returns Running, so a path planned by decide is picked up on
// the next call. With nothing pending it tries the recoil, then the advance. Succeeded means that
// the path-move data has just been filled, Failed that there is nothing to hand over now.
NodeStatus AdvanceOrRecoilAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    AdvanceOrRecoilActionData* record = findData(component);
    if (!record)
        return NodeStatus::Failed;
    state::EntityManager& entities = context.entities;
    if (record->pendingAttacker != kNone) {
        decide(*record, context, entity);
        // Cleared even when decide planned nothing; otherwise the same combat would be decided
        // again on every update and the node would stay Running.
        record->clearPending();
        return NodeStatus::Running;
    }
    const int32_t here = context.positionInfo.getHexIndex(entity);
    if (!record->recoilPath.empty()) {
        bool threatened = false;
        const uint32_t side = sideOf(entities, entity);
        // A recoil is carried out only under pressure: the unit is not yet on the path's last hex
        // and a standing enemy other than a leader is next to it. Until then the path stays in the
        // record and is tested again.
        if (record->recoilPath.back() != here && side != kNone) {
            std::vector<uint32_t> near;
            context.positionInfo.getEntitiesInNeighbours(context.positionInfo.getHex(entity),
                components::componentMask(ComponentType::Allegiance), near);
            threatened = std::any_of(near.begin(), near.end(), [&](uint32_t other) {
                return sideOf(entities, other) != side && !isLeader(entities, other)
                    && isStanding(entities, other);
            });
        }
        if (threatened) {
            handOver(component, record->recoilPath, here);
            record->recoilPath.clear();
            return NodeStatus::Succeeded;
        }
        // A pursuit planned since goes ahead; otherwise the recoil waits.
        if (record->advancePath.empty())
            return NodeStatus::Failed;
    }
    if (!record->advancePath.empty()) {
        const std::vector<int32_t> advance = std::move(record->advancePath);
        // A moved-from vector has no guaranteed content, so this clear is what makes sure the same
        // advance is not handed over twice.
        record->advancePath.clear();
        handOver(component, advance, here);
        PathMoveActionData& move = pathMoveData(component);
        move.engaged.clear();
        move.overwatchers.clear();
        const uint32_t side = sideOf(entities, entity);
        std::vector<uint32_t> near;
        // Index 0 is the hex the advance starts from, so only the hexes to be entered are looked
        // at. For the advance {7, 8} the engaged set receives the parentless units of other sides
        // around hex 8.
        for (size_t i = 1; i < advance.size(); ++i) {
            near.clear();
            context.positionInfo.getEntitiesInNeighbours(
                context.world ? context.world->getHex(advance[i]) : nullptr,
                components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction), near);
            for (uint32_t other : near) {
                const auto* parent = entities.get<components::ParentLinkComponent>(other);
                if (sideOf(entities, other) != side && (!parent || parent->parent == kNone))
                    move.engaged.insert(other);
            }
        }
        return NodeStatus::Succeeded;
    }
    return NodeStatus::Failed;
}

// Leaves its choice in the record's two paths. A defender that stood its ground leads to the
// recoil check; otherwise the enemies that could contest the hex are asked for their reaction, and
// the advance is planned only when none of them blocks.
void AdvanceOrRecoilAction::decide(
    AdvanceOrRecoilActionData& record, BehaviourContext& context, uint32_t entity) const
{
    state::EntityManager& entities = context.entities;
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
    if (!entities.get<components::PositionComponent>(entity) || !allegiance
        || !entities.get<components::MobilityComponent>(entity)
        || !entities.get<components::ObstructionComponent>(entity) || !hitPoints
        || !entities.get<components::SideComponent>(allegiance->side) || hitPoints->current <= 0
        || !context.world)
        return;
    // Earlier plans are dropped only once the unit is known to be able to act. planRecoil appends
    // to recoilPath and relies on finding it empty.
    record.recoilPath.clear();
    record.advancePath.clear();
    const uint32_t defender = record.pendingDefender;
    const staticmodel::Hex* combatHex = context.world->getHex(record.pendingHex);
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    if (!combatHex || !own)
        return;
    const auto* defenderPoints = entities.get<components::HitPointsComponent>(defender);
    const bool holds = defenderPoints && defenderPoints->current >= 1;
    bool routing = false;
    if (holds)
        if (const auto* tree = entities.get<components::BehaviourTreeComponent>(defender)) {
            const auto found = tree->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
            if (found != tree->nodeTypeData.end() && found->second) {
                const auto& move = static_cast<const PathMoveActionData&>(*found->second);
                // A path with a threat set marks the defender as running, so it counts as having
                // given up the hex although it is alive.
                routing = move.hexes && !move.hexes->empty() && move.threat != PathMoveActionData::kNone;
            }
        }

    // The hit counts matter once the defender no longer holds. With 1 pending defender hit against
    // 2 attacker hits, 1 < 2 still leads to the recoil check; with 2 against 2 the unit goes on to
    // try the advance. A recoil also needs the combat hex to be adjacent.
    if ((holds || record.pendingDefenderHits < record.pendingAttackerHits) && !routing) {
        if (recoil_ && combatHex->distanceTo(own) == 1)
            planRecoil(record, context, entity);
        return;
    }

    std::vector<uint32_t> there;
    const uint64_t mask = components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction);
    context.positionInfo.getEntitiesInHex(combatHex, mask, there);
    // A node built with recoil also lets enemies around the combat hex contest the advance;
    // without it only those inside the hex count.
    if (recoil_)
        context.positionInfo.getEntitiesInNeighbours(combatHex, mask, there);
    // The first blocking enemy ends the loop, so a fixed order by id keeps the outcome independent
    // of lookup order. unique removes only adjacent duplicates and therefore needs the sort.
    std::sort(there.begin(), there.end());
    there.erase(std::unique(there.begin(), there.end()), there.end());
    for (uint32_t other : there) {
        if (other == entity || sideOf(entities, other) == allegiance->side || !isStanding(entities, other))
            continue;
        // Without recoil a routing defender is ignored outright; with recoil its reaction is still
        // asked for below.
        if (other == defender && routing && !recoil_)
            continue;
        if (context.combatInfo.getCloseCombatReaction(other, entity, own)
            == logic::kReactionGivesWayWithoutBlocking)
            continue;
        // Held: it falls back only while an enemy still stands next to it.
        std::vector<uint32_t> near;
        context.positionInfo.getEntitiesInNeighbours(
            own, components::componentMask(ComponentType::Allegiance), near);
        // The defender itself is left out, so it takes another enemy beside the unit to push it
        // back.
        const bool pressed = std::any_of(near.begin(), near.end(), [&](uint32_t id) {
            return id != defender && sideOf(entities, id) != allegiance->side && !isLeader(entities, id)
                && isStanding(entities, id);
        });
        if (pressed && recoil_)
            planRecoil(record, context, entity);
        return;
    }
    if (canStep(entities, *context.world, entity, own->getIndex(), combatHex->getIndex()))
        record.advancePath = { own->getIndex(), combatHex->getIndex() };
}

// Retraces the last recorded path from its end and stops at the first free hex. With the path {10,
// 11, 12} and 11 empty the result is {12, 11}; with a living unit on 11 it is {12, 11, 10}. If no
// hex is free, the recoil ends on the first hex of the path.
void AdvanceOrRecoilAction::planRecoil(
    AdvanceOrRecoilActionData& record, BehaviourContext& context, uint32_t entity) const
{
    // The last recorded path may belong to another unit, and following it would send this one over
    // ground it never crossed.
    const uint32_t charged = context.replay.getRecordedPathEntity();
    if (charged != entity) {
        logger_log(3, "Expected last charged entity to be %u, but it was actually %u", entity, charged);
        return;
    }
    const std::vector<int32_t>& path = context.replay.getLastPath();
    if (path.size() <= 1)
        return;
    state::EntityManager& entities = context.entities;
    record.recoilPath.push_back(path.back());
    std::vector<uint32_t> there;
    for (size_t i = path.size() - 1; i > 0; --i) {
        const int32_t hex = path[i - 1];
        record.recoilPath.push_back(hex);
        there.clear();
        context.positionInfo.getEntitiesInHexIndex(
            hex, components::componentMask(ComponentType::Allegiance, ComponentType::Obstruction), there);
        // Friends and enemies alike occupy a hex here. Leaders, destroyed units and the unit
        // itself do not, while another unit without hit points does.
        const bool free = std::all_of(there.begin(), there.end(), [&](uint32_t other) {
            const auto* points = entities.get<components::HitPointsComponent>(other);
            return other == entity || isLeader(entities, other) || (points && points->current <= 0);
        });
        if (free)
            break;
    }
}

// Plans one step from the hex the charge was struck from into the hex of the routed unit. The
// routed unit must be the one remembered from the charge, no enemy may hold on around the charge
// hex, and no standing enemy may be in or next to the hex to be entered. A refusal leaves the
// record as it was.
void AdvanceOrRecoilAction::pursue(AdvanceOrRecoilActionData& record, BehaviourContext& context,
    uint32_t entity, uint32_t routed, int32_t routedHex) const
{
    state::EntityManager& entities = context.entities;
    if (record.chargedTarget != routed || !context.world)
        return;
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    if (!allegiance || !entities.get<components::MobilityComponent>(entity)
        || !entities.get<components::ObstructionComponent>(entity))
        return;
    const staticmodel::Hex* chargeHex = context.world->getHex(record.chargeHex);
    const staticmodel::Hex* fled = context.world->getHex(routedHex);
    if (!chargeHex || !fled)
        return;
    const uint64_t mask
        = components::componentMask(ComponentType::Allegiance, ComponentType::NapoleonicDefence);
    auto enemy
        = [&](uint32_t id) { return sideOf(entities, id) != allegiance->side && !isLeader(entities, id); };
    std::vector<uint32_t> near;
    context.positionInfo.getEntitiesInNeighbours(chargeHex, mask, near);
    for (uint32_t other : near) {
        const auto* points = entities.get<components::HitPointsComponent>(other);
        // An enemy that already has a path to move along does not hold the unit back. Units
        // without hit points are passed over here, whereas isStanding lets them block in the
        // second check.
        if (enemy(other) && points && points->current >= 1
            && !PathMoveAction::hasPath(entities.get<components::BehaviourTreeComponent>(other)))
            return;
    }
    near.clear();
    context.positionInfo.getEntitiesInHex(fled, mask, near);
    context.positionInfo.getEntitiesInNeighbours(fled, mask, near);
    for (uint32_t other : near)
        // A destroyed unit waiting to be removed does not block.
        if (other != entity && enemy(other) && isStanding(entities, other))
            return;
    if (canStep(entities, *context.world, entity, chargeHex->getIndex(), fled->getIndex()))
        record.advancePath = { chargeHex->getIndex(), fled->getIndex() };
}

} // namespace behaviours
