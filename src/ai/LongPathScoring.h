// How the path-planning steps score moves towards goals that may lie many turns
// away: plan a long path to each goal, note for every hex on a path the cost
// still to go, and score each move by how little is left from its destination.
#pragma once

#include "ai/OrderFilterNode.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace logic
{
class EntityInfo;
class MoveInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
struct Area;
class Hex;
class Mod;
class World;
} // namespace staticmodel

namespace ai
{

class PathFinder;
struct PathQuery;

// Hex index -> the least cost still to go from it to a goal along a planned path.
// Only looked up, never walked, so its order cannot reach a decision.
using RemainingCosts = std::unordered_map<int32_t, float>;

// A move's score when its destination is on no planned path is 0; on a path it is this less the cost left.
inline constexpr float kLongPathScoreBase = 100000.0f;

// Keeps the smaller of the entered and the given cost.
void enterRemainingCost(RemainingCosts& costs, int32_t hexIndex, float cost);

// The unit's long-distance query: its movement ability, its allowance (plus its
// strategic allowance when withStrategic) as the cost of a step that ends the
// move, its interpenetration type and edge flag (none without Obstruction), and
// the area to keep out of. False when the unit has no movement ability to ask.
bool makeLongPathQuery(const state::EntityManager& entities, uint32_t entity, const staticmodel::World& world,
    const staticmodel::Area* avoid, bool withStrategic, PathQuery& out);

// Plans one path from start to the goal and enters the cost left from every hex
// on it. Holds the finder's pool for the search. False when no path was found.
bool planLongPath(PathFinder& finder, const staticmodel::World& world, const staticmodel::Hex& start,
    int32_t goal, const PathQuery& query, bool closeOnGenerate, RemainingCosts& costs);

// Every Move gets the base less the cost left from its destination (0 when none
// is known); every other candidate 0.
void scoreMovesByRemainingCost(
    const Candidates& candidates, std::vector<float>& scores, const RemainingCosts& costs);

// The rules' own path search for the unit, the way its moves are searched (with
// its own side's view of the enemy), towards any of the goals within
// 4 x its allowance (at least 6, at most 16). When it reaches a goal, the cost
// left from every hex on that path is entered and the answer is true.
bool seedFromRuleSidePath(uint32_t entity, const std::vector<int32_t>& goals, state::EntityManager& entities,
    const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod, RemainingCosts& costs);

} // namespace ai
