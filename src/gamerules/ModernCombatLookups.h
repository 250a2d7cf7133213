// Small look-ups that both halves of the fire-team rules make: the odds
// (ModernCombat.cpp) and the dice (ModernCombatResolution.cpp).
#pragma once

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/QualityComponent.h"
#include "state/EntityManager.h"

#include <cstdint>

namespace gamerules::modernLookups
{

inline bool hasBuff(const state::EntityManager& entities, uint32_t entity, components::BuffType type)
{
    const auto* buffs = entities.peek<components::BuffComponent>(entity);
    return buffs && buffs->hasBuff(static_cast<int32_t>(type));
}

// -1 for an entity of no side.
inline int32_t sideOf(const state::EntityManager& entities, uint32_t entity)
{
    const auto* allegiance = entities.peek<components::AllegianceComponent>(entity);
    return allegiance ? static_cast<int32_t>(allegiance->side) : -1;
}

inline int32_t qualityLevel(const state::EntityManager& entities, uint32_t entity)
{
    const auto* quality = entities.peek<components::QualityComponent>(entity);
    return static_cast<int32_t>(quality ? quality->quality : components::TroopQuality::Average);
}

} // namespace gamerules::modernLookups
