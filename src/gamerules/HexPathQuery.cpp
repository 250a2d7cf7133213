/*
 * Gathers what a hex path search reads at each step: terrain lists boiled down to a table and a
 * lower bound, the mover's road costs, and the goal hexes.
 */
#include "gamerules/HexPathQuery.h"

#include "components/MobilityComponent.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/SecondaryHexTerrainList.h"

#include <algorithm>

namespace gamerules
{

// A type the list lacks leaves a null entry, so readers of the table must allow for null.
SideTerrainTypes sideTerrainTypesOf(const staticmodel::HexSideTerrainList& list)
{
    SideTerrainTypes types {};
    for (size_t type = 0; type < types.size(); ++type) {
        const staticmodel::HexSideTerrain* terrain = list.get(static_cast<int32_t>(type));
        types[type] = terrain ? terrain->getInterpenetrationType() : nullptr;
    }
    return types;
}

float leastTerrainCostOf(const staticmodel::SecondaryHexTerrainList& list)
{
    float least = 0.0f;
    bool any = false;
    for (size_t type = 0; type < staticmodel::SecondaryHexTerrainList::COUNT; ++type)
        if (const staticmodel::SecondaryHexTerrain* terrain = list.get(static_cast<int32_t>(type))) {
            // The first terrain replaces the initial 0, which would otherwise beat every positive
            // cost: 3 and 2 give 2.
            least = any ? std::min(least, terrain->getCost()) : terrain->getCost();
            any = true;
        }
    // An empty list or a negative least gives 0.
    return std::max(least, 0.0f);
}

// The mover record and side table are copied; ability, world and enemy distances are references
// and must outlive the query. Without mobility both road costs take the same default.
HexPathQuery::HexPathQuery(const MovementAbility& ability_, const staticmodel::World& world_,
    const MoverRecord& mover_, const components::MobilityComponent* mobility,
    ai::EnemyDistanceCache& enemyDistances_, const SideTerrainTypes& sideTerrainTypes_, float uphillCost_,
    float downhillCost_)
    : roadCost(mobility ? mobility->rc : components::MobilityComponent::kDefaultRc)
    , pavedRoadCost(mobility ? mobility->prc : components::MobilityComponent::kDefaultRc)
    , uphillCost(uphillCost_)
    , downhillCost(downhillCost_)
    , mover(mover_)
    , ability(ability_)
    , world(world_)
    , enemyDistances(enemyDistances_)
    , sideTerrainTypes(sideTerrainTypes_)
{
}

void HexPathQuery::addGoal(int32_t hexIndex)
{
    // With goals 3 and 7, adding 5 inserts it before 7; adding 7 changes nothing.
    const auto at = std::lower_bound(goals_.begin(), goals_.end(), hexIndex);
    if (at == goals_.end() || *at != hexIndex)
        goals_.insert(at, hexIndex);
}

bool HexPathQuery::isGoal(int32_t hexIndex) const
{
    // Halving the list works only because addGoal keeps it sorted.
    return std::binary_search(goals_.begin(), goals_.end(), hexIndex);
}

} // namespace gamerules
