// The single campaign window: buttons stand for uids n + 6 x page, paging whenever the
// mod has more campaigns than buttons (seven included), the warning of an unknown uid,
// and where "playCampaign" leads: the campaign menu for a saved army of this campaign,
// the force choice otherwise.
#include "wincontrollers/SingleWindowChooseCampaignController.h"

#include "armies/RecentArmySaves.h"
#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/ArmySession.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignChoiceTestSupport.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ChooseForceController.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using SingleWindowChooseCampaignOpen = std::vector<std::string>;

// Opens the campaign window over the given mod patch and reads its state back as plain strings, so
// that a whole page or choice is checked with one comparison. The helpers look the window and its
// buttons up anew at each call, so what they return follows a page change instead of holding an
// earlier state.
struct SingleWindowChooseCampaignBed {
    explicit SingleWindowChooseCampaignBed(const std::string& patch)
        : c(patch)
    {
        c.w.h.windows.showWindow("choose-campaign");
    }
    wincontrollers::SingleWindowChooseCampaignController* window()
    {
        return c.w.controller<wincontrollers::SingleWindowChooseCampaignController>("choose-campaign");
    }
    engine::ui::Button* button(int n)
    {
        return c.w.node<engine::ui::Button>("choose-campaign", fmt::format("btnCampaign{}", n));
    }
    // Per button: its title when visible, "-" when hidden; "*" marks the highlighted one.
    std::string buttons()
    {
        // Joins the six buttons with "|" into one line. On the second page of nine campaigns this
        // gives "Campaign 7*|Campaign 8|Campaign 9|-|-|-": three titles, the first one
        // highlighted, then three hidden buttons. A button that the window lacks gives "?", so a
        // missing node fails the comparison instead of being dereferenced.
        std::string out;
        for (int n = 1; n <= 6; ++n) {
            engine::ui::Button* b = button(n);
            out += n > 1 ? "|" : "";
            out += !b ? "?" : !b->isVisible() ? "-" : b->getTitleText() + (b->isHighlighted() ? "*" : "");
        }
        return out;
    }
    // An empty choice becomes the word "none", so tests can compare it like a uid. The window must
    // be open, since the pointer from window() is used as it comes.
    std::string selectedUid()
    {
        const staticmodel::Campaign* selected = window()->getSelectedCampaign();
        return selected ? selected->getUid() : "none";
    }

    campaignchoicetest::CampaignChoiceWindows c;
};

} // namespace

TEST(SingleWindowChooseCampaign, PagesReachEveryCampaignAndStopAtTheEnds)
{
    struct Case {
        const char* patch;
        const char* pageOne; // the buttons after "nextCampaignList"
    };
    // With six buttons to a page, button 1 of page 1 stands for uid 1 + 6 x 1 = 7, so every row
    // begins with Campaign 7 highlighted. The mods differ in how many of the remaining five
    // buttons have a campaign; those without one are hidden.
    const Case cases[] = {
        // Seven campaigns: paging is offered, so the seventh is reached.
        { "mods/campaign-map/seven.json", "Campaign 7*|-|-|-|-|-" },
        { "mods/campaign-map/eight.json", "Campaign 7*|Campaign 8|-|-|-|-" },
        { "mods/campaign-map/nine.json", "Campaign 7*|Campaign 8|Campaign 9|-|-|-" },
    };
    // One text serves all three cases, since each mod has at least the six campaigns that fill
    // page 0.
    const std::string pageZero = "Campaign 1*|Campaign 2|Campaign 3|Campaign 4|Campaign 5|Campaign 6";
    for (const Case& t : cases) {
        SCOPED_TRACE(t.patch);
        // A new bed for each case, so that page and choice start from the opening state and not
        // from where the previous case left them.
        SingleWindowChooseCampaignBed bed(t.patch);
        ASSERT_NE(bed.window(), nullptr);
        EXPECT_TRUE(bed.window()->hasPaging());
        EXPECT_TRUE(bed.c.w.node<engine::ui::Button>("choose-campaign", "btnListNext")->isVisible());
        EXPECT_EQ(bed.buttons(), pageZero);
        EXPECT_EQ(bed.selectedUid(), "1");
        EXPECT_EQ(bed.c.w.node<engine::ui::Text>("choose-campaign", "textCampaignTitle")->getString(),
            "Campaign 1");

        // The page buttons run the page commands through their scripts.
        bed.c.click(*bed.c.w.node<engine::ui::Button>("choose-campaign", "btnListNext"));
        EXPECT_EQ(bed.window()->getPage(), 1);
        EXPECT_EQ(bed.buttons(), t.pageOne);
        // Turning the page also moves the choice to the first campaign of the new page, so the
        // choice is always among the visible buttons here.
        EXPECT_EQ(bed.selectedUid(), "7");

        // The last page: nothing changes.
        ASSERT_TRUE(bed.c.w.run("nextCampaignList()"));
        EXPECT_EQ(bed.window()->getPage(), 1);
        EXPECT_EQ(bed.buttons(), t.pageOne);

        // Going back chooses the first campaign of page 0 again, uid 1, in the same way as going
        // forward chose uid 7.
        ASSERT_TRUE(bed.c.w.run("previousCampaignList()"));
        EXPECT_EQ(bed.window()->getPage(), 0);
        EXPECT_EQ(bed.buttons(), pageZero);
        EXPECT_EQ(bed.selectedUid(), "1");
        // The first page: nothing changes.
        ASSERT_TRUE(bed.c.w.run("previousCampaignList()"));
        EXPECT_EQ(bed.window()->getPage(), 0);
    }
}

