#include "ai/HexRegionPartition.h"

#include "ai/LongDistanceHexPathPool.h"
#include "ai/PathFinder.h"
#include "ai/PathQuery.h"
#include "gamerules/MovementAbility.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace ai
{

using gamerules::MovePermission;

HexRegionPartition::HexRegionPartition(const gamerules::MovementAbility& ability,
    const staticmodel::InterpenetrationType* moverType, const staticmodel::Area* avoid,
    const staticmodel::World& world, LongDistanceHexPathPool& pool)
{
    const int32_t hexCount = world.getHexCount();
    regions_.assign(static_cast<size_t>(hexCount), -1);
    PathQuery query;
    query.ability = &ability;
    query.endsMoveCost = 1.0f;
    query.world = &world;
    query.interpenetrationType = moverType;
    query.avoidArea = avoid;
    query.stepFlag = false;

    for (int32_t seed = 0; seed < hexCount; ++seed) {
        if (regions_[static_cast<size_t>(seed)] >= 0)
            continue;
        // The seed must be a hex the mover could stand in; the avoided area does not apply to it.
        const MovePermission standing
            = ability.evaluateTerrainStep(moverType, -1, seed, world, false, nullptr);
        if (standing == MovePermission::Blocked || standing == MovePermission::PassThroughOnly)
            continue;
        const int32_t region = count_++;
        regions_[static_cast<size_t>(seed)] = region;
        pool.acquire();
        PathNodeMap& reached = pool.getFillResult();
        floodFillPathNodes(reached, world, *world.getHex(seed), query, pool);
        // Hexes that already have a region keep it: a seed inside an avoided area
        // can step out of it into regions the area keeps apart, and a one-way step
        // can lead into a region found before; neither joins them.
        for (int32_t index : reached.getHexes())
            if (index >= 0 && index < hexCount && regions_[static_cast<size_t>(index)] < 0)
                regions_[static_cast<size_t>(index)] = region;
        pool.release();
    }
}

int32_t HexRegionPartition::getRegion(int32_t hexIndex) const
{
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= regions_.size())
        return -1;
    return regions_[static_cast<size_t>(hexIndex)];
}

bool HexRegionPartition::isSameRegion(int32_t a, int32_t b) const
{
    const auto count = static_cast<int32_t>(regions_.size());
    if (a < 0 || a >= count || b < 0 || b >= count)
        return false;
    const int32_t from = regions_[static_cast<size_t>(a)];
    const int32_t to = regions_[static_cast<size_t>(b)];
    return from >= 0 ? to == from : to >= 0;
}

} // namespace ai
