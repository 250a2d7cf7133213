/*
 * Works out one side's final score and prints its tallies as key=value lines. The constructor does
 * all the reading: it copies the Side component, sums the control points the side holds, then
 * fixes the score by the scoring type. After that the report needs no entity manager. The printed
 * lines leave out the control point sum.
 */
#include "scores/SideReport.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/VictoryPointsComponent.h"
#include "state/EntityManager.h"

#include <utility>

namespace scores
{

std::string scoringTypeName(ScoringType type)
{
    switch (type) {
    case ScoringType::Standard:
        return "Standard";
    case ScoringType::VP:
        return "VP";
    case ScoringType::Manual:
        return "Manual";
    }
    return "[Unknown ScoringType]";
}

SideReport::SideReport(uint32_t sideIndex, const state::EntityManager& entities, ScoringType scoringType,
    std::string networkUserName)
    : sideIndex_(sideIndex)
    , scoringType_(scoringType)
    , networkUserName_(std::move(networkUserName))
{
    const auto* side = entities.peek<components::SideComponent>(sideIndex);
    // Ownership of the clone passes to side_ under the concrete type without a second copy.
    // Without a component a default one is stored, so side_ is never null.
    side_ = side ? std::unique_ptr<components::SideComponent>(
                static_cast<components::SideComponent*>(side->clone().release()))
                 : std::make_unique<components::SideComponent>();
    controlPointVictoryPoints_ = countControlPointVictoryPoints(entities, sideIndex);
    // The score is taken as it stands; the control point sum is already stored but does not enter
    // it.
    if (scoringType_ == ScoringType::Manual) {
        score_ = side_->score;
        return;
    }
    // Standard example: 100 initial + 20 spawned - 30 lost gives 90; 5 ad hoc, 40 lost by others
    // and 10 from control points make 145. VP starts from the exited units instead.
    const int32_t base = scoringType_ == ScoringType::VP
        ? side_->exitedUnitVictoryPoints
        : side_->initialUnitVictoryPoints + side_->spawnedUnitVictoryPoints - side_->lossesVictoryPoints;
    float score = static_cast<float>(base) + static_cast<float>(side_->adHocVictoryPoints);
    // A side gains what the other sides lost.
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::Side))
        if (id != sideIndex)
            score += static_cast<float>(
                static_cast<const components::SideComponent&>(*component).lossesVictoryPoints);
    score_ = score + static_cast<float>(controlPointVictoryPoints_);
}

int32_t SideReport::countControlPointVictoryPoints(const state::EntityManager& entities, uint32_t sideIndex)
{
    int32_t points = 0;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::ControlPoint)) {
        const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
        const auto* value = entities.peek<components::VictoryPointsComponent>(id);
        // Two points worth 2.5 each give 2, then 4.5 cut to 4, not 5.
        if (allegiance && value && allegiance->side == sideIndex)
            points = static_cast<int32_t>(static_cast<float>(points) + value->value);
    }
    return points;
}

void SideReport::writeText(std::ostream& out) const
{
    if (!networkUserName_.empty())
        out << "  player=" << networkUserName_ << '\n';
    out << "  initialUnitCount=" << side_->initialUnitCount << '\n';
    out << "  initialUnitVictoryPoints=" << side_->initialUnitVictoryPoints << '\n';
    out << "  lossesCount=" << side_->lossesCount << '\n';
    out << "  lossesVictoryPoints=" << side_->lossesVictoryPoints << '\n';
    out << "  spawnedUnitCount=" << side_->spawnedUnitCount << '\n';
    out << "  spawnedUnitVictoryPoints=" << side_->spawnedUnitVictoryPoints << '\n';
    out << "  adHocVictoryPoints=" << side_->adHocVictoryPoints << '\n';
    out << "  surrendered=" << (side_->surrendered ? "yes" : "no") << '\n';
    out << "  score=" << score_ << '\n';
}

} // namespace scores
