// The order in which the computer player looks at its side's units: units off
// the map first, then by distance to the nearest enemy, nearest first, with a
// transport after the units at its distance. Rebuilt once per game turn; units
// that appear during the turn join at the end, units that die stay in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}

namespace ai
{

class UnitQueue
{
public:
    UnitQueue(const state::EntityManager& entities, const staticmodel::World& world, uint32_t player);

    // Rebuilds the queue at the first call of a game turn; true when it did.
    // Without a turn counter nothing is built.
    bool refresh();
    size_t size() const { return queue_.size(); }
    uint32_t at(size_t index) const { return queue_[index]; }
    const std::vector<uint32_t>& getUnits() const { return queue_; }
    // A unit of the side that appeared: queued at the end unless it is there already.
    void addSpawned(uint32_t entity);
    // The game turn the queue was built for; -1 before the first build.
    int32_t getTurnKey() const { return turnKey_; }
    // The queue as a saved game holds it: the units in their order and the turn it was built for.
    void restore(std::vector<uint32_t> units, int32_t turnKey)
    {
        queue_ = std::move(units);
        turnKey_ = turnKey;
    }

private:
    const state::EntityManager* entities_;
    const staticmodel::World* world_;
    std::vector<uint32_t> queue_;
    uint32_t player_;
    // The game turn the queue was built for; -1 before the first build.
    int32_t turnKey_ = -1;
};

} // namespace ai
