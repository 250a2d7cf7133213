/*
 * Turns a collision warning into a reaction spread over several updates, linked by the record kept
 * in the unit's tree component. onEvent decides whether the unit reacts and stores the charger,
 * the charge hex and whether to form square. update then waits for the charger to come within
 * reach, runs the leadership test and either morphs at once or starts a countdown that ends in a
 * queued fire request. Turning is queued in the context as well, so the facing component is only
 * read here. A charger of kNone or a negative hex in the record means there is nothing to react
 * to.
 */
#include "behaviours/ImpactSupportShootingAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/NapoleonicLeadership.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"

#include <cmath>

namespace behaviours
{

namespace
{

using components::NapoleonicFormation;
using scripting::EventId;

constexpr uint32_t kNone = ImpactSupportShootingActionData::kNone;
// Facing the charge hex closer than this counts as facing it.
constexpr float kFacing = 0.01f;
// The charge distance handed to the leadership test when the charger's tree holds no list of path
// hexes.
constexpr int32_t kShortCharge = 2;

// Scales a vector to length 1, so (3, 4) becomes (0.6, 0.8). One of almost no length, as when the
// unit stands on the hex centre, is returned unchanged to avoid dividing by zero.
t2d::utils::Vec2 normalised(t2d::utils::Vec2 v)
{
    const float length = v.length();
    if (length < 2e-37f)
        return v;
    return { v.x / length, v.y / length };
}

} // namespace

ImpactSupportShootingAction::ImpactSupportShootingAction(int32_t id,
    const gamerules::LeadershipModifiers& leadership, components::BlueprintManager& blueprints,
    state::ReplayRecords& replay, state::Spawner& spawner, gamerules::Die& die, const staticmodel::Mod& mod)
    : BehaviourNode(id)
    , leadership_(leadership)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
    , die_(die)
    , mod_(mod)
{
}

void ImpactSupportShootingAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::CollisionWarning));
}

// The record is keyed by node type, so a tree component holds one for this action. onEvent creates
// it through here; update only looks it up, so a unit that was never warned is not given one.
ImpactSupportShootingActionData& ImpactSupportShootingAction::getData(
    components::BehaviourTreeComponent& component)
{
    return findOrAddNodeData<ImpactSupportShootingActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::ImpactSupportShooting));
}

// A faster charger is tested from farther out, so there is time left to react. The limits are
// exclusive: a top speed of 0.3 gives 0.8, exactly 0.354 already gives 1.0, and 0.8 gives 1.4.
float ImpactSupportShootingAction::reachRadius(float maxSpeed)
{
    if (maxSpeed < 0.354f)
        return 0.8f;
    if (maxSpeed < 0.531f)
        return 1.0f;
    if (maxSpeed < 0.708f)
        return 1.2f;
    return 1.4f;
}

void ImpactSupportShootingAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity) const
{
    if (event.type != EventId::CollisionWarning)
        return;
    const auto& warning = static_cast<const scripting::EventArgsUU&>(event);
    // The event's second argument is the unit being warned and its first is the mover; warnings
    // meant for other units are ignored.
    if (warning.arg1 != entity)
        return;
    const uint32_t mover = warning.arg0;
    state::EntityManager& entities = context.entities;
    const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
    const auto* weapons = entities.get<components::RangedWeaponComponent>(entity);
    // Only the first weapon link counts, which is the one update fires with weapon index 0.
    const bool loaded = weapons && !weapons->links.empty() && !weapons->links.front().fired;
    const auto* moverTree = entities.get<components::BehaviourTreeComponent>(mover);
    if (!loaded || !moverTree)
        return;
    const auto* charge = dynamic_cast<const orders::ChargeOrder*>(moverTree->order.get());
    auto chargesUs = [&] { return charge && charge->getTarget() == entity; };
    auto stands = [&] { return context.combatInfo.getCloseCombatReaction(entity, mover, nullptr) == 0; };

    bool square = false;
    // Square is chosen when the unit is not in one already, its morph cycle offers one, the
    // charger is in Cavalry formation and the square's blueprint is allowed in the unit's hex. The
    // reaction and charge checks come last, so they run only when the rest holds.
    if (!defence || defence->formation != NapoleonicFormation::Square) {
        const auto* moverDefence = entities.get<components::NapoleonicDefenceComponent>(mover);
        if (context.entityInfo.morphCycleHasFormation(entity, NapoleonicFormation::Square) && moverDefence
            && moverDefence->formation == NapoleonicFormation::Cavalry) {
            const components::Blueprint* blueprint
                = context.entityInfo.findMorphBlueprintWithFormation(entity, NapoleonicFormation::Square);
            square = blueprint
                && context.moveInfo.isFormationAllowedInHex(blueprint, context.positionInfo.getHex(entity))
                && stands() && chargesUs();
        }
    }
    // If square is not possible the unit may still shoot, provided it is not Unformed; a unit
    // without a defence component may too. A unit already in square comes this way and shoots.
    // Both routes require chargesUs, so the charge order is known to be non-null when its hex is
    // read below.
    if (!square
        && !((!defence || defence->formation != NapoleonicFormation::Unformed) && stands() && chargesUs()))
        return;
    ImpactSupportShootingActionData& data = getData(component);
    data.charger = mover;
    data.chargeHex = static_cast<int32_t>(charge->getChargeHex());
    data.formSquare = square;
}

