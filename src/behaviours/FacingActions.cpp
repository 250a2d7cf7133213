/*
 * Decides which way a unit should face and asks for the turn, step by step, until it is done.
 * FaceTargetAction follows the unit's order, FaceAttackerAction reacts to shots and charges, and
 * FaceShoreAction points a carrier on water towards land. None of them turns a unit gradually
 * itself: they push a turn request and return Running, and look at the facing again in the next
 * update. The first two keep their goal between steps in the node data of the unit's tree
 * component, whereas FaceShoreAction works it out afresh each time.
 */
#include "behaviours/FacingActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/FaceOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

namespace behaviours
{

namespace
{

using scripting::EventId;

// Below this angle the unit counts as aimed. FaceTargetAction and FaceAttackerAction then write
// the exact direction into the facing, so that small errors do not add up over many turns.
constexpr float kAimed = 0.001f;

// A direction of (near) zero length points nowhere: the unit already faces it.
bool pointsNowhere(const t2d::utils::Vec2& v)
{
    return v.length() < 2e-37f;
}

// Moves a point to the centre of its hex, so that directions do not depend on where in the hex a
// unit stands. Without a world, or off the map, the point is returned unchanged.
t2d::utils::Vec2 hexCentreOf(const t2d::utils::Vec2& point, const staticmodel::World* world)
{
    const staticmodel::Hex* hex = world ? world->getHexAt(point) : nullptr;
    return hex ? hex->getPosition() : point;
}

t2d::utils::Vec3 centre3D(const staticmodel::Hex& hex)
{
    return { hex.getPosition(), hex.getHeight() };
}

// Writes the facing at once. It is meant for the last tiny correction; real turns go through the
// turn requests.
void setFacing(components::FacingComponent& facing, const t2d::utils::Vec2& d)
{
    facing.x = d.x;
    facing.y = d.y;
}

} // namespace

FaceTargetAction::FaceTargetAction(int32_t id, state::ReplayRecords& replay)
    : BehaviourNode(id)
    , replay_(replay)
{
}

// The first update with an order copies the target or angle into the node data and sets active;
// later updates work from that data and do not read the order's goal again. Each way of finishing
// clears active, so the next order is read anew.
NodeStatus FaceTargetAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    auto& data = findOrAddNodeData<FaceTargetActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::FaceTarget));
    state::EntityManager& entities = context.entities;
    const auto* position = entities.get<components::PositionComponent>(entity);
    auto* facing = entities.get<components::FacingComponent>(entity);
    if (!position || !facing) {
        logger_log(3, "FaceTagetAction: %u lacks necessary components", entity);
        return NodeStatus::Failed;
    }
    // A local variable is enough: when it is set and the target has a position, the action already
    // succeeds in the update that reads the order.
    bool fireWithoutTurning = false;
    if (!data.active) {
        const orders::Order* order = component.order.get();
        if (!order) {
            logger_log(3, "FaceTargetAction: %u lacks an order", entity);
            return NodeStatus::Failed;
        }
        switch (order->type()) {
        case orders::OrderType::RangedAttack: {
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*order);
            data.target = attack.getTarget();
            data.active = true;
            data.angle = 0;
            // Raised only while the order is being taken up, so a turn that lasts many steps
            // announces the attack once.
            context.events.raise(
                scripting::EventArgsUUI(EventId::AttackOrdered, entity, attack.getTarget(), -1));
            // The weapon belongs to the inner entity named by the order, which need not be the
            // entity that turns. The index is checked because the order may name a link that the
            // component does not have.
            if (const auto* weapons
                = entities.get<components::RangedWeaponComponent>(attack.getInnerEntity());
                weapons && attack.getWeaponIndex() < weapons->links.size())
                fireWithoutTurning = weapons->links[attack.getWeaponIndex()].swf;
            break;
        }
        case orders::OrderType::AttackHex: {
            const auto& attack = static_cast<const orders::AttackHexOrder&>(*order);
            data.target = FaceTargetActionData::kNoTarget;
            data.active = true;
            const staticmodel::Hex* to
                = context.world ? context.world->getHex(static_cast<int32_t>(attack.getHex())) : nullptr;
            const staticmodel::Hex* from = context.positionInfo.getHex(entity);
            // If either hex is unknown, the direction falls back to the x axis, angle 0. Otherwise
            // only x and y count: a target hex 3 units along x and 4 along y gives about 0.93
            // radians, whatever the heights.
            const t2d::utils::Vec3 v
                = to && from ? centre3D(*to) - centre3D(*from) : t2d::utils::Vec3(1, 0, 0);
            data.angle = t2d::utils::detAtan2(v.y, v.x);
            context.events.raise(scripting::EventArgsUUI(EventId::AttackOrdered, entity,
                FaceTargetActionData::kNoTarget, static_cast<int>(attack.getHex())));
            break;
        }
        case orders::OrderType::Face:
            data.target = FaceTargetActionData::kNoTarget;
            data.active = true;
            // The order holds the wanted angle itself, so no target or hex has to be looked up,
            // and no attack is announced.
            data.angle = static_cast<const orders::FaceOrder&>(*order).getFacing();
            break;
        case orders::OrderType::Melee: {
            const uint32_t target = static_cast<const orders::MeleeOrder&>(*order).getTarget();
            data.target = target;
            data.active = true;
            data.angle = 0;
            context.events.raise(scripting::EventArgsUUI(EventId::AttackOrdered, entity, target, -1));
            break;
        }
        default:
            logger_log(3, "FaceTargetAction: %u has wrong kind of order (%d)", entity,
                static_cast<int>(order->type()));
            return NodeStatus::Failed;
        }
    }
    // Handlers of the attack event may have destroyed the entity or replaced its tree component.
    // The data and facing referred to here could then be gone, so this test must come before they
    // are used again.
    if (!context.holds(entity, component))
        return NodeStatus::Failed;

    const t2d::utils::Vec2 current { facing->x, facing->y };
    if (data.target != FaceTargetActionData::kNoTarget) {
        // The target is looked up at each step, so the unit keeps following one that moves during
        // the turn. If its position is gone, the order is dropped as well, since it can no longer
        // be carried out.
        const auto* targetPosition = entities.get<components::PositionComponent>(data.target);
        if (!targetPosition) {
            logger_log(3, "FaceTargetAction: Target %u lacks position component", data.target);
            data.active = false;
            component.order.reset();
            return NodeStatus::Failed;
        }
        const t2d::utils::Vec2 p = hexCentreOf({ position->x, position->y }, context.world);
        const t2d::utils::Vec2 q = hexCentreOf({ targetPosition->x, targetPosition->y }, context.world);
        t2d::utils::Vec2 d = staticmodel::normalised(q - p);
        // A target in the unit's own hex gives no direction: nothing to turn to.
        if (pointsNowhere(d)) {
            data.active = false;
            return NodeStatus::Succeeded;
        }
        if (const auto* weapons = entities.get<components::RangedWeaponComponent>(entity);
            weapons && !weapons->links.empty()) {
            // The first link's sfo is added to the bearing of the target. With the target along
            // the x axis and an offset of a quarter turn, the wanted facing becomes the y axis, so
            // the unit shows its flank to the target.
            const float a = t2d::utils::detAtan2(d.y, d.x) + weapons->links.front().sfo;
            d = { t2d::utils::detCos(a), t2d::utils::detSin(a) };
        }
        if (fireWithoutTurning || staticmodel::angleBetween(d, current) < kAimed) {
            data.active = false;
            // A unit that fires without turning keeps its old facing; writing the direction here
            // would make it jump round.
            if (!fireWithoutTurning)
                setFacing(*facing, d);
            return NodeStatus::Succeeded;
        }
        context.turnRequests.push({ entity, d.x, d.y, 1.0f });
        return NodeStatus::Running;
    }
    const t2d::utils::Vec2 d { t2d::utils::detCos(data.angle), t2d::utils::detSin(data.angle) };
    if (staticmodel::angleBetween(d, current) < kAimed) {
        data.active = false;
        setFacing(*facing, d);
        // A Face order is fulfilled by the turn and is dropped. An AttackHex order has only been
        // aimed so far, so it stays on the component.
        if (component.order && component.order->type() != orders::OrderType::AttackHex)
            component.order.reset();
        return NodeStatus::Succeeded;
    }
    context.turnRequests.push({ entity, d.x, d.y, 1.0f });
    // Reached only for turns towards an angle, from Face and AttackHex orders; turns towards a
    // target entity return earlier and are not noted here.
    replay_.setLastRotatedEntity(entity);
    return NodeStatus::Running;
}

