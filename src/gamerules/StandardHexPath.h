// One node of a hex path search: a hex, the node it was reached from, the cost so
// far and what the mover may do there. A path is the chain of nodes back to the
// start; the search context that stored the nodes keeps them until its next search.
#pragma once

#include "gamerules/HexPathWalk.h"
#include "gamerules/MovementAbility.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace staticmodel
{
class Hex;
}

namespace gamerules
{

class HexPathQuery;

class StandardHexPath : public HexPathWalk<StandardHexPath>
{
public:
    // The start node in the mover's hex: cost 0, may stop, goes on.
    StandardHexPath(int32_t hexIndex, HexPathQuery& query);

    // The node for a step from this node into an adjacent hex, or none when the
    // step is refused (blocked, out of movement points, or this node ends the move).
    std::optional<StandardHexPath> extend(int32_t hexIndex) const;
    // The same with the cost of the path through the step already known (costWithStep).
    std::optional<StandardHexPath> extend(int32_t hexIndex, float cost) const;
    // The same, with the mover's verdict on the step kept in one byte (the move
    // kind above two bits of permission): read when it is not unknownVerdict,
    // else asked and written there. A search keeps these per step it has met.
    std::optional<StandardHexPath> extend(
        int32_t hexIndex, float cost, uint8_t& verdict, uint8_t unknownVerdict) const;
    // What this path costs with one more step from its hex into the neighbour,
    // whether or not the step is allowed: the cost the step's node would have.
    float costWithStep(const staticmodel::Hex& from, const staticmodel::Hex& to) const
    {
        return cost_ + stepCost(*query_, from, to);
    }

    // What a step from one hex into its neighbour costs the query's mover: terrain,
    // roads, hex sides crossed and the change of elevation; never below 0.
    static float stepCost(
        const HexPathQuery& query, const staticmodel::Hex& from, const staticmodel::Hex& to);
    // No step on the query's map costs its mover less than this (never below 0).
    static float leastStepCost(const HexPathQuery& query);

    int32_t getHex() const { return hex_; }
    float getCost() const { return cost_; }
    bool endsMove() const { return ends_; }
    bool isGoal() const { return goal_; }
    bool canEndHere() const { return canEndHere_; }
    // The path has come within the strategic enemy distance (or has no strategic allowance).
    bool isNearEnemy() const { return nearEnemy_; }
    MoveKind getMoveKind() const { return moveKind_; }
    const StandardHexPath* getPrevious() const { return previous_; }
    HexPathQuery& getQuery() const { return *query_; }

private:
    StandardHexPath(const StandardHexPath& from, int32_t hexIndex, float cost);

    int32_t hex_;
    const StandardHexPath* previous_ = nullptr;
    float cost_ = 0.0f;
    bool ends_ = false;
    HexPathQuery* query_;
    bool nearEnemy_ = false;
    bool goal_ = false;
    bool canEndHere_ = true;
    MoveKind moveKind_ = MoveKind::Normal;
};

} // namespace gamerules
