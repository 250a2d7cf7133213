// The choose-AI-army window over the sample's specifications (eras "ww2" and "skirmish",
// sizes 100 to 400 in steps of 50, default 200): a pick for the player's army, the two
// picks of a game between computer sides, era changes, and its warnings.
#include "wincontrollers/ChooseAIArmyController.h"

#include "armies/ArmySpec.h"
#include "core/LaunchOptionsParser.h"
#include "engine/ui/Button.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"
#include "wincontrollers/ArmyWindowsTestSupport.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using armywindowstest::ArmyWindows;
using wincontrollers::ChooseAIArmyController;

// Drives the choose-AI-army window through an ArmyWindows fixture, which opens it by name, looks
// its controller up and runs the same script commands the buttons use. Two flows meet in the
// controller: choices handed over beforehand need one computer army and lead on to the scenario
// choice, while an empty window collects two picks before it does so. Back therefore has more than
// one meaning, depending on whether a first pick is held and on how the window was reached. The
// last test builds the controller itself on altered layout text, because its warnings come from
// the constructor.
ChooseAIArmyController* openChooser(ArmyWindows& w)
{
    w.open("choose-ai-army");
    return w.controller<ChooseAIArmyController>("choose-ai-army");
}

std::string chooserTitle(ArmyWindows& w)
{
    return w.text("choose-ai-army", "titleLabel");
}

} // namespace

TEST(ChooseAIArmyController, APickForThePlayersArmyOpensTheScenarioChoice)
{
    ArmyWindows w;
    ChooseAIArmyController* chooser = openChooser(w);
    ASSERT_NE(chooser, nullptr);
    // The unnamed second choice is the computer's place: until a pick is made its middle field
    // holds the era "ww2", not an army code. Era and size are then fixed, so each list shrinks to
    // one entry, even for 600 points, which is above the sample's largest size of 400.
    chooser->setPlayerChoices({ { "Mine", "", 100 } }, { "", "ww2", 600 });
    EXPECT_EQ(chooser->getEras(), std::vector<std::string> { "ww2" });
    ASSERT_EQ(chooser->getPointsEntries().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(chooser->getPointsEntries()[0])->getString(), "600");
    EXPECT_EQ(chooser->getSelectedPoints(), 0);
    ASSERT_FALSE(chooser->getSpecButtons().empty());
    // Read before the tap, so the expected code does not depend on what the chooser holds once it
    // has handed over.
    const std::string code = chooser->getSpecs().front()->getCode();
    w.tap(*chooser->getSpecButtons().front());
    auto* scenario = w.controller<wincontrollers::ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenario, nullptr);
    ASSERT_EQ(scenario->getChoices().size(), 2u);
    EXPECT_EQ(scenario->getChoices()[0].choiceName, "Mine");
    EXPECT_EQ(scenario->getChoices()[1].choiceName, "");
    // The picked code has replaced "ww2" in the same field, while the 600 points stay as they were
    // given.
    EXPECT_EQ(scenario->getChoices()[1].aiSpec, code);
    EXPECT_EQ(scenario->getChoices()[1].aiPoints, 600);
}

TEST(ChooseAIArmyController, OpenedEmptyItAsksForTwoComputerForces)
{
    ArmyWindows w;
    ChooseAIArmyController* chooser = openChooser(w);
    ASSERT_NE(chooser, nullptr);
    // Filled empty as it opens: every era, the mod's sizes with the default selected.
    EXPECT_EQ(chooser->getEras().size(), 2u);
    EXPECT_EQ(chooser->getPointsValues(), (std::vector<int> { 100, 150, 200, 250, 300, 350, 400 }));
    // An index into the sizes, not a number of points: 100 is 0, 150 is 1, and the default 200 is
    // 2.
    EXPECT_EQ(chooser->getSelectedPoints(), 2);
    const std::string before = chooserTitle(w);
    // Index 4 is 300 points. It has to be chosen before the first pick, since that pick fixes the
    // points for both forces.
    chooser->selectPoints(4);
    chooser->pickSpec(0);
    EXPECT_EQ(chooserTitle(w), "Choose 2nd AI Force");
    EXPECT_TRUE(chooser->isSecondForce());
    // The era is locked now.
    chooser->selectEra(1);
    // The request for era 1 is ignored without closing or resetting anything, so both forces come
    // from one era.
    EXPECT_EQ(chooser->getSelectedEra(), 0);
    // Back forgets the first pick.
    ASSERT_TRUE(w.run("backFromChooseAIArmy();"));
    EXPECT_EQ(chooserTitle(w), before);
    EXPECT_FALSE(chooser->isSecondForce());
    EXPECT_TRUE(chooser->getPlayerChoices().empty());
    // Back only undid the pick here; the window closes on Back when no first pick is held.
    EXPECT_TRUE(w.rig.windows.isWindowOpen("choose-ai-army"));

    // The size is not chosen again: the 300 points checked below show that index 4 outlived Back.
    chooser->pickSpec(0);
    // Index 0 would be 100 points. Moving the selection between the picks shows that the second
    // force takes the first one's 300 instead.
    chooser->selectPoints(0);
    const std::string second = chooser->getSpecs().back()->getCode();
    chooser->pickSpec(static_cast<int>(chooser->getSpecs().size()) - 1);
    auto* scenario = w.controller<wincontrollers::ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenario, nullptr);
    ASSERT_EQ(scenario->getChoices().size(), 2u);
    EXPECT_EQ(scenario->getChoices()[0].aiPoints, 300);
    EXPECT_EQ(scenario->getChoices()[1].aiSpec, second);
    EXPECT_EQ(scenario->getChoices()[1].aiPoints, 300) << "the first pick's points";
}

