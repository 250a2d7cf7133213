/*
 * Keeps one pending reaction shot per unit and works it off over several updates. Events fill the
 * record: a reported move goes through checkOverwatch, the outcome of the unit's own shot through
 * continueVolley, and both end in scheduleFire. The update then asks for a turn until the carrier
 * is aligned and calls fire, which queues the shot, clears the target and starts a short
 * countdown. The outcome of that shot can store the next target, so a volley loops between events
 * and updates. The node itself holds only references; what differs per unit lives in its behaviour
 * tree component.
 */
#include "behaviours/OverwatchFireAction.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventData.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/ModernCombat.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "replay/records/GameLogWriter.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <numbers>

namespace behaviours
{

namespace
{

using scripting::EventId;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
// Tolerance for the aim test; an exact comparison could leave the node turning forever over float
// rounding.
constexpr float kAligned = 0.001f;

// True at once for a weapon without an ammunition limit or one that may fire when empty. Otherwise
// the entity needs an inventory with a count above zero; a missing entry counts as none.
bool canFireWithAmmo(
    const state::EntityManager& entities, uint32_t entity, const staticmodel::RangedWeaponSpec& weapon)
{
    if (!(weapon.getMaxAmmoLevel() > 0 && weapon.noFireWithoutAmmo()))
        return true;
    const auto* inventory = entities.peek<components::InventoryComponent>(entity);
    if (!inventory)
        return false;
    // Weapons that name a shared ammunition draw on one common count; the others are counted under
    // their own name.
    const std::string& name = weapon.getSharedAmmo().empty() ? weapon.getName() : weapon.getSharedAmmo();
    const auto found = inventory->ammunition.find(name);
    return found != inventory->ammunition.end() && found->second > 0;
}

bool standsAndFaces(const state::EntityManager& entities, uint32_t entity)
{
    return entities.peek<components::PositionComponent>(entity)
        && entities.peek<components::FacingComponent>(entity);
}

// Leaves countdown alone on purpose: fire sets it just before calling this, and the wait after the
// shot must survive.
void reset(OverwatchFireActionData& data)
{
    data.target = -1;
    data.targetHex = OverwatchFireActionData::kNone;
    data.carrier = OverwatchFireActionData::kNone;
}

} // namespace

OverwatchFireAction::OverwatchFireAction(int32_t id, const staticmodel::Mod& mod,
    const state::ReplayRecords& replay, replay::GameLogWriter& gameLog)
    : BehaviourNode(id)
    , mod_(mod)
    , replay_(replay)
    , gameLog_(gameLog)
{
}

// Keep this list in step with the cases of onEvent.
void OverwatchFireAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::CheckOverwatch));
    types.insert(static_cast<int32_t>(EventId::Hit));
    types.insert(static_cast<int32_t>(EventId::Miss));
}

// The key is the node type, not the node id, so two overwatch nodes in one tree would share this
// record.
OverwatchFireActionData& OverwatchFireAction::getData(components::BehaviourTreeComponent& component)
{
    return findOrAddNodeData<OverwatchFireActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::OverwatchFire));
}

void OverwatchFireAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity) const
{
    if (mod_.getEra() != staticmodel::Era::Modern)
        return;
    switch (event.type) {
    case EventId::CheckOverwatch: {
        // The casts in this switch are unchecked: whoever raises an event must pair its type with
        // the matching argument class. Here arg1 is the watching unit and arg0 the one that moved.
        const auto& check = static_cast<const scripting::EventArgsUU&>(event);
        if (check.arg1 == entity)
            checkOverwatch(component, context, entity, check.arg0);
        break;
    }
    case EventId::Hit: {
        const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
        // Only the hit event marked as primary continues the volley, so further hit events of a
        // shot do not schedule again.
        if (hit.entityThatCausedHit == entity && hit.primaryHitEvent == 1)
            continueVolley(component, context, entity, hit.hitEntity);
        break;
    }
    case EventId::Miss: {
        const auto& miss = static_cast<const scripting::EventArgsUUUS&>(event);
        if (miss.arg0 == entity)
            continueVolley(component, context, entity, miss.arg1);
        break;
    }
    default:
        break;
    }
}

