// Awarding achievements: the threshold walks, awards once per run, the hard wins
// counted from the local scores, campaign completion, and a player not made yet.
#include "scores/AchievementManager.h"

#include "scores/ScoresTestSupport.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/CampaignList.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{

// Awards achievements through an AchievementManager and compares the names it then holds. A test
// either uses the manager of its ScoresSetup or builds one from definitions parsed here out of a
// short JSON text, which lets it choose the thresholds and base names. Awards stay with their
// manager, so a case that must start empty gets a new one. Where the outcome shows in the log, the
// capture is created before the call under test.
staticmodel::AchievementDefinitions achievementsFrom(const char* json)
{
    rapidjson::Document doc;
    doc.Parse(json);
    return staticmodel::AchievementDefinitions(doc);
}

// Copies the names in the container's own order, which the expected lists must follow: they are
// sorted as text, so "TANKS_10" stands before "TANKS_5". The two calls must reach the same
// container for the iterator pair to be valid.
std::vector<std::string> awardedNames(const scores::AchievementManager& manager)
{
    return { manager.getAwarded().begin(), manager.getAwarded().end() };
}

} // namespace

TEST(AchievementManager, ThresholdWalksStopAtTheFirstOneAboveTheCount)
{
    scorestest::ScoresSetup setup;
    // The thresholds are deliberately out of order, since the walk goes by list position. A count
    // of 7 awards nothing although 5 is reached, because 10 comes first and stops it; 12 passes 10
    // and 5 and stops at 20. A stop ends that entry alone: the second "medium-tank" entry is still
    // walked and awards its 12, as a count equal to the threshold is enough.
    const staticmodel::AchievementDefinitions definitions = achievementsFrom(R"({
        "aiUnitsDestroyed": [
            { "blueprint": "medium-tank", "steamName": "TANKS_", "thresholds": [10, 5, 20] },
            { "blueprint": "truck", "steamName": "TRUCKS_", "thresholds": [1] },
            { "blueprint": "medium-tank", "steamName": "MORE_TANKS_", "thresholds": [12] }
        ],
        "aiDestroyedNoLoss": { "thresholds": [10, 5, 20], "steamName": "NO_LOSS_" }
    })");
    struct Case {
        bool units;
        int count;
        std::vector<std::string> awarded;
    };
    for (const Case& c :
        { Case { true, 7, {} }, Case { true, 12, { "MORE_TANKS_12", "TANKS_10", "TANKS_5" } },
            Case { true, 9, {} }, Case { false, 7, {} }, Case { false, 12, { "NO_LOSS_10", "NO_LOSS_5" } },
            Case { false, 20, { "NO_LOSS_10", "NO_LOSS_20", "NO_LOSS_5" } } }) {
        // A new manager for each case keeps the awards of an earlier count out of the comparison.
        scores::AchievementManager manager(definitions, setup.players());
        if (c.units)
            manager.awardUnitsDestroyed("medium-tank", c.count);
        else
            manager.awardDestroyedNoLoss(c.count);
        EXPECT_EQ(awardedNames(manager), c.awarded) << c.units << " " << c.count;
    }
}

TEST(AchievementManager, ASecondAwardOnlyLogsThatItWasAchieved)
{
    scorestest::ScoresSetup setup;
    testsupport::LogCapture log;
    setup.achievements().award("NO_LOSS_10");
    EXPECT_TRUE(log.contains("Awarded achievement 'NO_LOSS_10'"));
    // This has to be checked before the second award, which logs the very message that must be
    // absent here.
    EXPECT_FALSE(log.contains("had already been achieved"));
    setup.achievements().award("NO_LOSS_10");
    EXPECT_TRUE(log.contains("Achievement 'NO_LOSS_10' had already been achieved."));
    EXPECT_EQ(awardedNames(setup.achievements()), std::vector<std::string> { "NO_LOSS_10" });
}

TEST(AchievementManager, OneHardWinAgainstTheComputerAwardsTheSamplesFirstHardAchievement)
{
    scorestest::ScoresSetup setup;
    // The local player has to exist before scores can be added or hard wins counted.
    scores::LocalPlayer& player = setup.create();
    // Neither a record at Standard nor one of a game without the computer counts.
    player.addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/scenarios/crossroads/state.json", 0, 50, 60, 2, true, 1));
    player.addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/scenarios/hill-112/state.json", 0, 50, 60, 2, false, 2));
    setup.achievements().checkCompletedScenariosHard();
    EXPECT_TRUE(setup.achievements().getAwarded().empty());
    // The last argument is the difficulty, 2 for Hard. This win scores 40, less than the 50 of the
    // Standard record on the same scenario, and still counts.
    player.addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/scenarios/crossroads/state.json", 0, 40, 60, 1, true, 2));
    // The check reads the player's scores again, so the same manager that found nothing before now
    // finds one hard win.
    setup.achievements().checkCompletedScenariosHard();
    EXPECT_EQ(awardedNames(setup.achievements()), std::vector<std::string> { "HARD_WINS_1" });
}

TEST(AchievementManager, ACompletedCampaignIsAwardedByItsUidWhenTheModNamesABase)
{
    scorestest::ScoresSetup setup;
    const staticmodel::Campaign* breakout = setup.objects().mod.getCampaignList().findByUid("breakout");
    // The campaign is dereferenced below, so the test must end here if the list has no such uid.
    ASSERT_NE(breakout, nullptr);
    setup.achievements().awardCampaignCompleted(*breakout);
    EXPECT_EQ(awardedNames(setup.achievements()), std::vector<std::string> { "CAMPAIGN_breakout" });

    // An empty base name and a missing one are treated alike: no award is made, rather than one
    // named by the bare uid.
    for (const char* json : { R"({"completedCampaignSteamName": ""})", "{}" }) {
        const staticmodel::AchievementDefinitions definitions = achievementsFrom(json);
        scores::AchievementManager manager(definitions, setup.players());
        manager.awardCampaignCompleted(*breakout);
        EXPECT_TRUE(manager.getAwarded().empty()) << json;
    }
}

TEST(AchievementManager, HardWinsAskedBeforeThePlayerIsMadeAwardNothing)
{
    scorestest::ScoresSetup setup;
    testsupport::LogCapture log;
    // No create() call comes before this, so there is no local player. The request is logged and
    // the check returns without an award.
    setup.achievements().checkCompletedScenariosHard();
    EXPECT_TRUE(log.contains("Current local player requested too early."));
    EXPECT_TRUE(setup.achievements().getAwarded().empty());
}
