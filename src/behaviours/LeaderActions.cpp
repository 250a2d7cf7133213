/*
 * Attaches leaders to units and detaches them, and applies rallying and forced marches to morale
 * and mobility. A joined pair is recorded at both ends, in the unit's child links and the leader's
 * parent link, and joining and unjoining must keep the two in step. Both first morph the unit if
 * its blueprint has to change, then fetch the links, then raise the event. The forced march runs
 * in two parts: the first roll sets forceMarched, and the later one reads that flag to decide
 * whether the unit tires.
 */
#include "behaviours/LeaderActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/tables/Die.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/EventLogSink.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/RallyOrder.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "state/UnitLookups.h"
#include "staticmodel/NapoleonicTroop.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <vector>

namespace behaviours
{

namespace
{

using state::isLeader;

using components::ComponentType;
using scripting::EventId;

// Marks the absence of any entity here, so it also stands for no unit and no parent.
constexpr uint32_t kNoLeader = 0xFFFFFFFFu;
constexpr unsigned kDebug = 1;
constexpr unsigned kInfo = 2;
// The Hit event's type for a loss that no weapon caused.
constexpr int kFatigueHit = 3;

bool holdsOrder(const components::BehaviourTreeComponent& component, orders::OrderType type)
{
    return component.order && component.order->type() == type;
}

// The type is checked again so that an order of another kind, put in place while a morph or event
// ran, is not thrown away.
void dropOrder(components::BehaviourTreeComponent& component, orders::OrderType type)
{
    if (holdsOrder(component, type))
        component.order.reset();
}

// Runs a temporary morph node on the unit's own tree, which need not be the tree the calling
// action runs in. A unit without a tree is left in its present form, and the callers carry on with
// the links.
void runMorph(const MorphParts& parts, int32_t id, components::MorphTo kind, BehaviourContext& context,
    uint32_t unit, float dt)
{
    auto* tree = context.entities.get<components::BehaviourTreeComponent>(unit);
    if (!tree)
        return;
    const MorphAction morph(id, kind, 0, parts.blueprints, parts.replay, parts.spawner, parts.mod);
    morph.update(*tree, context, unit, dt);
}

// The first unit of the leader's side in its hex, passing over guns while another will do.
uint32_t findUnitToJoin(BehaviourContext& context, uint32_t leader, uint32_t side)
{
    std::vector<uint32_t> found;
    context.positionInfo.getEntitiesInHex(context.positionInfo.getHex(leader),
        components::componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree,
            ComponentType::NapoleonicDefence, ComponentType::MoralePoints),
        found);
    // Sorting makes the choice depend on the ids and not on the order in which the hex lists its
    // units.
    std::sort(found.begin(), found.end());
    uint32_t choice = kNoLeader;
    for (uint32_t other : found) {
        const auto* allegiance = context.entities.get<components::AllegianceComponent>(other);
        if (other == leader || !allegiance || allegiance->side != side)
            continue;
        const auto* defence = choice == kNoLeader
            ? nullptr
            : context.entities.get<components::NapoleonicDefenceComponent>(choice);
        // A choice is replaced only while it is artillery. With guns as id 4 and infantry as 7 and
        // 9, the choice goes from 4 to 7 and stays there.
        if (choice == kNoLeader || (defence && defence->troopType == staticmodel::NapoleonicTroopType::Artillery))
            choice = other;
    }
    return choice;
}

} // namespace

// ---------------------------------------------------------------- Join

JoinAction::JoinAction(int32_t id, MorphParts parts, const core::PlayerManager* players)
    : BehaviourNode(id)
    , parts_(parts)
    , players_(players)
{
}

