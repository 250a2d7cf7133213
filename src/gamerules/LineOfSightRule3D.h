// The line-of-sight rule of mods with "use3DLineOfSight": a sight line drawn
// between the two units' eye heights (0.95 levels above their own levels) is
// compared with the ground height sampled along the line, with woods, blocking
// terrain and sight-blocking entities standing on the ground as extra height.
#pragma once

#include "gamerules/LineOfSightRule.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <vector>

namespace gamerules
{

class LineOfSightRule3D : public LineOfSightRule
{
public:
    LineOfSightRule3D() = default;

    void reset(const staticmodel::World& world, state::EntityManager& entities, bool includeAllBlockers,
        bool includeRemnants) override;
    void bind(const staticmodel::Mod& mod, logic::PositionInfo& positions) override;
    Kind kind() const override { return Kind::ThreeD; }

    LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t a, int32_t b) override;
    bool touchesRemnantHex() const override { return touchesRemnant_; }

    // The height in levels that stands on the hex (0 when nothing does).
    int32_t getBlockerHeight(int32_t hex) const;

private:
    int32_t elevation(int32_t hex) const;
    bool isRemnant(int32_t hex) const;
    // Whether the sight line at the point runs at or below the ground plus the blocker.
    bool sightBlockedAt(const t2d::utils::Vec2& point, int32_t blockerHeight) const;
    t2d::utils::Vec2 project(int32_t hex) const;

    logic::PositionInfo* positions_ = nullptr;
    std::vector<uint8_t> remnantHexes_;
    // Per hex; kNoBlocker where nothing stands.
    std::vector<int32_t> blockerHeight_;
    int32_t from_ = -1;
    int32_t to_ = -1;
    int32_t minLevel_ = 0;
    int32_t fromLevel_ = 0;
    int32_t aboveBoth_ = 0;
    t2d::utils::Vec2 fromCentre_;
    t2d::utils::Vec2 toCentre_;
    float distance_ = 0.0f;
    float eyeFrom_ = 0.0f;
    float eyeTo_ = 0.0f;
    t2d::utils::Vec2 direction_;
    bool touchesRemnant_ = false;
};

} // namespace gamerules
