// How far a hex is from the nearest enemy unit one side knows of, memoised per
// hex for the length of one decision or one path search. Built where it is
// needed and dropped afterwards; answers never change once given, even when
// units move, appear or die later.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>

namespace components
{
class SideComponent;
}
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

class EnemyDistanceCache
{
public:
    // The answer when no enemy counts.
    static constexpr int32_t kNoEnemy = std::numeric_limits<int32_t>::max();

    // allSeeing: every enemy counts; otherwise only those on hexes the side sees.
    EnemyDistanceCache(
        const state::EntityManager& entities, const staticmodel::World& world, uint32_t side, bool allSeeing);

    // Hex steps from the hex to the nearest enemy that counts; kNoEnemy when
    // there is none or the index lies off the map.
    int32_t getDistance(int32_t hexIndex);

    bool isAllSeeing() const { return allSeeing_; }
    uint32_t getSide() const { return side_; }

private:
    int32_t compute(int32_t hexIndex) const;

    const components::SideComponent* sideComponent_;
    const state::EntityManager& entities_;
    const staticmodel::World& world_;
    bool allSeeing_;
    uint32_t side_;
    // Looked up by key only, never walked, so its order cannot reach the state.
    std::unordered_map<int32_t, int32_t> memo_;
};

} // namespace ai
