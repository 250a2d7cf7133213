#include "gamerules/StandardHexPath.h"

#include "gamerules/HexPathQuery.h"
#include "gamerules/HexPathStepFacing.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace gamerules
{

namespace
{

using staticmodel::HexSideTerrainType;

constexpr int kRoad = static_cast<int>(HexSideTerrainType::Road);
constexpr int kPavedRoad = static_cast<int>(HexSideTerrainType::PavedRoad);
constexpr int kMotorway = static_cast<int>(HexSideTerrainType::Motorway);

// The side terrains whose crossing costs extra: every type that is not a path.
constexpr int kCrossingCosts[] = { 1, 2, 3, 4, 5, 6, 9, 10, 11 };

static_assert(std::tuple_size_v<SideTerrainTypes> == staticmodel::Hex::SIDE_TERRAIN_TYPES);

// The limit of the path's cost: the allowance, plus the strategic allowance while far from the enemy.
float limitOf(const HexPathQuery& query, bool near)
{
    if (near || query.allowance <= 0.001f)
        return query.allowance;
    return query.allowance + query.strategicAllowance;
}

} // namespace

StandardHexPath::StandardHexPath(int32_t hexIndex, HexPathQuery& query)
    : hex_(hexIndex)
    , query_(&query)
    , goal_(query.isGoal(hexIndex))
{
    nearEnemy_ = query.strategicAllowance <= HexPathQuery::kTinyAllowance
        || query.enemyDistances.getDistance(hexIndex) < query.strategicEnemyDistance;
}

StandardHexPath::StandardHexPath(const StandardHexPath& from, int32_t hexIndex, float cost)
    : hex_(hexIndex)
    , previous_(&from)
    , cost_(cost)
    , query_(from.query_)
    , goal_(from.query_->isGoal(hexIndex))
{
}

float StandardHexPath::stepCost(
    const HexPathQuery& query, const staticmodel::Hex& from, const staticmodel::Hex& to)
{
    float cost = to.getSecondaryTerrain().getCost();
    const int k = from.getDirectionOf(&to);
    if (from.hasSideTerrain(k, kRoad)) {
        cost = std::min(cost, query.roadCost);
    } else if (from.hasSideTerrain(k, kPavedRoad) || from.hasSideTerrain(k, kMotorway)) {
        cost = std::min(cost, query.pavedRoadCost);
    } else if (k >= 0 && query.mover.interpenetrationType) {
        const int32_t moverIndex = query.mover.interpenetrationType->getIndex();
        for (int type : kCrossingCosts) {
            const staticmodel::InterpenetrationType* crossed
                = query.sideTerrainTypes[static_cast<size_t>(type)];
            if (crossed && from.hasSideTerrainEitherSideUnchecked(type, k))
                cost += crossed->getMoveCost(moverIndex);
        }
    }
    if (to.getElevation() > from.getElevation())
        cost += query.uphillCost;
    else if (to.getElevation() < from.getElevation())
        cost += query.downhillCost;
    // A step that gave points back would let the search go round a loop for ever.
    return std::max(cost, 0.0f);
}

float StandardHexPath::leastStepCost(const HexPathQuery& query)
{
    // The terms of stepCost, each at its least.
    float cost = std::min({ query.leastTerrainCost, query.roadCost, query.pavedRoadCost });
    if (query.mover.interpenetrationType) {
        const int32_t moverIndex = query.mover.interpenetrationType->getIndex();
        for (int type : kCrossingCosts)
            if (const staticmodel::InterpenetrationType* crossed
                = query.sideTerrainTypes[static_cast<size_t>(type)])
                cost += std::min(crossed->getMoveCost(moverIndex), 0.0f);
    }
    cost += std::min({ query.uphillCost, query.downhillCost, 0.0f });
    return std::max(cost, 0.0f);
}

std::optional<StandardHexPath> StandardHexPath::extend(int32_t hexIndex) const
{
    const staticmodel::Hex* from = query_->world.getHex(hex_);
    const staticmodel::Hex* to = query_->world.getHex(hexIndex);
    if (ends_ || !from || !to)
        return std::nullopt;
    return extend(hexIndex, costWithStep(*from, *to));
}

std::optional<StandardHexPath> StandardHexPath::extend(int32_t hexIndex, float cost) const
{
    uint8_t verdict = 0xFF;
    return extend(hexIndex, cost, verdict, 0xFF);
}

std::optional<StandardHexPath> StandardHexPath::extend(
    int32_t hexIndex, float cost, uint8_t& knownVerdict, uint8_t unknownVerdict) const
{
    if (ends_)
        return std::nullopt;
    HexPathQuery& query = *query_;
    const staticmodel::Hex* from = query.world.getHex(hex_);
    const staticmodel::Hex* to = query.world.getHex(hexIndex);
    if (!from || !to)
        return std::nullopt;
    const bool unlimited = query.allowance < 0.0f;
    // A later step dearer than the largest limit the path could have is refused
    // whatever the mover's rules say, so they are not asked.
    if (!unlimited && previous_) {
        const float widest = nearEnemy_ ? query.allowance : limitOf(query, false);
        if (cost > std::max(widest, query.allowance))
            return std::nullopt;
    }
    // The verdict and the kind of move in one byte: the kind above the two bits of the verdict.
    if (knownVerdict == unknownVerdict) {
        MoveKind asked = MoveKind::Normal;
        const MovePermission answer = query.ability.evaluateMove(
            query.mover, hex_, hexIndex, query.world, hexPathStepFacing(*from, *to), asked);
        knownVerdict
            = static_cast<uint8_t>(static_cast<uint32_t>(answer) | (static_cast<uint32_t>(asked) << 2));
    }
    const auto verdict = static_cast<MovePermission>(knownVerdict & 3u);
    const auto kind = static_cast<MoveKind>(knownVerdict >> 2);
    if (verdict == MovePermission::Blocked)
        return std::nullopt;

    const bool near = nearEnemy_ || query.enemyDistances.getDistance(hexIndex) < query.strategicEnemyDistance;
    const float limit = limitOf(query, near);
    // A unit with any points may always take its first step, whatever it costs.
    if (!unlimited && cost > limit && !(limit > HexPathQuery::kTinyAllowance && !previous_))
        return std::nullopt;

    StandardHexPath next(*this, hexIndex, cost);
    // An unlimited search runs out of points nowhere.
    next.ends_ = (!unlimited && cost >= limit) || verdict == MovePermission::AllowedEndsMove;
    next.canEndHere_ = verdict != MovePermission::PassThroughOnly;
    next.nearEnemy_ = near;
    next.moveKind_ = kind;
    return next;
}

} // namespace gamerules
