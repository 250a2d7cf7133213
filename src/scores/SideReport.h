// One side's line of a finished game's battle report: a copy of its final tallies, the
// victory points of the control points it holds and its score under the report's rule.
// Built and owned by scores::BattleReport.
#pragma once

#include "components/SideComponent.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace state
{
class EntityManager;
}

namespace scores
{

enum class ScoringType : uint32_t { Standard, VP, Manual };

// "Standard", "VP", "Manual"; "[Unknown ScoringType]" beyond.
std::string scoringTypeName(ScoringType type);

class SideReport
{
public:
    // Reads side sideIndex's Side component (which must exist) and the control points it holds.
    SideReport(uint32_t sideIndex, const state::EntityManager& entities, ScoringType scoringType,
        std::string networkUserName);

    // The victory points of the control points the side holds, summed in floating point and
    // cut back to a whole number after each point.
    static int32_t countControlPointVictoryPoints(const state::EntityManager& entities, uint32_t sideIndex);

    const components::SideComponent& getSide() const { return *side_; }
    uint32_t getSideIndex() const { return sideIndex_; }
    float getScore() const { return score_; }
    ScoringType getScoringType() const { return scoringType_; }
    const std::string& getNetworkUserName() const { return networkUserName_; }
    int32_t getControlPointVictoryPoints() const { return controlPointVictoryPoints_; }

    // The side's lines of the report's text form.
    void writeText(std::ostream& out) const;

private:
    std::unique_ptr<components::SideComponent> side_;
    uint32_t sideIndex_;
    float score_ = 0.0f;
    ScoringType scoringType_;
    std::string networkUserName_;
    int32_t controlPointVictoryPoints_ = 0;
};

} // namespace scores
