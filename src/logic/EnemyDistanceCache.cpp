/*
 * Answers nearest-enemy distances on demand. getDistance() first looks for a stored answer; on a
 * miss it has collectEnemies() scan the entity store, at most once between resets, and compute()
 * then takes the minimum over the collected coordinates. An answer counts only while its stamp
 * equals generation_, so reset() drops them all by raising one number. Even queries write to the
 * shared vectors without locking, so concurrent calls on one instance need outside
 * synchronisation.
 */
#include "logic/EnemyDistanceCache.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cstdlib>

namespace ai
{

// Keeps references to the store and the world, so both must outlive the cache. No unit is read
// before the first getDistance().
EnemyDistanceCache::EnemyDistanceCache(
    const state::EntityManager& entities, const staticmodel::World& world, uint32_t side, bool allSeeing)
    : sideComponent_(entities.get<components::SideComponent>(side))
    , entities_(entities)
    , world_(world)
    , allSeeing_(allSeeing)
    , side_(side)
{
}

int32_t EnemyDistanceCache::getDistance(int32_t hexIndex)
{
    const staticmodel::Hex* target = world_.getHex(hexIndex);
    // Must come before the cast below, which would turn a negative index into a huge one.
    if (!target)
        return kNoEnemy;
    const auto index = static_cast<size_t>(hexIndex);
    if (stamps_.size() <= index) {
        // New stamps are 0, a value generation_ never holds during a lookup, so fresh slots read
        // as unanswered.
        stamps_.resize(static_cast<size_t>(world_.getHexCount()), 0);
        answers_.resize(stamps_.size(), kNoEnemy);
    }
    if (stamps_[index] == generation_)
        return answers_[index];
    if (!collected_)
        collectEnemies();
    answers_[index] = compute(*target);
    stamps_[index] = generation_;
    return answers_[index];
}

void EnemyDistanceCache::reset()
{
    collected_ = false;
    enemyHexes_.clear();
    if (++generation_ == 0) {
        // After a wrap-around an old stamp could match again.
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        // Skips 0, which marks slots without an answer.
        generation_ = 1;
    }
}

void EnemyDistanceCache::collectEnemies()
{
    collected_ = true;
    enemyHexes_.clear();
    sideComponent_ = entities_.get<components::SideComponent>(side_);
    // A side without its record sees nothing, so only an all-seeing cache finds enemies for it.
    if (!allSeeing_ && !sideComponent_)
        return;
    const uint64_t needed = components::componentMask(
        components::ComponentType::Position, components::ComponentType::HitPoints);
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Allegiance)) {
        if (!entities_.hasComponents(id, needed))
            continue;
        // Any side other than side_ counts as an enemy; alliances play no part.
        if (static_cast<const components::AllegianceComponent&>(*component).side == side_)
            continue;
        // Needs no null check, because the mask above already required a Position.
        const auto* position = entities_.get<components::PositionComponent>(id);
        const staticmodel::Hex* at = world_.getHexAt({ position->x, position->y });
        if (!at)
            continue;
        if (!allSeeing_) {
            const std::vector<bool>& seen = sideComponent_->visibility;
            const auto index = static_cast<size_t>(at->getIndex());
            // A hex beyond the end of the visibility list counts as unseen.
            if (index >= seen.size() || !seen[index])
                continue;
        }
        enemyHexes_.push_back(at);
    }
    const auto byIndex
        = [](const staticmodel::Hex* a, const staticmodel::Hex* b) { return a->getIndex() < b->getIndex(); };
    // Sorting brings units on the same hex together, which std::unique needs to drop the repeats.
    std::sort(enemyHexes_.begin(), enemyHexes_.end(), byIndex);
    enemyHexes_.erase(std::unique(enemyHexes_.begin(), enemyHexes_.end()), enemyHexes_.end());
    enemyAxials_.clear();
    for (const staticmodel::Hex* enemy : enemyHexes_)
        enemyAxials_.push_back(axialOf(*enemy));
}

// Odd rows round differently in the two halves: column 5, row 3 gives halves 1 and 2, so u = 3 and
// v = 6.
EnemyDistanceCache::Axial EnemyDistanceCache::axialOf(const staticmodel::Hex& hex)
{
    const int64_t row = hex.getRow();
    const int64_t lowerHalf = (row - (row & 1)) / 2;
    const int64_t upperHalf = row - lowerHalf;
    return Axial { hex.getColumn() - upperHalf, hex.getColumn() + lowerHalf };
}

int32_t EnemyDistanceCache::compute(const staticmodel::Hex& target) const
{
    // The same measure as Hex::distanceTo.
    const Axial at = axialOf(target);
    int64_t best = kNoEnemy;
    for (const Axial& enemy : enemyAxials_) {
        const int64_t du = enemy.u - at.u;
        const int64_t dv = enemy.v - at.v;
        // With du = 2 and dv = -1 this is (2 + 1 + 3) / 2 = 3. The sum is always even, so the
        // division is exact.
        best = std::min<int64_t>(best, (std::llabs(du) + std::llabs(dv) + std::llabs(du - dv)) / 2);
    }
    return static_cast<int32_t>(best);
}

} // namespace ai
