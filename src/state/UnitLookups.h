// Look-ups of a unit's side, rank and buffs that the orders and the behaviours make
// alike. They read through get<>, as the rules that call them always have.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"

#include <cstdint>

namespace state
{

// components::kNoSide for an entity of no side.
inline uint32_t sideOf(const EntityManager& entities, uint32_t entity)
{
    const auto* allegiance = entities.get<components::AllegianceComponent>(entity);
    return allegiance ? allegiance->side : components::kNoSide;
}

inline bool isLeader(const EntityManager& entities, uint32_t entity)
{
    const auto* quality = entities.get<components::QualityComponent>(entity);
    return quality && quality->leader;
}

inline bool hasBuff(const EntityManager& entities, uint32_t entity, components::BuffType type)
{
    const auto* buffs = entities.get<components::BuffComponent>(entity);
    return buffs && buffs->hasBuff(static_cast<int32_t>(type));
}

} // namespace state
