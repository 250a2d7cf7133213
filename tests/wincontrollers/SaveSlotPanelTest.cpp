// The slots of the load and save windows over the shipped layouts and hand-written saved
// games: what an empty slot, a filled one and a layout without the detailed panels show,
// the difficulty names, the side code without a specification, and original states that
// must not be read.
#include "wincontrollers/SaveSlotPanel.h"

#include "core/SavedGamePaths.h"
#include "t2d/utils/Files.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "wincontrollers/LoadGameController.h"
#include "wincontrollers/SaveGameController.h"
#include "wincontrollers/SavedGameSlotsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using savedslotstest::slotState;

// Returns a marker instead of null when the node is not found, so a failed comparison prints which
// name was missing and nothing is dereferenced. The bed's node() yields null both for a window
// without a controller and for a node that is not a Text.
std::string slotText(savedslotstest::SavedSlotsBed& bed, const std::string& window, const std::string& name)
{
    auto* text = bed.node<engine::ui::Text>(window, name);
    return text ? text->getString() : "<missing " + name + ">";
}

} // namespace

TEST(SaveSlotPanel, EmptySlotsAreHiddenAndOnlyTheLoadWindowDisablesTheirButtons)
{
    // The bed points XDG_DATA_HOME at its own temporary folder, and this test never calls putSlot,
    // so each slot is empty whatever the machine's real saved games are.
    savedslotstest::SavedSlotsBed bed;
    struct Case {
        const char* window;
        const char* panelPrefix;
        bool buttonsEnabled;
    };
    // The two windows differ in the button alone: there is nothing to load from an empty slot, but
    // it is a valid target for a save, as the saveGameLocal(4) test further down relies on.
    for (const Case& c :
        { Case { "load-game", "panelLoad", false }, Case { "save-game", "panelSave", true } }) {
        SCOPED_TRACE(c.window);
        bed.h.windows.showWindow(c.window);
        // Slots count from 1, and the number is part of the node names: slot 2 of the load window
        // is "panelLoad2", "textLocal2" and "buttonLocal2".
        for (unsigned n = 1; n <= wincontrollers::SaveSlotPanel::kSlotCount; ++n) {
            const std::string slot = std::to_string(n);
            auto* panel = bed.node<engine::ui::ImageView>(c.window, c.panelPrefix + slot);
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->isVisible()) << n;
            // The detailed panel is hidden, so the label has to carry the word "empty" on its
            // second line.
            EXPECT_EQ(slotText(bed, c.window, "textLocal" + slot), "Local " + slot + "\nempty");
            auto* button = bed.node<engine::ui::Button>(c.window, "buttonLocal" + slot);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), c.buttonsEnabled) << n;
            EXPECT_FALSE(bed.node<engine::Node>(c.window, "buttonCloud" + slot)->isVisible());
            EXPECT_FALSE(bed.node<engine::Node>(c.window, "textCloud" + slot)->isVisible());
        }
        bed.h.windows.closeWindow(c.window);
    }
}

