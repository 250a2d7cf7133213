// "test-scenario" headless: the folder listing and its moves, the details and side
// levels, the double tap on the engine's test clock, what playing hands the session and
// the army session, failed starts, and folders or lines that must not be followed.
#include "wincontrollers/TestScenarioController.h"

#include "armies/FixedArmies.h"
#include "armies/UnitRoster.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/ArmySession.h"
#include "staticmodel/CampaignList.h"
#include "support/LogCapture.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/ForceBuilderWindowsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>

namespace
{

using wincontrollers::TestScenarioController;
using TestScenarioLines = std::vector<std::string>;

struct TestScenarioWindow : forcebuildertest::ForceBuilderWindows {
    // Returns null when the window did not open, so tests assert on it before going on.
    TestScenarioController* open()
    {
        w.h.windows.showWindow("test-scenario");
        return w.controller<TestScenarioController>("test-scenario");
    }
    // Lines of a list.
    static TestScenarioLines lines(engine::ui::ListView* list)
    {
        // Works only for lists whose items are all text widgets, which holds for both lists of
        // this window.
        TestScenarioLines out;
        for (engine::ui::Widget* item : list->getItems())
            out.push_back(dynamic_cast<engine::ui::Text*>(item)->getString());
        return out;
    }
    // The text item of that entry, tapped through the platform input.
    void tap(TestScenarioController& window, engine::ui::ListView* list, const std::string& entry)
    {
        // Going through the input, rather than calling the handler, also checks that the item can
        // be reached. It is scrolled to the middle first, since an item outside the visible part
        // could not be hit. The walk ends after the click because a tap can change the very list
        // being walked.
        for (engine::ui::Widget* item : list->getItems())
            if (dynamic_cast<engine::ui::Text*>(item)->getString() == entry) {
                list->jumpToItem(list->getIndex(item), engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
                click(*item);
                return;
            }
        // A wrong entry name fails the test here instead of passing silently as a tap that did
        // nothing.
        ADD_FAILURE() << "no entry " << entry << " in " << window.getCurrentFolder();
    }
};

// The order is part of the expectation: the way up comes first, then the entries in alphabetical
// order, then a blank one at the end. Folders end with a slash, while a state is named by its
// folder and file.
const TestScenarioLines kTestScenarioTop { "..", "forces/", "no-state/", "two-states/state-b.json",
    "two-states/state.json", " " };

} // namespace

TEST(TestScenarioController, OpensOnTheTestFolderWithItsControlsBuiltInCode)
{
    TestScenarioWindow f;
    TestScenarioController* window = f.open();
    ASSERT_NE(window, nullptr);
    // The current folder is kept as a full path with a slash at its end, unlike the chosen
    // scenario, which is named from "data/" on.
    EXPECT_EQ(window->getCurrentFolder(), t2d::utils::getExecutableDirectory() + "data/scenarios-test/");
    // Two states of one folder are two entries; a folder without states is listed alone.
    EXPECT_EQ(window->getFileEntries(), kTestScenarioTop);
    EXPECT_TRUE(window->getDetailLines().empty());
    EXPECT_EQ(window->getFontSize(), 16);
    // The two lists lie side by side without a gap: the files take 0 to 512, and the details begin
    // at 512 and reach 1280. The Play button starts at the same 512, below the details it belongs
    // to.
    EXPECT_FLOAT_EQ(window->getFileList()->getContentSize().width, 512);
    EXPECT_FLOAT_EQ(window->getDetailList()->getContentSize().width, 768);
    EXPECT_FLOAT_EQ(window->getDetailList()->getPosition().x, 512);
    // Play stays hidden until a state is chosen, so there is no way to start without one.
    EXPECT_FALSE(window->getPlayButton()->isVisible());
    EXPECT_TRUE(window->getBackButton()->isVisible());
    EXPECT_EQ(window->getBackButton()->getTitleText(), "    Back    ");
    EXPECT_EQ(window->getPlayButton()->getTitleText(), "    Play    ");
    EXPECT_EQ(window->getBackButton()->getRendererNormal().getName(), "Default/Button_Disable.png");
    EXPECT_EQ(window->getBackButton()->getRendererDisabled().getName(), "Default/Button_Normal.png");
    EXPECT_EQ(window->getBackButton()->getGlobalZOrder(), 100000);
    // Each button is at least its picture and its padded title: the whole title lies
    // on it, and the Back button begins at the window's left edge.
    for (engine::ui::Button* button : { window->getBackButton(), window->getPlayButton() }) {
        // The title's renderer is needed for its measured size. The lower bound of 48 makes sure
        // that the text was really laid out; an empty title would pass the comparison of widths
        // that follows.
        ASSERT_NE(button->getTitleRenderer(), nullptr);
        const engine::Size title = button->getTitleRenderer()->getContentSize();
        EXPECT_GT(title.width, 48.0f) << button->getTitleText();
        EXPECT_GE(button->getContentSize().width, title.width) << button->getTitleText();
        EXPECT_GE(button->getContentSize().height, 32.0f) << button->getTitleText();
        EXPECT_TRUE(button->isScale9Enabled());
    }
    EXPECT_FLOAT_EQ(window->getBackButton()->getPosition().x, 0);
    EXPECT_FLOAT_EQ(window->getPlayButton()->getPosition().x, 512);

    // Red tells the kinds of entry apart. Index 0 is the way up and index 1 a folder, both with
    // 191, while index 3 is a state with the full 255.
    const auto colourOf = [&](size_t i) {
        return dynamic_cast<engine::ui::Text*>(window->getFileList()->getItems().at(i))->getTextColor();
    };
    EXPECT_EQ(colourOf(0).b, 255);
    EXPECT_EQ(colourOf(0).r, 191);
    EXPECT_EQ(colourOf(1).r, 191);
    EXPECT_EQ(colourOf(3).r, 255);
}

TEST(TestScenarioController, UpAndDownTheFoldersAndTheBlankEntry)
{
    TestScenarioWindow f;
    TestScenarioController* window = f.open();
    ASSERT_NE(window, nullptr);
    // The blank entry is an ordinary list item, so it can be tapped and must neither change the
    // folder nor choose anything.
    window->tapFile(" ");
    EXPECT_EQ(window->getFileEntries(), kTestScenarioTop);

    // A state is chosen first so that leaving the folder has something to clear: the details, the
    // Play button and the choice itself are all checked to be gone.
    window->tapFile("two-states/state.json");
    ASSERT_FALSE(window->getDetailLines().empty());
    window->tapFile("..");
    // In "data/" itself there is no way further up.
    EXPECT_EQ(window->getCurrentFolder(), t2d::utils::getExecutableDirectory() + "data/");
    const TestScenarioLines data = window->getFileEntries();
    ASSERT_FALSE(data.empty());
    EXPECT_NE(data.front(), "..");
    EXPECT_NE(std::find(data.begin(), data.end(), "scenarios-test/"), data.end());
    EXPECT_TRUE(window->getDetailLines().empty());
    EXPECT_FALSE(window->getPlayButton()->isVisible());
    EXPECT_EQ(window->getChosenScenario(), "");

    // The entry is not listed in this folder, yet the handler is called with it all the same. The
    // limit must hold in the handler and not only in what the list offers.
    window->tapFile("..");
    EXPECT_EQ(window->getCurrentFolder(), t2d::utils::getExecutableDirectory() + "data/");
    window->tapFile("scenarios-test/");
    EXPECT_EQ(window->getFileEntries(), kTestScenarioTop);
    // The file chosen before going up shows its details again.
    window->tapFile("two-states/state.json");
    // The path begins with "data/" whatever the full folder is, because that is the form in which
    // the scenario is handed to the session.
    EXPECT_EQ(window->getChosenScenario(), "data/scenarios-test/two-states/state.json");
    EXPECT_FALSE(window->getDetailLines().empty());

    // A folder without states or subfolders still offers the way back and the blank entry.
    window->tapFile("no-state/");
    EXPECT_EQ(window->getFileEntries(), (TestScenarioLines { "..", " " }));
}

TEST(TestScenarioController, DetailsOfAStateAndTheSideLevelsTheyStep)
{
    TestScenarioWindow f;
    TestScenarioController* window = f.open();
    ASSERT_NE(window, nullptr);
    f.tap(*window, window->getFileList(), "two-states/state.json");
    // Each side's line shows its number, name and AI level, and nothing follows the name for a
    // side without an AI. The scenario itself gives side 1 a standard AI, so the levels do not all
    // start empty.
    EXPECT_EQ(window->getDetailLines(),
        (TestScenarioLines { "Scenario: data/scenarios-test/two-states/state.json", "Two states, first",
            "Genre: farmland", "Side 0 'blue' ", "Side 1 'red' Standard AI" }));
    EXPECT_TRUE(window->getPlayButton()->isVisible());

    // Each tap moves one level on, and the fourth returns to no AI: none, Casual, Standard, Hard,
    // none.
    const std::string steps[] = { "Side 0 'blue' Casual AI", "Side 0 'blue' Standard AI", "Side 0 'blue' Hard AI",
        "Side 0 'blue' " };
    std::string line = "Side 0 'blue' ";
    for (const std::string& next : steps) {
        // The line's current text is what finds it in the list, so the text to tap is updated
        // after each step.
        f.tap(*window, window->getDetailList(), line);
        EXPECT_EQ(window->getDetailLines().at(3), next);
        line = next;
    }
    // After the full round side 0 is gone from the map rather than kept with some value. Only side
    // 1 is left, with 1 for Standard.
    EXPECT_EQ(window->getSideLevels(), (std::map<uint32_t, int> { { 1, 1 } }));

    // Lines that do not read as a side of the scenario change nothing.
    testsupport::LogCapture log;
    // In turn: no number after the word, nothing at all, a number the scenario has no side for, a
    // number too large to hold, and a line that is not about a side.
    for (const char* bad : { "Side x 'blue' ", "Side ", "Side 7 'green' ", "Side 99999999999999 'x'", "Genre: farmland" })
        window->tapDetail(bad);
    EXPECT_EQ(window->getSideLevels(), (std::map<uint32_t, int> { { 1, 1 } }));
    EXPECT_TRUE(log.contains("TestScenario: no side number in 'Side x 'blue' '"));
}

TEST(TestScenarioController, TwoTapsWithin400MillisecondsStartTheStateWithTheChosenLevels)
{
    struct Case {
        int64_t gapMs;
        bool starts;
    };
    // The gaps lie on both sides of the 400 millisecond limit. At 300 the second tap starts the
    // state, and at 500 it only counts as a new first tap.
    for (const Case c : { Case { 300, true }, Case { 500, false } }) {
        TestScenarioWindow f;
        TestScenarioController* window = f.open();
        ASSERT_NE(window, nullptr);
        f.tap(*window, window->getFileList(), "two-states/state.json");
        // This raises side 1 from Standard to Hard between the two taps. It shows that a tap on
        // the details does not break the pair and that the second tap on the file does not reset
        // the levels.
        window->tapDetail("Side 1 'red' Standard AI");
        // Time passes only on the test's clock, so the result does not depend on how fast the
        // machine runs.
        f.clock.advanceMilliseconds(c.gapMs);
        f.tap(*window, window->getFileList(), "two-states/state.json");
        ASSERT_EQ(f.w.starter.starts.size(), c.starts ? 1u : 0u) << c.gapMs;
        if (!c.starts) {
            EXPECT_TRUE(f.w.h.windows.isWindowOpen("test-scenario"));
            continue;
        }
        const auto& start = f.w.starter.starts[0];
        EXPECT_EQ(start.path, "data/scenarios-test/two-states/state.json");
        EXPECT_EQ(start.campaignUid, "");
        // Both sides get a difficulty: 0 for side 0, which has no AI, and 2 for the Hard side 1.
        // As 0 alone does not say that a side has no AI, the set of AI sides on the next line
        // names only side 1.
        EXPECT_EQ(start.setup.difficulties, (std::map<uint32_t, uint32_t> { { 0, 0 }, { 1, 2 } }));
        EXPECT_EQ(start.setup.aiSides, (std::set<uint32_t> { 1 }));
        EXPECT_FALSE(start.setup.disableLossSmoothing);
        // A start that succeeds closes the window, so the controller fetched above must not be
        // used from here on.
        EXPECT_TRUE(f.w.h.windows.getOpenWindows().empty());
    }
}

TEST(TestScenarioController, AFailedStartReopensTheWindowAndBackClosesIt)
{
    TestScenarioWindow f;
    // The starter still records the call but reports a failure, which is what sends the player
    // back to the window.
    f.w.starter.succeed = false;
    TestScenarioController* window = f.open();
    ASSERT_NE(window, nullptr);
    window->tapFile("two-states/state-b.json");
    f.click(*window->getPlayButton());
    ASSERT_EQ(f.w.starter.starts.size(), 1u);
    EXPECT_EQ(f.w.starter.starts[0].path, "data/scenarios-test/two-states/state-b.json");
    // Exactly one window is expected, so the failed start must neither leave the screen empty nor
    // open the window twice.
    EXPECT_EQ(f.w.h.windows.getOpenWindows(), (std::vector<std::string> { "test-scenario" }));
    // Reopened from the start, nothing chosen.
    TestScenarioController* again = f.w.controller<TestScenarioController>("test-scenario");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getChosenScenario(), "");
    f.click(*again->getBackButton());
    EXPECT_FALSE(f.w.h.windows.isWindowOpen("test-scenario"));
}

