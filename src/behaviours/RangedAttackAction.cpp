/*
 * Plays out a shot over several updates for two kinds of order, one against a unit and one against
 * a hex. The first update announces the shot and stores its timing in the component's node data;
 * later ones add dt, push a fire request at releaseAt and finish at duration. A unit attack drops
 * its order on firing, and the last branch of update then waits out the animation. A hex attack
 * keeps its order for one more update, which may morph the unit before the order is dropped.
 */
#include "behaviours/RangedAttackAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace behaviours
{

namespace
{

using scripting::EventId;

constexpr float kAttackEpsilon = 1.1920929e-7f;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// Looks without creating: null means this node has no record on the unit yet, whereas
// findOrAddNodeData adds one.
RangedAttackActionData* findData(components::BehaviourTreeComponent& component, int32_t id)
{
    auto found = component.nodeData.find(static_cast<uint32_t>(id));
    return found == component.nodeData.end() ? nullptr
                                             : static_cast<RangedAttackActionData*>(found->second.get());
}

void reset(RangedAttackActionData& data)
{
    // A negative duration means that no shot is in progress, and makes the next order start a new
    // one. postAttackCountdown is left alone, as a hex attack may still depend on it.
    data.duration = -1;
    data.elapsed = 0;
    data.releaseAt = 0;
}

// The muzzle of the first entry holding the weapon that names one.
int32_t muzzleOf(
    const components::RangedWeaponComponent* weapons, const staticmodel::RangedWeaponSpec* weapon)
{
    if (weapons)
        for (const components::RangedWeaponLink& link : weapons->links)
            if (link.weaponSpec == weapon && !link.m.empty())
                return link.m.front();
    return 0;
}

void announce(BehaviourContext& context, uint32_t entity, uint32_t target,
    const staticmodel::RangedWeaponSpec& weapon, bool muzzleFlash, int32_t muzzle)
{
    if (!muzzleFlash) {
        context.events.raise(
            scripting::EventArgsUUSII(EventId::PreFire, entity, target, weapon.getName(), 0, 1));
        return;
    }
    // A unit drawn as figures flashes from each figure once the formations
    // reach the rules; until then the unit itself flashes.
    context.events.raise(scripting::EventArgsUUSIII(
        EventId::StartMuzzleFlash, entity, target, weapon.getName(), 0, 1, muzzle));
}

} // namespace

// Turns release frames, 30 to a unit of animation time, into the clock of update, which runs ten
// times finer. Length 1.5 with release frame 15 gives a flash of 0.5, releaseAt 5 and duration 20.
// With frame 0 and firing time 0.4 there is no flash, and the result is 4 and 15. The minimum
// keeps the release from falling after the end.
ShotTiming shotTiming(float animationLength, float firingTime, int32_t muzzleFlashReleaseFrame)
{
    const float flash = static_cast<float>(muzzleFlashReleaseFrame) / 30.0f;
    ShotTiming timing;
    timing.muzzleFlash = flash > kAttackEpsilon;
    const float total = animationLength + flash;
    const float fireTime = timing.muzzleFlash ? flash : firingTime;
    timing.releaseAt = 10.0f * std::min(total, fireTime);
    timing.duration = 10.0f * total;
    return timing;
}

RangedAttackAction::RangedAttackAction(int32_t id, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, state::Spawner& spawner)
    : BehaviourNode(id)
    , mod_(mod)
    , blueprints_(blueprints)
    , spawner_(spawner)
{
}

NodeStatus RangedAttackAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    state::EntityManager& entities = context.entities;
    if (!entities.get<components::BehaviourTreeComponent>(entity)) {
        logger_log(3, "RangedAttackAction: Entity %u lacks the necessary components", entity);
        return NodeStatus::Failed;
    }
    RangedAttackActionData* existing = findData(component, id());
    const auto* hexAttack = dynamic_cast<const orders::AttackHexOrder*>(component.order.get());
    // Reached on the update after a hex attack has fired, when fire has set the countdown to 0. It
    // must come before the attack branches, or the order still in place would be fired again.
    if (existing && existing->postAttackCountdown == 0 && hexAttack) {
        // Cleared before the morph, after which the component may no longer be there to write to.
        existing->postAttackCountdown = -1;
        if (hexAttack->getWeapon() && !hexAttack->getWeapon()->getPostAttackBlueprint().empty()) {
            const MorphAction postAttack(
                id(), components::MorphTo::PostAttack, 0, blueprints_, context.replay, spawner_, mod_);
            postAttack.update(component, context, entity, dt);
            if (!context.holds(entity, component))
                return NodeStatus::Succeeded;
        }
        component.order.reset();
        return NodeStatus::Succeeded;
    }

    if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(component.order.get())) {
        auto& data
            = findOrAddNodeData<RangedAttackActionData>(component.nodeData, static_cast<uint32_t>(id()));
        // A copy, because fire resets component.order and would leave attack pointing at a
        // destroyed order.
        const orders::RangedAttackOrder order = *attack;
        auto fire = [&] {
            context.rangedFireRequests.push({ entity, order.getInnerEntity(), order.getWeaponIndex(),
                order.getTarget(), -1, order.getWeapon(), 0, 0 });
            component.order.reset();
        };
        if (data.duration < 0) {
            const auto* weapons = entities.get<components::RangedWeaponComponent>(order.getInnerEntity());
            if (!weapons || !order.getWeapon()) {
                logger_log(3, "RangedAttackAction: Entity %u has no ranged weapon to fire", entity);
                component.order.reset();
                return NodeStatus::Failed;
            }
            for (const components::RangedWeaponLink& link : weapons->links)
                if (link.weaponSpec == order.getWeapon() && link.fired) {
                    logger_log(3, "RangedAttackAction: Entity %u weapon %s has already fired.", entity,
                        order.getWeapon()->getName().c_str());
                    component.order.reset();
                    return NodeStatus::Failed;
                }
            const int32_t muzzle = muzzleOf(weapons, order.getWeapon());
            float firingTime = 0;
            const float length
                = context.entityInfo.getAnimationDuration(entity, logic::kAnimationShoot, firingTime);
            const ShotTiming timing
                = shotTiming(length, firingTime, order.getWeapon()->getMuzzleFlashReleaseFrame());
            // With no animation to wait for, the shot goes out at once and the record keeps its
            // negative duration.
            if (timing.duration <= 10.0f * kAttackEpsilon) {
                fire();
                return NodeStatus::Succeeded;
            }
            announce(context, entity, order.getTarget(), *order.getWeapon(), timing.muzzleFlash, muzzle);
            // The announcement raises an event that may change the unit, so the record is written
            // only once the component is known to be still held.
            if (!context.holds(entity, component))
                return NodeStatus::Failed;
            data.elapsed = 0;
            data.releaseAt = timing.releaseAt;
            data.duration = timing.duration;
            return NodeStatus::Running;
        }
        data.elapsed += dt;
        // Release and end are tested separately, so one long step can do both: with releaseAt 5
        // and duration 20, a dt of 25 fires and succeeds in the same update.
        if (data.releaseAt <= data.elapsed) {
            data.releaseAt = RangedAttackActionData::kReleased;
            fire();
        }
        if (data.duration <= data.elapsed) {
            reset(data);
            return NodeStatus::Succeeded;
        }
        return NodeStatus::Running;
    }

    if (hexAttack) {
        auto& data
            = findOrAddNodeData<RangedAttackActionData>(component.nodeData, static_cast<uint32_t>(id()));
        const staticmodel::RangedWeaponSpec* weapon = hexAttack->getWeapon();
        auto fire = [&] {
            // The unit fires itself unless a child holds the weapon; if several do, the last one
            // found is used.
            uint32_t firer = entity;
            if (const auto* links = entities.get<components::ChildLinksComponent>(entity))
                for (const components::ChildLink& link : links->links)
                    if (const auto* weapons = entities.get<components::RangedWeaponComponent>(link.entity))
                        for (const components::RangedWeaponLink& entry : weapons->links)
                            if (entry.weaponSpec == weapon)
                                firer = link.entity;
            context.rangedFireRequests.push(
                { entity, firer, 0, kNoTarget, static_cast<int32_t>(hexAttack->getHex()), weapon,
                    static_cast<uint8_t>(hexAttack->isSmoke() ? 1 : 0), 0 });
            // Sends the next update to the post-attack step. The order is not reset here, because
            // that step still reads its weapon.
            data.postAttackCountdown = 0;
            auto* mobility = entities.get<components::MobilityComponent>(entity);
            if (mobility && !hexAttack->isSmoke() && weapon
                && blueprints_.getInDirectory(
                    weapon->getName(), false, components::BlueprintManager::kWeaponSpawnOnly))
                mobility->movedThisTurn = components::MovedThisTurn::Normal;
        };
        if (!weapon) {
            component.order.reset();
            return NodeStatus::Failed;
        }
        if (data.duration < 0) {
            const int32_t muzzle = muzzleOf(entities.get<components::RangedWeaponComponent>(entity), weapon);
            float firingTime = 0;
            const float length
                = context.entityInfo.getAnimationDuration(entity, logic::kAnimationShoot, firingTime);
            float total = length;
            float fireTime = firingTime;
            float flash = 0;
            // Most weapons name no muzzle flash; those fire without one.
            const t2d::utils::InternedString flashName = weapon->getMuzzleFlashName();
            // The release frame counts only if a flash is named. Length 1 and firing time 0.4 stay
            // as they are without a name; with a name and frame 15, the release moves to 0.5 and
            // the total to 1.5.
            if (!flashName.isNull() && *t2d::utils::internedCString(flashName)) {
                flash = static_cast<float>(weapon->getMuzzleFlashReleaseFrame()) / 30.0f;
                fireTime = flash;
                total += flash;
            }
            if (total <= kAttackEpsilon) {
                // Running, not Succeeded, so that the node is updated again and reaches the
                // post-attack step.
                fire();
                return NodeStatus::Running;
            }
            announce(context, entity, kNoTarget, *weapon, flash > kAttackEpsilon, muzzle);
            if (!context.holds(entity, component))
                return NodeStatus::Failed;
            data.elapsed = 0;
            data.releaseAt = 10.0f * std::min(total, fireTime);
            data.duration = 10.0f * total;
            return NodeStatus::Running;
        }
        data.elapsed += dt;
        bool due = false;
        if (data.releaseAt <= data.elapsed) {
            data.releaseAt = RangedAttackActionData::kReleased;
            due = true;
        }
        NodeStatus status = NodeStatus::Running;
        if (data.duration <= data.elapsed) {
            reset(data);
            status = NodeStatus::Succeeded;
        }
        // Firing comes after the end test and overrides its result: even if the animation is over,
        // the node must stay Running for the post-attack step. reset has not touched the countdown
        // that fire sets.
        if (due) {
            fire();
            status = NodeStatus::Running;
        }
        return status;
    }

    // The order is gone but the animation may not be: a unit attack with releaseAt 4 and duration
    // 15 fires at 4 and stays Running here until 15.
    if (existing) {
        existing->elapsed += dt;
        if (existing->elapsed >= existing->duration) {
            reset(*existing);
            return NodeStatus::Succeeded;
        }
        return NodeStatus::Running;
    }
    logger_log(3, "RangedAttackAction: Entity %u lacks an order", entity);
    return NodeStatus::Failed;
}

} // namespace behaviours