FaceAttackerAction::FaceAttackerAction(int32_t id, scripting::EventManager& events,
    staticmodel::WeaponSpecManager& weaponSpecs, state::EntityManager& entities, logic::CombatInfo& combat)
    : BehaviourNode(id)
    , events_(events)
    , weaponSpecs_(weaponSpecs)
    , entities_(entities)
    , combat_(combat)
{
    // The handlers capture this node, so it must stay at the same address until the destructor
    // removes them. A hit counts only when its primary argument is 1, while a miss is passed on
    // without such a test.
    events_.subscribe(EventId::Hit, this,
        [this](unsigned causer, unsigned hit, const std::string& weapon, int, unsigned, unsigned indirect,
            float, float, float, unsigned primary, int) {
            if (primary == 1)
                onShotAt(causer, hit, indirect, weapon);
        });
    events_.subscribe(EventId::Miss, this,
        [this](unsigned attacker, unsigned target, unsigned indirect, const std::string& weapon) {
            onShotAt(attacker, target, indirect, weapon);
        });
}

FaceAttackerAction::~FaceAttackerAction()
{
    // The library that owns the node may go before the event hub.
    events_.unsubscribe(EventId::Hit, this);
    events_.unsubscribe(EventId::Miss, this);
}

void FaceAttackerAction::addEventTypes(std::set<int32_t>& types) const
{
    // Only the collision warning comes in through onEvent. Hits and misses reach the node through
    // its own subscriptions.
    types.insert(static_cast<int32_t>(EventId::CollisionWarning));
}

