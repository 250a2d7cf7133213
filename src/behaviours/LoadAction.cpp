/*
 * Finds something in the entity's hex for it to join and links the two, trying the choices in a
 * fixed order: leader, artillery, merge, transporter. update calls load with nobody excluded; load
 * collects the candidates and hands over to attach or merge, or fills a transporter slot itself. A
 * link has two ends, the ParentLinkComponent of the carried unit and a slot in the carrier's
 * ChildLinksComponent, and both must be kept in step. merge calls load again for each unit the
 * absorbed one was carrying, so the two functions are mutually recursive.
 */
#include "behaviours/LoadAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/TransporterSpec.h"

#include <vector>

namespace behaviours
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// A ParentLinkComponent alone does not mean attached: it stays on the entity after release, with
// parent set to kNone.
bool isAttached(const state::EntityManager& entities, uint32_t entity)
{
    const auto* parent = entities.get<components::ParentLinkComponent>(entity);
    return parent && parent->parent != LoadAction::kNone;
}

components::ParentLinkComponent& parentLinkOf(state::EntityManager& entities, uint32_t entity)
{
    // Adds the component on first use, so callers can assign to the result without a null check.
    if (!entities.get<components::ParentLinkComponent>(entity))
        entities.addComponent(std::make_unique<components::ParentLinkComponent>(), entity);
    return *entities.get<components::ParentLinkComponent>(entity);
}

// The first slot that may take a carried unit; null when all are taken.
components::ChildLink* freeSlot(components::ChildLinksComponent& links)
{
    for (components::ChildLink& link : links.links)
        if (!link.permanent && link.entity == LoadAction::kNone)
            return &link;
    return nullptr;
}

// A transporter with room: fewer carried units than it may take, and a slot free.
bool hasRoom(components::ChildLinksComponent& links)
{
    // A carrier without a transporterSpec takes one unit.
    const int32_t capacity = links.transporterSpec ? links.transporterSpec->getCapacity() : 1;
    int32_t carried = 0;
    for (const components::ChildLink& link : links.links)
        if (!link.permanent && link.entity != LoadAction::kNone)
            ++carried;
    // Both limits count: with capacity 2 and three free slots, a third unit is refused, and with
    // capacity 3 and two slots the third is refused too.
    return carried < capacity && freeSlot(links) != nullptr;
}

} // namespace

LoadAction::LoadAction(int32_t id, MorphParts parts)
    : BehaviourNode(id)
    , parts_(parts)
{
}

NodeStatus LoadAction::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    return load(component, context, entity, dt, kNone);
}

NodeStatus LoadAction::load(components::BehaviourTreeComponent& component, BehaviourContext& context,
    uint32_t entity, float dt, uint32_t excluded) const
{
    state::EntityManager& entities = context.entities;
    // Without a hex the candidate list stays empty, so the loops below find nothing and the action
    // still succeeds.
    const staticmodel::Hex* hex = context.positionInfo.getHex(entity);
    std::vector<uint32_t> candidates;
    if (hex)
        context.positionInfo.getEntitiesInHex(
            hex, components::componentMask(ComponentType::Allegiance, ComponentType::ChildLinks), candidates);
    // The mask also matches the entity itself when it has both components, and it must not join or
    // merge with itself.
    std::erase_if(candidates, [&](uint32_t id) { return id == entity || id == excluded; });

    const auto* quality = entities.get<components::QualityComponent>(entity);
    const bool attached = isAttached(entities, entity);
    // The first candidate with a leader variant wins, and the return ends the search, so a leader
    // who finds such a unit is not tried as cargo or for a merge.
    if (quality && quality->leader && !attached && hex)
        for (uint32_t unit : candidates)
            if (context.entityInfo.getLeaderVariantBlueprint(unit)) {
                attach(context, entity, unit, components::MorphTo::WithLeader, true, dt);
                return NodeStatus::Succeeded;
            }
    if (context.entityInfo.getTroopCategory(entity) == logic::kTroopArtillery && !attached && hex)
        for (uint32_t unit : candidates)
            if (context.entityInfo.getArtilleryVariantBlueprint(unit)) {
                attach(context, entity, unit, components::MorphTo::WithArtillery, false, dt);
                return NodeStatus::Succeeded;
            }
    // Merging is tried even for an attached unit; only the boarding below is closed to it. The
    // return must follow at once, because merge has destroyed the entity.
    for (uint32_t other : candidates)
        if (context.entityInfo.canMerge(entity, other)) {
            merge(component, context, entity, other, dt);
            return NodeStatus::Running;
        }
    // A unit already carried by something boards nothing else: it would be
    // cargo of two transporters at once.
    if (attached)
        return NodeStatus::Succeeded;
    for (uint32_t carrier : candidates) {
        auto* links = entities.get<components::ChildLinksComponent>(carrier);
        if (!links || !links->transporter || !hasRoom(*links))
            continue;
        // hasRoom has just confirmed a free slot, so the pointer is not null here.
        freeSlot(*links)->entity = entity;
        parentLinkOf(entities, entity).parent = carrier;
        context.events.raise(scripting::EventArgsUU(EventId::LoadUnit, entity, carrier));
        return NodeStatus::Succeeded;
    }
    return NodeStatus::Succeeded;
}