TEST(SaveSlotPanel, AFilledSlotShowsItsSummaryInBothWindows)
{
    savedslotstest::SavedSlotsBed bed;
    struct Slot {
        unsigned slot;
        std::string text;
        const char* title;
        const char* campaign;
        const char* side;
        const char* turn;
        const char* difficulty;
    };
    // Each row gives the written file and the five texts expected from it. In row 2 the original
    // state's title wins over "Stale title". In row 3 the unknown side code is shown as it stands,
    // and the difficulty is slotState's default. In row 4 nothing can be parsed, so the turn falls
    // back to 0 and the difficulty to "Standard", yet the slot must not look empty.
    const std::vector<Slot> slots {
        // No original state: the save's own title.
        { 1, slotState("Own title", "", "blue", 4, "Hard"), "Own title", "", "Blue Army", "Turn 4", "Hard" },
        // The scenario it was started from gives title and campaign.
        { 2, slotState("Stale title", "data/campaigns/breakout/day1/state.json", "red", 2, "Casual"),
            "Breakout: Day 1", "Campaign", "Red Army", "Turn 2", "Casual" },
        { 3, slotState("", "data/scenarios/crossroads/state.json", "nosuchside", 7), "Crossroads", "",
            "nosuchside", "Turn 7", "Standard" },
        // Not JSON: empty details, filled all the same.
        { 4, "{ this is no saved game", "", "", "", "Turn 0", "Standard" },
    };
    for (const Slot& s : slots)
        bed.putSlot(s.slot, s.text);
    for (const char* window : { "load-game", "save-game" }) {
        SCOPED_TRACE(window);
        // Captured anew for each window, so the message about the broken save must come from both
        // of them and not just from the first.
        testsupport::LogCapture log;
        bed.h.windows.showWindow(window);
        for (const Slot& s : slots) {
            const std::string n = std::to_string(s.slot);
            SCOPED_TRACE(n);
            // With the panels present the title has its own node, so the label holds the slot name
            // only; the bare layout below puts the title in the label instead.
            EXPECT_EQ(slotText(bed, window, "textLocal" + n), "Local " + n) << "the panels are complete";
            EXPECT_EQ(slotText(bed, window, "textScenarioTitle" + n), s.title);
            EXPECT_EQ(slotText(bed, window, "textCampaign" + n), s.campaign);
            EXPECT_EQ(slotText(bed, window, "textSide" + n), s.side);
            EXPECT_EQ(slotText(bed, window, "textTurn" + n), s.turn);
            EXPECT_EQ(slotText(bed, window, "textDifficulty" + n), s.difficulty);
            // This includes slot 4: the existence of the file enables the button, not whether its
            // text can be parsed.
            EXPECT_TRUE(bed.node<engine::ui::Button>(window, "buttonLocal" + n)->isEnabled());
            // When it was saved, in the file's own time.
            EXPECT_EQ(slotText(bed, window, "textDate" + n),
                wincontrollers::SaveSlotPanel::savedTimeText(
                    t2d::utils::getModificationTime(core::getSavedGamePath("save_local_" + n + ".json"))));
            // The comparison above would also hold if both sides were empty, so the date is
            // checked for content separately.
            EXPECT_NE(slotText(bed, window, "textDate" + n), "");
        }
        EXPECT_TRUE(log.contains("save_local_4.json")) << "the broken save is named";
        bed.h.windows.closeWindow(window);
    }
}

TEST(SaveSlotPanel, ALayoutWithoutTheDetailedPanelsShowsTheTitleInTheLabel)
{
    savedslotstest::SavedSlotsBed bed({ testsupport::fixturePath("windows/slots-bare").string() + "/" });
    // Has a title but no original state. The label takes its title from the original state only,
    // so "Own title" must not appear there, and the line break after "Local 1" is what still sets
    // it apart from an empty slot.
    bed.putSlot(1, slotState("Own title", ""));
    bed.putSlot(2, slotState("", "data/scenarios/crossroads/state.json"));
    for (const char* window : { "load-game", "save-game" }) {
        SCOPED_TRACE(window);
        bed.h.windows.showWindow(window);
        EXPECT_EQ(slotText(bed, window, "textLocal1"), "Local 1\n") << "no original state, no title";
        EXPECT_EQ(slotText(bed, window, "textLocal2"), "Local 2\nCrossroads");
        EXPECT_EQ(slotText(bed, window, "textLocal3"), "Local 3\nempty");
        bed.h.windows.closeWindow(window);
    }
    // The save window leaves a slot without its label as the layout has it; the load window
    // still disables the empty slot's button.
    bed.h.windows.showWindow("save-game");
    EXPECT_TRUE(bed.node<engine::ui::Button>("save-game", "buttonLocal4")->isEnabled());
    bed.h.windows.closeWindow("save-game");
    bed.h.windows.showWindow("load-game");
    EXPECT_FALSE(bed.node<engine::ui::Button>("load-game", "buttonLocal4")->isEnabled());
}

