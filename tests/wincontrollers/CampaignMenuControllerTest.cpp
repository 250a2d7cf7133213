// The campaign menus: which scenario buttons open and which medals show for the player's
// scores, the army rule of campaigns with optional forces, the window each scenario leads
// to, and the warnings of bad paths, missing buttons and windows without a campaign.
#include "wincontrollers/CampaignMenuController.h"

#include "armies/UnitRoster.h"
#include "components/Blueprint.h"
#include "core/Config.h"
#include "engine/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignWindowsTestSupport.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// "1" for an enabled button, "0" for a disabled one, "-" for a missing one.
std::string campaignMenuButtons(newgametest::NewGameWindows& w, const std::string& window, int count)
{
    // One character per scenario in order, so the string is always as long as count, and a missing
    // button shows up as its own mark instead of shifting the others.
    std::string states;
    for (int n = 1; n <= count; ++n) {
        // Button names count from 1, while the campaign's scenario index counts from 0.
        auto* button = w.node<engine::ui::Button>(window, fmt::format("scenarioButton{}", n));
        states += button ? (button->isEnabled() ? '1' : '0') : '-';
    }
    return states;
}

// The visible medals per scenario, as "3 2 0 0 1".
std::string campaignMenuMedals(newgametest::NewGameWindows& w, const std::string& window, int count)
{
    std::string medals;
    for (int n = 1; n <= count; ++n) {
        // Medal j sets bit j - 1. Medals 1 and 2 give 1 + 2 = 3 and count as two, while medals 1
        // and 3 give 1 + 4 = 5, a gap that becomes -1. An image that is not found counts as
        // hidden.
        int shown = 0;
        for (int j = 1; j <= 3; ++j)
            if (auto* medal = w.node<engine::ui::ImageView>(window, fmt::format("s{}m{}", n, j)))
                shown += medal->isVisible() ? 1 << (j - 1) : 0;
        // Medals show from the first: 0, 1, 3 or 7 as bits; anything else is out of order.
        medals += (n > 1 ? " " : "")
            + std::to_string(shown == 7 ? 3
                    : shown == 3        ? 2
                    : shown == 1        ? 1
                    : shown == 0        ? 0
                                        : -1);
    }
    return medals;
}

} // namespace

