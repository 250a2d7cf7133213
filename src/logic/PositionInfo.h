// The per-hex index of the entities on the map. The entity store marks it stale
// whenever positions may have changed and hands it the loaded world; the index
// itself is rebuilt from the Position components when next asked.
#pragma once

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

class PositionInfo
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
    void invalidate();

    bool isStale() const { return stale_; }
    const staticmodel::World* getWorld() const { return world_; }

private:
    // What the rebuild of the per-hex lists reads.
    [[maybe_unused]] state::EntityManager& entities_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
    const staticmodel::World* world_ = nullptr;
    bool stale_ = true;
};

} // namespace logic
