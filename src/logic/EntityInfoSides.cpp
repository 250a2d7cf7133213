// What EntityInfo answers about a side: its units on the map, its losses
// and its unit counts, and the order the sides play in.
#include "logic/EntityInfo.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

#include <algorithm>
#include <cmath>

namespace logic
{

using components::ComponentType;

// ---------------------------------------------------------------- sides

bool EntityInfo::sideHasCountedUnitsOnMap(uint32_t side) const
{
    // A unit counts here only if it carries all three components. Because Vision is among them,
    // the loop can read the observer flag without a null check.
    constexpr uint64_t kCounted = components::componentMask(
        ComponentType::BehaviourTree, ComponentType::HitPoints, ComponentType::Vision);
    bool anyOnMap = false;
    bool anyObserver = false;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side
            || !entities_.hasComponents(id, kCounted) || !positions_.getHex(id))
            continue;
        anyOnMap = true;
        anyObserver = anyObserver || entities_.get<components::VisionComponent>(id)->observer;
    }
    // One counted unit on the map is enough unless the mod ties indirect fire to observers. Then
    // at least one of those units must be an observer: three units without one give false under
    // that rule and true without it.
    return anyOnMap && (!mod_.indirectFireRequiresObserver() || anyObserver);
}

// The total is worked out afresh from the stored losses and is not written back, so repeated calls
// do not add up. With 3 stored losses and one spent unit whose mergedCount is 2, the result is 3 +
// (2 + 1) * 0.5 = 4.5.
float EntityInfo::getSideLossesCount(uint32_t side) const
{
    // The side number is itself the entity id of the side's record, and an unknown side has no
    // losses.
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0.0f;
    float count = static_cast<float>(record->lossesCount);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side)
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        const auto* morale = entities_.get<components::MoralePointsComponent>(id);
        const auto* points = entities_.get<components::VictoryPointsComponent>(id);
        // Only living units whose single morale point is gone pass. Unlike hasNoMoralePoints, this
        // test does not ask whether the mod uses action points.
        if (!hitPoints || !morale || !points || hitPoints->current <= 0 || morale->current != 0
            || morale->full != 1)
            continue;
        // Half a loss for each spent unit merged into it, and for itself.
        count = std::fmaf(static_cast<float>(points->mergedCount + 1), 0.5f, count);
    }
    return count;
}

// Picks the same spent units as getSideLossesCount but adds half of each unit's value, without
// multiplying by mergedCount. A stored 10 and a spent unit worth 5 give 12.5.
float EntityInfo::getSideLossesVictoryPoints(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0.0f;
    float points = static_cast<float>(record->lossesVictoryPoints);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != side)
            continue;
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        const auto* morale = entities_.get<components::MoralePointsComponent>(id);
        const auto* victory = entities_.get<components::VictoryPointsComponent>(id);
        if (!hitPoints || !morale || !victory || hitPoints->current <= 0 || morale->current != 0
            || morale->full != 1)
            continue;
        points += victory->value * 0.5f;
    }
    return points;
}

int32_t EntityInfo::getSideInitialUnitCount(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0;
    int32_t count = record->initialUnitCount;
    // Units off the map lower the count only once this test fails. With 10 initial units and 4 of
    // them off the map, the answer stays 10 until then and drops to 6 afterwards.
    if (sideHasCountedUnitsOnMap(side))
        return count;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side == side && !positions_.getHex(id) && !allegiance.uncounted
            && allegiance.inInitialCount)
            --count;
    }
    return count;
}

// Mirrors getSideInitialUnitCount for units outside the initial count. The inInitialCount flag
// splits the two, so one unit lowers at most one of the counts.
int32_t EntityInfo::getSideSpawnedUnitCount(uint32_t side) const
{
    const auto* record = entities_.get<components::SideComponent>(side);
    if (!record)
        return 0;
    int32_t count = record->spawnedUnitCount;
    if (sideHasCountedUnitsOnMap(side))
        return count;
    // Vision is left out, so a unit without it is still subtracted although it can't hold the side
    // on the map.
    constexpr uint64_t kUnit
        = components::componentMask(ComponentType::BehaviourTree, ComponentType::HitPoints);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        if (allegiance.side == side && !positions_.getHex(id) && !allegiance.uncounted
            && !allegiance.inInitialCount && entities_.hasComponents(id, kUnit))
            --count;
    }
    return count;
}

void EntityInfo::getSidesInTurnOrder(std::vector<uint32_t>& out) const
{
    // Without a turn counter there is no known first side, and the list is left as it came.
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return;
    const uint32_t first
        = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).firstSide;
    // Sides are appended, so the search and the rotation start here and leave the caller's earlier
    // entries in place.
    const size_t begin = out.size();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Side))
        out.push_back(id);
    const auto at = std::find(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(), first);
    // Rotating keeps the cyclic order: sides 1, 2, 3 with 2 first become 2, 3, 1. If the first
    // side isn't found, the table's order stands.
    if (at != out.end())
        std::rotate(out.begin() + static_cast<std::ptrdiff_t>(begin), at, out.end());
}

} // namespace logic
