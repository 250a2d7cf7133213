// One rule of the line-of-sight walk. The walk (hasLineOfSight) steps along the
// hexes that the straight line between two hex centres crosses and tells the rule
// each single hex, or each pair of hexes when the line runs along their common
// side; the rule says when to stop and whether the target is obscured. The
// same walk drives the standard rule, the three-dimensional rule, the hill
// finders and the trace of crossed hexes. Hex arguments are indices; a
// negative index is a hex off the map.
#pragma once

#include <cstdint>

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
class PositionInfo;
}

namespace gamerules
{

class LineOfSightRule
{
public:
    // The pool keeps one stack per kind, so a mod with the other rule never gets a stale one.
    enum class Kind { Standard, ThreeD, Other };

    LineOfSightRule() = default;
    LineOfSightRule(const LineOfSightRule&) = delete;
    LineOfSightRule& operator=(const LineOfSightRule&) = delete;
    virtual ~LineOfSightRule() = default;

    // Starts a line; returns a rule to run first over the same line, or null.
    virtual LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) = 0;
    // True stops the walk.
    virtual bool visitHex(int32_t hex) = 0;
    virtual bool visitHexPair(int32_t a, int32_t b) = 0;
    // After the first pre-pass: a rule to run over the reversed line, or null.
    virtual LineOfSightRule* getFollowUpRule() { return nullptr; }
    virtual void finishPrePass() { }
    // Asked when the walk stops on the target.
    virtual bool isTargetObscured() const { return false; }
    // Prepares for the loaded map and the entities as they stand now.
    virtual void reset(const staticmodel::World& world, state::EntityManager& entities,
        bool includeAllBlockers, bool includeRemnants);
    virtual bool touchesRemnantHex() const { return false; }
    virtual Kind kind() const { return Kind::Other; }
    // The pooled rules take the mod and the position index of whoever acquires them.
    virtual void bind(const staticmodel::Mod& mod, logic::PositionInfo& positions);

    const staticmodel::World* getWorld() const { return world_; }

protected:
    const staticmodel::World* world_ = nullptr;
};

} // namespace gamerules
