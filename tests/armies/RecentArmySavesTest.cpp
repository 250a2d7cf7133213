// The recent army saves over the settings: additions that replace a campaign's entry
// (but not for the autosave), odd pieces, the limit of nine, names holding ":" or "%",
// and values written before names were escaped.
#include "armies/RecentArmySaves.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct RecentSavesSettings {
    core::LaunchOptions options;
    core::Config settings { options };
};

} // namespace

TEST(RecentArmySaves, AdditionsRewriteTheSetting)
{
    struct Case {
        const char* stored;
        const char* saveName;
        const char* campaign;
        const char* expected;
        const char* lookedUp;
    };
    const std::string nine = "s1:c1:s2:c2:s3:c3:s4:c4:s5:c5:s6:c6:s7:c7:s8:c8:s9:c9";
    const std::string nineAfter = "s2:c2:s3:c3:s4:c4:s5:c5:s6:c6:s7:c7:s8:c8:s9:c9:s10:c10";
    for (const Case& c : {
             Case { "alpha:north:gamma:south", "beta", "north", "gamma:south:beta:north", "beta" },
             // The autosave joins the campaign's entries instead of replacing them.
             Case { "alpha:north", "autosave.json", "north", "alpha:north:autosave.json:north",
                 "autosave.json" },
             Case { "autosave.json:north:alpha:south", "beta", "north", "alpha:south:beta:north", "beta" },
             // A trailing odd piece is passed over.
             Case { "alpha:north:beta", "gamma", "south", "alpha:north:gamma:south", "gamma" },
             Case { "", "alpha", "north", "alpha:north", "alpha" },
             Case { nine.c_str(), "s10", "c10", nineAfter.c_str(), "s10" },
             // Names holding the separator or the escape character.
             Case { "alpha:north", "a:b", "south", "alpha:north:a%3Ab:south", "a:b" },
             Case { "", "50%:x", "c:d", "50%25%3Ax:c%3Ad", "50%:x" },
         }) {
        RecentSavesSettings setup;
        setup.settings.setString(core::SETTING_ARMIES_RECENT_SAVES, c.stored);
        armies::RecentArmySaves saves(setup.settings);
        saves.add(c.saveName, c.campaign);
        EXPECT_EQ(setup.settings.getString(core::SETTING_ARMIES_RECENT_SAVES), c.expected) << c.stored;
        EXPECT_EQ(saves.getSaveName(c.campaign), c.lookedUp) << c.stored;
        EXPECT_LE(saves.getEntries().size(), armies::RecentArmySaves::kMaxEntries) << c.stored;
        // Read back by the next run, from the settings file.
        RecentSavesSettings next;
        EXPECT_EQ(armies::RecentArmySaves(next.settings).getSaveName(c.campaign), c.lookedUp) << c.stored;
    }
}

TEST(RecentArmySaves, StoredValuesReadAsPairs)
{
    struct Case {
        const char* stored;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    for (const Case& c : {
             Case { "alpha:north:beta", { { "alpha", "north" } } },
             Case { "", {} },
             Case { ":", { { "", "" } } },
             // Written before escaping: a "%" that is no escape stays.
             Case {
                 "100%:north:a%3ab:south:%4:%", { { "100%", "north" }, { "a:b", "south" }, { "%4", "%" } } },
         }) {
        std::vector<std::pair<std::string, std::string>> read;
        for (const auto& entry : armies::RecentArmySaves::decode(c.stored))
            read.emplace_back(entry.saveName, entry.campaignDir);
        EXPECT_EQ(read, c.entries) << c.stored;
    }
}

TEST(RecentArmySaves, TheNewestSaveOfACampaignIsLookedUpByItsFolder)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const staticmodel::Campaign* breakout = sample.mod.getCampaignList().findByUid("breakout");
    ASSERT_NE(breakout, nullptr);
    armies::RecentArmySaves& saves = sample.graph.recentArmySaves;
    EXPECT_EQ(saves.getSaveName(*breakout), "");
    saves.add("first.json", *breakout);
    saves.add("autosave.json", *breakout);
    EXPECT_EQ(saves.getSaveName(*breakout), "autosave.json");
    EXPECT_EQ(sample.config.getString(core::SETTING_ARMIES_RECENT_SAVES),
        "first.json:campaigns/breakout/:autosave.json:campaigns/breakout/");
}
