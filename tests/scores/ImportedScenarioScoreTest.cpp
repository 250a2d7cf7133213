// The medal count an old record is given: its share of the total in thirds,
// rounded half to even, within what a result can earn.
#include "scores/ImportedScenarioScore.h"

#include <climits>
#include <gtest/gtest.h>

TEST(ImportedScenarioScore, MedalsAreTheScoresShareInThirdsRoundedHalfToEven)
{
    struct Case {
        int score;
        int maxScore;
        int medals;
    };
    for (const Case& c :
        { Case { 7, 10, 2 }, Case { 5, 10, 2 }, Case { 1, 6, 0 }, Case { 3, 6, 2 }, Case { 5, 6, 2 },
            Case { 10, 10, 3 }, Case { 0, 10, 0 }, Case { 5, 0, 0 }, Case { 0, 0, 0 }, Case { -5, 10, 0 },
            Case { 25, 10, 3 }, Case { INT_MAX, 1, 3 }, Case { INT_MIN, 1, 0 }, Case { -3, -6, 2 } }) {
        const scores::ImportedScenarioScore score("a/scenario1", "blue", c.score, c.maxScore, 2);
        EXPECT_EQ(score.getMedalCount(), c.medals) << c.score << " of " << c.maxScore;
        EXPECT_EQ(score.getScore(), c.score);
        EXPECT_EQ(score.getMaxScore(), c.maxScore);
    }
}
