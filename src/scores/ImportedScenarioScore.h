// One record of an older version's scores file, as read before it becomes a
// ScenarioScore: the old scenario path and side code and the three numbers, with
// the medal count worked out from the score.
#pragma once

#include <string>

namespace scores
{

class ImportedScenarioScore
{
public:
    // The medal count is score / maxScore × 3 rounded to the nearest (halves to
    // even), kept within 0 to 3; 0 when maxScore is 0.
    ImportedScenarioScore(
        std::string scenarioPath, std::string sideCode, int score, int maxScore, int greatestDifficulty);

    const std::string& getScenarioPath() const { return scenarioPath_; }
    const std::string& getSideCode() const { return sideCode_; }
    int getScore() const { return score_; }
    int getMaxScore() const { return maxScore_; }
    int getMedalCount() const { return medalCount_; }
    int getGreatestDifficulty() const { return greatestDifficulty_; }

private:
    std::string scenarioPath_;
    std::string sideCode_;
    int score_;
    int maxScore_;
    int medalCount_ = 0;
    int greatestDifficulty_;
};

} // namespace scores
