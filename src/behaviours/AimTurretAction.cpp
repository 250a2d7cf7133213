/*
 * Turns the turret that carries the ordered weapon until it points at the target entity or hex.
 * The first update of an aim copies the target out of the order and finds the turret; later ones
 * work from that stored data and read the target's position anew. An update normally succeeds
 * because the turret is in line, asks for a rotation and keeps running, or drops the order because
 * the aim cannot be completed. On success the order stays with the unit for the action that fires.
 */
#include "behaviours/AimTurretAction.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <numbers>
#include <optional>

namespace behaviours
{

namespace
{

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Resetting started makes the next update read its order afresh, and removing the order keeps the
// failed aim from being tried again.
NodeStatus dropOrder(AimTurretActionData& data, components::BehaviourTreeComponent& component)
{
    data.started = false;
    component.order.reset();
    return NodeStatus::Failed;
}

} // namespace

AimTurretAction::AimTurretAction(int32_t id)
    : BehaviourNode(id)
{
}

NodeStatus AimTurretAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    const auto* unitFacing = entities.get<components::FacingComponent>(entity);
    if (!entities.get<components::PositionComponent>(entity) || !links || !unitFacing) {
        logger_log(3, "AimTurretAction: %u lacks necessary components", entity);
        return NodeStatus::Failed;
    }
    auto& data = findOrAddNodeData<AimTurretActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::AimTurret));
    if (!data.started) {
        const staticmodel::RangedWeaponSpec* weapon = nullptr;
        if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(component.order.get())) {
            data.target = attack->getTarget();
            // The field that is not used gets its empty value, because the choice between entity
            // and hex further down tests target against kNone.
            data.targetHex = -1;
            weapon = attack->getWeapon();
        } else if (const auto* hexAttack
            = dynamic_cast<const orders::AttackHexOrder*>(component.order.get())) {
            data.target = AimTurretActionData::kNone;
            data.targetHex = static_cast<int32_t>(hexAttack->getHex());
            weapon = hexAttack->getWeapon();
        } else {
            // Nothing to aim at: the values of an earlier aim must not be used.
            if (!component.order)
                logger_log(3, "AimTurretAction: %u lacks an order", entity);
            return dropOrder(data, component);
        }
        // Set before the event goes out, so that AttackOrdered is raised once for an aim and not
        // on every update.
        data.started = true;
        context.events.raise(
            scripting::EventArgsUUI(scripting::EventId::AttackOrdered, entity, data.target, -1));
        // Handlers of the event may have changed the unit, so component and data are not touched
        // again unless holds agrees.
        if (!context.holds(entity, component))
            return NodeStatus::Failed;
        data.turretSlot = -1;
        data.turret = context.entityInfo.findChildWithWeapon(entity, weapon, data.turretSlot);
        if (data.turret == AimTurretActionData::kNone) {
            logger_log(3, "AimTurretAction: %u lacks a turret with the required weapon", entity);
            return dropOrder(data, component);
        }
    }
    // The slot may stem from an earlier update and the list of links may have changed since, so
    // the index is checked on every pass before it is used.
    if (data.turretSlot < 0 || static_cast<size_t>(data.turretSlot) >= links->links.size())
        return dropOrder(data, component);

    std::optional<t2d::utils::Vec2> aim;
    if (data.target == AimTurretActionData::kNone) {
        const staticmodel::Hex* hex
            = data.targetHex >= 0 && context.world ? context.world->getHex(data.targetHex) : nullptr;
        if (data.targetHex < 0)
            logger_log(3, "AimTurretAction: Have neither a target entity nor a target hex.");
        if (hex)
            aim = hex->getPosition();
    } else if (const auto* position = entities.get<components::PositionComponent>(data.target)) {
        aim = t2d::utils::Vec2 { position->x, position->y };
    } else {
        logger_log(3, "AimTurretAction: No target position component.");
    }
    if (!aim)
        return dropOrder(data, component);

    const auto* turretPosition = entities.get<components::PositionComponent>(data.turret);
    const auto* unitPosition = entities.get<components::PositionComponent>(entity);
    const t2d::utils::Vec2 from = turretPosition ? t2d::utils::Vec2 { turretPosition->x, turretPosition->y }
                                                 : t2d::utils::Vec2 { unitPosition->x, unitPosition->y };
    const t2d::utils::Vec2 d = staticmodel::normalised(*aim - from);
    // The unit faces pi/2 in its own frame; the link holds the turret's direction there.
    const float unitFrame = t2d::utils::detAtan2(unitFacing->y, unitFacing->x) - kHalfPi;
    const components::ChildLink& link = links->links[static_cast<size_t>(data.turretSlot)];
    // Adding unitFrame takes the link's direction onto the map. For a unit facing (1, 0),
    // unitFrame is 0 - pi/2; a link of (0, 1) has the angle pi/2, so the turret points along angle
    // 0, the same way as the unit.
    const float turretAngle = t2d::utils::detAtan2(link.f.y, link.f.x) + unitFrame;
    const t2d::utils::Vec2 turretFacing { t2d::utils::detCos(turretAngle), t2d::utils::detSin(turretAngle) };
    // A target right at the turret needs no turn.
    if (d.length() < 2e-37f || staticmodel::angleBetween(d, turretFacing) < 0.001f) {
        data.started = false;
        return NodeStatus::Succeeded;
    }
    // The reverse step, from the map into the unit's frame. For a unit facing (1, 0) and a target
    // in direction (0, 1) this gives pi/2 + pi/2 = pi, so the requested link direction is (-1, 0).
    const float theta = t2d::utils::detAtan2(d.y, d.x) - unitFrame;
    // With a full queue the request is left out; the node still returns Running and asks again on
    // the next update.
    if (context.childRotationRequests.count() < RequestQueue<ChildRotationRequest>::kCapacity)
        context.childRotationRequests.push(
            { entity, data.turretSlot, 1.0f, t2d::utils::detCos(theta), t2d::utils::detSin(theta) });
    return NodeStatus::Running;
}

} // namespace behaviours