NodeStatus ImpactSupportShootingAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    const auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::ImpactSupportShooting));
    if (found == component.nodeTypeData.end() || !found->second)
        return NodeStatus::Failed;
    auto& data = static_cast<ImpactSupportShootingActionData&>(*found->second);
    state::EntityManager& entities = context.entities;

    // While a shot is pending nothing else in the update runs. A countdown of 0.1 with steps of
    // 0.04 goes to 0.06, 0.02 and -0.02, so the request is queued on the third update.
    if (data.fireCountdown >= 0.0f) {
        data.fireCountdown -= dt;
        if (data.fireCountdown >= 0.0f)
            return NodeStatus::Failed;
        const auto* weapons = entities.get<components::RangedWeaponComponent>(entity);
        // The weapon may have gone since the countdown began. Then no request is made, but the
        // record is still cleared below.
        if (weapons && !weapons->links.empty()) {
            RangedFireRequest request;
            request.entity = entity;
            request.firer = entity;
            request.weaponIndex = 0;
            request.target = data.charger;
            request.targetHex = -1;
            request.weapon = weapons->links.front().weaponSpec;
            context.rangedFireRequests.push(request);
        }
        data.fireCountdown = -1.0f;
        data.charger = kNone;
        data.chargeHex = -1;
        return NodeStatus::Failed;
    }

    if (data.charger == kNone || data.chargeHex < 0 || !context.world)
        return NodeStatus::Failed;
    const staticmodel::Hex* hex = context.world->getHex(data.chargeHex);
    if (!hex)
        return NodeStatus::Failed;
    const uint32_t charger = data.charger;
    const auto* position = entities.get<components::PositionComponent>(entity);
    const auto* chargerPosition = entities.get<components::PositionComponent>(charger);
    const auto* facing = entities.get<components::FacingComponent>(entity);
    const auto* move = entities.get<components::MoveComponent>(charger);
    const auto* weapons = entities.get<components::RangedWeaponComponent>(entity);
    // A missing component ends this update but leaves the record as it is, so the reaction is
    // tried again on the next one.
    if (!position || !chargerPosition || !facing || !move || !weapons)
        return NodeStatus::Failed;

    const t2d::utils::Vec2 centre = hex->getPosition();
    const t2d::utils::Vec2 v = normalised(centre - t2d::utils::Vec2 { position->x, position->y });
    const float speed = move->maxSpeed;
    NodeStatus status = NodeStatus::Running;
    float factor = 1.0f;
    // A unit that is to form square need not face the charge hex first; one that is to shoot must.
    if (staticmodel::angleBetween(v, { facing->x, facing->y }) < kFacing || data.formSquare) {
        // Copied out of the record because it is needed again after the morph, when data should no
        // longer be read.
        const bool square = data.formSquare;
        // The distance runs from the charger to the centre of the charge hex, not to this unit.
        if ((t2d::utils::Vec2 { chargerPosition->x, chargerPosition->y } - centre).length()
            < reachRadius(speed)) {
            // The number of hexes in the charger's path serves as the distance: a path of 4 hexes
            // gives 4, and no path gives 2.
            int32_t distanceKind = kShortCharge;
            if (const auto* chargerTree = entities.get<components::BehaviourTreeComponent>(charger)) {
                const auto path = chargerTree->nodeTypeData.find(static_cast<uint32_t>(NodeType::PathMove));
                if (path != chargerTree->nodeTypeData.end() && path->second) {
                    const auto& hexes = static_cast<const PathMoveActionData&>(*path->second).hexes;
                    if (hexes)
                        distanceKind = static_cast<int32_t>(hexes->size());
                }
            }
            const bool passed = gamerules::leadershipTest(leadership_, entity, charger, distanceKind,
                entities, context.combatInfo, context.positionInfo, context.events, square, die_);
            // The test is given the entities and the event manager, so the unit or its tree may be
            // gone when it returns. This check must come before data or component is touched
            // again.
            if (!context.holds(entity, component))
                return NodeStatus::Failed;
            // A failed test clears the record, so the unit does not react again until another
            // warning arms it.
            if (!passed) {
                data.charger = kNone;
                data.chargeHex = -1;
            } else if (square) {
                // The record is cleared before the morph, which may replace the unit's components
                // and leave data pointing at nothing.
                data.charger = kNone;
                data.chargeHex = -1;
                const MorphAction morph(
                    0, components::MorphTo::Square, 0, blueprints_, replay_, spawner_, mod_);
                morph.update(component, context, entity, dt);
                status = NodeStatus::Succeeded;
            } else {
                // Stays 0 when no duration is filled in. The countdown is then 0, which still
                // counts as pending, and the shot leaves on the next update with a positive step.
                // A duration of 2 gives a wait of 0.25.
                float firingTime = 0.0f;
                context.entityInfo.getAnimationDuration(entity, logic::kAnimationShoot, firingTime);
                data.fireCountdown = kShotDelayShare * firingTime;
                const std::string weapon = weapons->links.empty() || !weapons->links.front().weaponSpec
                    ? std::string("none")
                    : weapons->links.front().weaponSpec->getName();
                context.events.raise(
                    scripting::EventArgsUUSII(EventId::PreFire, entity, charger, weapon, 0, 8));
            }
        }
        // A unit that is to form square leaves here without a turn request, Running until the
        // charger is within reach.
        if (square)
            return status;
    } else {
        // Used when the unit is not yet facing the hex: a charger with top speed 0.7 gives a rate
        // of 16, one with 0.5 gives 2. A unit that already faces it keeps the rate of 1.
        factor = speed > kFastCharger ? 16.0f : 2.0f;
    }
    TurnRequest turn;
    turn.entity = entity;
    turn.x = v.x;
    turn.y = v.y;
    turn.rate = factor;
    context.turnRequests.push(turn);
    return status;
}

} // namespace behaviours
