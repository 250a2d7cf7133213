// The difficulty windows: the completion note from the local player's records, the
// pro-mode setting, refused indices, and the fixed forces that travel to the briefing
// and come back when the briefing closes without starting.
#include "wincontrollers/ChooseDifficultyController.h"

#include "core/Config.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// Follows a scenario through the difficulty window: setScenario writes the completion note,
// chooseDifficulty stores the pro-mode setting and opens the briefing, and playScenario starts the
// game from there. Fixed forces have one owner at a time, so the tests look for them in the
// difficulty window, then the briefing, and finally the army session or, after Back, the
// difficulty window again. Each test or case builds its own windows, so settings and records do
// not carry over.
const char* const kDifficultyDay1 = "campaigns/breakout/day1/state.json";
// As the scores name it.
const char* const kDifficultyDay1Scored = "data/campaigns/breakout/day1/state.json";

// Makes a roster of count identical entries and gives it to the caller, who passes the ownership
// on to the window. The entry count is what the tests later recognise a force by.
std::unique_ptr<armies::UnitRoster> difficultyRoster(
    newgametest::NewGameWindows& w, const char* blueprint, int count)
{
    auto roster = std::make_unique<armies::UnitRoster>();
    for (int i = 0; i < count; ++i)
        roster->append({ w.h.sim.blueprintManager.get(blueprint, true), 4, t2d::utils::internString("entry") });
    return roster;
}

} // namespace

TEST(ChooseDifficultyController, TheNoteTellsTheBestWinAgainstTheComputerInACampaign)
{
    const staticmodel::Campaign* breakout = nullptr;
    struct Case {
        const char* name;
        // Records of day 1 for side 0: {score, ai game, difficulty}.
        std::vector<std::tuple<int, bool, int>> records;
        // When false, the scenario is set with a null campaign although its records exist.
        bool inCampaign;
        const char* note;
    };
    // Of two wins the higher score decides and brings its own difficulty: 900 beats 700, so the
    // note says Standard, the name of difficulty 1. Records that do not qualify empty the note,
    // which differs from having no record at all.
    const Case cases[] = {
        { "won at Hard", { { 1234, true, 2 } }, true, "Already completed: Hard\nScore: 1234" },
        { "the better of two", { { 700, true, 0 }, { 900, true, 1 } }, true,
            "Already completed: Standard\nScore: 900" },
        { "played against a human only", { { 500, false, 2 } }, true, "" },
        { "outside the campaign", { { 1234, true, 2 } }, false, "" },
        // Without any record of the scenario the layout's text stays.
        { "never played", {}, true, "layout text" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newgametest::NewGameWindows w;
        // Looked up anew for every case, because the campaign belongs to the mod of that case's
        // windows and the pointer is of no use once they are gone.
        breakout = w.h.sim.mod.getCampaignList().findByUid("breakout");
        ASSERT_NE(breakout, nullptr);
        scores::LocalPlayer& player = w.makeLocalPlayer();
        for (const auto& [score, aiGame, difficulty] : c.records)
            player.addScenarioScore(std::make_unique<scores::ScenarioScore>(
                kDifficultyDay1Scored, 0, score, 2000, 1, aiGame, difficulty));
        w.h.windows.showWindow("choose-difficulty-level");
        auto* controller
            = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
        auto* note = w.node<engine::ui::Text>("choose-difficulty-level", "alreadyCompletedText");
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(note, nullptr);
        // A known text makes the two quiet outcomes distinguishable: a cleared note is empty, an
        // untouched one still says this.
        note->setString("layout text");
        controller->setScenario(kDifficultyDay1, c.inCampaign ? breakout : nullptr);
        EXPECT_EQ(note->getString(), c.note);
    }
}

TEST(ChooseDifficultyController, BeforeTheLocalPlayerExistsTheNoteKeepsItsText)
{
    // No local player is made here, unlike in the test above; that absence is the condition under
    // test.
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("choose-difficulty-level");
    auto* controller = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
    auto* note = w.node<engine::ui::Text>("choose-difficulty-level", "alreadyCompletedText");
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(note, nullptr);
    note->setString("layout text");
    testsupport::LogCapture log;
    // A real campaign is passed, so the missing player is the only reason for the note to stay as
    // it was.
    controller->setScenario(kDifficultyDay1, w.h.sim.mod.getCampaignList().findByUid("breakout"));
    EXPECT_EQ(note->getString(), "layout text");
    EXPECT_TRUE(log.contains("Current local player requested too early."));
}

TEST(ChooseDifficultyController, TheProModeBoxIsWrittenAndBriefedAndABadIndexOpensNothing)
{
    for (const bool ticked : { false, true }) {
        SCOPED_TRACE(ticked);
        newgametest::NewGameWindows w;
        // Starts as the opposite of what the box will be set to, so that a setting which is never
        // written cannot pass by chance.
        w.h.rig.config.setBool("disable-loss-smoothing", !ticked);
        w.h.windows.showWindow("choose-scenario");
        ASSERT_TRUE(w.run("playSelectedScenario();"));
        auto* box = w.node<engine::ui::CheckBox>("choose-difficulty-level", "check-disable-loss-smoothing");
        ASSERT_NE(box, nullptr);
        // The box opens as the setting stands.
        EXPECT_EQ(box->isSelected(), !ticked);
        box->setSelected(ticked);

        testsupport::LogCapture log;
        // The command runs, but 3 is not a valid index: it is refused before anything is stored or
        // opened.
        ASSERT_TRUE(w.run("chooseDifficulty(3);"));
        EXPECT_TRUE(log.contains("Invalid difficulty index 3"));
        EXPECT_FALSE(w.h.windows.isWindowOpen("scenario-briefing"));
        // Still the starting value: with ticked true the setting began as false, so "0" is
        // expected although the box is already ticked.
        EXPECT_EQ(w.h.rig.config.getString("disable-loss-smoothing"), ticked ? "0" : "1");

        // The same window accepts a valid index after the refused one, and only now does the box
        // reach the setting, "1" when ticked.
        ASSERT_TRUE(w.run("chooseDifficulty(2);"));
        EXPECT_EQ(w.h.rig.config.getString("disable-loss-smoothing"), ticked ? "1" : "0");
        auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
        ASSERT_NE(briefing, nullptr);
        // The briefing is given the box's new state, not the one the window opened with.
        EXPECT_EQ(briefing->isLossSmoothingDisabled(), ticked);
        EXPECT_EQ(briefing->getDifficulty(), 2u);
        EXPECT_EQ(briefing->getScenarioPath(), "scenarios/border/001/state.json");
    }
}

TEST(ChooseDifficultyController, TheFixedForcesGoToTheBriefingAndComeBackWhenItCloses)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("choose-difficulty-level-army-builder");
    auto* difficulty
        = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level-army-builder");
    ASSERT_NE(difficulty, nullptr);
    difficulty->setScenario("scenarios/crossroads/state.json", nullptr);
    difficulty->setFixedArmies(
        difficultyRoster(w, "rifle-squad", 3), difficultyRoster(w, "medium-tank", 1), "breakout-army.json");

    // The second round finds forces to pass on only if the first Back returned them intact.
    for (int choice = 1; choice <= 2; ++choice) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(w.run("chooseDifficulty(1);"));
        auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
        ASSERT_NE(briefing, nullptr);
        ASSERT_NE(briefing->getCoreUnits(), nullptr);
        ASSERT_NE(briefing->getSupportUnits(), nullptr);
        EXPECT_EQ(briefing->getCoreUnits()->getEntryCount(), 3);
        // The forces are moved, not copied: while the briefing holds them, the difficulty window
        // has none.
        EXPECT_EQ(difficulty->getCoreUnits(), nullptr);
        EXPECT_EQ(difficulty->getSupportUnits(), nullptr);
        // Back: the briefing closes without starting and hands both forces back.
        ASSERT_TRUE(w.run("backFromScenarioBriefing();"));
        EXPECT_FALSE(w.h.windows.isWindowOpen("scenario-briefing"));
        ASSERT_NE(difficulty->getCoreUnits(), nullptr);
        ASSERT_NE(difficulty->getSupportUnits(), nullptr);
        EXPECT_EQ(difficulty->getSupportUnits()->getEntryCount(), 1);
        // The save name has to survive the round trip as well, since it goes to the army session
        // together with the forces.
        EXPECT_EQ(difficulty->getSaveName(), "breakout-army.json");
        // A frame between the rounds lets the closed briefing be dealt with before the next one
        // opens.
        w.h.rig.frame();
    }

    // Played: the forces go to the army session with the save name.
    ASSERT_TRUE(w.run("chooseDifficulty(1);"));
    ASSERT_TRUE(w.run("playScenario();"));
    // One start in all: the two briefings left by Back started nothing.
    ASSERT_EQ(w.starter.starts.size(), 1u);
    ASSERT_NE(w.h.sim.armySession.getPendingCoreRoster(), nullptr);
    ASSERT_NE(w.h.sim.armySession.getPendingSupportRoster(), nullptr);
    // The three entries put in at the beginning arrive after three trips to the briefing and two
    // back.
    EXPECT_EQ(w.h.sim.armySession.getPendingCoreRoster()->getEntryCount(), 3);
    EXPECT_EQ(w.h.sim.armySession.getPendingHistorySaveName(), "breakout-army.json");
}