// The pair comes from a join order or, with no order, from a search by a leader of an AI side.
// With nothing to join the node returns Succeeded, so it does not count as a failure.
NodeStatus JoinAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    uint32_t leader = kNoLeader;
    uint32_t unit = kNoLeader;
    if (component.order) {
        const auto* join = dynamic_cast<const orders::JoinOrder*>(component.order.get());
        // An order of another type is left in place for the node it belongs to.
        if (!join)
            return NodeStatus::Succeeded;
        leader = join->entity();
        unit = join->otherEntity();
    } else {
        const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
        // Without an order, only a leader whose side is played by the AI looks for a unit by
        // itself; a missing player manager rules that out too.
        if (!isLeader(entities, entity) || !allegiance || !players_
            || !players_->isAIPlayer(allegiance->side))
            return NodeStatus::Succeeded;
        leader = entity;
        unit = findUnitToJoin(context, entity, allegiance->side);
    }
    if (leader == kNoLeader || unit == kNoLeader || !entities.exists(leader) || !entities.exists(unit))
        return NodeStatus::Succeeded;

    const components::Blueprint* variant = context.entityInfo.getLeaderVariantBlueprint(unit);
    // Comparing with the present blueprint avoids a needless morph when the unit already has its
    // leader form.
    if (variant && variant != entities.getBlueprint(unit))
        runMorph(parts_, id(), components::MorphTo::WithLeader, context, unit, dt);
    // Fetched after the morph, because the morph may replace the unit's components and a pointer
    // taken earlier could be stale.
    auto* links = entities.get<components::ChildLinksComponent>(unit);
    if (!links) {
        // Nowhere to carry the leader: the same join would run again every step.
        logger_log(3, "JoinAction: unit %u has no child links to carry leader %u", unit, leader);
        if (context.holds(entity, component))
            dropOrder(component, orders::OrderType::Join);
        return NodeStatus::Failed;
    }
    // A leader gets its parent link on its first join. The pointer is looked up again below, since
    // the new component now belongs to the manager.
    if (!entities.get<components::ParentLinkComponent>(leader))
        entities.addComponent(std::make_unique<components::ParentLinkComponent>(), leader);
    if (auto* parent = entities.get<components::ParentLinkComponent>(leader))
        parent->parent = unit;
    links->leader = leader;
    // The leader also takes the first free link that is not permanent. If none is free, the leader
    // field alone records it.
    for (components::ChildLink& link : links->links)
        if (!link.permanent && link.entity == kNoLeader) {
            link.entity = leader;
            break;
        }
    context.events.raise(scripting::EventArgsUU(EventId::Join, leader, unit));
    // The morph or a listener may have removed this entity or its tree, so component is touched
    // only if it is still held.
    if (context.holds(entity, component))
        dropOrder(component, orders::OrderType::Join);
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- Unjoin

UnjoinAction::UnjoinAction(int32_t id, MorphParts parts)
    : BehaviourNode(id)
    , parts_(parts)
{
}

// Can be run by either end of the pair: a leader finds its unit through the parent link, a unit
// finds its leader through the child links. If no link is found both ids stay kNoLeader, no
// component is changed, and the event is still raised.
NodeStatus UnjoinAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    uint32_t leader = kNoLeader;
    uint32_t unit = kNoLeader;
    if (isLeader(entities, entity)) {
        const auto* parent = entities.get<components::ParentLinkComponent>(entity);
        unit = parent ? parent->parent : kNoLeader;
        // Keeps the ids paired: either both are set or neither is.
        leader = unit == kNoLeader ? kNoLeader : entity;
    } else {
        const auto* links = entities.get<components::ChildLinksComponent>(entity);
        leader = links ? links->leader : kNoLeader;
        unit = leader == kNoLeader ? kNoLeader : entity;
    }
    // The unit may no longer exist; in that case only the leader's end is cleared, further down.
    if (unit != kNoLeader && entities.exists(unit)) {
        const components::Blueprint* variant = context.entityInfo.getNonLeaderVariantBlueprint(unit);
        if (variant && variant != entities.getBlueprint(unit))
            runMorph(parts_, id(), components::MorphTo::WithoutLeader, context, unit, dt);
        if (auto* links = entities.get<components::ChildLinksComponent>(unit)) {
            links->leader = kNoLeader;
            // Runs through all the links without stopping, so each non-permanent one that names
            // the leader is freed. Permanent links are kept.
            for (components::ChildLink& link : links->links)
                if (!link.permanent && link.entity == leader)
                    link.entity = kNoLeader;
        }
    }
    if (leader != kNoLeader)
        if (auto* parent = entities.get<components::ParentLinkComponent>(leader))
            parent->parent = kNoLeader;
    context.events.raise(scripting::EventArgsUU(EventId::Unjoin, leader, unit));
    if (context.holds(entity, component))
        dropOrder(component, orders::OrderType::Unjoin);
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- Rally

