// The campaign force choice: the force panels filled from the fixed armies, the unit
// pictures at their common width, the chosen support button, and the rosters confirmed:
// the campaign's core force at its start, the survivors of the scenario before later,
// and the core force again (with a warning) when the history lacks them.
#include "wincontrollers/ChooseForceController.h"

#include "armies/UnitRoster.h"
#include "components/Blueprint.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignWindowsTestSupport.h"
#include "wincontrollers/ChooseDifficultyController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Opens the force window on sample campaigns, fills it through setCampaign, and reads back its
// nodes, the selected support index and the rosters it passes on. Tests use openForceChoice, or
// call showWindow themselves when nodes have to be changed before setCampaign fills them. Player
// actions run as script commands through w.run, and the outcome of confirming is read from the
// ChooseDifficultyController of the window that opens next. Rosters are compared as text lists, so
// unit, hit points, place and order are checked together.
const char* const kForceWindow = "choose-campaign-force";

// The roster as "blueprint:hp@place" entries.
std::vector<std::string> forceRosterText(const armies::UnitRoster* roster)
{
    // A null roster gives an empty list, so a comparison with expected units fails with a readable
    // difference instead of crashing. An entry without a blueprint prints "?" and one without a
    // place leaves nothing after the "@"; a full entry reads "rifle-squad:3@core-north".
    std::vector<std::string> entries;
    if (!roster)
        return entries;
    // The roster's own order is kept, unsorted, so the expected lists also fix the order of the
    // units.
    for (const armies::RosterEntry& entry : roster->getEntries())
        entries.push_back(fmt::format("{}:{}@{}", entry.blueprint ? entry.blueprint->getName() : "?",
            entry.hitPoints, entry.place ? t2d::utils::internedCString(entry.place) : ""));
    return entries;
}

// Opens the force window for scenario index of the campaign and hands it over.
wincontrollers::ChooseForceController* openForceChoice(
    campaigntest::CampaignWindows& cw, const char* uid, size_t index, const std::string& saveName)
{
    // The window is shown before its controller is looked up, and setCampaign follows because it
    // fills the panels. The index counts from zero: index 2 is the scenario stored under "s3".
    cw.w->h.windows.showWindow(kForceWindow);
    auto* force = cw.w->controller<wincontrollers::ChooseForceController>(kForceWindow);
    // If the controller is missing, setCampaign is skipped and null is returned, which the callers
    // catch with ASSERT_NE.
    if (force)
        force->setCampaign(cw.campaign(uid), cw.campaign(uid)->getScenario(index), saveName);
    return force;
}

// The fixed force "task-force-blue" with its two rifle squads as separate entries, although the
// panel counts them together as "x2". The truck belongs to the list even with 0 hit points. It
// serves as the expected core force and also as the second support force of scenario 2.
const std::vector<std::string> kTaskForceBlue = { "rifle-squad:4@core-north", "medium-tank:1@core-centre",
    "rifle-squad:4@core-south", "truck:0@core-centre" };

} // namespace

