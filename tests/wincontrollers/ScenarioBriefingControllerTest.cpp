// The briefing: who the computer plays and whose briefing is shown, starting in a
// campaign that does not list the scenario, the preview picture and its frame, the text
// centred in its view, going back after an outside launch, a refused start, and the
// forces handed back when it closes without starting.
#include "wincontrollers/ScenarioBriefingController.h"

#include "core/LaunchOptionsParser.h"
#include "engine/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Opens the window before looking up its controller, which exists only for an open window, and
// returns null if there is none. The path is given relative to the data folder, without "data/";
// the started path has that prefix added. A null campaign stands for a scenario chosen outside any
// campaign.
wincontrollers::ScenarioBriefingController* briefScenario(newgametest::NewGameWindows& w,
    const std::string& path, const staticmodel::Campaign* campaign, uint32_t difficulty)
{
    w.h.windows.showWindow("scenario-briefing");
    auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    if (briefing)
        briefing->showScenario(path, campaign, difficulty, false);
    return briefing;
}

} // namespace

TEST(ScenarioBriefingController, EdgeCasesOfBriefingAndStarting)
{
    // One bed serves all blocks, so the starter's list grows from block to block and the indices
    // 0, 1 and 2 below depend on their order. A block that changes shared state has to put it
    // back.
    newgametest::NewGameWindows w;
    const staticmodel::Campaign* breakout = w.h.sim.mod.getCampaignList().findByUid("breakout");
    // Later blocks dereference the campaign, so the test cannot go on without it.
    ASSERT_NE(breakout, nullptr);

    {
        SCOPED_TRACE("from a scenario menu: the state's computer sides, the first other side's briefing");
        wincontrollers::ScenarioBriefingController* briefing
            = briefScenario(w, "scenarios/border/001/state.json", nullptr, 2);
        ASSERT_NE(briefing, nullptr);
        EXPECT_EQ(w.node<engine::ui::Text>("scenario-briefing", "titleLabel")->getString(), "Outpost");
        // The state gives side 1 to the computer, which makes side 0 the first one left for the
        // player.
        EXPECT_EQ(briefing->getBriefingSide(), 0u);
        auto* text = w.node<engine::ui::Text>("scenario-briefing", "descriptionLabel");
        auto* scroll = w.node<engine::ui::ScrollView>("scenario-briefing", "scroll");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(scroll, nullptr);
        // rfind with position 0 tests for a prefix only, so the rest of the briefing may change
        // freely.
        EXPECT_EQ(text->getString().rfind("Hold the border outpost.", 0), 0u);
        // A short briefing is centred in its view.
        EXPECT_EQ(text->getTextVerticalAlignment(), engine::TextVAlignment::CENTER);
        // Vertical centring shows only if the text area is as high as the view's content; with an
        // area fitted to the text, the alignment would have no effect.
        EXPECT_EQ(text->getTextAreaSize().height, scroll->getContentSize().height);
        // The preview comes from the pack's sheet "previews", framed 10 points larger.
        auto* preview = w.node<engine::Sprite>("scenario-briefing", "spriteMapPreview");
        auto* border = w.node<engine::ui::ImageView>("scenario-briefing", "imgBorder");
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(border, nullptr);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(border->isVisible());
        EXPECT_GT(preview->getContentSize().width, 0);
        EXPECT_EQ(border->getContentSize().width, preview->getContentSize().width + 10);
        EXPECT_EQ(border->getContentSize().height, preview->getContentSize().height + 10);

        ASSERT_TRUE(w.run("playScenario();"));
        ASSERT_EQ(w.starter.starts.size(), 1u);
        EXPECT_EQ(w.starter.starts[0].path, "data/scenarios/border/001/state.json");
        // Without a campaign the uid is passed as an empty string.
        EXPECT_EQ(w.starter.starts[0].campaignUid, "");
        EXPECT_EQ(w.starter.starts[0].setup.aiSides, (std::set<uint32_t> { 1 }));
        // The chosen difficulty, 2, is stored under the computer's side 1 only; the player's side
        // 0 gets no entry.
        EXPECT_EQ(w.starter.starts[0].setup.difficulties, (std::map<uint32_t, uint32_t> { { 1, 2 } }));
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("a campaign that does not list the scenario: an empty set-up, the uid still passed");
        briefScenario(w, "scenarios/crossroads/state.json", breakout, 2);
        // Crossroads has no preview: no empty frame stands where it would be.
        EXPECT_FALSE(w.node<engine::ui::ImageView>("scenario-briefing", "imgBorder")->isVisible());
        ASSERT_TRUE(w.run("playScenario();"));
        // The second start overall, counting the one of the block before.
        ASSERT_EQ(w.starter.starts.size(), 2u);
        EXPECT_EQ(w.starter.starts[1].campaignUid, "breakout");
        // With no campaign entry for the scenario there is no human side to derive the others
        // from, so both containers stay empty even though difficulty 2 was chosen.
        EXPECT_TRUE(w.starter.starts[1].setup.aiSides.empty());
        EXPECT_TRUE(w.starter.starts[1].setup.difficulties.empty());
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("in the campaign: every side but the entry's human side, at the chosen difficulty");
        // Created before the briefing opens, since a missing preview is logged while the scenario
        // is being shown.
        testsupport::LogCapture log;
        briefScenario(w, "campaigns/breakout/day1/state.json", breakout, 0);
        // The entry's preview is a frame of the art's preview sheet.
        EXPECT_FALSE(log.contains("Missing preview")) << testing::PrintToString(log.lines());
        EXPECT_TRUE(w.node<engine::Sprite>("scenario-briefing", "spriteMapPreview")->isVisible());
        ASSERT_TRUE(w.run("playScenario();"));
        ASSERT_EQ(w.starter.starts.size(), 3u);
        EXPECT_EQ(w.starter.starts[2].setup.aiSides, (std::set<uint32_t> { 1 }));
        // Difficulty 0 must be stored as an entry like any other value and not be dropped as if
        // none had been chosen.
        EXPECT_EQ(w.starter.starts[2].setup.difficulties, (std::map<uint32_t, uint32_t> { { 1, 0 } }));
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("a preview name without '/' loads no sheet and is looked up as it is");
        // As a mod may name one; the sample's entries all name a sheet.
        auto& entry = const_cast<staticmodel::CampaignScenario&>(
            *breakout->findScenarioByPath("campaigns/breakout/day1/state.json"));
        // The entry belongs to the mod's campaign list and not to this block, so the original name
        // is kept here and put back as soon as the briefing has been shown.
        const t2d::utils::InternedString named = entry.preview;
        entry.preview = t2d::utils::internString("preview-day1");
        testsupport::LogCapture log;
        ASSERT_NE(briefScenario(w, "campaigns/breakout/day1/state.json", breakout, 1), nullptr);
        entry.preview = named;
        // The name is used whole, with ".png" added, since there is no part before a '/' to name a
        // sheet.
        EXPECT_TRUE(log.contains("ScenarioBriefing: Missing preview 'preview-day1.png'"));
        EXPECT_FALSE(log.contains("preview-day1/preview-day1.plist"));
        EXPECT_FALSE(w.node<engine::Sprite>("scenario-briefing", "spriteMapPreview")->isVisible());
        // The frame follows the picture: without a preview both are hidden.
        EXPECT_FALSE(w.node<engine::ui::ImageView>("scenario-briefing", "imgBorder")->isVisible());
        w.h.windows.closeAllWindows();
        // The controller of a closed window stays until the next frame, so one is run before the
        // next block opens the briefing again.
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("a refused start brings the start menu back");
        w.starter.succeed = false;
        briefScenario(w, "scenarios/border/002/state.json", nullptr, 1);
        ASSERT_TRUE(w.run("playScenario();"));
        // The start menu was not open before, and the exact list also shows that the briefing
        // itself has closed.
        EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
        w.starter.succeed = true;
        w.h.windows.closeAllWindows();
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("back: closes the briefing, or ends the run after an outside launch");
        // Put beneath the briefing, so that going back has a window to return to.
        w.h.windows.showWindow("start-menu");
        briefScenario(w, "scenarios/border/002/state.json", nullptr, 1);
        ASSERT_TRUE(w.run("backFromScenarioBriefing();"));
        EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
        w.h.rig.frame();
        core::LaunchOptionsParser launch;
        const char* args[] = { "tessel", "--startlocal", "scenarios/crossroads" };
        // Real arguments are parsed, program name included, so the options have the same form as
        // those of a launch from the command line.
        ASSERT_EQ(launch.parse(3, args), core::LaunchOptionsParser::Outcome::Run);
        w.h.sim.launcherHandler.setLaunchOptions(launch.options());
        briefScenario(w, "scenarios/border/002/state.json", nullptr, 1);
        ASSERT_TRUE(w.run("backFromScenarioBriefing();"));
        // Going back does not close the window here: the end of the run is only queued, and is
        // counted once the session runs its deferred commands.
        EXPECT_TRUE(w.h.windows.isWindowOpen("scenario-briefing"));
        w.h.session.runDeferredCommands();
        EXPECT_EQ(w.h.ends, 1);
        // Default options clear the outside launch, which would otherwise change what going back
        // does from here on.
        w.h.sim.launcherHandler.setLaunchOptions(core::LaunchOptions {});
        w.h.windows.closeAllWindows();
        w.h.rig.frame();
    }
    {
        SCOPED_TRACE("closed without playing: the forces go back to the open army-builder window");
        // Must be open before the briefing closes, because the forces are handed to this window's
        // controller.
        w.h.windows.showWindow("choose-difficulty-level-army-builder");
        auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>(
            "choose-difficulty-level-army-builder");
        ASSERT_NE(difficulty, nullptr);
        wincontrollers::ScenarioBriefingController* briefing
            = briefScenario(w, "scenarios/border/001/state.json", nullptr, 1);
        ASSERT_NE(briefing, nullptr);
        auto core = std::make_unique<armies::UnitRoster>();
        core->append({ w.h.sim.blueprintManager.get("rifle-squad", true), 4, {} });
        // Ownership of the roster moves to the briefing, so the local pointer is empty afterwards.
        // The null stands for absent support units and has to come back as null, not as an empty
        // roster.
        briefing->setFixedArmies(std::move(core), nullptr, "army.json");
        w.h.windows.closeWindow("scenario-briefing");
        ASSERT_NE(difficulty->getCoreUnits(), nullptr);
        // One append makes one entry; the 4 given above is part of that entry and does not add to
        // the count.
        EXPECT_EQ(difficulty->getCoreUnits()->getEntryCount(), 1);
        EXPECT_EQ(difficulty->getSupportUnits(), nullptr);
        EXPECT_EQ(difficulty->getSaveName(), "army.json");
    }
}