// Runs one table through the two rules that open a scenario: the run of completed scenarios, which
// the setting can override, and, in campaigns with optional forces, the recorded armies. Where
// both apply, the stricter one decides.
TEST(CampaignMenuController, ButtonsAndMedalsFollowTheScoresTheSettingAndTheArmyHistory)
{
    struct Case {
        // Shown with each failure through SCOPED_TRACE, so that a failing row can be told from the
        // others.
        const char* name;
        const char* window;
        const char* scores; // a fixture, or none for a fresh player
        bool unlockAll;
        const char* history; // a fixture, or none
        // In the format of campaignMenuButtons: "11100" means that the first three scenarios can
        // be chosen. A scenario opens when the one before it is completed, so two completed ones
        // open three.
        const char* buttons;
        // Medals show only beside an open scenario: the fifth has a score in the fixture, yet its
        // medal appears only in the row where the setting opens all five.
        const char* medals;
    };
    // The rows with forces vary one thing at a time. With the same scores, one recorded army gives
    // "11000" and two give "11100"; with two armies but no scores only the first scenario opens,
    // so a history does not stand in for progress.
    const Case cases[] = {
        { "fresh player", "campaign-menu-five", nullptr, false, nullptr, "10000", "0 0 0 0 0" },
        // 1 and 2 completed, 3 not (4 only against a human), 5 scored: the run ends at 2.
        { "two completed", "campaign-menu-five", "local-scores-campaign-medals.json", false, nullptr, "11100",
            "3 2 0 0 0" },
        { "unlock all", "campaign-menu-five", "local-scores-campaign-medals.json", true, nullptr, "11111",
            "3 2 0 0 1" },
        // The army carries over: without a history only the first opens, whatever the setting.
        { "forces without history", "campaign-menu-five-forces", "local-scores-campaign-medals.json", true,
            nullptr, "10000", "3 2 0 0 0" },
        { "forces, first recorded", "campaign-menu-five-forces", "local-scores-campaign-medals.json", false,
            "history-five-forces-first.json", "11000", "3 2 0 0 0" },
        { "forces, two recorded", "campaign-menu-five-forces", "local-scores-campaign-medals.json", true,
            "history-five-forces-first-two.json", "11100", "3 2 0 0 0" },
        { "forces, fresh player with a history", "campaign-menu-five-forces", nullptr, false,
            "history-five-forces-first-two.json", "10000", "0 0 0 0 0" },
        // A history that does not parse is reported by its reader and holds nothing.
        { "forces, history that does not parse", "campaign-menu-five-forces",
            "local-scores-campaign-medals.json", false, "history-empty-file.json", "10000", "3 2 0 0 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New windows for each row, so that no scores, history or setting carry over from the row
        // before.
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        // The score and history files go in before the player is made and the window is shown,
        // since nothing afterwards asks for them to be read again.
        if (c.scores)
            cw.putScores(c.scores);
        if (c.history)
            cw.putHistory(c.history, "five-army.json");
        w.makeLocalPlayer();
        // Set in each row, also when false, so the outcome does not rest on the default of the
        // setting.
        w.h.rig.config.setBool("unlock-all-scenarios", c.unlockAll);
        w.h.windows.showWindow(c.window);
        auto* menu = w.controller<wincontrollers::CampaignMenuController>(c.window);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(campaignMenuButtons(w, c.window, 5), c.buttons);
        EXPECT_EQ(campaignMenuMedals(w, c.window, 5), c.medals);
    }
}

// The only history on disk lies under the autosave's name. Each row gives the session a name that
// leads to no usable file, and the menu must fall back to the autosave.
TEST(CampaignMenuController, TheHistoryIsReadFromTheAutosaveWhenTheSessionNamesNone)
{
    struct Case {
        const char* name;
        const char* sessionName;
        const char* buttons;
    };
    // The list of temporaries lives as long as the loop, so the reference to each row stays valid.
    for (const Case& c :
        { Case { "no name", "", "11100" }, Case { "a name without a file", "gone.json", "11100" },
            // A name from the settings that is no plain file name is not read, nor followed.
            Case { "not a plain name", "../five-army.json", "11100" } }) {
        SCOPED_TRACE(c.name);
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        cw.putScores("local-scores-campaign-medals.json");
        // Written under the name the core library gives for the autosave, not under a literal,
        // while the check below pins that name to "autosave.json".
        cw.putHistory("history-five-forces-first-two.json", core::getAutosaveFileName());
        w.h.sim.armySession.setHistorySaveName(c.sessionName);
        w.makeLocalPlayer();
        testsupport::LogCapture log;
        w.h.windows.showWindow("campaign-menu-five-forces");
        // Three open buttons prove that the autosave was read: without a history this campaign
        // opens only its first scenario, as the table above shows.
        EXPECT_EQ(campaignMenuButtons(w, "campaign-menu-five-forces", 5), c.buttons);
        auto* menu = w.controller<wincontrollers::CampaignMenuController>("campaign-menu-five-forces");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getArmySaveName(), "autosave.json");
        // A name set by the window that opened the menu wins.
        menu->setArmySaveName("chosen.json");
        // Only the stored name is checked here. The buttons were already set when the window was
        // shown.
        EXPECT_EQ(menu->getArmySaveName(), "chosen.json");
    }
}