TEST(ChooseForceController, PanelsShowEachKindOfUnitAndHideTheRest)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    w.h.windows.showWindow(kForceWindow);
    // Every panel starts hidden, so the ones shown are shown by the controller.
    for (const char* prefix : { "Core", "Support0" })
        for (int n = 0; n < 6; ++n)
            w.node<engine::ui::ImageView>(kForceWindow, fmt::format("panel{}Unit{}", prefix, n))
                ->setVisible(false);
    auto* force = w.controller<wincontrollers::ChooseForceController>(kForceWindow);
    ASSERT_NE(force, nullptr);
    force->setCampaign(cw.campaign("five-forces"), cw.campaign("five-forces")->getScenario(0), "");

    // For a panel that is not shown, quantity and name are the empty texts expected in its labels.
    struct Case {
        const char* prefix;
        int n;
        bool shown;
        const char* quantity;
        const char* name;
    };
    // Units of one kind share a panel, in the order in which the kinds first appear: squad, tank,
    // squad, truck gives "x2", "x1", "x1" on core panels 0 to 2. Panel 3 is the first unused one
    // and panel 5 the last. The support force has two rifle sections, so it fills panel 0 alone.
    const Case cases[] = {
        { "Core", 0, true, "x2", "Rifle squad" },
        { "Core", 1, true, "x1", "Medium tank" },
        { "Core", 2, true, "x1", "Truck" },
        { "Core", 3, false, "", "" },
        { "Core", 5, false, "", "" },
        { "Support0", 0, true, "x2", "Rifle section" },
        { "Support0", 1, false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.prefix, c.n));
        auto* panel
            = w.node<engine::ui::ImageView>(kForceWindow, fmt::format("panel{}Unit{}", c.prefix, c.n));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->isVisible(), c.shown);
        // The texts are checked for hidden panels too, so a label that kept an old quantity or
        // name would fail even though its panel is not visible.
        EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, fmt::format("text{}Unit{}Qty", c.prefix, c.n))
                      ->getString(),
            c.quantity);
        EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, fmt::format("text{}Unit{}Name", c.prefix, c.n))
                      ->getString(),
            c.name);
    }
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textCampaignTitle")->getString(), "Five with forces");
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textFactionTitle")->getString(), "Blue Army");
    EXPECT_EQ(w.node<engine::ui::ImageView>(kForceWindow, "imgFactionFaction")->getRenderer().getName(),
        "core-start-4444/panel-player-blue.png");
}

TEST(ChooseForceController, UnitPicturesShowAtTheirCommonWidth)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    ASSERT_NE(openForceChoice(cw, "five-forces", 0, ""), nullptr);
    // The pictures of the panels that hold a unit: three kinds in the core force, one in the
    // support force.
    for (const char* name : { "imgCoreUnit0", "imgCoreUnit1", "imgCoreUnit2", "imgSupport0Unit0" }) {
        SCOPED_TRACE(name);
        auto* picture = w.node<engine::Sprite>(kForceWindow, name);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getSpriteFrame(), nullptr);
        EXPECT_TRUE(picture->isVisible());
        // The sample's pictures are 70 x 35.
        EXPECT_EQ(picture->getContentSize(), engine::Size(70, 35));
        // The content size stays that of the picture and the scale makes up the shown width: 70 x
        // 2 = 140. The height uses the same factor, 35 x 2 = 70, so the proportions are kept.
        EXPECT_FLOAT_EQ(picture->getContentSize().width * picture->getScaleX(), 140.0f);
        EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScaleY(), 70.0f);
    }
}

TEST(ChooseForceController, TheChosenSupportButtonIsWhiteAndHighlighted)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    // The window is opened without a campaign here, because the second button must be in place
    // before setCampaign sets up the support choice.
    w.h.windows.showWindow(kForceWindow);
    // The sample's window has one support button; scenario 2 here offers two forces.
    auto* first = w.node<engine::ui::Button>(kForceWindow, "btnSupport0");
    ASSERT_NE(first, nullptr);
    // The copy has to be renamed before it is used: buttons are looked up by name, and without
    // this step there would be no "btnSupport1" to find.
    engine::RefPtr<engine::ui::Widget> second = first->clone();
    second->setName("btnSupport1");
    first->getParent()->addChild(second.get());
    auto* force = w.controller<wincontrollers::ChooseForceController>(kForceWindow);
    ASSERT_NE(force, nullptr);
    force->setCampaign(cw.campaign("five-forces"), cw.campaign("five-forces")->getScenario(1), "");

    // Checks the chosen and the unchosen button alike, so leaving the old choice white or
    // highlighted fails as surely as not marking the new one. The controller's own index is
    // compared as well, to keep display and state together.
    const auto expectChosen = [&](int chosen) {
        for (int i = 0; i < 2; ++i) {
            auto* button = w.node<engine::ui::Button>(kForceWindow, fmt::format("btnSupport{}", i));
            EXPECT_EQ(button->getTitleColor(),
                i == chosen ? engine::Color3B(255, 255, 255) : engine::Color3B(142, 142, 142))
                << i;
            EXPECT_EQ(button->isHighlighted(), i == chosen) << i;
        }
        EXPECT_EQ(force->getSelectedSupport(), chosen);
    };
    // setCampaign itself selects the first force; no command has run yet.
    expectChosen(0);
    ASSERT_TRUE(w.run("selectSupport(1);"));
    expectChosen(1);
    // As many as the forces: no such force, nothing changes.
    ASSERT_TRUE(w.run("selectSupport(2);"));
    // Indices count from zero, so with two forces 0 and 1 are valid and 2 is the first one out of
    // range. The script still runs without an error; the refusal shows in the unchanged buttons
    // and index.
    expectChosen(1);
}