TEST(ChooseDifficultyController, AWindowHoldingOneForcePassesThatOne)
{
    for (const bool core : { true, false }) {
        SCOPED_TRACE(core ? "core only" : "support only");
        newgametest::NewGameWindows w;
        w.h.windows.showWindow("choose-difficulty-level-army-builder");
        auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>(
            "choose-difficulty-level-army-builder");
        ASSERT_NE(difficulty, nullptr);
        difficulty->setScenario("scenarios/crossroads/state.json", nullptr);
        // One of the two forces is null, which must be accepted as "none" and not keep the other
        // from being passed on.
        difficulty->setFixedArmies(core ? difficultyRoster(w, "rifle-squad", 2) : nullptr,
            core ? nullptr : difficultyRoster(w, "rifle-squad", 2), "army.json");
        ASSERT_TRUE(w.run("chooseDifficulty(0);"));
        auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
        ASSERT_NE(briefing, nullptr);
        // The briefing receives exactly the force that was set, in its own role: a lone support
        // force must not turn up as the core one.
        EXPECT_EQ(briefing->getCoreUnits() != nullptr, core);
        EXPECT_EQ(briefing->getSupportUnits() != nullptr, !core);
        // Both are null in either case: the one force has moved on and the other was never there.
        EXPECT_EQ(difficulty->getCoreUnits(), nullptr);
        EXPECT_EQ(difficulty->getSupportUnits(), nullptr);
        ASSERT_TRUE(w.run("playScenario();"));
        // The same pattern must hold one step further, when playing hands the forces to the army
        // session.
        EXPECT_EQ(w.h.sim.armySession.getPendingCoreRoster() != nullptr, core);
        EXPECT_EQ(w.h.sim.armySession.getPendingSupportRoster() != nullptr, !core);
    }
}
