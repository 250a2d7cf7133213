/*
 * Builds region partitions on demand for the current world and keeps them for later requests with
 * the same key.
 */
#include "ai/SharedAICache.h"

#include "gamerules/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/InterpenetrationType.h"
#include "t2d/utils/logger.h"

namespace ai
{

void SharedAICache::setWorld(const staticmodel::World* world)
{
    // Partitions are built from one world, so a different one drops them, and references handed
    // out earlier end there. Setting the same world again keeps them.
    if (world != world_)
        partitions_.clear();
    world_ = world;
}

const HexRegionPartition& SharedAICache::getRegions(const gamerules::MovementAbility& ability,
    const staticmodel::InterpenetrationType* moverType, const staticmodel::Area* avoid)
{
    if (!world_) {
        logger_log(3, "SharedAICache: no world loaded, no regions");
        return none_;
    }
    // A null type or area becomes -1, which gives its absence a key entry of its own.
    const Key key { static_cast<uint32_t>(ability.getKind()), moverType ? moverType->getIndex() : -1,
        avoid ? avoid->number : -1 };
    auto found = partitions_.find(key);
    if (found == partitions_.end())
        found = partitions_
                    .emplace(
                        key, std::make_unique<HexRegionPartition>(ability, moverType, avoid, *world_, pool_))
                    .first;
    return *found->second;
}

void SharedAICache::clear()
{
    partitions_.clear();
    world_ = nullptr;
}

} // namespace ai
