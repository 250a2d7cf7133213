// One record: merging a new result with the stored one, and the record object.
#include "scores/ScenarioScore.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using scores::ScenarioScore;

namespace
{

const char* const kScorePath = "data/scenarios/crossroads/state.json";

// Returns a copy of the text, as buffer and the characters it holds end with this function.
std::string writeScoreText(const ScenarioScore& score)
{
    rapidjson::StringBuffer buffer;
    scores::CompactJsonWriter writer(buffer);
    score.write(writer);
    return buffer.GetString();
}

} // namespace

// The new result is the first argument. Each field is chosen by itself, so the outcome may equal
// neither record: score 40 and difficulty 2 come from stored, total 80 and 2 medals from newer.
TEST(ScenarioScore, MergeKeepsTheBestAndTakesTheNewTotal)
{
    testsupport::LogCapture log;
    const ScenarioScore stored(kScorePath, 1, 40, 100, 1, true, 2);
    const ScenarioScore newer(kScorePath, 1, 30, 80, 2, true, 1);
    const auto merged = ScenarioScore::merge(newer, stored);
    EXPECT_EQ(*merged, ScenarioScore(kScorePath, 1, 40, 80, 2, true, 2));
    EXPECT_FALSE(log.contains("do not match")) << ::testing::PrintToString(log.lines());
    // The other way round: the better values win again, the total is the newer one's.
    EXPECT_EQ(*ScenarioScore::merge(stored, newer), ScenarioScore(kScorePath, 1, 40, 100, 2, true, 2));
}

// A mismatch is only warned of; the numbers are still merged.
TEST(ScenarioScore, EachMismatchIsWarnedOfAndTheNewRecordsIdentityWins)
{
    struct Case {
        ScenarioScore newer;
        std::vector<std::string> warnings;
    };
    // Better than each new record in score (10 over 5), medals (1 over 0) and difficulty (1 over
    // 0), with the same total of 20. The merged numbers are therefore 10, 20, 1 and 1 in each
    // case, and only path, side and the AI flag vary.
    const ScenarioScore stored(kScorePath, 0, 10, 20, 1, true, 1);
    const Case cases[] = {
        { ScenarioScore("data/scenarios/hill-112/state.json", 0, 5, 20, 0, true, 0),
            { "ScenarioScore merge: paths do not match." } },
        { ScenarioScore(kScorePath, 1, 5, 20, 0, true, 0), { "ScenarioScore merge: sides do not match." } },
        { ScenarioScore(kScorePath, 0, 5, 20, 0, false, 0),
            { "ScenarioScore merge: aiGames do not match." } },
        { ScenarioScore("scenarios/crossroads", 2, 5, 20, 0, false, 0),
            { "ScenarioScore merge: paths do not match.", "ScenarioScore merge: sides do not match.",
                "ScenarioScore merge: aiGames do not match." } },
    };
    for (const Case& c : cases) {
        // One capture per case keeps the warnings of earlier merges out of the count.
        testsupport::LogCapture log;
        const auto merged = ScenarioScore::merge(c.newer, stored);
        EXPECT_EQ(
            *merged, ScenarioScore(c.newer.getPath(), c.newer.getSide(), 10, 20, 1, c.newer.isAIGame(), 1));
        std::vector<std::string> warnings;
        for (const std::string& line : log.lines())
            if (line.find("do not match") != std::string::npos)
                warnings.push_back(line);
        ASSERT_EQ(warnings.size(), c.warnings.size()) << ::testing::PrintToString(warnings);
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
    }
}

// Path, side 3 and the AI flag are not part of the text; a negative score is written as it is.
TEST(ScenarioScore, WritesTheFourNumbersInOrder)
{
    EXPECT_EQ(writeScoreText(ScenarioScore(kScorePath, 3, -5, 0, 3, false, 2)),
        R"({"score":-5,"maxScore":0,"medalCount":3,"greatestDifficulty":2})");
}