// Notes where a shot came from, so that update can turn the unit later; nothing is turned here. A
// later shot overwrites the point of an earlier one.
void FaceAttackerAction::onShotAt(
    uint32_t attacker, uint32_t unit, unsigned indirectFire, const std::string& weaponName) const
{
    if (weaponName.empty())
        return;
    auto* component = entities_.get<components::BehaviourTreeComponent>(unit);
    const auto* attackerPosition = entities_.get<components::PositionComponent>(attacker);
    if (!component || !attackerPosition || !component->tree)
        return;
    // The subscription brings shots at any unit, so the node must first make sure that it belongs
    // to the tree of the unit that was shot at.
    const BehaviourTree& tree = *component->tree;
    // The sample trees hold this node as their arrival root.
    const bool holdsThis = (tree.getRoot() && (tree.getRoot() == this || tree.getRoot()->contains(this)))
        || (tree.getArrivalRoot()
            && (tree.getArrivalRoot() == this || tree.getArrivalRoot()->contains(this)));
    if (!holdsThis)
        return;
    const staticmodel::RangedWeaponSpec* spec = weaponSpecs_.getRangedWeaponSpecQuiet(weaponName);
    // Flank fire is the reason to turn: a unit that already has the flank flag, or is not affected
    // by such attacks, stays as it is. So does one hit by an air bomb or by indirect fire.
    if (!spec || spec->isAirBomb() || combat_.hasFlankFlag(unit))
        return;
    if (indirectFire != 0 || !combat_.isAffectedByRangedFlankAttacks(unit))
        return;
    // A unit with a path in its move data is left to finish the move, since a turn request would
    // compete with it.
    if (auto found = component->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
        found != component->nodeTypeData.end() && found->second
        && static_cast<const PathMoveActionData&>(*found->second).hexes)
        return;
    // A unit whose tree accepts Face orders can be turned by an order, so it does not turn by
    // itself.
    if (tree.getRoot() && acceptsOrderType(tree.getRoot(), orders::OrderType::Face))
        return;
    // A transporter with its door open keeps its facing.
    if (const auto* links = entities_.get<components::ChildLinksComponent>(unit);
        links && links->transporterSpec && links->doorOpen)
        return;
    auto& data = findOrAddNodeData<FaceAttackerActionData>(
        component->nodeTypeData, static_cast<uint32_t>(NodeType::FaceAttacker));
    data.active = true;
    // The position is copied, so the unit turns to where the attacker stood at the shot, even if
    // the attacker moves on or is destroyed.
    data.x = attackerPosition->x;
    data.y = attackerPosition->y;
    data.z = attackerPosition->z;
}