void OverwatchFireAction::checkOverwatch(components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity, uint32_t mover) const
{
    if (!context.world)
        return;
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    const staticmodel::Hex* theirs = context.positionInfo.getHex(mover);
    if (!own || !theirs)
        return;
    // Declared outside the block so that the result outlives the scoped rule, which ends before
    // the combat odds are worked out.
    bool sight = false;
    {
        gamerules::ScopedLineOfSightRule rule(
            mod_, *context.world, context.entities, context.positionInfo, true, false);
        // Elevations below zero are raised to 0 first, since -1 cast to unsigned would become
        // 4294967295.
        sight = gamerules::hasLineOfSight(own->getIndex(),
            static_cast<uint32_t>(std::max(0, own->getElevation())), theirs->getIndex(),
            static_cast<uint32_t>(std::max(0, theirs->getElevation())), *rule);
    }
    if (!sight)
        return;
    std::vector<logic::RangedWeaponComponentRef> weapons;
    context.combatInfo.getOperationalRangedWeaponComponents(entity, weapons);
    if (weapons.empty())
        return;
    const gamerules::ModernRules rules { *context.world, context.entities, context.combatInfo,
        context.positionInfo, mod_, context.entityInfo, &replay_ };
    // The odds are worked out for group 0, starting from the first operational weapon, and group 0
    // is also what gets scheduled below.
    const gamerules::ModernCombat combat(entity, weapons.front().entity, mover, 0, rules, own,
        weapons.front().component, gamerules::AmmoMode::CheckInventory);
    const float noLoss = combat.getFollowUpFactor(rules);
    // With a threshold of 0.25 and a noLoss of 0.7 the chance of a loss is 0.3, so the shot is
    // scheduled; an equal chance is enough too.
    if (mod_.getOverwatchProbabilityThreshold() <= 1.0f - noLoss)
        scheduleFire(component, context, entity, mover, *theirs, 0);
}

void OverwatchFireAction::continueVolley(components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity, uint32_t shotAt) const
{
    state::EntityManager& entities = context.entities;
    // Goes on only when the target's side is phasing and the shooter's is not, so shots a unit
    // makes in its own phase never chain into overwatch fire.
    if (!context.entityInfo.belongsToPhasingSide(shotAt) || context.entityInfo.belongsToPhasingSide(entity))
        return;
    const auto* points = entities.peek<components::HitPointsComponent>(shotAt);
    if (!points || !entities.peek<components::SpaceDefenceComponent>(shotAt) || points->current <= 0)
        return;
    // With fewer than two weapon groups the volley stays in group 0, and scheduleFire alone finds
    // out whether a weapon is left. With more, it keeps to the group that fired last.
    int32_t group = 0;
    if (context.combatInfo.getWeaponGroupCount(entity) >= 2) {
        group = replay_.getLastRangedWeaponGroup();
        std::vector<logic::WeaponRef> inGroup;
        context.combatInfo.getWeaponsInGroup(entity, inGroup, group);
        const bool unfired = std::any_of(inGroup.begin(), inGroup.end(),
            [&](const logic::WeaponRef& ref) { return !context.combatInfo.hasWeaponFired(ref); });
        if (!unfired)
            return;
    }
    const staticmodel::Hex* own = context.positionInfo.getHex(entity);
    const staticmodel::Hex* theirs = context.positionInfo.getHex(shotAt);
    if (!own || !theirs || !entities.peek<components::BehaviourTreeComponent>(entity))
        return;
    scheduleFire(component, context, entity, shotAt, *theirs, group);
}

// Overwrites a shot that is already pending. When it returns false, the record is neither changed
// nor created.
bool OverwatchFireAction::scheduleFire(components::BehaviourTreeComponent& component,
    BehaviourContext& context, uint32_t entity, uint32_t target, const staticmodel::Hex& hex, int32_t group)
{
    const state::EntityManager& entities = context.entities;
    if (!standsAndFaces(entities, entity))
        return false;
    std::vector<logic::RangedWeaponComponentRef> weapons;
    context.combatInfo.getOperationalRangedWeaponComponents(entity, weapons);
    for (const logic::RangedWeaponComponentRef& ref : weapons) {
        // A turret is aimed by its own place and facing; one without them cannot be.
        if (!ref.component || !standsAndFaces(entities, ref.entity))
            continue;
        // Ammunition is looked up in the unit's own inventory, even when an attached child carries
        // the weapon.
        for (const components::RangedWeaponLink& link : ref.component->links) {
            if (link.fired || link.group != group || !link.weaponSpec
                || !canFireWithAmmo(entities, entity, *link.weaponSpec))
                continue;
            OverwatchFireActionData& data = getData(component);
            data.target = static_cast<int32_t>(target);
            data.targetHex = static_cast<uint32_t>(hex.getIndex());
            data.carrier = ref.entity;
            return true;
        }
    }
    return false;
}