TEST(TestScenarioController, AnEntryLeadingOutsideTheDataFolderIsNotEntered)
{
    TestScenarioWindow f;
    TestScenarioController* window = f.open();
    ASSERT_NE(window, nullptr);
    testsupport::LogCapture log;
    // From "data/scenarios-test/", two steps up end in the folder above "data/". The second entry
    // hides the same climb behind a folder that exists: down one, then up three.
    window->tapFile("../../");
    window->tapFile("two-states/../../../state.json");
    EXPECT_EQ(window->getCurrentFolder(), t2d::utils::getExecutableDirectory() + "data/scenarios-test/");
    EXPECT_EQ(window->getChosenScenario(), "");
    EXPECT_TRUE(log.contains("TestScenario: '../../' leads outside the data folder; not opened"));
}

TEST(TestScenarioController, ACampaignScenarioListsItsForcesAndHandsBothRostersOver)
{
    TestScenarioWindow f;
    // The campaign comes from a fixture, which gives the "forces" scenario a core force and
    // optional forces without relying on the mod's own list.
    std::ifstream in(testsupport::fixturePath("force-builder/test-scenario-campaigns.json"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    ASSERT_FALSE(json.HasParseError());
    staticmodel::CampaignList campaigns(json, f.w.h.sim.sideSpecs);
    ASSERT_EQ(campaigns.size(), 1u);

    f.w.h.windows.showWindow("test-scenario");
    // The opened window supplies only the widgets. A second controller is built on the same root,
    // because the one made by the factory was not given this campaign list.
    TestScenarioController window(f.w.controller<TestScenarioController>("test-scenario")->getRootNode(),
        f.w.h.sim.mod,
        TestScenarioController::Collaborators { f.w.starter, f.w.h.sim.commandManager, f.w.h.windows,
            f.w.h.sim.blueprintManager, campaigns, f.w.h.sim.armySession, f.w.h.sim.fixedArmies, f.w.h.sim.files(),
            f.clock });
    window.tapFile("forces/");
    EXPECT_EQ(window.getFileEntries(), (TestScenarioLines { "..", "day1/state.json", " " }));
    window.tapFile("day1/state.json");
    const TestScenarioLines lines = window.getDetailLines();
    // The last three lines are cut out by counting back from the end, which needs at least three
    // of them.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(TestScenarioLines(lines.end() - 3, lines.end()),
        (TestScenarioLines { "  Core Force: task-force-blue", "  Optional Force: recon-platoon [*]",
            "  Optional Force: task-force-blue" }));
    // One optional force is chosen at a time, marked with [*], and recon-platoon has the mark at
    // first. Tapping the other moves the mark there.
    window.tapDetail("  Optional Force: task-force-blue");
    EXPECT_EQ(window.getDetailLines().back(), "  Optional Force: task-force-blue [*]");
    // The tapped text still carries the old mark. The force is found all the same, so the mark is
    // not taken as part of its name, and the choice moves back to recon-platoon.
    window.tapDetail("  Optional Force: recon-platoon [*]");
    EXPECT_EQ(window.getDetailLines().back(), "  Optional Force: task-force-blue");

    // The handler of the Play button is called directly with the end of a touch, the event on
    // which it acts.
    window.playCallback(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_EQ(f.w.starter.starts.size(), 1u);
    EXPECT_EQ(f.w.starter.starts[0].campaignUid, "forces");
    // The rosters do not travel with the start call but wait in the army session: the core force
    // in one, and the chosen optional force in the other.
    const armies::UnitRoster* core = f.w.h.sim.armySession.getPendingCoreRoster();
    const armies::UnitRoster* support = f.w.h.sim.armySession.getPendingSupportRoster();
    ASSERT_NE(core, nullptr);
    ASSERT_NE(support, nullptr);
    const armies::FixedArmy* coreArmy = f.w.h.sim.fixedArmies.get("task-force-blue");
    const armies::FixedArmy* recon = f.w.h.sim.fixedArmies.get("recon-platoon");
    ASSERT_NE(coreArmy, nullptr);
    ASSERT_NE(recon, nullptr);
    // The expected rosters are built from the same fixed armies, so the counts follow the data if
    // an army changes.
    armies::UnitRoster expectedCore;
    armies::appendFixedArmyRoster(expectedCore, *coreArmy);
    armies::UnitRoster expectedSupport;
    armies::appendFixedArmyRoster(expectedSupport, *recon);
    EXPECT_EQ(core->getEntryCount(), expectedCore.getEntryCount());
    EXPECT_EQ(support->getEntryCount(), expectedSupport.getEntryCount());
    // Two empty rosters would also have equal counts, so this makes sure that the chosen force
    // really brought units.
    EXPECT_GT(support->getEntryCount(), 0);
    // An empty name means that this start is not tied to any stored campaign army.
    EXPECT_EQ(f.w.h.sim.armySession.getPendingHistorySaveName(), "");
}

// Given a data folder of its own, the window lists that folder's test scenarios, names
// them by "data/" as the files collaborator reads them, and keeps to that folder.
TEST(TestScenarioController, ListsTheDataFolderItIsGiven)
{
    TestScenarioWindow f;
    testsupport::TempDir game;
    const std::filesystem::path tests = game.path() / "data" / "scenarios-test";
    // One folder gets a state and the other stays empty, so both forms of an entry appear:
    // "alpha/state.json" and "empty/".
    std::filesystem::create_directories(tests / "alpha");
    std::filesystem::create_directories(tests / "empty");
    std::filesystem::copy_file(
        t2d::utils::getExecutableDirectory() + "data/scenarios-test/two-states/state.json", tests / "alpha" / "state.json");
    // The root is the folder above "data", so names that begin with "data/" are found in the
    // temporary game and not beside the executable.
    engine::FileUtils files(game.str() + "/");

    f.w.h.windows.showWindow("test-scenario");
    TestScenarioController window(f.w.controller<TestScenarioController>("test-scenario")->getRootNode(),
        f.w.h.sim.mod,
        TestScenarioController::Collaborators { f.w.starter, f.w.h.sim.commandManager, f.w.h.windows,
            f.w.h.sim.blueprintManager, f.w.h.sim.mod.getCampaignList(), f.w.h.sim.armySession,
            f.w.h.sim.fixedArmies, files, f.clock, game.str() + "/data" });
    // The folder was given without a slash at its end and the controller adds it. The second
    // controller below is given one with the slash and must come to the same path.
    EXPECT_EQ(window.getDataRoot(), game.str() + "/data/");
    EXPECT_EQ(window.getCurrentFolder(), game.str() + "/data/scenarios-test/");
    EXPECT_EQ(window.getFileEntries(), (TestScenarioLines { "..", "alpha/state.json", "empty/", " " }));

    window.tapFile("alpha/state.json");
    EXPECT_EQ(window.getChosenScenario(), "data/scenarios-test/alpha/state.json");
    ASSERT_GE(window.getDetailLines().size(), 2u);
    // The title stands inside the state file, so seeing it shows that the file was read through
    // the given files object and not only listed.
    EXPECT_EQ(window.getDetailLines()[1], "Two states, first");
    window.playCallback(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_EQ(f.w.starter.starts.size(), 1u);
    EXPECT_EQ(f.w.starter.starts[0].path, "data/scenarios-test/alpha/state.json");

    // Up to the given data folder and no further; the executable's own is outside it.
    f.w.h.windows.showWindow("test-scenario");
    // Playing closed the first window, so a new one is shown and a fresh controller is built on
    // its root. The first controller is not used any more.
    TestScenarioController again(f.w.controller<TestScenarioController>("test-scenario")->getRootNode(),
        f.w.h.sim.mod,
        TestScenarioController::Collaborators { f.w.starter, f.w.h.sim.commandManager, f.w.h.windows,
            f.w.h.sim.blueprintManager, f.w.h.sim.mod.getCampaignList(), f.w.h.sim.armySession,
            f.w.h.sim.fixedArmies, files, f.clock, game.str() + "/data/" });
    again.tapFile("..");
    EXPECT_EQ(again.getCurrentFolder(), game.str() + "/data/");
    // In the given folder itself the way up is no longer listed, just as in the game's own data
    // folder.
    EXPECT_EQ(again.getFileEntries(), (TestScenarioLines { "scenarios-test/", " " }));
    testsupport::LogCapture log;
    // Written as a folder this entry is not the usual way up, so it goes through the check for
    // paths that leave the data folder. It is refused with a log line and the current folder
    // stays.
    again.tapFile("../");
    EXPECT_EQ(again.getCurrentFolder(), game.str() + "/data/");
    EXPECT_TRUE(log.contains("TestScenario: '../' leads outside the data folder; not opened"));
}
