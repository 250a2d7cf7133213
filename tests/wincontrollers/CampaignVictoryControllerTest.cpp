// The campaign victory windows: the rounded score in a text or bitmap-font label, the
// campaign's name, and where continuing leads.
#include "wincontrollers/CampaignVictoryController.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A score exactly halfway goes to the even neighbour: 1234.5 down to 1234, 1235.5 up to 1236.
// Rounding halves up would give 1235 for the first. Both values are exact in a float, so they are
// true halves; the .4 and .6 rows go to the nearest number as usual.
TEST(CampaignVictoryController, TheScoreIsRoundedHalvesToEven)
{
    struct Case {
        float total;
        const char* text;
    };
    for (const Case& c : { Case { 1234.5f, "Campaign score of 1234 points!" },
             Case { 1235.5f, "Campaign score of 1236 points!" },
             Case { 1234.4f, "Campaign score of 1234 points!" },
             Case { 1234.6f, "Campaign score of 1235 points!" },
             Case { 0.0f, "Campaign score of 0 points!" } })
        EXPECT_EQ(wincontrollers::CampaignVictoryController::formatScore(c.total), c.text) << c.total;
}

TEST(CampaignVictoryController, TheLabelsShowTheCampaignsScoreAndName)
{
    struct Case {
        const char* window;
        const char* uid;
        // The kind of widget the layout uses for scoreLabel. It picks the type to look the label
        // up by, as a lookup by the wrong one would not find it.
        bool bitmapFont;
        const char* score;
        const char* name;
    };
    const Case cases[] = {
        { "campaign-victory-breakout", "breakout", true, "Campaign score of 0 points!",
            "Breakout completed!" },
        // 150 + 120 + 60 against the computer; the game against a human does not count.
        { "campaign-victory-training", "five", false, "Campaign score of 330 points!", "Five completed!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        // The scores file is written before the local player is made, because the player is read
        // from it.
        cw.putScores("local-scores-campaign-medals.json");
        w.makeLocalPlayer();
        w.h.windows.showWindow(c.window);
        auto* victory = w.controller<wincontrollers::CampaignVictoryController>(c.window);
        ASSERT_NE(victory, nullptr);
        // The labels are filled by this call and not by opening the window, so it has to come
        // before they are read.
        victory->setCampaign(cw.campaign(c.uid));
        if (c.bitmapFont) {
            auto* label = w.node<engine::ui::TextBMFont>(c.window, "scoreLabel");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.score);
        } else {
            auto* label = w.node<engine::ui::Text>(c.window, "scoreLabel");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.score);
        }
        EXPECT_EQ(w.node<engine::ui::Text>(c.window, "campaignNameLabel")->getString(), c.name);
    }
}

TEST(CampaignVictoryController, AMissingScoreLabelIsReportedAndTheNameStillShows)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    w.makeLocalPlayer();
    w.h.windows.showWindow("campaign-victory-unlabelled");
    auto* victory = w.controller<wincontrollers::CampaignVictoryController>("campaign-victory-unlabelled");
    ASSERT_NE(victory, nullptr);
    // The capture starts after the window has opened, so the warning can only come from handing
    // over the campaign.
    testsupport::LogCapture log;
    victory->setCampaign(cw.campaign("breakout"));
    EXPECT_TRUE(log.contains("Missing label 'scoreLabel'"));
    // The missing score label must not end the work early: the name is still filled in.
    EXPECT_EQ(w.node<engine::ui::Text>("campaign-victory-unlabelled", "campaignNameLabel")->getString(),
        "Breakout completed!");
}

TEST(CampaignVictoryController, ContinueLeadsToTheNextWindowOrTheStartMenu)
{
    struct Case {
        const char* name;
        const char* uid; // none: no campaign handed over
        // The windows expected to be open after continuing, in order and with no others.
        std::vector<std::string> windows;
        // Null means that continuing must not complain of a missing campaign.
        const char* warning;
    };
    const Case cases[] = {
        { "next campaign's menu", "breakout", { "campaign-menu-training" }, nullptr },
        { "empty next window", "training", { "start-menu" }, nullptr },
        { "next window without a layout", "short", { "start-menu" }, nullptr },
        { "no campaign", nullptr, { "start-menu" }, "CampaignVictoryController: missing campaign" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        w.makeLocalPlayer();
        // The start menu is already open under the victory window. The first row expects the next
        // campaign's menu alone, so continuing has to close both; the other rows expect to be back
        // at this start menu.
        w.h.windows.showWindow("start-menu");
        w.h.windows.showWindow("campaign-victory-breakout");
        auto* victory = w.controller<wincontrollers::CampaignVictoryController>("campaign-victory-breakout");
        ASSERT_NE(victory, nullptr);
        if (c.uid)
            victory->setCampaign(cw.campaign(c.uid));
        // Captured from here on, so the log holds what continuing itself writes.
        testsupport::LogCapture log;
        ASSERT_TRUE(w.run("campaignVictoryContinue();"));
        // A frame passes before the list is read, so that changes of windows which wait for the
        // next frame are counted too.
        w.h.rig.frame();
        EXPECT_EQ(w.h.windows.getOpenWindows(), c.windows);
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning));
        else
            EXPECT_FALSE(log.contains("missing campaign"));
    }
}