TEST(SingleWindowChooseCampaign, ButtonsOfALaterPageStandForTheirUidsAndUnknownUidsClearTheChoice)
{
    SingleWindowChooseCampaignBed bed("mods/campaign-map/nine.json");
    ASSERT_TRUE(bed.c.w.run("nextCampaignList()"));
    // The script passes the button number, not the uid: "3" on page 1 gives 3 + 6 x 1 = 9.
    ASSERT_TRUE(bed.c.w.run("selectCampaign(\"3\")"));
    EXPECT_EQ(bed.selectedUid(), "9");
    EXPECT_EQ(bed.buttons(), "Campaign 7|Campaign 8|Campaign 9*|-|-|-");
    EXPECT_EQ(
        bed.c.w.node<engine::ui::Text>("choose-campaign", "textCampaignTitle")->getString(), "Campaign 9");
    EXPECT_EQ(bed.c.w.node<engine::ui::Text>("choose-campaign", "textCampaignDesc")->getString(),
        "The campaign numbered 9.");
    // Odd campaigns are played as blue against red.
    EXPECT_EQ(bed.c.w.node<engine::ui::Text>("choose-campaign", "textFactionFriendly")->getString(),
        bed.c.campaign("9")->getPrimaryHumanSide()->getDisplayName());
    EXPECT_EQ(bed.c.w.node<engine::ui::Text>("choose-campaign", "textFactionEnemy")->getString(),
        bed.c.campaign("9")->getPrimaryAISide()->getDisplayName());

    // The capture is set up just before the command, so that the warning falls within it. Button 5
    // on page 1 gives 5 + 6 = 11, and the mod ends at 9.
    testsupport::LogCapture log;
    ASSERT_TRUE(bed.c.w.run("selectCampaign(\"5\")"));
    EXPECT_TRUE(log.contains("No campaign with unique identifier '11'"))
        << testing::PrintToString(log.lines());
    // The earlier choice of campaign 9 is dropped, not kept, when the uid is unknown.
    EXPECT_EQ(bed.selectedUid(), "none");
    // A text without a number is passed over.
    ASSERT_TRUE(bed.c.w.run("selectCampaign(\"x\")"));
    EXPECT_EQ(bed.selectedUid(), "none");
    // The command itself succeeds with nothing chosen, but it opens no window and leaves the
    // campaign window up.
    ASSERT_TRUE(bed.c.w.run("playCampaign()"));
    EXPECT_EQ(bed.c.w.h.windows.getOpenWindows(), SingleWindowChooseCampaignOpen { "choose-campaign" });
}

TEST(SingleWindowChooseCampaign, AModWhoseCampaignsFitTheButtonsHasNoPaging)
{
    // Breakout alone: no page commands, the page buttons hidden; its uid is no button
    // number, so nothing is chosen.
    campaignchoicetest::CampaignChoiceWindows c("campaigns/without-optional-forces.json");
    c.w.h.windows.showWindow("choose-campaign");
    auto* window = c.w.controller<wincontrollers::SingleWindowChooseCampaignController>("choose-campaign");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->hasPaging());
    // Without paging the commands are not registered at all, which is more than their having no
    // effect.
    EXPECT_EQ(c.w.h.sim.commandManager.findCommand("nextCampaignList"), nullptr);
    EXPECT_EQ(c.w.h.sim.commandManager.findCommand("previousCampaignList"), nullptr);
    EXPECT_FALSE(c.w.node<engine::ui::Button>("choose-campaign", "btnListPrev")->isVisible());
    EXPECT_FALSE(c.w.node<engine::ui::Button>("choose-campaign", "btnListNext")->isVisible());
    EXPECT_EQ(window->getSelectedCampaign(), nullptr);
}

