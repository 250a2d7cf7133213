#include "scores/ImportedScenarioScore.h"

#include <cfenv>
#include <cmath>
#include <utility>

namespace scores
{

ImportedScenarioScore::ImportedScenarioScore(
    std::string scenarioPath, std::string sideCode, int score, int maxScore, int greatestDifficulty)
    : scenarioPath_(std::move(scenarioPath))
    , sideCode_(std::move(sideCode))
    , score_(score)
    , maxScore_(maxScore)
    , greatestDifficulty_(greatestDifficulty)
{
    // No total: no share of it, and no division by zero.
    if (maxScore_ == 0)
        return;
    const double medals = static_cast<double>(score_) / static_cast<double>(maxScore_) * 3.0;
    // Within the medals a result can earn, before the conversion to int (a score far
    // above its total would not fit).
    const double kept = medals < 0.0 ? 0.0 : (medals > 3.0 ? 3.0 : medals);
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    medalCount_ = static_cast<int>(std::nearbyint(kept));
    std::fesetround(mode);
}

} // namespace scores
