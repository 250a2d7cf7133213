/*
 * Reacts to events by storing a wait in the unit's behaviour data, which later updates run down
 * before the formation changes. GoUnformedAction and AutoReformAction share that pattern: onEvent
 * arms a counter, update returns Failed while it is idle and Running while it counts, and a
 * negative value marks it idle again. GoDisruptedAction has no wait and acts at once on the morale
 * component. The node objects hold only settings and references; the counters live in the
 * component's nodeTypeData, keyed by node type, so nodes of one type in the same tree share one
 * entry.
 */
#include "behaviours/FormationActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace behaviours
{

namespace
{

using components::ComponentType;
using components::NapoleonicFormation;
using scripting::EventId;

// The wait lasts this many plays of the unit's longest rout animation.
constexpr float kWaitAnimations = 10.0f;
constexpr int32_t kRoutAnimation = 5;
// A leadership test failed for this cause (being charged) leaves the formation to the charge.
constexpr int kCauseCharged = 1;

// The cast is unchecked, so Data must be the class that was stored under this type. Returns null
// until an event has created the entry, which the updates treat as idle.
template <class Data> Data* findTypeData(components::BehaviourTreeComponent& component, NodeType type)
{
    auto found = component.nodeTypeData.find(static_cast<uint32_t>(type));
    return found == component.nodeTypeData.end() ? nullptr : static_cast<Data*>(found->second.get());
}

} // namespace

// ---------------------------------------------------------------- GoUnformed

GoUnformedAction::GoUnformedAction(int32_t id, bool acceptDisrupted)
    : BehaviourNode(id)
    , acceptDisrupted_(acceptDisrupted)
{
}

void GoUnformedAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::LeadershipTest));
    types.insert(static_cast<int32_t>(EventId::CloseCombat));
}

// Two separate ways to qualify. The first needs a formed unit and an Unformed blueprint among its
// morphs; a unit without a defence component counts as formed. The second, open only with
// acceptDisrupted, ignores the formation and needs a single morale point that is still unspent,
// the same state GoDisruptedAction acts on.
bool GoUnformedAction::canGoUnformed(
    state::EntityManager& entities, logic::EntityInfo& entityInfo, uint32_t entity, bool acceptDisrupted)
{
    const auto* defence = entities.get<components::NapoleonicDefenceComponent>(entity);
    const bool formed = !defence || defence->formation == NapoleonicFormation::Line
        || defence->formation == NapoleonicFormation::Column
        || defence->formation == NapoleonicFormation::Square;
    if (formed)
        for (const components::Blueprint* blueprint : entityInfo.getMorphBlueprints(entity)) {
            const auto* form = blueprint ? static_cast<const components::NapoleonicDefenceComponent*>(
                                   blueprint->getComponent(ComponentType::NapoleonicDefence))
                                         : nullptr;
            if (form && form->formation == NapoleonicFormation::Unformed)
                return true;
        }
    if (!acceptDisrupted)
        return false;
    const auto* morale = entities.get<components::MoralePointsComponent>(entity);
    return morale && morale->current == 1 && morale->full == 1;
}

void GoUnformedAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity) const
{
    bool shaken = false;
    if (event.type == EventId::LeadershipTest) {
        const auto& test = static_cast<const scripting::EventArgsUII&>(event);
        // The test must concern this unit, as a node may be handed events about others.
        shaken = test.arg0 == entity && test.arg1 == 1 && test.arg2 != kCauseCharged;
    } else if (event.type == EventId::CloseCombat) {
        const auto& combat = static_cast<const scripting::EventArgsIUUIII&>(event);
        const auto* hits = context.entities.get<components::HitPointsComponent>(entity);
        // Only a strictly lower arg3 counts, so 2 against 3 shakes the unit and 3 against 3
        // doesn't. A unit with no hit points left is passed over, while one without the component
        // is taken as alive.
        shaken = combat.arg2 == entity && combat.arg3 < combat.arg4 && (!hits || hits->current >= 1);
    }
    if (!shaken || !canGoUnformed(context.entities, context.entityInfo, entity, acceptDisrupted_))
        return;
    // Filled in because the call demands it; only the returned duration is used.
    float eventTime = 0.0f;
    const float animation = context.entityInfo.getAnimationDuration(entity, kRoutAnimation, eventTime);
    // A further event during the wait starts it again in full. An animation of 1.5 seconds gives a
    // wait of 15; one of 0 gives a timer of 0, which isn't idle and runs out at the next update.
    findOrAddNodeData<GoUnformedActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::GoUnformed))
        .timer
        = kWaitAnimations * animation;
}

