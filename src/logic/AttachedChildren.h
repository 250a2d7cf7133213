// The children a unit carries along as part of itself: the attached (permanent)
// entries of its child links that name an entity, in link order. A carried unit (a
// passenger) is linked without that flag and is not part of its carrier.
#pragma once

#include "components/ChildLinksComponent.h"
#include "state/EntityManager.h"

#include <cstdint>

namespace logic
{

// f(child id, link position); stops early when f returns true, and then answers true.
template <class F> bool forEachAttachedChild(const state::EntityManager& entities, uint32_t entity, F f)
{
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!links)
        return false;
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        if (link.permanent && link.entity != state::kNoEntity && f(link.entity, static_cast<int32_t>(i)))
            return true;
    }
    return false;
}

// The same for the carried (not attached) children.
template <class F> bool forEachCarriedChild(const state::EntityManager& entities, uint32_t entity, F f)
{
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!links)
        return false;
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        if (!link.permanent && link.entity != state::kNoEntity && f(link.entity, static_cast<int32_t>(i)))
            return true;
    }
    return false;
}

} // namespace logic
