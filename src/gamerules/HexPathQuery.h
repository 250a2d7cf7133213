// What every node of one hex path search shares: the mover's ability and record,
// its movement points, road costs, goals and the threat distances of its side.
// Built by the caller per search (possible moves, charges, the computer
// opponent's tasks); it must outlive every node of the search that is still used.
#pragma once

#include "gamerules/MovementAbility.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ai
{
class EnemyDistanceCache;
}
namespace components
{
class MobilityComponent;
}
namespace staticmodel
{
class HexSideTerrainList;
class SecondaryHexTerrainList;
} // namespace staticmodel

namespace gamerules
{

// The interpenetration type of each side terrain, by side terrain type: what a step across costs.
using SideTerrainTypes = std::array<const staticmodel::InterpenetrationType*, 14>;
SideTerrainTypes sideTerrainTypesOf(const staticmodel::HexSideTerrainList& list);
// The least "cost" of the mod's secondary terrains: no hex of its maps costs less to enter.
float leastTerrainCostOf(const staticmodel::SecondaryHexTerrainList& list);

class HexPathQuery
{
public:
    // The smallest strategic allowance that counts, and the least limit that lets a first step through.
    static constexpr float kTinyAllowance = 1.1920929e-7f;

    // mover: the record every step hands to the ability (its side, type, charge flag,
    // close-assault mode, merge data ...); mobility gives the road costs ("rc", "prc")
    // and may be null. uphillCost and downhillCost are the mod's.
    HexPathQuery(const MovementAbility& ability, const staticmodel::World& world, const MoverRecord& mover,
        const components::MobilityComponent* mobility, ai::EnemyDistanceCache& enemyDistances,
        const SideTerrainTypes& sideTerrainTypes, float uphillCost, float downhillCost);

    // Goal hexes of the goal search, kept ascending without repeats.
    void addGoal(int32_t hexIndex);
    void clearGoals() { goals_.clear(); }
    bool isGoal(int32_t hexIndex) const;
    const std::vector<int32_t>& getGoals() const { return goals_; }

    // Movement points for this search; negative means unlimited.
    float allowance = 0.0f;
    // Extra points while the path stays at least strategicEnemyDistance hexes from every enemy the side sees.
    float strategicAllowance = 0.0f;
    int32_t strategicEnemyDistance = 4;
    float roadCost;
    float pavedRoadCost;
    float uphillCost;
    float downhillCost;
    // No hex the mover enters costs less (leastTerrainCostOf the mod's list): the goal
    // search estimates the rest of a path from it; 0 leaves it without an estimate.
    float leastTerrainCost = 0.0f;
    MoverRecord mover;
    const MovementAbility& ability;
    const staticmodel::World& world;
    ai::EnemyDistanceCache& enemyDistances;
    SideTerrainTypes sideTerrainTypes;

private:
    std::vector<int32_t> goals_;
};

} // namespace gamerules
