/*
 * Removes an entity together with the children that go with it, then the transporter that its
 * death leaves empty. One recursive function drives this: it counts the loss, raises the first
 * event, settles each child, destroys the entity, raises the second event and then looks for the
 * container. The being-destroyed mark in the entity manager spans the first event and the work on
 * the children, and stops an entity from being entered twice.
 */
#include "gamerules/EntityDestruction.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"

#include <cmath>
#include <limits>

namespace state
{

namespace
{

// A leader that can still move gets away when its parent is shot to pieces.
bool leaderEscapes(uint32_t child, const EntityManager& entities)
{
    // Both components are needed: a leader without mobility, or with an allowance of 0, dies with
    // its parent.
    const auto* quality = entities.get<components::QualityComponent>(child);
    const auto* mobility = entities.get<components::MobilityComponent>(child);
    return quality && quality->leader && mobility
        && mobility->allowance > std::numeric_limits<float>::epsilon();
}

// A transporter of the side whose last cargo was the destroyed entity and which
// now carries nothing; the last one in map order, or none.
uint32_t findEmptiedContainer(uint32_t destroyed, uint32_t side, const EntityManager& entities)
{
    // Allegiance has to stay in this mask, because the side comparison below reads it without a
    // null check.
    const uint64_t needed
        = components::componentMask(components::ComponentType::Position, components::ComponentType::Move,
            components::ComponentType::Allegiance, components::ComponentType::Mobility);
    uint32_t found = kNoEntity;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::ChildLinks)) {
        const auto& links = static_cast<const components::ChildLinksComponent&>(*component);
        // A parent still working through its children is marked, so the death of its last cargo
        // cannot pick it here a second time.
        if (!entities.hasComponents(id, needed) || entities.isBeingDestroyed(id))
            continue;
        if (entities.get<components::AllegianceComponent>(id)->side != side || !links.transporter
            || !links.lmou || links.lc != destroyed)
            continue;
        bool carries = false;
        // Permanent links and emptied slots are not cargo; a container holding nothing else counts
        // as empty.
        for (const components::ChildLink& link : links.links)
            carries = carries || (!link.permanent && link.entity != kNoEntity);
        if (!carries)
            found = id;
    }
    return found;
}

} // namespace

void recordLoss(uint32_t entity, EntityManager& entities)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    if (!allegiance || allegiance->uncounted)
        return;
    auto* side = entities.get<components::SideComponent>(allegiance->side);
    if (!side)
        return;
    side->lossesCount += 1;
    if (const auto* points = entities.get<components::VictoryPointsComponent>(entity)) {
        // Single-precision sums, each truncated toward zero, as every peer computes them.
        float lost = std::trunc(static_cast<float>(side->lossesVictoryPoints) + points->value);
        // The two truncations must stay separate: from a total of 0, a value of 2.5 gives 2 and a
        // mergedValue of 1.5 then gives 3, where one sum would give 4.
        lost = std::trunc(lost + points->mergedValue);
        side->lossesVictoryPoints = static_cast<int32_t>(lost);
        // Comes on top of the 1 added above: an entity with mergedCount 2 counts as 3 losses.
        side->lossesCount += static_cast<int32_t>(points->mergedCount);
    }
}

void destroyEntityWithChildren(uint32_t entity, uint32_t destroyer, EntityManager& entities,
    scripting::EventManager& events, bool leadersMaySurvive)
{
    // A cycle in the child links leads back to an entity already on its way out.
    if (!entities.exists(entity) || !entities.markBeingDestroyed(entity))
        return;
    recordLoss(entity, entities);
    events.raise(scripting::EventArgsUU(scripting::EventId::EntityWillBeDestroyed, entity, destroyer));

    // The component is looked up again for each link: a subscriber may change it.
    for (size_t i = 0;; ++i) {
        auto* links = entities.get<components::ChildLinksComponent>(entity);
        if (!links || i >= links->links.size())
            break;
        uint32_t child = links->links[i].entity;
        if (links->links[i].permanent || child == kNoEntity
            || !entities.hasComponents(
                child, components::componentMask(components::ComponentType::Allegiance)))
            continue;
        // A survivor is cut loose at both ends: its own parent field here, the parent's slot after
        // the event.
        if (leadersMaySurvive && leaderEscapes(child, entities)) {
            if (auto* parent = entities.get<components::ParentLinkComponent>(child))
                parent->parent = kNoEntity;
            events.raise(scripting::EventArgsUU(scripting::EventId::LeaderSurvived, child, destroyer));
        } else
            destroyEntityWithChildren(child, destroyer, entities, events, leadersMaySurvive);
        // Events may have changed or removed the component, so the earlier pointer is not reused.
        // The slot is emptied, not erased, so that the next index still names the next child.
        links = entities.get<components::ChildLinksComponent>(entity);
        if (links && i < links->links.size())
            links->links[i].entity = kNoEntity;
    }

    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    // Copied before destroyEntity, since the container search needs the side once the entity is
    // gone.
    const uint32_t side = allegiance ? allegiance->side : components::kNoSide;
    entities.unmarkBeingDestroyed(entity);
    entities.destroyEntity(entity, RemovalReason::Destroyed);
    events.raise(scripting::EventArgsUU(scripting::EventId::EntityDestroyed, entity, destroyer));

    if (side == components::kNoSide)
        return;
    uint32_t container = findEmptiedContainer(entity, side, entities);
    // The container goes through the same steps, so its own death can empty another container in
    // turn.
    if (container != kNoEntity)
        destroyEntityWithChildren(container, destroyer, entities, events, leadersMaySurvive);
}

} // namespace state