TEST(SaveSlotPanel, TheSavedTimeIsWrittenInDigits)
{
    // Told apart by the time zone only; digits and the layout hold everywhere.
    const std::string text = wincontrollers::SaveSlotPanel::savedTimeText(1781712000);
    // An assertion, because the indexing below needs the full length. The form is "2026-06-17
    // 16:00", which is this value in UTC: 4+1+2+1+2 characters for the date, a space and 5 for the
    // time. A date in mid-year keeps the year at 2026 in every time zone.
    ASSERT_EQ(text.size(), 16u) << text;
    EXPECT_EQ(text.substr(0, 4), "2026") << text;
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[7], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
}

TEST(SaveSlotPanel, DifficultyNamesAreShownUntranslatedByIndex)
{
    struct Case {
        int32_t difficulty;
        const char* name;
    };
    // Index 3 still has an entry of its own, "COUNT"; the fallback text starts at 4 and also
    // covers negative values. Whoever adds a difficulty has to move these boundaries.
    for (const Case& c : { Case { 0, "Casual" }, Case { 1, "Standard" }, Case { 2, "Hard" },
             Case { 3, "COUNT" }, Case { 4, "[Unknown AIDifficulty]" }, Case { 99, "[Unknown AIDifficulty]" },
             Case { -1, "[Unknown AIDifficulty]" } })
        EXPECT_STREQ(wincontrollers::SaveSlotPanel::difficultyName(c.difficulty), c.name) << c.difficulty;
}

TEST(SaveSlotPanel, AnOriginalStateOutsideTheDataFolderIsNotRead)
{
    savedslotstest::SavedSlotsBed bed;
    // A state file the game could reach if the path were followed.
    testsupport::writeFile(bed.home.path() / "x", slotState("Outside", ""));
    struct Case {
        const char* path;
        bool readable;
    };
    // A path has to start with "data/", name something below it and contain no way up.
    // "scenarios/crossroads/state.json" fails on the first rule, "data/" on the second, and
    // "data/../../x" on the third although its start is right. The last case spells the way up
    // with backslashes.
    for (const Case& c : { Case { "data/scenarios/crossroads/state.json", true }, Case { "../../x", false },
             Case { "data/../../x", false }, Case { "data/scenarios/../../../x", false },
             Case { "/etc/passwd", false }, Case { "scenarios/crossroads/state.json", false },
             Case { "data/", false }, Case { "data\\..\\x", false } })
        EXPECT_EQ(wincontrollers::SaveSlotPanel::isReadableOriginalState(c.path), c.readable) << c.path;

    // The absolute path of a file that really exists, so a refusal cannot be mistaken for a file
    // that was not found.
    const std::string outside = (bed.home.path() / "x").string();
    bed.putSlot(1, slotState("Own title", "../../x"));
    bed.putSlot(2, slotState("Second title", outside));
    // Has to exist before the window is shown, because the slots are read while it opens.
    testsupport::LogCapture log;
    bed.h.windows.showWindow("load-game");
    // A refused original state counts as none: the save's own title is used, and "Outside" would
    // appear here if the file had been read.
    EXPECT_EQ(slotText(bed, "load-game", "textScenarioTitle1"), "Own title");
    EXPECT_EQ(slotText(bed, "load-game", "textScenarioTitle2"), "Second title");
    EXPECT_TRUE(log.contains("'save_local_1.json' names the original state '../../x'"))
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("'save_local_2.json' names the original state '" + outside + "'"));
}