NodeStatus RallyAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    // Restores one point and never goes above full: 2 of 3 becomes 3, and 3 of 3 stays. The unit
    // is marked as rallied only when it gained a point.
    if (auto* morale = entities.get<components::MoralePointsComponent>(entity);
        morale && morale->current < morale->full) {
        ++morale->current;
        morale->rallied = true;
    }
    uint32_t leader = kNoLeader;
    // The leader is marked as rallied even if the unit was already at full morale. Its id is
    // copied before the order is cleared, because rally points into that order.
    if (const auto* rally = dynamic_cast<const orders::RallyOrder*>(component.order.get())) {
        leader = rally->leader();
        if (auto* leaderMorale = entities.get<components::MoralePointsComponent>(leader))
            leaderMorale->rallied = true;
        component.order.reset();
    }
    context.events.raise(scripting::EventArgsUU(EventId::Rally, leader, entity));
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- ForceMarchRoll

ForceMarchRollAction::ForceMarchRollAction(int32_t id, gamerules::Die& die)
    : BehaviourNode(id)
    , die_(die)
{
}

// Passes when the roll is no higher than the current morale: with 4 points a roll of 1 to 4 allows
// the march and 5 or 6 does not. A unit without morale points makes no roll and is not allowed,
// but is still marked as having rolled.
NodeStatus ForceMarchRollAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* mobility = entities.get<components::MobilityComponent>(entity);
    if (!component.order || !mobility)
        return NodeStatus::Failed;
    bool allowed = false;
    if (const auto* morale = entities.get<components::MoralePointsComponent>(entity)) {
        const int32_t roll = die_.rollD6();
        // The result is written into the order itself, so that whoever else shares the order can
        // still read it after the component drops it below.
        if (auto* order = dynamic_cast<orders::ForceMarchRollOrder*>(component.order.get()))
            order->setRollResult(roll);
        logger_log(kDebug, "Force March Entity: %u, rolls: %d, current MP: %d", entity, roll,
            static_cast<int>(morale->current));
        // Comparing as signed 64-bit values keeps the result right whether or not the morale count
        // is stored as unsigned.
        allowed = static_cast<int64_t>(morale->current) >= roll;
    }
    if (allowed)
        mobility->forceMarched = true;
    mobility->forceMarchRolled = true;
    component.order.reset();
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- PostForceMarchRoll

PostForceMarchRollAction::PostForceMarchRollAction(int32_t id, gamerules::Die& die)
    : BehaviourNode(id)
    , die_(die)
{
}

// The result tells the cases apart: Failed without mobility or morale, Succeeded when there was no
// forced march or a point was lost, Idle when the roll spared the unit.
NodeStatus PostForceMarchRollAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    auto* morale = entities.get<components::MoralePointsComponent>(entity);
    if (!mobility || !morale)
        return NodeStatus::Failed;
    if (!mobility->forceMarched)
        return NodeStatus::Succeeded;
    const int32_t roll = die_.rollD6();
    const bool fatigued = roll >= kFatigueRoll;
    logger_log(kInfo, "PostForceMarchRoll: Entity %u, rolls: %d, entity will %sbe depleted", entity, roll,
        fatigued ? "" : "not ");
    if (context.eventLog)
        context.eventLog->logPostMarchFatigue(entity, roll);
    if (!fatigued)
        return NodeStatus::Idle;
    // The guard keeps a count already at zero from dropping below it.
    if (morale->current > 0)
        --morale->current;
    // With 1 point left the loss destroys the unit and its children, and the node returns before
    // the Hit event. With 3 it goes to 2 and the event is raised.
    if (morale->current == 0) {
        state::destroyEntityWithChildren(entity, kNoLeader, entities, context.events, false);
        return NodeStatus::Succeeded;
    }
    const auto* position = entities.get<components::PositionComponent>(entity);
    // There is no firing unit, so the first id is kNoLeader and the weapon name is empty; a unit
    // without a position reports zeros for the place.
    context.events.raise(scripting::EventArgsHit(EventId::Hit, kNoLeader, entity, std::string(), kFatigueHit, 0,
        0, position ? position->x : 0.0f, position ? position->y : 0.0f, position ? position->z : 0.0f, 1,
        -1));
    return NodeStatus::Succeeded;
}

} // namespace behaviours
