/*
 * Grows a rout or evade search by one step at a time. extend asks the shared query whether the
 * step is allowed, then returns a new node with its cost, whether the path ends there and whether
 * the hex is a safe end. Nodes are linked backwards by address.
 */
#include "gamerules/RoutEvadeHexPath.h"

#include "components/QualityComponent.h"
#include "gamerules/HexPathStepFacing.h"
#include "gamerules/RoutPathQuery.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace gamerules
{

RoutEvadeHexPath::RoutEvadeHexPath(int32_t hexIndex, RoutPathQuery& query)
    : hex_(hexIndex)
    , query_(&query)
{
}

std::optional<RoutEvadeHexPath> RoutEvadeHexPath::extend(int32_t hexIndex) const
{
    return extend(hexIndex, cost_ + 1.0f);
}

std::optional<RoutEvadeHexPath> RoutEvadeHexPath::extend(int32_t hexIndex, float cost) const
{
    // A path that has used up its steps, or entered a hex that ends the move, has no successors.
    if (ends_)
        return std::nullopt;
    RoutPathQuery& query = *query_;
    const staticmodel::Hex* from = query.world.getHex(hex_);
    const staticmodel::Hex* to = query.world.getHex(hexIndex);
    if (!from || !to)
        return std::nullopt;
    MoveKind kind = MoveKind::Normal;
    const MovePermission verdict = query.ability.evaluateMove(
        query.mover, hex_, hexIndex, query.world, hexPathStepFacing(*from, *to), kind);
    if (verdict == MovePermission::Blocked || query.isBlocked(hexIndex))
        return std::nullopt;

    RoutEvadeHexPath next(*this);
    next.hex_ = hexIndex;
    // This node must stay at its address for as long as the new one's chain is followed.
    next.previous_ = this;
    next.cost_ = cost;
    // With maxSteps 3, the third step is still made, but its node is final.
    next.ends_ = next.cost_ >= query.maxSteps || verdict == MovePermission::AllowedEndsMove;
    next.canEndHere_ = verdict != MovePermission::PassThroughOnly;
    next.moveKind_ = kind;
    // Neither on nor next to an enemy the side sees, nor in reach of the threat.
    bool safe = next.canEndHere_ && query.enemyDistances.getDistance(hexIndex) > 1;
    if (safe && query.threatHex >= 0) {
        const staticmodel::Hex* threat = query.world.getHex(query.threatHex);
        safe = !threat || threat->distanceTo(to) > 1;
    }
    safe = safe && !query.isUnsafe(hexIndex);
    // A leader flees towards his own troops.
    if (safe && query.mover.quality && query.mover.quality->leader)
        safe = query.hasCompany(hexIndex);
    next.safe_ = safe;
    return next;
}

} // namespace gamerules