NodeStatus OverwatchFireAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float) const
{
    // Uses find rather than getData, so a unit that never had a shot scheduled gets no record just
    // by being updated.
    const auto found = component.nodeTypeData.find(static_cast<uint32_t>(NodeType::OverwatchFire));
    if (found == component.nodeTypeData.end() || !found->second)
        return NodeStatus::Failed;
    auto& data = static_cast<OverwatchFireActionData&>(*found->second);
    // Tested before the target, so a follow-up shot stored during the wait stays untouched until
    // the countdown has ended.
    if (data.countdown > 0) {
        if (data.countdown == 1) {
            data.countdown = -1;
            return NodeStatus::Succeeded;
        }
        --data.countdown;
        return NodeStatus::Running;
    }
    if (data.target == -1)
        return NodeStatus::Failed;
    const state::EntityManager& entities = context.entities;
    const auto* position = entities.peek<components::PositionComponent>(entity);
    const auto* facing = entities.peek<components::FacingComponent>(entity);
    const staticmodel::Hex* hex = context.world && data.targetHex != OverwatchFireActionData::kNone
        ? context.world->getHex(static_cast<int32_t>(data.targetHex))
        : nullptr;
    const auto* carrierPosition = entities.peek<components::PositionComponent>(data.carrier);
    const auto* carrierFacing = entities.peek<components::FacingComponent>(data.carrier);
    // Things may have changed since the shot was scheduled, so a lost position, facing, hex or
    // carrier drops it instead of leaving the node running.
    if (!position || !facing || !hex || !carrierPosition || !carrierFacing) {
        reset(data);
        data.countdown = -1;
        return NodeStatus::Failed;
    }
    const t2d::utils::Vec2 centre = hex->getPosition();
    if (data.carrier == entity) {
        const t2d::utils::Vec2 d
            = staticmodel::normalised(centre - t2d::utils::Vec2 { position->x, position->y });
        // Only requests the turn; the angle is measured again on the next update, and the shot
        // waits until it is small enough.
        if (staticmodel::angleBetween(d, { facing->x, facing->y }) >= kAligned) {
            context.turnRequests.push({ entity, d.x, d.y, kTurnRate });
            return NodeStatus::Running;
        }
    } else {
        const t2d::utils::Vec2 d
            = staticmodel::normalised(centre - t2d::utils::Vec2 { carrierPosition->x, carrierPosition->y });
        if (staticmodel::angleBetween(d, { carrierFacing->x, carrierFacing->y }) >= kAligned) {
            // Converts the world direction into the unit's frame, where straight ahead is (0, 1).
            // If the unit faces (1, 0) and the target lies along (1, 0), theta is 0 - (0 - pi/2) =
            // pi/2, which gives (0, 1).
            const float theta
                = t2d::utils::detAtan2(d.y, d.x) - (t2d::utils::detAtan2(facing->y, facing->x) - kHalfPi);
            context.childRotationRequests.push(
                { entity, 0, kTurnRate, t2d::utils::detCos(theta), t2d::utils::detSin(theta) });
            return NodeStatus::Running;
        }
    }
    return fire(data, context, entity);
}

NodeStatus OverwatchFireAction::fire(
    OverwatchFireActionData& data, BehaviourContext& context, uint32_t entity) const
{
    const auto* weapons = context.entities.peek<components::RangedWeaponComponent>(data.carrier);
    // Stays -1 if the carrier has no weapon component or all its links have fired; the shot is
    // then dropped and the node fails.
    int32_t chosen = -1;
    if (weapons)
        for (size_t i = weapons->links.size(); i-- > 0;)
            if (!weapons->links[i].fired) {
                chosen = static_cast<int32_t>(i);
                break;
            }
    if (chosen < 0) {
        data.countdown = -1;
        reset(data);
        return NodeStatus::Failed;
    }
    const components::RangedWeaponLink& link = weapons->links[static_cast<size_t>(chosen)];
    // The attack this shot resolves is logged as an overwatch attack.
    gameLog_.setOverwatch();
    // Must come before reset, which wipes the carrier and target read here.
    context.rangedFireRequests.push({ entity, data.carrier, static_cast<uint32_t>(chosen),
        static_cast<uint32_t>(data.target), -1, link.weaponSpec, 0, 1 });
    // This update returns Running, the next lowers 2 to 1 and still runs, and the one after sets
    // -1 and succeeds.
    data.countdown = 2;
    // Clearing now, not when the countdown ends, keeps a target that a hit or miss event stores in
    // the meantime.
    reset(data);
    return NodeStatus::Running;
}

} // namespace behaviours