// Carrying on needs everything at once: a campaign with optional forces, a recent save recorded in
// the settings, and a history file that exists, parses and starts in this campaign. The second row
// meets all of these; each other row breaks one of them and must lead to the force choice.
TEST(SingleWindowChooseCampaign, PlayGoesOnWithTheSavedArmyOfThisCampaignOnlyAndStartsAnewOtherwise)
{
    struct Case {
        const char* name;
        const char* button; // uid 1 has no optional forces, uid 2 has
        const char* history; // fixture written as the recent save, or none
        bool recorded; // the recent save is named in the settings
        bool continues;
    };
    const Case cases[] = {
        { "without optional forces, played before", "1", "history-five-forces-first.json", true, false },
        { "saved army of this campaign", "2", "history-five-forces-first.json", true, true },
        { "history that starts in another campaign", "2", "history-breakout-day1.json", true, false },
        { "nothing recorded", "2", "history-five-forces-first.json", false, false },
        { "recorded save without its file", "2", nullptr, true, false },
        { "history that does not parse", "2", "history-empty-file.json", true, false },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        campaignchoicetest::CampaignChoiceWindows c("mods/campaign-map/forces.json");
        const staticmodel::Campaign* campaign = c.campaign(t.button);
        ASSERT_NE(campaign, nullptr);
        // Whichever fixture is used, it is stored under the one name that the settings may record.
        // A null history writes nothing, which leaves a recorded name without a file.
        if (t.history) {
            std::filesystem::create_directories(core::getCampaignsDirectory());
            testsupport::writeFile(core::getCampaignSavePath("army-one.json"),
                testsupport::readFile(testsupport::fixturePath(std::string("armies/") + t.history)));
        }
        // Both entries belong to the chosen campaign, so the folder alone can't decide between
        // them. The later entry, army-one.json, is the one expected to be taken up.
        if (t.recorded)
            c.w.h.rig.config.setString(core::SETTING_ARMIES_RECENT_SAVES,
                armies::RecentArmySaves::encode({ { "army-old.json", campaign->getFolder() },
                    { "army-one.json", campaign->getFolder() } }));
        c.w.h.windows.showWindow("choose-campaign");
        ASSERT_TRUE(c.w.run(fmt::format("selectCampaign(\"{}\")", t.button)));
        ASSERT_TRUE(c.w.run("playCampaign()"));
        c.frame();
        // The campaign menu opens on top of the campaign window, while the force choice takes its
        // place, hence two open windows in one branch and one in the other.
        if (t.continues) {
            EXPECT_EQ(c.w.h.windows.getOpenWindows(),
                (SingleWindowChooseCampaignOpen { "choose-campaign", campaign->getWindow() }));
            // The session and the menu must both name the same save.
            EXPECT_EQ(c.w.h.sim.armySession.getHistorySaveName(), "army-one.json");
            auto* menu = c.w.controller<wincontrollers::CampaignMenuController>(campaign->getWindow());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->getArmySaveName(), "army-one.json");
        } else {
            EXPECT_EQ(
                c.w.h.windows.getOpenWindows(), SingleWindowChooseCampaignOpen { "choose-campaign-force" });
            // A save that was turned down leaves no name behind, neither in the session nor in the
            // force window, which begins at the campaign's first scenario.
            EXPECT_EQ(c.w.h.sim.armySession.getHistorySaveName(), "");
            auto* force = c.w.controller<wincontrollers::ChooseForceController>("choose-campaign-force");
            ASSERT_NE(force, nullptr);
            EXPECT_EQ(force->getCampaign(), campaign);
            EXPECT_EQ(force->getScenario(), campaign->getScenario(0));
            EXPECT_EQ(force->getSaveName(), "");
        }
    }
}

TEST(SingleWindowChooseCampaign, TheRecentSaveIsAskedOnlyForCampaignsWithOptionalForces)
{
    campaignchoicetest::CampaignChoiceWindows c("mods/campaign-map/forces.json");
    // Two saves share a folder with another campaign's save between them, so the answer for uid 2
    // shows that the last matching entry wins: c.json, not a.json. No save file is written here:
    // the name comes from the settings alone, and whether the file can be used matters only when
    // the campaign is played.
    c.w.h.rig.config.setString(core::SETTING_ARMIES_RECENT_SAVES,
        armies::RecentArmySaves::encode({ { "a.json", "campaigns/five-forces/" },
            { "b.json", "campaigns/five/" }, { "c.json", "campaigns/five-forces/" } }));
    const armies::ArmySession& session = c.w.h.sim.armySession;
    EXPECT_EQ(session.getRecentSaveName(c.campaign("2"), c.w.h.rig.config), "c.json");
    EXPECT_EQ(session.getRecentSaveName(c.campaign("1"), c.w.h.rig.config), "");
    EXPECT_EQ(session.getRecentSaveName(c.campaign("3"), c.w.h.rig.config), "");
    // No campaign gives the empty name too, the same answer as for a campaign with no save to
    // offer.
    EXPECT_EQ(session.getRecentSaveName(nullptr, c.w.h.rig.config), "");
}