// Prepares a charged unit to meet its attacker. The first event argument is the moving entity and
// the second the one being warned; warnings meant for others are ignored.
void FaceAttackerAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent&,
    BehaviourContext& context, uint32_t entity) const
{
    if (event.type != EventId::CollisionWarning)
        return;
    const auto& warning = static_cast<const scripting::EventArgsUU&>(event);
    if (warning.arg1 != entity)
        return;
    const uint32_t moving = warning.arg0;
    state::EntityManager& entities = context.entities;
    const auto* mover = entities.get<components::BehaviourTreeComponent>(moving);
    auto* own = entities.get<components::BehaviourTreeComponent>(entity);
    if (!mover || !own)
        return;
    // The cast gives null both for a missing order and for an order of another kind, so a single
    // test covers the two.
    const auto* charge = dynamic_cast<const orders::ChargeOrder*>(mover->order.get());
    if (!charge || charge->getTarget() != entity || combat_.hasFoughtInCloseCombat(entity)
        || combat_.hasAnyWeaponFired(entity) || !context.world)
        return;
    const staticmodel::Hex* chargeHex = context.world->getHex(static_cast<int32_t>(charge->getChargeHex()));
    if (!chargeHex)
        return;
    // The unit turns only when the reaction is 0; with any other value the node leaves it alone.
    if (combat_.getCloseCombatReaction(entity, moving, nullptr) != 0)
        return;
    auto& data = findOrAddNodeData<FaceAttackerActionData>(
        own->nodeTypeData, static_cast<uint32_t>(NodeType::FaceAttacker));
    // The goal is the centre of the hex named by the charge, not the charger's present position,
    // which still changes while it moves.
    const t2d::utils::Vec3 point = centre3D(*chargeHex);
    data.active = true;
    data.x = point.x;
    data.y = point.y;
    data.z = point.z;
}

NodeStatus FaceAttackerAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    // The data is looked up without being created: a unit that was never shot at or charged has
    // none, and the node stays Idle.
    auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::FaceAttacker));
    if (found == component.nodeTypeData.end() || !found->second)
        return NodeStatus::Idle;
    auto& data = static_cast<FaceAttackerActionData&>(*found->second);
    if (!data.active)
        return NodeStatus::Idle;
    const auto* position = context.entities.get<components::PositionComponent>(entity);
    auto* facing = context.entities.get<components::FacingComponent>(entity);
    if (!position || !facing)
        return NodeStatus::Idle;
    // Measured from the unit's exact position, not from its hex centre. A stored point of (5, 2)
    // seen from (2, 2) gives the direction (1, 0).
    const t2d::utils::Vec2 d = staticmodel::normalised({ data.x - position->x, data.y - position->y });
    // An attacker right on top of the unit gives no direction to turn to.
    if (pointsNowhere(d)) {
        data.active = false;
        return NodeStatus::Succeeded;
    }
    if (staticmodel::angleBetween(d, { facing->x, facing->y }) < kAimed) {
        data.active = false;
        setFacing(*facing, d);
        return NodeStatus::Succeeded;
    }
    context.turnRequests.push({ entity, d.x, d.y, 1.0f });
    return NodeStatus::Running;
}

FaceShoreAction::FaceShoreAction(int32_t id)
    : BehaviourNode(id)
{
}

namespace
{

// Land here means any existing hex that is not water, impassable or blocked, with the secondary
// terrain also checked. A null hex, as at the map's edge, is not land, so callers can pass a
// neighbour without testing it.
bool isLand(const staticmodel::Hex* hex)
{
    if (!hex)
        return false;
    const staticmodel::HexTerrainType type = hex->getTerrain().getIndex();
    return type != staticmodel::HexTerrainType::Water && type != staticmodel::HexTerrainType::Impassable
        && type != staticmodel::HexTerrainType::Blocked
        && hex->getSecondaryTerrainType() != staticmodel::SecondaryHexTerrainType::Impassable;
}

} // namespace