// The kind of scenario decides which window comes next, so one of each kind is chosen through the
// command. Each part closes all windows and runs a frame, so that the next one does not find a
// window left by the last.
TEST(CampaignMenuController, EachScenarioLeadsToItsSetUpWindow)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    cw.putScores("local-scores-campaign-medals.json");
    cw.putHistory("history-five-forces-first-two.json", "five-army.json");
    w.makeLocalPlayer();

    // Optional forces: the force choice, with the save the buttons were enabled from.
    w.h.windows.showWindow("campaign-menu-five-forces");
    // The script names a scenario by its path within the mod, and the command looks it up in the
    // campaign of the open menu.
    ASSERT_TRUE(w.run("chooseCampaignScenario(\"campaigns/five-forces/s3/state.json\");"));
    auto* force = w.controller<wincontrollers::ChooseForceController>("choose-campaign-force");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->getCampaign(), cw.campaign("five-forces"));
    // Scenario s3 has index 2. Comparing pointers shows that the window got the campaign's own
    // scenario object and not merely one with equal contents.
    EXPECT_EQ(force->getScenario(), cw.campaign("five-forces")->getScenario(2));
    // Had the name been lost on the way, the force choice could offer a different army from the
    // one that opened the button.
    EXPECT_EQ(force->getSaveName(), "five-army.json");
    EXPECT_TRUE(w.h.windows.isWindowOpen("campaign-menu-five-forces")) << "the menu stays beneath";
    w.h.windows.closeAllWindows();
    w.h.rig.frame();

    // A tutorial: the briefing at Standard, without a difficulty choice.
    w.h.windows.showWindow("campaign-menu-training");
    ASSERT_TRUE(w.run("chooseCampaignScenario(\"campaigns/training/basics/state.json\");"));
    // The difficulty window must not be open even beneath the briefing, so its absence is checked
    // separately.
    EXPECT_FALSE(w.h.windows.isWindowOpen("choose-difficulty-level"));
    auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->getScenarioPath(), "campaigns/training/basics/state.json");
    EXPECT_EQ(briefing->getCampaign(), cw.campaign("training"));
    // With no window to ask the player, the menu itself has to supply the difficulty, here 1 for
    // Standard, and leave loss smoothing on.
    EXPECT_EQ(briefing->getDifficulty(), 1u);
    EXPECT_FALSE(briefing->isLossSmoothingDisabled());
    w.h.windows.closeAllWindows();
    w.h.rig.frame();

    // Any other: the difficulty choice.
    w.h.windows.showWindow("campaign-menu-five");
    ASSERT_TRUE(w.run("chooseCampaignScenario(\"campaigns/five/s2/state.json\");"));
    // A campaign without optional forces leads to the plain difficulty window, not to the army
    // builder one that follows a force choice.
    auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->getScenarioPath(), "campaigns/five/s2/state.json");
    EXPECT_EQ(difficulty->getCampaign(), cw.campaign("five"));
}

// The command can be run with any path, whatever the buttons show, so it has to repeat their
// checks. Each refusal has its own warning and leaves the menu as the only open window.
TEST(CampaignMenuController, ScenariosTheButtonsWouldRefuseOpenNothing)
{
    struct Case {
        const char* name;
        const char* window;
        bool unlockAll;
        const char* path;
        const char* warning;
    };
    // The last two rows of forces use the same path and differ only in the setting. Without it the
    // progress warning comes, so progress is checked before the army; with it the check of the
    // army still refuses. Scenario 4 needs the army of scenario 3, and the history holds only the
    // first two.
    const Case cases[] = {
        { "without the .json ending", "campaign-menu-five", false, "campaigns/five/s1/state",
            "Campaign for window 'campaign-menu-five' does not contain scenario with relative path "
            "'campaigns/five/s1/state'" },
        { "outside the campaign", "campaign-menu-five", false, "campaigns/five-forces/s1/state.json",
            "Campaign for window 'campaign-menu-five' does not contain scenario with relative path "
            "'campaigns/five-forces/s1/state.json'" },
        { "beyond the progress", "campaign-menu-five", false, "campaigns/five/s4/state.json",
            "Have not yet got as far as scenario 'campaigns/five/s4/state.json' in campaign window "
            "'campaign-menu-five'" },
        // The setting passes the order, but the army of scenario 3 was never recorded.
        { "army not recorded", "campaign-menu-five-forces", true, "campaigns/five-forces/s4/state.json",
            "No army recorded before scenario 'campaigns/five-forces/s4/state.json' in campaign window "
            "'campaign-menu-five-forces'" },
        { "beyond the progress with forces", "campaign-menu-five-forces", false,
            "campaigns/five-forces/s4/state.json",
            "Have not yet got as far as scenario 'campaigns/five-forces/s4/state.json' in campaign window "
            "'campaign-menu-five-forces'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        cw.putScores("local-scores-campaign-medals.json");
        cw.putHistory("history-five-forces-first-two.json", "five-army.json");
        w.makeLocalPlayer();
        w.h.rig.config.setBool("unlock-all-scenarios", c.unlockAll);
        w.h.windows.showWindow(c.window);
        // Starts after the menu is shown, so the warning can only come from the command.
        testsupport::LogCapture log;
        // The script counts as run even when the scenario is refused. The refusal shows in the log
        // and in the list of windows, not in this result.
        ASSERT_TRUE(w.run(fmt::format("chooseCampaignScenario(\"{}\");", c.path)));
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { c.window });
    }
}

