// The per-hex index of the entities on the map. The entity store marks it stale
// whenever positions may have changed, and the loaded world comes from the
// simulation's one owner of it; the index is rebuilt from the Position
// components when next asked.
#pragma once

#include "state/EntityChangeListener.h"

#include <cstdint>
#include <vector>

namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace state
{
class EntityManager;
}

namespace logic
{

class PositionInfo : public state::EntityChangeListener
{
public:
    PositionInfo(state::EntityManager& entities, const staticmodel::Mod& mod);
    PositionInfo(const PositionInfo&) = delete;
    PositionInfo& operator=(const PositionInfo&) = delete;

    // Keeps the world; the lists are stale until rebuilt.
    void setWorld(const staticmodel::World& world);
    // Forgets the world and the lists.
    void clearWorld();
    // The next query rebuilds the lists from the Position components.
    void invalidate() override;

    // Appends every entity on the hex that has all types of the mask, in ascending id order.
    void getEntitiesInHexIndex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out);
    bool hexHasEntityWith(int32_t hexIndex, uint64_t mask);
    // The hex under the entity; -1 without a Position, outside the grid or without a world.
    int32_t getHexIndex(uint32_t entity) const;

    bool isStale() const { return stale_; }
    const staticmodel::World* getWorld() const { return world_; }

private:
    void rebuild();

    state::EntityManager& entities_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    bool stale_ = true;
    // One list of entity ids per hex, each in ascending id order.
    std::vector<std::vector<uint32_t>> hexEntities_;
};

} // namespace logic