// Succeeded also covers the cases where there is nothing to do or no useful direction is found;
// this action never returns Failed.
NodeStatus FaceShoreAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    const auto* facing = entities.get<components::FacingComponent>(entity);
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    if (!entities.get<components::PositionComponent>(entity) || !facing
        || !entities.get<components::ChildLinksComponent>(entity) || !own
        || own->getTerrain().getIndex() != staticmodel::HexTerrainType::Water)
        return NodeStatus::Succeeded;
    const t2d::utils::Vec2 current { facing->x, facing->y };
    // The facing is rounded to one of the six hex directions, and the hex two steps away in that
    // direction is tested. If it is land, the direction is kept, and only a deviation of more than
    // 0.01 from its exact vector is corrected.
    const int k = staticmodel::facingFromVector(current);
    const staticmodel::Hex* ahead = own->getNeighbour(k);
    const staticmodel::Hex* beyond = ahead ? ahead->getNeighbour(k) : nullptr;
    if (isLand(beyond)) {
        const t2d::utils::Vec2 wanted = staticmodel::vectorFromFacing(k);
        if (staticmodel::angleBetween(current, wanted) > 0.01f) {
            context.turnRequests.push({ entity, wanted.x, wanted.y, 1.0f });
            return NodeStatus::Running;
        }
        return NodeStatus::Succeeded;
    }
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    const auto* sideRecord = allegiance ? entities.get<components::SideComponent>(allegiance->side) : nullptr;
    if (!mobility || !mobility->movementAbility || !sideRecord || !context.world)
        return NodeStatus::Succeeded;
    const auto* obstruction = entities.get<components::ObstructionComponent>(entity);
    const uint8_t edgeMask = obstruction ? obstruction->occupiedNeighbours : 0;
    // Describes the unit for the movement rules, so that a direction is chosen only if the unit
    // could really move that way. Missing hit points count as strength 0.
    gamerules::MoverRecord mover;
    mover.sideRecord = sideRecord;
    mover.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    mover.side = allegiance->side;
    mover.quality = entities.get<components::QualityComponent>(entity);
    mover.troopCategory = logic::kTroopOther;
    mover.entity = entity;
    mover.edgeMask = edgeMask;
    mover.childLinks = entities.get<components::ChildLinksComponent>(entity);
    const auto* hitPoints = entities.get<components::HitPointsComponent>(entity);
    mover.merge.strength = hitPoints ? hitPoints->current : 0;
    mover.merge.rangedWeapon = entities.get<components::RangedWeaponComponent>(entity);
    mover.merge.army = allegiance->nation;
    mover.merge.blueprint = entities.getBlueprint(entity);
    int chosen = -1;
    float best = 0;
    for (int i = 0; i < 6; ++i) {
        const staticmodel::Hex* candidate = own->getNeighbour(i);
        // A unit that occupies neighbouring hexes already covers the adjacent one, so the land is
        // looked for one hex further out.
        if (candidate && edgeMask != 0)
            candidate = candidate->getNeighbour(i);
        if (!isLand(candidate))
            continue;
        gamerules::MoveKind kind = gamerules::MoveKind::Normal;
        const gamerules::MovePermission permission
            = mobility->movementAbility->evaluateMove(mover, -1, own->getIndex(), *context.world, i, kind);
        // A move that is allowed but ends the movement is as good as a free one, because only the
        // direction matters here.
        if (permission != gamerules::MovePermission::Allowed
            && permission != gamerules::MovePermission::AllowedEndsMove)
            continue;
        const float angle = staticmodel::angleBetween(current, staticmodel::vectorFromFacing(i));
        // The smallest turn wins. The comparison is strict, so on an exact tie the lower direction
        // index is kept.
        if (chosen < 0 || angle < best) {
            chosen = i;
            best = angle;
        }
    }
    if (chosen < 0)
        return NodeStatus::Succeeded;
    // Only a turn that leaves land two hexes ahead can ever end this action;
    // any other direction would be asked for until the cut-off.
    const staticmodel::Hex* first = own->getNeighbour(chosen);
    // For a unit with a nonzero edgeMask this repeats the test from the loop. For the others the
    // loop looked only at the adjacent hex, so a strip of land one hex wide with water behind it
    // is turned down here.
    if (!isLand(first ? first->getNeighbour(chosen) : nullptr))
        return NodeStatus::Succeeded;
    const t2d::utils::Vec2 wanted = staticmodel::vectorFromFacing(chosen);
    context.turnRequests.push({ entity, wanted.x, wanted.y, 1.0f });
    return NodeStatus::Running;
}

} // namespace behaviours