// Shows where the command and the buttons differ: the setting lifts the order of play for the
// command, while the army rule stays.
TEST(CampaignMenuController, UnlockAllOpensAnyScenarioWhoseArmyIsRecorded)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    // Nothing completed, but the history holds scenarios 1 and 2.
    cw.putHistory("history-five-forces-first-two.json", "five-army.json");
    w.makeLocalPlayer();
    w.h.rig.config.setBool("unlock-all-scenarios", true);
    w.h.windows.showWindow("campaign-menu-five-forces");
    // The buttons still follow the completed scenarios in a campaign with forces, so with no
    // scores only the first is enabled in spite of the setting.
    EXPECT_EQ(campaignMenuButtons(w, "campaign-menu-five-forces", 5), "10000");
    // Scenario 3 needs the army left by scenario 2, which is the last one the history holds.
    ASSERT_TRUE(w.run("chooseCampaignScenario(\"campaigns/five-forces/s3/state.json\");"));
    auto* force = w.controller<wincontrollers::ChooseForceController>("choose-campaign-force");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->getScenario(), cw.campaign("five-forces")->getScenario(2));
}

// Both halves use the same windows and command manager, first with a layout that lacks a button,
// then with a window that belongs to no campaign. Neither may keep the window from opening.
TEST(CampaignMenuController, AMissingButtonOrCampaignIsReportedAndTheRestWorks)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    w.makeLocalPlayer();
    {
        testsupport::LogCapture log;
        w.h.windows.showWindow("campaign-menu-short");
        EXPECT_TRUE(log.contains("Window 'campaign-menu-short': Missing button 'scenarioButton2'"));
        // The missing second button does not stop the first from being set up, and its scenario
        // can still be chosen.
        EXPECT_EQ(campaignMenuButtons(w, "campaign-menu-short", 2), "1-");
        ASSERT_TRUE(w.run("chooseCampaignScenario(\"campaigns/short/s1/state.json\");"));
        EXPECT_TRUE(w.h.windows.isWindowOpen("choose-campaign-force"));
    }
    w.h.windows.closeAllWindows();
    w.h.rig.frame();
    {
        testsupport::LogCapture log;
        w.h.windows.showWindow("campaign-menu-nowhere");
        EXPECT_TRUE(log.contains("No campaign for window named 'campaign-menu-nowhere'"));
        auto* menu = w.controller<wincontrollers::CampaignMenuController>("campaign-menu-nowhere");
        ASSERT_NE(menu, nullptr);
        // The controller exists without a campaign, so code that asks a menu for its campaign has
        // to expect null.
        EXPECT_EQ(menu->getCampaign(), nullptr);
        // The layout's button stays as it was, and the command is not there.
        EXPECT_EQ(campaignMenuButtons(w, "campaign-menu-nowhere", 1), "1");
        // The menu shown before had this command, so null also proves that it was removed when
        // that menu closed and did not remain to act on a window that is gone.
        EXPECT_EQ(w.h.sim.commandManager.findCommand("chooseCampaignScenario"), nullptr);
    }
}

