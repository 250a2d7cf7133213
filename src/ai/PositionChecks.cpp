/*
 * Answers questions about the ground a unit stands on by combining hex lookups from the position
 * info with components read from the entity manager. The defensive check rests on the hex
 * valuation, which in turn asks whether the unit is armoured to pick the kind of cover that
 * counts. Nothing is stored between calls, so each answer reflects the state at that moment.
 */
#include "ai/PositionChecks.h"

#include "components/ComponentType.h"
#include "components/CoverComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <vector>

namespace ai
{

using components::ComponentType;

bool isOnControlPoint(uint32_t entity, logic::PositionInfo& positions)
{
    const int32_t hex = positions.getHexIndex(entity);
    // The index is tested first, so a unit without a hex gives false and no lookup runs on a
    // negative index.
    return hex >= 0
        && positions.hexHasEntityWith(
            hex, components::componentMask(ComponentType::VictoryPoints, ComponentType::ControlPoint));
}

bool isArmoured(const state::EntityManager& entities, uint32_t entity)
{
    const auto* defence = entities.peek<components::TankDefenceComponent>(entity);
    return defence && defence->armoured;
}

int32_t defensiveValueOf(uint32_t entity, int32_t hexIndex, logic::PositionInfo& positions,
    const state::EntityManager& entities, const staticmodel::World& world)
{
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex)
        return 0;
    const bool armoured = isArmoured(entities, entity);
    std::vector<uint32_t> covers;
    positions.getEntitiesInHexIndex(hexIndex, components::componentMask(ComponentType::Cover), covers);
    // Covers don't add up: two entities giving 1 and 3 make 3, not 4. Starting at 0 also keeps the
    // result from going negative.
    int32_t value = 0;
    for (uint32_t id : covers) {
        const auto* cover = entities.peek<components::CoverComponent>(id);
        if (cover)
            value = std::max(value, static_cast<int32_t>(armoured ? cover->h : cover->s));
    }
    // Any cover above 0 settles the value, even a lower one than a wall gives: cover 1 on a walled
    // hex returns 1, not 2.
    if (value != 0)
        return value;
    for (int side = 0; side < 6; ++side)
        if (hex->hasSideTerrain(side, static_cast<int>(staticmodel::HexSideTerrainType::DefensiveWall))
            || hex->hasSideTerrain(side, static_cast<int>(staticmodel::HexSideTerrainType::Palisade)))
            return 2;
    return 0;
}

bool isInDefensivePosition(uint32_t entity, logic::PositionInfo& positions,
    const state::EntityManager& entities, const staticmodel::World& world)
{
    if (!entities.hasAnyComponent(
            entity, components::componentMask(ComponentType::TankDefence, ComponentType::NapoleonicDefence)))
        return false;
    const int32_t hex = positions.getHexIndex(entity);
    return hex >= 0 && defensiveValueOf(entity, hex, positions, entities, world) > 0;
}

} // namespace ai
