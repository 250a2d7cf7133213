// How far a hex is from the nearest enemy unit one side knows of, memoised per
// hex for the length of one decision or one path search. The enemies are taken
// at the first question; answers never change once given, even when units
// move, appear or die later, until the owner resets the cache for its next
// decision (the storage is kept, so a reused cache allocates nothing). It stands with
// the rule queries, in the computer opponent's namespace, because the path searches
// and the move orders ask it as well as the computer opponent.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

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
class Hex;
class World;
} // namespace staticmodel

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

    // Forgets every answer and the enemies taken; the next question looks at the units anew.
    void reset();

    bool isAllSeeing() const { return allSeeing_; }
    uint32_t getSide() const { return side_; }

private:
    void collectEnemies();
    int32_t compute(const staticmodel::Hex& target) const;

    // A hex's two axial coordinates, in which the distance of two hexes is
    // (|du| + |dv| + |du - dv|) / 2; kept per enemy hex so that a question reads
    // no hex but its own.
    struct Axial {
        int64_t u;
        int64_t v;
    };
    static Axial axialOf(const staticmodel::Hex& hex);

    const components::SideComponent* sideComponent_;
    const state::EntityManager& entities_;
    const staticmodel::World& world_;
    bool allSeeing_;
    uint32_t side_;
    bool collected_ = false;
    // The distinct hexes holding an enemy that counts, in hex index order.
    std::vector<const staticmodel::Hex*> enemyHexes_;
    std::vector<Axial> enemyAxials_;
    // Per hex index: the answer, valid while its stamp equals the generation.
    std::vector<int32_t> answers_;
    std::vector<uint32_t> stamps_;
    uint32_t generation_ = 1;
};

} // namespace ai