NodeStatus GoUnformedAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findTypeData<GoUnformedActionData>(component, NodeType::GoUnformed);
    if (!data || data->timer < 0.0f)
        return NodeStatus::Failed;
    data->timer -= dt;
    if (data->timer > 0.0f)
        return NodeStatus::Running;
    // Back to idle before answering, so that one event yields one result; a timer left at exactly
    // 0 would pass the idle check and finish again.
    data->timer = -1.0f;
    // Asked again because the unit's formation or morale may have changed since the event armed
    // the timer.
    return canGoUnformed(context.entities, context.entityInfo, entity, acceptDisrupted_)
        ? NodeStatus::Succeeded
        : NodeStatus::Failed;
}

// ---------------------------------------------------------------- GoDisrupted

GoDisruptedAction::GoDisruptedAction(int32_t id, const staticmodel::Mod& mod)
    : BehaviourNode(id)
    , mod_(mod)
{
}

// Succeeds in every case, even when nothing was changed, so its result doesn't tell whether the
// unit was disrupted.
NodeStatus GoDisruptedAction::update(
    components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const
{
    state::EntityManager& entities = context.entities;
    auto* morale = entities.get<components::MoralePointsComponent>(entity);
    if (!morale) {
        // A unit without morale gets the component only if it has a position and an allegiance and
        // the mod lets units become disrupted.
        if (!entities.hasComponents(
                entity, components::componentMask(ComponentType::Position, ComponentType::Allegiance))
            || !mod_.unitsBecomeDisrupted())
            return NodeStatus::Succeeded;
        auto created = std::make_unique<components::MoralePointsComponent>();
        created->current = 1;
        created->full = 1;
        entities.addComponent(std::move(created), entity);
        // Ownership went to the entity manager with the move, so the component is looked up again.
        // It starts at 1 of 1 and the check below takes it straight down to 0.
        morale = entities.get<components::MoralePointsComponent>(entity);
        if (!morale)
            return NodeStatus::Succeeded;
    }
    // Only a full single point is taken. A unit already at 0 raises no second ChangeMorale, and
    // one with a larger full value is left alone.
    if (morale->current == 1 && morale->full == 1) {
        morale->current = 0;
        context.events.raise(scripting::EventArgsU(EventId::ChangeMorale, entity));
    }
    return NodeStatus::Succeeded;
}

// ---------------------------------------------------------------- AutoReform

AutoReformAction::AutoReformAction(int32_t id, components::BlueprintManager& blueprints,
    state::ReplayRecords& replay, state::Spawner& spawner, const staticmodel::Mod& mod)
    : BehaviourNode(id)
    , blueprints_(blueprints)
    , replay_(replay)
    , spawner_(spawner)
    , mod_(mod)
{
}

void AutoReformAction::addEventTypes(std::set<int32_t>& types) const
{
    types.insert(static_cast<int32_t>(EventId::FormationChanged));
}

void AutoReformAction::onEvent(const scripting::EventData& event,
    components::BehaviourTreeComponent& component, BehaviourContext&, uint32_t entity) const
{
    if (event.type != EventId::FormationChanged)
        return;
    const auto& changed = static_cast<const scripting::EventArgsUII&>(event);
    // Only a change flagged with 1 in arg1 arms the count; arg2 carries the formation to return
    // to.
    if (changed.arg0 != entity || changed.arg1 != 1)
        return;
    auto& data = findOrAddNodeData<AutoReformActionData>(
        component.nodeTypeData, static_cast<uint32_t>(NodeType::AutoReform));
    // Another such event before the count ends restarts it and replaces the remembered formation.
    data.countdown = kSteps;
    data.formation = static_cast<NapoleonicFormation>(changed.arg2);
}

NodeStatus AutoReformAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findTypeData<AutoReformActionData>(component, NodeType::AutoReform);
    if (!data || data->countdown < 0)
        return NodeStatus::Failed;
    // Counts updates, not seconds, so dt plays no part. From 5, the updates that find 5, 4, 3 and
    // 2 return Running and the one that finds 1 goes on, making the reform happen on the fifth.
    const int32_t before = data->countdown--;
    if (before > 1)
        return NodeStatus::Running;
    data->countdown = -1;
    const NapoleonicFormation remembered = data->formation;
    const auto* defence = context.entities.get<components::NapoleonicDefenceComponent>(entity);
    // Nothing to do if the unit has already regained the formation, or no longer has a defence
    // component.
    if (!defence || defence->formation == remembered)
        return NodeStatus::Succeeded;
    // Other remembered formations, such as Square, are dropped without a morph, yet the node still
    // succeeds.
    if (remembered == NapoleonicFormation::Column || remembered == NapoleonicFormation::Line) {
        // Borrows the morph node's logic through a temporary that carries this node's id. Its
        // status is ignored, so a morph that doesn't succeed isn't tried again until another event
        // arms the count.
        const MorphAction reform(id(),
            remembered == NapoleonicFormation::Column ? components::MorphTo::Column
                                                      : components::MorphTo::Line,
            0, blueprints_, replay_, spawner_, mod_);
        reform.update(component, context, entity, dt);
    }
    return NodeStatus::Succeeded;
}

} // namespace behaviours