// Walks the whole chain with real clicks and a key press, then looks at what reached the starter
// and the army session. This covers the handover between windows, which the tests above check one
// step at a time.
TEST(CampaignMenuController, ClicksLeadFromTheMenuThroughTheForceChoiceToTheStart)
{
    // Day 1 won, and its survivors in the army history the session names.
    newgametest::NewGameWindows w;
    // Scores are put on disk, not added to a player, so this also covers reading them. The file
    // must be there before makeLocalPlayer.
    testsupport::writeFile(w.home.path() / "tessel" / "local-scores.json",
        testsupport::readFile(testsupport::fixturePath("scores/local-scores-breakout-day1-won.json")));
    std::filesystem::create_directories(core::getCampaignsDirectory());
    testsupport::writeFile(core::getCampaignSavePath("breakout-army.json"),
        testsupport::readFile(testsupport::fixturePath("armies/history-breakout-day1.json")));
    // Ties the session to the file just written. The same name is expected again at the very end,
    // as the save the new battle goes on with.
    w.h.sim.armySession.setHistorySaveName("breakout-army.json");
    w.makeLocalPlayer();

    // Looks the control up on each call, since the windows change between clicks, and runs a frame
    // so that the click takes effect before the next check. A missing control ends only the
    // lambda, and the asserts on open windows then stop the test.
    const auto clickOn = [&w](const std::string& window, const std::string& name) {
        auto* control = w.node<engine::Node>(window, name);
        ASSERT_NE(control, nullptr) << name;
        w.h.rig.click(testsupport::WindowRig::centreOf(*control));
        w.h.rig.frame();
    };
    w.h.windows.showWindow("campaign-menu-breakout");
    // Both buttons are open because day 1 has a score as well as a recorded army. With either one
    // missing the second would be "0".
    EXPECT_EQ(campaignMenuButtons(w, "campaign-menu-breakout", 2), "11");
    EXPECT_EQ(campaignMenuMedals(w, "campaign-menu-breakout", 2), "2 0");
    clickOn("campaign-menu-breakout", "scenarioButton2");
    ASSERT_TRUE(w.h.windows.isWindowOpen("choose-campaign-force"));
    EXPECT_EQ(w.node<engine::ui::Text>("choose-campaign-force", "textSupport0Unit0Name")->getString(),
        "Rifle section");
    // The first support force is the one whose first unit was read above, so the roster checked at
    // the end can be traced to this click.
    clickOn("choose-campaign-force", "btnSupport0");
    clickOn("choose-campaign-force", "btnConfirm");
    ASSERT_TRUE(w.h.windows.isWindowOpen("choose-difficulty-level-army-builder"));
    clickOn("choose-difficulty-level-army-builder", "btnStandard");
    ASSERT_TRUE(w.h.windows.isWindowOpen("scenario-briefing"));
    // On the briefing the space key starts the scenario, so no button is clicked here.
    w.h.rig.pressKey(engine::KeyCode::KEY_SPACE);
    w.h.rig.frame();

    // The starter of the test records the request and its arguments. Exactly one is required
    // before the first is read, which also rules out a second start from the same key press.
    ASSERT_EQ(w.starter.starts.size(), 1u);
    EXPECT_EQ(w.starter.starts[0].path, "data/campaigns/breakout/day2/state.json");
    EXPECT_EQ(w.starter.starts[0].campaignUid, "breakout");
    // Turns a roster into "name:hit points" strings so that a failure prints readable lists. A
    // null roster becomes an empty list, which fails the comparison instead of crashing the test.
    const auto entries = [](const armies::UnitRoster* roster) {
        std::vector<std::string> names;
        for (const armies::RosterEntry& entry :
            roster ? roster->getEntries() : std::vector<armies::RosterEntry> {})
            names.push_back(entry.blueprint->getName() + ":" + std::to_string(entry.hitPoints));
        return names;
    };
    // Day 1's survivors as the core, the recon platoon as the support.
    EXPECT_EQ(entries(w.h.sim.armySession.getPendingCoreRoster()),
        (std::vector<std::string> { "rifle-squad:3", "medium-tank:5" }));
    // Two units of the same kind stay two entries, since each has hit points of its own.
    EXPECT_EQ(entries(w.h.sim.armySession.getPendingSupportRoster()),
        (std::vector<std::string> { "rifle-section:4", "rifle-section:4" }));
    EXPECT_EQ(w.h.sim.armySession.getPendingHistorySaveName(), "breakout-army.json");
}
