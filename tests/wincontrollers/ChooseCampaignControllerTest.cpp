// The campaign portals: each campaign's score and progress labels from the local scores,
// "chooseCampaign" opening a campaign's menu or warning of a window no campaign has, and
// the page commands of "Portal".
#include "wincontrollers/ChooseCampaignController.h"

#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignChoiceTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// "<progress>" and, when the score label shows, " <score>".
std::string chooseCampaignLabels(campaignchoicetest::CampaignChoiceWindows& c, const std::string& uid)
{
    // Label names are a fixed prefix plus the campaign's uid, which is how one window can hold the
    // labels of several campaigns.
    auto* score = c.w.node<engine::ui::Text>("choose-campaign-menu-scores", "lblScore-" + uid);
    auto* progress = c.w.node<engine::ui::Text>("choose-campaign-menu-scores", "lblProgress-" + uid);
    if (!score || !progress)
        return "missing";
    // A hidden score label is left out, so the result also tells whether it shows: "2 / 5 Score:
    // 250" against "0 / 4".
    return progress->getString() + (score->isVisible() ? " " + score->getString() : "");
}

} // namespace

TEST(ChooseCampaignController, LabelsShowProgressAlwaysAndTheScoreOnlyAboveZero)
{
    struct Case {
        const char* name;
        bool player;
        // The score is given per won day: two days at 125 points make the 250 expected in the last
        // case.
        int eastBlueWon, eastBlueScore, westWon;
        const char* eastBlue;
        const char* eastRed;
        const char* west;
    };
    const Case cases[] = {
        { "no local player", false, 0, 0, 0, "0 / 5", "0 / 4", "0 / 2" },
        { "fresh player", true, 0, 0, 0, "0 / 5", "0 / 4", "0 / 2" },
        { "scores", true, 2, 125, 1, "2 / 5 Score: 250", "0 / 4", "1 / 2" },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        campaignchoicetest::CampaignChoiceWindows c;
        // Asking for the current player is what creates one here; the first case skips it and must
        // still show every campaign at zero.
        if (t.player)
            c.current();
        // A count of 0 records no win, so the same calls serve all the cases. They come before the
        // window opens, so the labels are filled from the finished records.
        c.win("east-blue", static_cast<size_t>(t.eastBlueWon), t.eastBlueScore);
        // Won with no points: completed, but nothing to show as a score.
        c.win("west", static_cast<size_t>(t.westWon), 0);
        c.w.h.windows.showWindow("choose-campaign-menu-scores");
        ASSERT_NE(
            c.w.controller<wincontrollers::ChooseCampaignController>("choose-campaign-menu-scores"), nullptr);
        EXPECT_EQ(chooseCampaignLabels(c, "east-blue"), t.eastBlue);
        // This campaign never gets a win, so its label shows that the scores of east-blue do not
        // spill over.
        EXPECT_EQ(chooseCampaignLabels(c, "east-red"), t.eastRed);
        EXPECT_EQ(chooseCampaignLabels(c, "west"), t.west);
    }
}

TEST(ChooseCampaignController, ChoosingOpensTheCampaignsMenuAloneAndUnknownWindowsAreLogged)
{
    campaignchoicetest::CampaignChoiceWindows c;
    c.current();
    c.w.h.windows.showWindow("choose-campaign-menu-scores");
    testsupport::LogCapture log;
    // The command itself succeeds: an unknown name is only logged, and the portal stays open as it
    // was.
    ASSERT_TRUE(c.w.run("chooseCampaign(\"nowhere\")"));
    EXPECT_TRUE(log.contains("ChooseCampaignController: No such campaign: nowhere"))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(c.w.h.windows.getOpenWindows(), std::vector<std::string> { "choose-campaign-menu-scores" });

    // A click on the first page's button: east-blue's menu, every other window closed.
    c.click(*c.w.node<engine::Node>("choose-campaign-menu-scores", "btnChoose-east-blue"));
    // The menu's name differs from the uid "east-blue", so the window to open comes from the
    // campaign's own data and not from its uid.
    EXPECT_EQ(c.w.h.windows.getOpenWindows(), std::vector<std::string> { "campaign-menu-breakout" });
}

TEST(ChooseCampaignController, PageCommandsStepThroughThePortalAndStopAtItsEnds)
{
    campaignchoicetest::CampaignChoiceWindows c;
    c.current();
    c.w.h.windows.showWindow("choose-campaign-menu-scores");
    auto* portal = c.w.node<engine::ui::PageView>("choose-campaign-menu-scores", "Portal");
    ASSERT_NE(portal, nullptr);
    ASSERT_EQ(portal->getCurrentPageIndex(), 0);
    // The first step tries to go back from page 0 and the fourth to go on from page 2, the last
    // one; both must stay put and not wrap round. At 400 per page, page 2 puts the container at
    // -800.
    const struct {
        const char* command;
        long page;
    } steps[] = {
        { "campaignPrevious()", 0 },
        { "campaignNext()", 1 },
        { "campaignNext()", 2 },
        { "campaignNext()", 2 },
        { "campaignPrevious()", 1 },
        { "campaignPrevious()", 0 },
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(c.w.run(step.command));
        // Checked after each single step, since a wrong jump could be evened out by a later one.
        EXPECT_EQ(portal->getCurrentPageIndex(), step.page) << step.command;
        // Jumps put the page exactly in view.
        EXPECT_FLOAT_EQ(portal->getInnerContainerPosition().x, -400.0f * static_cast<float>(step.page));
    }
}
