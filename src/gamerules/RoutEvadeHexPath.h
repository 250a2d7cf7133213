// One node of a rout or evade search: as a path node of the normal search, with
// whether the fleeing unit may safely end its move there. Each step costs 1.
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

class RoutPathQuery;

class RoutEvadeHexPath : public HexPathWalk<RoutEvadeHexPath>
{
public:
    // The start node in the fleeing unit's hex.
    RoutEvadeHexPath(int32_t hexIndex, RoutPathQuery& query);

    // The node for a step into an adjacent hex, or none when the step is refused.
    std::optional<RoutEvadeHexPath> extend(int32_t hexIndex) const;
    // The same with the cost of the path through the step already known (costWithStep).
    std::optional<RoutEvadeHexPath> extend(int32_t hexIndex, float cost) const;
    // What this path costs with one more step, whether or not the step is allowed.
    float costWithStep(const staticmodel::Hex&, const staticmodel::Hex&) const { return cost_ + 1.0f; }

    int32_t getHex() const { return hex_; }
    float getCost() const { return cost_; }
    bool endsMove() const { return ends_; }
    bool canEndHere() const { return canEndHere_; }
    // No visible enemy and not the threat in or next to the hex, not an unsafe
    // hex, may stop there, and a leader has company.
    bool isSafe() const { return safe_; }
    MoveKind getMoveKind() const { return moveKind_; }
    const RoutEvadeHexPath* getPrevious() const { return previous_; }
    RoutPathQuery& getQuery() const { return *query_; }

private:
    int32_t hex_;
    const RoutEvadeHexPath* previous_ = nullptr;
    float cost_ = 0.0f;
    bool ends_ = false;
    RoutPathQuery* query_;
    bool safe_ = false;
    bool canEndHere_ = true;
    MoveKind moveKind_ = MoveKind::Normal;
};

} // namespace gamerules
