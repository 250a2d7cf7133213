// What the computer players share for the whole run: the region partitions of
// the loaded map per kind of mover, interpenetration type and avoided area,
// built on first use and dropped when the scenario goes.
#pragma once

#include "ai/HexRegionPartition.h"

#include <compare>
#include <cstdint>
#include <map>
#include <memory>

namespace ai
{

class SharedAICache
{
public:
    SharedAICache() = default;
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
    HexRegionPartition none_;
    HexRegionPartition::FillBuffers buffers_;
};

} // namespace ai
