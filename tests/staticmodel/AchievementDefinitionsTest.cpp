/*
 * Checks how achievement definitions are read from a parsed JSON document, first from a nearly
 * complete one and then from ones with parts missing or of the wrong type. The constructor does
 * all the reading and logs what it can't use, so a test that looks for a message opens its
 * LogCapture before building the definitions. Bad parts do not stop the reading: they end as empty
 * lists or empty names, and the good parts beside them are kept.
 */
#include "staticmodel/AchievementDefinitions.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

TEST(AchievementDefinitions, DefinitionsAndNames)
{
    rapidjson::Document doc;
    doc.Parse(
        R"({"aiUnitsDestroyed": [{"blueprint": "tank", "steamName": "TANKS_", "thresholds": [10, 5, 20]},
        {"blueprint": "gun", "steamName": "GUNS_"}],
        "aiDestroyedNoLoss": {"thresholds": [3], "steamName": "STREAK_"},
        "completedScenariosHard": {"thresholds": [1, 2], "steamName": "HARD_"},
        "completedCampaignSteamName": "CAMPAIGN_"})");
    testsupport::LogCapture log;
    AchievementDefinitions definitions(doc);
    const auto& units = definitions.getUnitsDestroyedAchievements();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].getBlueprint(), "tank");
    // The thresholds stay in the order of the file and are not sorted.
    EXPECT_EQ(units[0].getThresholds(), (std::vector<int32_t> { 10, 5, 20 }));
    // A name is the prefix with the threshold added: "TANKS_" and 10 give "TANKS_10". The
    // campaign's name further down is used as it stands.
    EXPECT_EQ(units[0].getAchievementName(10), "TANKS_10");
    // An entry without thresholds is logged but still kept, so the list has two units.
    EXPECT_TRUE(units[1].getThresholds().empty());
    EXPECT_TRUE(log.contains("aiUnitsDestroyed[1] has no 'thresholds' array"));
    EXPECT_EQ(definitions.getNoLossThresholds(), (std::vector<int32_t> { 3 }));
    EXPECT_EQ(definitions.getNoLossAchievementName(3), "STREAK_3");
    EXPECT_EQ(definitions.getCompletedScenariosHardThresholds(), (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ(definitions.getCompletedScenariosHardAchievementName(2), "HARD_2");
    EXPECT_EQ(definitions.getCompletedCampaignSteamName(), "CAMPAIGN_");
}

TEST(AchievementDefinitions, MissingPartsAreEmptyAndLogged)
{
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c :
        {
            Case { R"({"aiDestroyedNoLoss": {"thresholds": [], "steamName": "S"},
                 "completedScenariosHard": {"thresholds": [], "steamName": "H"}})",
                "'aiUnitsDestroyed' is not an array" },
            Case {
                R"({"aiUnitsDestroyed": [], "completedScenariosHard": {"thresholds": [], "steamName": "H"}})",
                "'aiDestroyedNoLoss' is not an object" },
            Case { R"({"aiUnitsDestroyed": [], "aiDestroyedNoLoss": {"thresholds": [1, 2.5, "3", 4]},
                 "completedScenariosHard": []})",
                "aiDestroyedNoLoss: a threshold that is not an integer is ignored" },
            Case { R"({"aiUnitsDestroyed": [5, {"thresholds": [1]}], "aiDestroyedNoLoss": {},
                 "completedScenariosHard": {}})",
                "aiUnitsDestroyed[1] has no 'blueprint' string" },
        }) {
        rapidjson::Document doc;
        doc.Parse(c.json);
        // The JSON itself must be well formed, so that the message looked for comes from the
        // definitions and not from a typing slip in the case.
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        testsupport::LogCapture log;
        AchievementDefinitions definitions(doc);
        EXPECT_TRUE(log.contains(c.message)) << c.json;
        EXPECT_EQ(definitions.getCompletedCampaignSteamName(), "") << c.json;
    }

    rapidjson::Document doc;
    doc.Parse(R"({"aiUnitsDestroyed": [5, {"thresholds": [1]}],
        "aiDestroyedNoLoss": {"thresholds": [1, 2.5, "3", 4], "steamName": 7}, "completedScenariosHard": {}})");
    AchievementDefinitions definitions(doc);
    // The 5 is dropped, so the entry that was number 1 in the file, and is logged as such, is
    // number 0 here.
    ASSERT_EQ(definitions.getUnitsDestroyedAchievements().size(), 1u);
    EXPECT_EQ(definitions.getUnitsDestroyedAchievements()[0].getAchievementName(1), "1");
    // 2.5 and "3" are skipped one by one, and the integers around them stay.
    EXPECT_EQ(definitions.getNoLossThresholds(), (std::vector<int32_t> { 1, 4 }));
    // The steamName is the number 7 and not a string, so the prefix is empty and the threshold
    // stands alone.
    EXPECT_EQ(definitions.getNoLossAchievementName(4), "4");
    EXPECT_TRUE(definitions.getCompletedScenariosHardThresholds().empty());
}