TEST(ChooseForceController, ConfirmingBuildsTheCoreFromTheCampaignOrTheSurvivorsBefore)
{
    // A null warning means that none may be logged, while an empty one expects the warning with an
    // empty save name in it. The two must not be swapped.
    struct Case {
        const char* name;
        size_t index;
        const char* history; // put under "five-army.json", or none
        std::string saveName;
        std::vector<std::string> core;
        const char* warning; // or none
    };
    // These differ from the fixed force in number and hit points: two units instead of four, a
    // squad with 3 instead of 4, a tank with 5 instead of 1. A mix-up of the two sources therefore
    // shows in the comparison.
    const std::vector<std::string> survivors = { "rifle-squad:3@core-north", "medium-tank:5@core-centre" };
    // The "{}" is left open here and filled with the save name for each case. The state file named
    // is that of "s2", the scenario before the third, which is the one whose survivors are looked
    // up.
    const std::string fallback = "ChooseForceController: the army history '{}' holds no units of "
                                 "'data/campaigns/five-forces/s2/state.json'; using 'task-force-blue'";
    // The first scenario has none before it, so it takes the fixed force without a warning. At
    // index 2 the history must hold units for "s2": with the first two scenarios recorded the
    // survivors are used, with the first alone the fixed force returns and the warning is logged.
    const Case cases[] = {
        { "first scenario", 0, nullptr, "", kTaskForceBlue, nullptr },
        { "third scenario", 2, "history-five-forces-first-two.json", "five-army.json", survivors, nullptr },
        { "third without the second's record", 2, "history-five-forces-first.json", "five-army.json",
            kTaskForceBlue, "five-army.json" },
        { "third without a save", 2, nullptr, "", kTaskForceBlue, "" },
        { "third with a history that does not parse", 2, "history-empty-file.json", "five-army.json",
            kTaskForceBlue, "five-army.json" },
        // A save name from the settings that is no plain file name is not read.
        { "third with a save name outside the folder", 2, "history-five-forces-first-two.json",
            "../campaigns/five-army.json", kTaskForceBlue, "../campaigns/five-army.json" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own windows, so a difficulty window opened by an earlier case
        // cannot satisfy the lookup below.
        campaigntest::CampaignWindows cw;
        newgametest::NewGameWindows& w = *cw.w;
        // The history is stored as "five-army.json" whatever save name the case passes on. In the
        // last case a usable record therefore exists, and it is the form of the save name that
        // leads to the fixed force.
        if (c.history)
            cw.putHistory(c.history, "five-army.json");
        ASSERT_NE(openForceChoice(cw, "five-forces", c.index, c.saveName), nullptr);
        // Capturing starts after the window has been filled, so the warning must come from
        // confirming.
        testsupport::LogCapture log;
        ASSERT_TRUE(w.run("confirmForcesChoice();"));
        auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>(
            "choose-difficulty-level-army-builder");
        ASSERT_NE(difficulty, nullptr);
        EXPECT_TRUE(w.h.windows.isWindowOpen(kForceWindow)) << "the force choice stays beneath";
        EXPECT_EQ(
            difficulty->getScenarioPath(), fmt::format("campaigns/five-forces/s{}/state.json", c.index + 1));
        EXPECT_EQ(difficulty->getCampaign(), cw.campaign("five-forces"));
        EXPECT_EQ(difficulty->getSaveName(), c.saveName);
        EXPECT_EQ(forceRosterText(difficulty->getCoreUnits()), c.core);
        // The support force comes from the scenario's selected choice in each case, whether or not
        // the core force was found in the history.
        EXPECT_EQ(forceRosterText(difficulty->getSupportUnits()),
            (std::vector<std::string> { "rifle-section:4@recon-flank", "rifle-section:4@recon-screen" }));
        // This tests the pointer, not the text, so the case without a save also expects the
        // warning, with '' where the name would be.
        if (c.warning)
            EXPECT_TRUE(log.contains(fmt::format(fmt::runtime(fallback), c.warning)))
                << fmt::format(fmt::runtime(fallback), c.warning);
        else
            EXPECT_FALSE(log.contains("holds no units"));
    }
}

TEST(ChooseForceController, TheSecondSupportForceIsTheOneConfirmed)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    cw.putHistory("history-five-forces-first-two.json", "five-army.json");
    ASSERT_NE(openForceChoice(cw, "five-forces", 1, "five-army.json"), nullptr);
    // Both commands run in one script, so the selection is made before confirming reads it.
    ASSERT_TRUE(w.run("selectSupport(1); confirmForcesChoice();"));
    auto* difficulty
        = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level-army-builder");
    ASSERT_NE(difficulty, nullptr);
    // Support and core come from separate sources: the support list is the selected force as the
    // campaign defines it, the core list holds the survivors from the history.
    EXPECT_EQ(forceRosterText(difficulty->getSupportUnits()), kTaskForceBlue);
    EXPECT_EQ(forceRosterText(difficulty->getCoreUnits()),
        (std::vector<std::string> { "rifle-squad:3@core-north", "medium-tank:5@core-centre" }));
}

