// A campaign's progress from the local scores: the unbroken run from the first
// scenario, the completed count and the total, and the records that do not count.
#include "scores/CampaignProgress.h"

#include "scores/ScoresTestSupport.h"
#include "staticmodel/Campaign.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{

// Three scenarios; the second is played as side 1.
std::unique_ptr<staticmodel::Campaign> progressCampaign(app::SimulationObjects& objects)
{
    // The paths join up as "data/" + dir + state + ".json", so the first scenario is
    // "data/campaigns/march/a/state.json". The records in the cases below have to use exactly that
    // text to be found.
    rapidjson::Document doc;
    doc.Parse(R"({ "dir": "campaigns/march/", "window": "w", "nextWindow": "n", "victoryWindow": "v",
        "uid": "march", "scenarios": [ { "state": "a/state", "humanside": 0 },
        { "state": "b/state", "humanside": 1 }, { "state": "c/state", "humanside": 0 } ] })");
    return std::make_unique<staticmodel::Campaign>(doc, "test", objects.sideSpecs);
}

// The maximum of 100, the one medal and difficulty 1 are the same for every record here, because
// the cases vary only the path, the side, the score and the kind of game.
void addProgressRecord(scores::LocalPlayer& player, const std::string& path, int side, int score, bool aiGame)
{
    player.addScenarioScore(std::make_unique<scores::ScenarioScore>(path, side, score, 100, 1, aiGame, 1));
}

} // namespace

TEST(CampaignProgress, CountsRecordsAgainstTheComputerForTheHumanSide)
{
    struct Record {
        const char* path;
        int side;
        int score;
        bool aiGame;
    };
    struct Case {
        const char* what;
        std::vector<Record> records;
        int lastCompleted;
        int completed;
        float total;
    };
    // The last completed index stops at the first gap, while the count and the total do not. With
    // "a" and "c" recorded the run ends at index 0, yet two scenarios count and the total is 30 +
    // 45 = 75. An index of -1 means that not even the first scenario is done.
    const Case cases[] = {
        { "none", {}, -1, 0, 0.0f },
        { "the first and the third",
            { { "data/campaigns/march/a/state.json", 0, 30, true },
                { "data/campaigns/march/c/state.json", 0, 45, true } },
            0, 2, 75.0f },
        { "all three",
            { { "data/campaigns/march/a/state.json", 0, 30, true },
                { "data/campaigns/march/b/state.json", 1, 20, true },
                { "data/campaigns/march/c/state.json", 0, 45, true } },
            2, 3, 95.0f },
        { "another side of the second",
            { { "data/campaigns/march/a/state.json", 0, 30, true },
                { "data/campaigns/march/b/state.json", 0, 20, true } },
            0, 1, 30.0f },
        { "a game without the computer", { { "data/campaigns/march/a/state.json", 0, 30, false } }, -1, 0,
            0.0f },
        { "other spellings of the path",
            { { "campaigns/march/a/state.json", 0, 30, true },
                { "data/campaigns/march/a/state", 0, 30, true },
                { "data/campaigns/march//a/state.json", 0, 30, true } },
            -1, 0, 0.0f },
    };
    for (const Case& c : cases) {
        // Adding a record also saves it, so each case gets its own setup; records of an earlier
        // case would otherwise change the counts of the next.
        scorestest::ScoresSetup setup;
        const auto campaign = progressCampaign(setup.objects());
        scores::LocalPlayer& player = setup.create();
        for (const Record& r : c.records)
            addProgressRecord(player, r.path, r.side, r.score, r.aiGame);
        const scores::CampaignProgress progress(*campaign, player);
        EXPECT_EQ(progress.getLastCompletedIndex(), c.lastCompleted) << c.what;
        EXPECT_EQ(progress.getCompletedCount(), c.completed) << c.what;
        // Comparing floats for equality works here because the sums are small whole numbers, which
        // a float holds exactly.
        EXPECT_EQ(progress.getTotalScore(), c.total) << c.what;
    }
}

TEST(CampaignProgress, TheSampleCampaignReadsTheScoresOfItsScenarioPaths)
{
    scorestest::ScoresSetup setup;
    const staticmodel::Campaign* breakout = setup.objects().mod.getCampaignList().findByUid("breakout");
    // This has to be an ASSERT, since the campaign is dereferenced below.
    ASSERT_NE(breakout, nullptr);
    scores::LocalPlayer& player = setup.create();
    // The path comes from the campaign itself rather than from a literal, so the test fails if the
    // campaign and the score lookup stop agreeing on the spelling. Side 0 has to be the human side
    // of that first scenario for the record to count.
    addProgressRecord(player, breakout->getScenarioPathAt(0), 0, 61, true);
    const scores::CampaignProgress progress(*breakout, player);
    EXPECT_EQ(progress.getLastCompletedIndex(), 0);
    EXPECT_EQ(progress.getCompletedCount(), 1);
    EXPECT_EQ(progress.getTotalScore(), 61.0f);
}