TEST(ScenarioBriefingController, PathsAndPreviewNamesThatCouldLeaveTheirFoldersAreRefused)
{
    {
        newgametest::NewGameWindows w;
        testsupport::LogCapture log;
        wincontrollers::ScenarioBriefingController* briefing
            = briefScenario(w, "../scenarios/border/001/state.json", nullptr, 1);
        ASSERT_NE(briefing, nullptr);
        EXPECT_TRUE(
            log.contains("ScenarioBriefing: refused scenario path '../scenarios/border/001/state.json'"));
        // The refusal comes before anything is loaded, so the details remain empty although the
        // window is open.
        EXPECT_EQ(briefing->getDetails().getTitle(), "");
        // The command still runs, but with no scenario accepted it must not reach the starter.
        ASSERT_TRUE(w.run("playScenario();"));
        EXPECT_TRUE(w.starter.starts.empty());
    }

    // A preview name from the mod's list leads to a sheet file: it must stay below the art.
    sessiontest::PatchedSampleRoot patched("windows/scenario-packs/preview-outside-art.json");
    // A second bed on the patched root, because the altered preview name has to come from the
    // mod's own list. The patched root is declared first and so outlives the bed that uses it.
    newgametest::NewGameWindows other(patched.root());
    testsupport::LogCapture previewLog;
    // The same scenario path is accepted in the test above; only the preview is refused here, and
    // the briefing still opens without its picture.
    ASSERT_NE(briefScenario(other, "scenarios/border/001/state.json", nullptr, 1), nullptr);
    EXPECT_TRUE(previewLog.contains("ScenarioBriefing: refused preview name '../previews/outpost'"));
    EXPECT_FALSE(other.node<engine::Sprite>("scenario-briefing", "spriteMapPreview")->isVisible());
}
