// The line-of-sight rule of most mods: woods, blocking terrain and sight-blocking
// entities stop the view, and so does ground that rises above both ends; a
// target in the dead ground behind a hill is obscured. Two hill-finder passes
// over the same line find that hill first.
#pragma once

#include "gamerules/FirstHillFinder.h"
#include "gamerules/LineOfSightRule.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gamerules
{

class StandardLineOfSightRule : public LineOfSightRule
{
public:
    StandardLineOfSightRule() = default;

    void reset(const staticmodel::World& world, state::EntityManager& entities, bool includeAllBlockers,
        bool includeRemnants) override;
    void bind(const staticmodel::Mod& mod, logic::PositionInfo& positions) override;
    Kind kind() const override { return Kind::Standard; }

    LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) override;
    bool visitHex(int32_t hex) override;
    bool visitHexPair(int32_t a, int32_t b) override;
    void finishPrePass() override;
    bool isTargetObscured() const override { return targetBelowCone_; }
    bool touchesRemnantHex() const override { return touchesRemnant_; }

    bool isInConeMode() const { return coneMode_; }
    const FirstHillFinder* getHillFinder() const { return hillFinder_.get(); }

    // Per-hex flags kept by reset.
    static constexpr uint8_t kBlocker = 1;
    static constexpr uint8_t kLowBlocker = 2;
    static constexpr uint8_t kRemnant = 4;

private:
    bool has(int32_t hex, uint8_t flag) const
    {
        return hex >= 0 && static_cast<size_t>(hex) < flags_.size()
            && (flags_[static_cast<size_t>(hex)] & flag);
    }
    int32_t elevation(int32_t hex) const;
    t2d::utils::Vec2 centre(int32_t hex) const;
    // Terrain, blocking entities and low blockers at or above the lower end.
    bool blocksOutright(int32_t hex) const;
    bool blocksByElevation(int32_t hex) const;

    logic::PositionInfo* positions_ = nullptr;
    std::vector<uint8_t> flags_;
    int32_t from_ = -1;
    int32_t to_ = -1;
    bool coneMode_ = false;
    bool targetBelowCone_ = false;
    t2d::utils::Vec2 coneP_;
    t2d::utils::Vec2 coneQ_;
    int32_t minElevation_ = 0;
    int32_t fromElevation_ = 0;
    int32_t aboveBoth_ = 0;
    std::unique_ptr<FirstHillFinder> hillFinder_;
    t2d::utils::Vec2 direction_;
    bool touchesRemnant_ = false;
    int32_t descent_ = 0;
    bool hillCheck_ = false;
};

// A hex blocks sight by its terrain: missing, blocking hex terrain, or woods and
// impassable secondary terrain.
bool hexBlocksSightByTerrain(const staticmodel::World& world, int32_t hex);

} // namespace gamerules
