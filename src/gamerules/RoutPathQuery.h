// What every node of one rout or evade search shares: the mover, how many hexes
// it may flee, the hexes it may not enter or not end in, the threat it runs from
// and the threat distances of its side. Built by the rout action per search; it
// must outlive every node of the search that is still used.
#pragma once

#include "gamerules/MovementAbility.h"

#include <cstdint>
#include <vector>

namespace ai
{
class EnemyDistanceCache;
}
namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}

namespace gamerules
{

class RoutPathQuery
{
public:
    // mover: the fleeing unit's record; its entity id is kept for the leader's
    // company test, while each step is asked for with no entity, with every
    // obstruction counted (known or not) and without a ship to step off.
    RoutPathQuery(const MovementAbility& ability, const staticmodel::World& world, const MoverRecord& mover,
        ai::EnemyDistanceCache& enemyDistances, logic::PositionInfo& positions,
        const state::EntityManager& entities);

    // Hexes the path may not enter / may not end in; kept ascending without repeats.
    void addBlockedHex(int32_t hexIndex);
    void addUnsafeHex(int32_t hexIndex);
    bool isBlocked(int32_t hexIndex) const;
    bool isUnsafe(int32_t hexIndex) const;

    // Whether a leader may end in the hex: a living unit of its side other than
    // itself stands in it or next to it.
    bool hasCompany(int32_t hexIndex) const;

    // How many hexes the unit may flee; each step costs 1.
    float maxSteps = 0.0f;
    // The hex of the attacker it flees from; -1 for none. No end hex may touch it.
    int32_t threatHex = -1;
    MoverRecord mover;
    uint32_t moverEntity;
    const MovementAbility& ability;
    const staticmodel::World& world;
    ai::EnemyDistanceCache& enemyDistances;

private:
    logic::PositionInfo& positions_;
    const state::EntityManager& entities_;
    std::vector<int32_t> blocked_;
    std::vector<int32_t> unsafe_;
    mutable std::vector<uint32_t> scratch_;
};

} // namespace gamerules
