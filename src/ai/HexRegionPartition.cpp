#include "ai/HexRegionPartition.h"

#include "gamerules/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace ai
{

using gamerules::MovePermission;

HexRegionPartition::HexRegionPartition(const gamerules::MovementAbility& ability,
    const staticmodel::InterpenetrationType* moverType, const staticmodel::Area* avoid,
    const staticmodel::World& world, FillBuffers& buffers)
{
    const int32_t hexCount = world.getHexCount();
    regions_.assign(static_cast<size_t>(hexCount), -1);
    buffers.avoided.assign(static_cast<size_t>(hexCount), false);
    if (avoid)
        for (int32_t index : avoid->hexIndexes)
            if (index >= 0 && index < hexCount)
                buffers.avoided[static_cast<size_t>(index)] = true;

    std::vector<int32_t>& queue = buffers.queue;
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
        // Breadth first over the hexes no region holds yet, so that a seed inside an
        // avoided area cannot join the regions the area keeps apart.
        queue.clear();
        queue.push_back(seed);
        for (size_t next = 0; next < queue.size(); ++next) {
            const int32_t from = queue[next];
            const staticmodel::Hex* hex = world.getHex(from);
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* to = hex->getNeighbour(direction);
                if (!to)
                    continue;
                const auto index = static_cast<size_t>(to->getIndex());
                if (regions_[index] >= 0 || buffers.avoided[index])
                    continue;
                if (ability.evaluateTerrainStep(moverType, from, to->getIndex(), world, false, nullptr)
                    == MovePermission::Blocked)
                    continue;
                regions_[index] = region;
                queue.push_back(to->getIndex());
            }
        }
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