// Morphs the unit into the variant that has a place for the newcomer, then links both ends. The
// order matters: the morph rebuilds the unit's child links, so a slot filled earlier would belong
// to the component that gets replaced.
void LoadAction::attach(BehaviourContext& context, uint32_t entity, uint32_t unit, components::MorphTo kind,
    bool leader, float dt) const
{
    state::EntityManager& entities = context.entities;
    parentLinkOf(entities, entity);
    const components::Blueprint* variant = leader ? context.entityInfo.getLeaderVariantBlueprint(unit)
                                                  : context.entityInfo.getArtilleryVariantBlueprint(unit);
    // False when the unit already has the variant's blueprint; then the newcomer is linked without
    // a morph, and links->leader is left as it is.
    const bool morphs = variant != entities.getBlueprint(unit);
    if (morphs)
        if (auto* tree = entities.get<components::BehaviourTreeComponent>(unit)) {
            // The node is built on the stack for this single call and borrows this node's id and
            // references.
            const MorphAction morph(
                id(), kind, 0, parts_.blueprints, parts_.replay, parts_.spawner, parts_.mod);
            morph.update(*tree, context, unit, dt);
        }
    // The morph may have replaced the unit's components: both are looked up again.
    parentLinkOf(entities, entity).parent = unit;
    if (auto* links = entities.get<components::ChildLinksComponent>(unit)) {
        if (components::ChildLink* slot = freeSlot(*links))
            slot->entity = entity;
        if (morphs && leader)
            links->leader = entity;
    }
    context.events.raise(scripting::EventArgsUU(EventId::LoadUnit, entity, unit));
}

// Folds the entity's strength, quality and victory points into the other unit, finds new places
// for what it carried, and destroys it. Everything that reads the entity's components has to come
// before the last line.
void LoadAction::merge(components::BehaviourTreeComponent& component, BehaviourContext& context,
    uint32_t entity, uint32_t into, float dt) const
{
    state::EntityManager& entities = context.entities;
    auto* hitPoints = entities.get<components::HitPointsComponent>(into);
    // Strengths add up without a cap at full: 3 merging into 4 gives 7.
    if (const auto* own = entities.get<components::HitPointsComponent>(entity); own && hitPoints)
        hitPoints->current += own->current;
    const auto* ownQuality = entities.get<components::QualityComponent>(entity);
    auto* quality = entities.get<components::QualityComponent>(into);
    // The lower quality wins: 2 merging into 4 leaves 2 and raises the event, while 4 merging into
    // 2 changes nothing.
    if (ownQuality && quality && ownQuality->quality < quality->quality) {
        quality->quality = ownQuality->quality;
        context.events.raise(scripting::EventArgsU(EventId::ChangeQuality, into));
    }
    // Only a unit that has not moved is marked as moved; any other recorded kind of movement is
    // kept.
    if (auto* mobility = entities.get<components::MobilityComponent>(into);
        mobility && mobility->movedThisTurn == components::MovedThisTurn::No)
        mobility->movedThisTurn = components::MovedThisTurn::Normal;
    if (!entities.get<components::VictoryPointsComponent>(into))
        entities.addComponent(std::make_unique<components::VictoryPointsComponent>(), into);
    auto* points = entities.get<components::VictoryPointsComponent>(into);
    if (const auto* own = entities.get<components::VictoryPointsComponent>(entity)) {
        points->mergedValue += own->value;
        points->mergedCount += own->mergedCount;
    }
    // The absorbed unit counts as one, on top of those it had absorbed itself: with a count of 1
    // merging into a count of 0, the result is 2.
    points->mergedCount += 1;

    // Carried units and leaders stay in the hex: each is set free and loads
    // into something else there, never into the unit that goes.
    std::vector<uint32_t> released;
    if (auto* links = entities.get<components::ChildLinksComponent>(entity))
        for (components::ChildLink& link : links->links) {
            if (link.permanent || link.entity == kNone)
                continue;
            // Only a child whose own link points back here is released; one that names another
            // parent is left alone.
            auto* parent = entities.get<components::ParentLinkComponent>(link.entity);
            if (!parent || parent->parent != entity)
                continue;
            // Must be cleared before load runs, or isAttached would still be true and the child
            // could not join a unit or board a transporter.
            parent->parent = kNone;
            released.push_back(link.entity);
            link.entity = kNone;
        }
    // Runs after the loop over the slots has ended, since load can change links and destroy
    // entities while that loop would still hold references.
    for (uint32_t child : released)
        load(component, context, child, dt, entity);
    entities.destroyEntity(entity, state::RemovalReason::Absorbed);
}

} // namespace behaviours
