// The line-of-sight walk and the pool of rules it runs. Everyone who asks for
// line of sight (vision, combat, possible ranged attacks, overwatch, the
// computer players, scripts) takes a rule from the pool, asks any number of
// questions and gives it back; the rule's blocker sets are built once per
// acquire. Asking draws nothing from the die.
#pragma once

#include "gamerules/LineOfSightRule.h"

#include <cstddef>
#include <cstdint>

namespace gamerules
{

// A rule of the mod's kind (three-dimensional when "use3DLineOfSight" is set),
// reset for the world and the entities as they stand now.
LineOfSightRule* acquireLineOfSightRule(const staticmodel::Mod& mod, const staticmodel::World& world,
    state::EntityManager& entities, logic::PositionInfo& positions, bool includeAllBlockers,
    bool includeRemnants);
// Gives a pooled rule back; null is ignored.
void releaseLineOfSightRule(LineOfSightRule* rule);
// Frees every pooled rule (tests, and exit).
void emptyLineOfSightRulePool();
size_t getPooledLineOfSightRuleCount(LineOfSightRule::Kind kind);

// Acquire and release around one scope.
class ScopedLineOfSightRule
{
public:
    ScopedLineOfSightRule(const staticmodel::Mod& mod, const staticmodel::World& world,
        state::EntityManager& entities, logic::PositionInfo& positions, bool includeAllBlockers,
        bool includeRemnants)
        : rule_(acquireLineOfSightRule(mod, world, entities, positions, includeAllBlockers, includeRemnants))
    {
    }
    ~ScopedLineOfSightRule() { releaseLineOfSightRule(rule_); }
    ScopedLineOfSightRule(const ScopedLineOfSightRule&) = delete;
    ScopedLineOfSightRule& operator=(const ScopedLineOfSightRule&) = delete;

    LineOfSightRule& operator*() const { return *rule_; }
    LineOfSightRule* operator->() const { return rule_; }
    LineOfSightRule* get() const { return rule_; }

private:
    LineOfSightRule* rule_;
};

// Whether hex to can be seen from hex from; the levels are the height levels of
// the two ends. The standard rule walks from the higher end (the larger index
// on equal levels), so both ends get the same answer.
bool hasLineOfSight(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel, LineOfSightRule& rule);

// Whether one of the side's observers (units whose vision says so) sees the hex;
// false without a world or for a hex that is not on it.
bool isHexObserved(uint32_t side, int32_t hexIndex, const staticmodel::Mod& mod,
    const staticmodel::World* world, state::EntityManager& entities, logic::PositionInfo& positions);

} // namespace gamerules
