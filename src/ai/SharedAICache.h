// What the computer players share for the whole run: the region partitions of
// the loaded map per kind of mover, interpenetration type and avoided area,
// built on first use and dropped when the scenario goes. The partitions are
// built with the long-distance search's node pool, which must not be held while
// a partition is asked for the first time.
#pragma once

#include "ai/HexRegionPartition.h"
#include "ai/LongDistanceHexPathPool.h"

#include <compare>
#include <cstdint>
#include <map>
#include <memory>

namespace ai
{

class SharedAICache
{
public:
    explicit SharedAICache(LongDistanceHexPathPool& pool)
        : pool_(pool)
    {
    }
    SharedAICache(const SharedAICache&) = delete;
    SharedAICache& operator=(const SharedAICache&) = delete;

    void setWorld(const staticmodel::World* world);
    // The partition for the ability's kind, the mover's interpenetration type (may be
    // null) and the area to avoid (may be null); the cache keeps it. Without a
    // world, a partition in which no hex has a region.
    const HexRegionPartition& getRegions(const gamerules::MovementAbility& ability,
        const staticmodel::InterpenetrationType* moverType, const staticmodel::Area* avoid);
    // Drops every partition and the world.
    void clear();

    size_t getPartitionCount() const { return partitions_.size(); }

private:
    // A land and a sea mover of one type have different regions; a mover without
    // a type has its own.
    struct Key {
        uint32_t kind;
        int32_t type;
        int32_t area;
        auto operator<=>(const Key&) const = default;
    };

    const staticmodel::World* world_ = nullptr;
    std::map<Key, std::unique_ptr<HexRegionPartition>> partitions_;
    LongDistanceHexPathPool& pool_;
    HexRegionPartition none_;
};

} // namespace ai
