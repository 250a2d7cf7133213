/*
 * Carries a melee or charge order from its announcement to its blow over several updates of the
 * tree. Unless an attack has just finished, an update checks the order, the target's movement and
 * the distance, then either announces the attack and starts a countdown or runs the countdown down
 * and queues the request. The stage is kept in the unit's CloseAttackActionData, not in the node:
 * a negative countdown means nothing is announced, zero or more means waiting. The free functions
 * turn a melee animation's timing into such a countdown and gather a unit's figures.
 */
#include "behaviours/CloseAttackAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ObstructionComponent.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "simtypes/NodeType.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace behaviours
{

namespace
{

constexpr int kDebug = 1;
constexpr int kInfo = 2;
constexpr int kWarning = 3;

// The target of a melee or charge order; false for any other order.
bool targetOf(const orders::Order& order, uint32_t& target)
{
    // The target is written only on a match; on false the caller's value stays as it was.
    if (const auto* melee = dynamic_cast<const orders::MeleeOrder*>(&order)) {
        target = melee->getTarget();
        return true;
    }
    if (const auto* charge = dynamic_cast<const orders::ChargeOrder*>(&order)) {
        target = charge->getTarget();
        return true;
    }
    return false;
}

// The extra hexes an entity adds to the melee distance: one if its obstruction takes up
// neighbouring hexes, none if it does not or has no such component.
int32_t reachOf(const state::EntityManager& entities, uint32_t entity)
{
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    return obstruction && obstruction->occupiedNeighbours != 0 ? 1 : 0;
}

// An attack given up is forgotten, so the next one is announced anew.
NodeStatus abandon(
    CloseAttackActionData& data, components::BehaviourTreeComponent& component, bool clearOrder)
{
    data.countdown = -1.0f;
    // Callers keep the order when it is of another kind, since it is not this node's to drop.
    if (clearOrder)
        component.order.reset();
    return NodeStatus::Failed;
}

} // namespace

float meleeBlowTime(const MeleeAnimation& animation)
{
    // The casts come before the division, as whole numbers would round the fraction down to 0. A
    // blow at frame 6 of 24 in a 2 second animation lands after 6 / 24 * 2 = 0.5 seconds.
    if (animation.meleeAttackTime >= 1 && animation.frameCount > 0)
        return static_cast<float>(animation.meleeAttackTime) / static_cast<float>(animation.frameCount)
            * animation.duration;
    return animation.duration;
}

float meleeCountdown(const MeleeAnimation& animation)
{
    // Ten countdown units per second, the factor update() also uses: a blow at 0.5 seconds gives
    // 5.
    return 10.0f * meleeBlowTime(animation);
}

void collectFigures(const state::EntityManager& entities, uint32_t entity,
    std::map<uint32_t, const staticmodel::FigureRules*>& out)
{
    // Entries are added to what the map already holds, and entities without a figure get none, so
    // no stored pointer is null.
    if (const staticmodel::FigureRules* own = entities.getFigure(entity))
        out[entity] = own;
    if (const auto* links = entities.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links)
            if (const staticmodel::FigureRules* figure = entities.getFigure(link.entity))
                out[link.entity] = figure;
}

CloseAttackAction::CloseAttackAction(int32_t id)
    : BehaviourNode(id)
{
}

CloseAttackActionData& CloseAttackAction::getData(components::BehaviourTreeComponent& component)
{
    return findOrAddNodeData<CloseAttackActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::CloseAttack));
}

NodeStatus CloseAttackAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    CloseAttackActionData& data = getData(component);
    // Tested before the order, because handing the attack over cleared it and the check below
    // would report a failure. Clearing the flag makes the success count once.
    if (data.finished) {
        data.finished = false;
        return NodeStatus::Succeeded;
    }
    state::EntityManager& entities = context.entities;
    if (!entities.hasComponents(
            entity, components::componentMask(components::ComponentType::BehaviourTree))) {
        logger_log(kWarning, "CloseAttackAction: Entity %u lacks the necessary components", entity);
        return NodeStatus::Failed;
    }
    if (!component.order) {
        logger_log(kDebug, "CloseAttackAction: Entity %u lacks an order", entity);
        return NodeStatus::Failed;
    }
    // The dispatcher may have replaced the order while the attack was counting down.
    uint32_t target = 0;
    if (!targetOf(*component.order, target)) {
        logger_log(kWarning, "CloseAttackAction: Entity %u has no melee or charge order", entity);
        return abandon(data, component, false);
    }
    // This and the distance are tested on each update of the countdown too, so a target that sets
    // off or gets out of reach before the blow cancels the attack.
    if (PathMoveAction::hasPath(entities.get<components::BehaviourTreeComponent>(target))) {
        logger_log(kInfo, "%u not attacking %u as target is moving", entity, target);
        return abandon(data, component, true);
    }
    // Two units on single hexes must be adjacent (1); if both take up neighbouring hexes, a
    // distance of 3 still counts.
    const int32_t reach = 1 + reachOf(entities, target) + reachOf(entities, entity);
    const staticmodel::Hex* targetHex = context.positionInfo.getHex(target);
    if (targetHex && targetHex->distanceTo(context.positionInfo.getHex(entity)) > reach) {
        logger_log(kInfo, "%u not attacking %u as target is no longer adjacent", entity, target);
        return abandon(data, component, true);
    }

    auto* close = entities.get<components::CloseWeaponComponent>(entity);
    const CloseAttackRequest request { entity, target, close ? close->weaponSpec : nullptr };
    if (data.countdown < 0.0f) {
        // The announcement only starts the presentation; a full queue loses nothing of the game.
        context.closeAnnouncementRequests.push(request);
        // The blow lands with the slowest melee animation of the unit and its figures;
        // with no timings at all it falls at once.
        float blowTime = 0.0f;
        context.entityInfo.getAnimationDuration(entity, logic::kAnimationMelee, blowTime);
        // Never below zero, since a negative value would read as no attack under way and announce
        // it again. A blow at 0.8 seconds gives 8.
        data.countdown = std::max(0.0f, 10.0f * blowTime);
        return NodeStatus::Running;
    }
    data.countdown -= dt;
    if (data.countdown < 0.0f) {
        if (!context.closeAttackRequests.push(request)) {
            // Kept, to be handed over again when the tree next reaches the node.
            logger_log(
                kWarning, "CloseAttackAction: the attack of %u on %u could not be queued", entity, target);
            // Zero rather than negative, and the order stays: the next update skips the
            // announcement, takes dt off and tries the queue again.
            data.countdown = 0.0f;
            return NodeStatus::Failed;
        }
        data.countdown = -1.0f;
        component.order.reset();
        data.finished = true;
        if (close)
            close->attacked = true;
    }
    return NodeStatus::Running;
}

} // namespace behaviours