TEST(ChooseAIArmyController, BackClosesTheWindowOrEndsALauncherRun)
{
    {
        // The inner scope destroys this set of windows before the launcher run below builds its
        // own.
        ArmyWindows w;
        ASSERT_NE(openChooser(w), nullptr);
        ASSERT_TRUE(w.run("backFromChooseAIArmy();"));
        // One frame passes before the check, so a close that is finished during the frame counts
        // as well.
        w.frame();
        EXPECT_FALSE(w.rig.windows.isWindowOpen("choose-ai-army"));
        EXPECT_EQ(w.exits, 0);
    }
    ArmyWindows w;
    // The first entry stands for the program's name, as in main, so the count passed to the parser
    // is 4.
    const char* args[] = { "tessel", "--forcebuilder", "--ai-sides", "0,1" };
    core::LaunchOptionsParser parser;
    ASSERT_EQ(parser.parse(4, args), core::LaunchOptionsParser::Outcome::Run);
    w.sample.graph.launcherHandler.setLaunchOptions(parser.options());
    w.sample.graph.launcherHandler.setShowWindow([&w](const std::string& name) { w.rig.windows.showWindow(name); });
    ASSERT_TRUE(w.sample.graph.launcherHandler.handleLaunchOptions());
    // Taken out again because the function refers to the local w and has done its work once the
    // options are handled.
    w.sample.graph.launcherHandler.setShowWindow(nullptr);
    auto* chooser = w.controller<ChooseAIArmyController>("choose-ai-army");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->getPlayerChoices().empty());
    EXPECT_FALSE(chooser->getSpecButtons().empty());
    ASSERT_TRUE(w.run("backFromChooseAIArmy();"));
    // With no pick made, the same command that merely closed the window above now asks for the
    // program's exit, exactly once.
    EXPECT_EQ(w.exits, 1);
}

TEST(ChooseAIArmyController, AnEraChangeKeepsTheNation)
{
    ArmyWindows w;
    ChooseAIArmyController* chooser = openChooser(w);
    ASSERT_NE(chooser, nullptr);
    int red = -1;
    for (size_t i = 0; i < chooser->getNations().size(); ++i)
        if (chooser->getNations()[i]->getCode() == "red")
            red = static_cast<int>(i);
    // Above 0 rather than at least 0: red must exist and must not be the first nation, otherwise a
    // selection that fell back to index 0 would pass unnoticed.
    ASSERT_GT(red, 0);
    chooser->selectNation(red);
    chooser->selectEra(1);
    chooser->selectEra(0);
    ASSERT_NE(chooser->getSelectedSide(), nullptr);
    // Compared by code, since the nation's index may differ from era to era.
    EXPECT_EQ(chooser->getSelectedSide()->getCode(), "red");
}

TEST(ChooseAIArmyController, FaultsOfTheLayoutOrTheCatalogueAreReported)
{
    struct Case {
        const char* why;
        // Applied to the game's layout text.
        std::string from, to;
        // Puts a catalogue without content in place of the sample's; the other cases pass a null
        // pointer and get the sample.
        bool emptyCatalogue;
        const char* warning;
    };
    const Case cases[] = {
        { "no title", "\"titleLabel\"", "\"someLabel\"", false, "ChooseAIArmyController: Missing UI elements" },
        { "no first button", "\"selectArmyButton\"", "\"someButton\"", false, "No first select army button" },
        { "no eras", "", "", true, "No eras" },
    };
    for (const Case& c : cases) {
        // Declared before the windows that use it, so it is destroyed after them.
        std::unique_ptr<testsupport::ArmyCatalogue> catalogue;
        if (c.emptyCatalogue)
            catalogue = std::make_unique<testsupport::ArmyCatalogue>();
        ArmyWindows w(catalogue.get());
        std::string text = testsupport::readFile(testsupport::binaryDir() / "cs" / "choose-ai-army.layout.json");
        // An empty name means the layout stays as it is. A name the layout lacks makes replace
        // throw, so a case cannot pass on an unaltered layout.
        if (!c.from.empty())
            text.replace(text.find(c.from), c.from.size(), c.to);
        engine::RefPtr<engine::Node> root = w.rig.layouts.loadFromText(text, "choose-ai-army");
        ASSERT_NE(root, nullptr) << c.why;
        // Capturing has to begin before the constructor runs, as that is where the warnings are
        // logged.
        testsupport::LogCapture log;
        ChooseAIArmyController chooser(dynamic_cast<engine::ui::Widget*>(root.get()), w.specs, w.rig.windows,
            w.sample.mod, w.sample.commands, w.sample.graph.launcherHandler);
        EXPECT_TRUE(log.contains(c.warning)) << c.why;
        // Demands an empty button list only from the case without eras; for the other cases the
        // condition holds whatever the list contains.
        EXPECT_TRUE(chooser.getSpecButtons().empty() || !c.emptyCatalogue) << c.why;
    }
}