TEST(ChooseForceController, WithoutAPrimarySideOrCampaignTheLayoutStays)
{
    campaigntest::CampaignWindows cw;
    newgametest::NewGameWindows& w = *cw.w;
    w.h.windows.showWindow(kForceWindow);
    auto* force = w.controller<wincontrollers::ChooseForceController>(kForceWindow);
    ASSERT_NE(force, nullptr);
    // A marker text the campaign data would not produce, so a title that was left alone can be
    // told from one that was written again.
    w.node<engine::ui::Text>(kForceWindow, "textFactionTitle")->setString("layout faction");
    // Without a campaign nothing is shown, and nothing can be confirmed.
    force->setCampaign(nullptr, nullptr, "");
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textCampaignTitle")->getString(), "Campaign");
    // The command can be run without a campaign and reports no script error; it simply opens no
    // window.
    ASSERT_TRUE(w.run("confirmForcesChoice();"));
    EXPECT_FALSE(w.h.windows.isWindowOpen("choose-difficulty-level-army-builder"));

    // The same controller then takes a real campaign, so the call with null leaves it usable. The
    // campaign title changes while the faction title keeps the marker.
    force->setCampaign(cw.campaign("short"), cw.campaign("short")->getScenario(0), "");
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textCampaignTitle")->getString(), "Short");
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textFactionTitle")->getString(), "layout faction");
    for (const char* name : { "imgCampaignFaction", "imgFactionFaction" })
        EXPECT_EQ(w.node<engine::ui::ImageView>(kForceWindow, name)->getRenderer().getName(),
            "core-start-4444/panel-player-blue.png")
            << name;
    // Its core force still shows.
    EXPECT_EQ(w.node<engine::ui::Text>(kForceWindow, "textCoreUnit1Name")->getString(), "Medium tank");
}
