/*
 * Picks one unit's order by running its candidates through a chain of filter steps. Apart from
 * controlPoint, which builds a step of its own, a chain method relinks the step members it needs
 * with link() and starts chooseBest at the first of them; the descent then follows the links. The
 * chains share step members, so a chain's links hold only until the next link() call, and each
 * method must link before it chooses.
 */
#include "ai/PlanChains.h"

#include "ai/ApproachControlPoint.h"

namespace ai
{

// services_ is kept beside the steps because controlPoint builds its step from it on each call.
PlanChains::PlanChains(const Services& s)
    : services_(s)
    , avoidMinefields_(s.entities, s.positionInfo)
    , avoidArea_(s.entities, s.positionInfo, s.sharedCache, s.pathFinder)
    , stayInTransport_(s.entities, s.positionInfo, s.combatInfo, s.enemyDistances)
    , moveToArea_(s.entities, s.positionInfo, s.sharedCache, s.pathFinder, s.entityInfo, s.moveInfo, s.mod)
    , approachDropZone_(s.entities, s.entityInfo, s.enemyDistances)
    , occupyControlPoint_(s.entities, s.positionInfo)
    , holdDefensivePosition_(s.positionInfo, s.entities)
    , getWithinRange_(s.mod, s.entities, s.cache, s.sharedCache, s.combatFactory, s.combatInfo,
          s.positionInfo, s.moveInfo, s.entityInfo, s.pathFinder, s.replay)
    , closeAttack_(s.entities, s.mod, s.random)
    , positionForBetterAttack_(s.entities, s.positionInfo, s.cache, s.mod, s.random)
    , conserveAmmo_(s.entities)
    , rangedAttack_(s.entities, s.positionInfo, s.random)
    , attackHex_(s.entities, s.positionInfo)
    , enterDefensivePosition_(s.entities, s.positionInfo)
    , observeEnemies_(s.entities, s.positionInfo, s.enemyDistances)
    , stayInSamePlace_(s.entities)
    , unload_(s.entities, s.enemyDistances, s.positionInfo)
    , joinFriendlyUnit_(s.entities, s.entityInfo, s.pathFinder)
{
}

// Both children are the same next step, so whichever group survives, wanted or best, moves on
// along one line. The list needs at least one step, since both the last and the first are
// dereferenced.
OrderFilterNode& PlanChains::link(std::initializer_list<OrderFilterNode*> steps)
{
    OrderFilterNode* previous = nullptr;
    for (OrderFilterNode* step : steps) {
        if (previous)
            previous->setChildren(step, step);
        previous = step;
    }
    // Clears what an earlier chain left: rangedAttack_ leads to attackHex_ in general() but ends
    // defensiveAttacksOnly(), where a stale link would carry the descent on into attackHex_.
    previous->setChildren(nullptr, nullptr);
    return **steps.begin();
}

PlanChains::Chosen PlanChains::general(
    const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    // The order is the priority: a later step chooses only among the candidates the earlier ones
    // let through, and the descent stops early once a single one remains.
    return link({ &avoidMinefields_, &avoidArea_, &stayInTransport_, &moveToArea_, &approachDropZone_,
                    &occupyControlPoint_, &holdDefensivePosition_, &getWithinRange_, &closeAttack_,
                    &positionForBetterAttack_, &conserveAmmo_, &rangedAttack_, &attackHex_,
                    &enterDefensivePosition_, &observeEnemies_, &stayInSamePlace_, &unload_ })
        .chooseBest(candidates, unit, player, world);
}

PlanChains::Chosen PlanChains::generalAttacksOnly(
    const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    return link({ &closeAttack_, &conserveAmmo_, &rangedAttack_, &attackHex_, &unload_ })
        .chooseBest(candidates, unit, player, world);
}

PlanChains::Chosen PlanChains::defensive(
    const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    return link({ &avoidMinefields_, &holdDefensivePosition_, &conserveAmmo_, &rangedAttack_,
                    &enterDefensivePosition_, &observeEnemies_, &stayInSamePlace_ })
        .chooseBest(candidates, unit, player, world);
}

PlanChains::Chosen PlanChains::defensiveAttacksOnly(
    const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    return link({ &conserveAmmo_, &rangedAttack_ }).chooseBest(candidates, unit, player, world);
}

PlanChains::Chosen PlanChains::leader(
    const Candidates& candidates, uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    return link({ &avoidMinefields_, &joinFriendlyUnit_, &stayInSamePlace_ })
        .chooseBest(candidates, unit, player, world);
}

PlanChains::Chosen PlanChains::controlPoint(const Candidates& candidates, const HexRegionPartition& regions,
    uint32_t unit, uint32_t player, const staticmodel::World& world)
{
    // Built per call because it needs the regions passed in, which the constructor does not have.
    ApproachControlPoint approach(services_.entities, services_.positionInfo, regions, services_.pathFinder);
    return approach.chooseBest(candidates, unit, player, world);
}

} // namespace ai