TEST(LoadGameController, ASlotButtonLoadsItsGameAndAnEmptySlotIsOnlyReported)
{
    savedslotstest::SavedSlotsBed bed;
    ASSERT_TRUE(bed.h.start(sessiontest::kCrossroads));
    // Writes a real save from the running game through the session, since slot 3 is actually
    // loaded at the end and a hand-written summary text would not do.
    ASSERT_TRUE(bed.h.session.save(wincontrollers::SaveSlotPanel::fileName(3)));
    bed.h.windows.showWindow("load-game");
    auto* load = bed.h.windows.getWindowController<wincontrollers::LoadGameController>("load-game");
    ASSERT_NE(load, nullptr);

    {
        testsupport::LogCapture log;
        // The command itself succeeds for the empty slot. Only the log tells of it: no name
        // reaches the bed's load function and the window stays open.
        ASSERT_TRUE(bed.h.sim.commandManager.run("loadGameLocal(7);"));
        EXPECT_TRUE(log.contains("Load: 'save_local_7.json' does not exist"));
        EXPECT_TRUE(bed.loads.empty());
        EXPECT_TRUE(bed.h.windows.isWindowOpen("load-game"));
    }
    // The cloud commands take a slot number and change nothing.
    const std::vector<std::string> before = bed.h.windows.getOpenWindows();
    ASSERT_TRUE(bed.h.sim.commandManager.run("loadGameCloud(2);"));
    EXPECT_EQ(bed.h.windows.getOpenWindows(), before);
    EXPECT_TRUE(bed.loads.empty());

    ASSERT_TRUE(bed.h.sim.commandManager.run("loadGameLocal(3);"));
    bed.h.runFrames();
    // The list has collected every name since the bed was made, so a single entry also proves that
    // slots 7 and 2 were never passed on.
    EXPECT_EQ(bed.loads, std::vector<std::string> { "save_local_3.json" });
}

TEST(LoadGameController, ALoadTheSessionRefusesOpensTheWindowAgain)
{
    savedslotstest::SavedSlotsBed bed;
    // A saved game that does not parse is refused before the running game is touched.
    ASSERT_TRUE(bed.h.start(sessiontest::kCrossroads));
    // The hash of the running game, compared at the end to show that the refused load left it as
    // it was.
    const uint64_t running = bed.h.hash();
    bed.putSlot(1, "{ \"entities\": [ no saved game");
    bed.h.windows.showWindow("load-game");
    // Fetched while the window is open, because the lookup goes by open window and the pointer is
    // needed after the close.
    auto* load = bed.h.windows.getWindowController<wincontrollers::LoadGameController>("load-game");
    ASSERT_NE(load, nullptr);
    // As a full load does, the window is gone when the session answers; the controller
    // itself stays until the next frame.
    bed.h.windows.closeWindow("load-game");
    ASSERT_FALSE(bed.h.windows.isWindowOpen("load-game"));
    // Called on the pointer directly. No frame may run between the close and this call, or the
    // controller would be gone.
    load->loadGameLocal(1);
    EXPECT_EQ(bed.loads, std::vector<std::string> { "save_local_1.json" });
    // Checked without running a frame: the session's refusal arrives within the call, and the
    // controller reopens its window in answer.
    EXPECT_TRUE(bed.h.windows.isWindowOpen("load-game"));
    EXPECT_EQ(bed.h.hash(), running);
}

TEST(SaveGameController, TheCloudCommandTakesASlotAndChangesNothing)
{
    savedslotstest::SavedSlotsBed bed;
    ASSERT_TRUE(bed.h.start(sessiontest::kCrossroads));
    // Opened first so that the local save at the end has a second window to close.
    bed.h.windows.showWindow("main-menu");
    bed.h.windows.showWindow("save-game");
    ASSERT_NE(bed.h.windows.getWindowController<wincontrollers::SaveGameController>("save-game"), nullptr);
    const std::vector<std::string> before = bed.h.windows.getOpenWindows();
    ASSERT_TRUE(bed.h.sim.commandManager.run("saveGameCloud(2);"));
    EXPECT_EQ(bed.h.windows.getOpenWindows(), before);
    // Slot 2 is the number given to the cloud command, so a file here would mean that it had been
    // treated as a local save.
    EXPECT_FALSE(std::filesystem::exists(core::getSavedGamePath("save_local_2.json")));
    // The local one saves and closes both windows.
    ASSERT_TRUE(bed.h.sim.commandManager.run("saveGameLocal(4);"));
    EXPECT_TRUE(std::filesystem::is_regular_file(core::getSavedGamePath("save_local_4.json")));
    EXPECT_FALSE(bed.h.windows.isWindowOpen("save-game"));
    EXPECT_FALSE(bed.h.windows.isWindowOpen("main-menu"));
}
