// The force builder's army windows as the player sees them in an offscreen window at
// 1280 x 800, driven only by clicks: a new army built from the armies list (a size and a
// specification picked, groups taken and dropped, saved), and the list of saved armies
// with a deletion, the use of an army against the computer and the computer's pick.
#include "app/SimulationObjects.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "engine/ui/Button.h"
#include "net/PlayerContent.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayController.h"
#include "wincontrollers/ChooseAIArmyController.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/NewArmyController.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

class ArmyWindowsGLTest : public testsupport::WindowPictureTest
{
protected:
    app::SimulationObjects& sim() { return *delegate->getGame()->simulation; }
    std::filesystem::path savedArmies() { return std::filesystem::path(sim().playerContent.getPlayerDirectory()) / "armies"; }

    void click(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        pushClick(GameWindowTest::centreOf(*node));
        frames(2);
    }
    // The pointer out of the way, so that no button is lit in the picture.
    void settle()
    {
        pushMove(engine::Vec2(2, 798));
        frames(2);
    }
    // A saved army of the specification with its default selection.
    void saveArmy(const std::string& code, const std::string& name, int maxPoints)
    {
        const armies::ArmySpec* spec = sim().armySpecList.getSpec(code);
        ASSERT_NE(spec, nullptr) << code;
        armies::ArmySpecChoice choice(*spec, name, maxPoints, &sim().playerContent);
        ASSERT_TRUE(choice.save()) << name;
    }
};

} // namespace

TEST_F(ArmyWindowsGLTest, ANewArmyBuiltTakenDroppedAndSaved)
{
    ASSERT_TRUE(start());
    windows().showWindow("armies-list");
    frames(2);
    pushClick(centreOf("armies-list", "btnNewArmy"));
    frames(2);
    auto* newArmy = windows().getWindowController<wincontrollers::NewArmyController>("new-army");
    ASSERT_NE(newArmy, nullptr);
    ASSERT_EQ(newArmy->getPointsEntries().size(), 7u);
    click(newArmy->getPointsEntries()[4]);
    EXPECT_EQ(newArmy->getPointsValues()[static_cast<size_t>(newArmy->getSelectedPoints())], 300);
    ASSERT_FALSE(newArmy->getSpecButtons().empty());
    settle();
    expectPicture("new-army");

    const armies::ArmySpec* spec = newArmy->getSpecs().front();
    click(newArmy->getSpecButtons().front());
    auto* edit = windows().getWindowController<wincontrollers::EditArmyController>("edit-army");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->getChoice(), nullptr);
    EXPECT_EQ(&edit->getChoice()->getSpec(), spec);
    EXPECT_EQ(edit->getChoice()->getMaxPointsSize(), 300);
    // Two groups taken, then the first of them dropped again.
    std::vector<engine::ui::Button*> open;
    for (int group = 0; group < spec->getLeafGroupCount(); ++group) {
        const int row = edit->getRowOfGroup(group);
        if (row < 0)
            continue;
        engine::ui::Button* status = edit->getRows()[static_cast<size_t>(row)].status;
        if (status && status->isEnabled() && status->getTitleText() == "?")
            open.push_back(status);
    }
    // The first and the fourth open groups: the first three are alternatives of one chain.
    ASSERT_GE(open.size(), 4u);
    open.erase(open.begin() + 1, open.begin() + 3);
    const int before = edit->getChoice()->getTotalPoints();
    settle();
    click(open[0]);
    click(open[1]);
    EXPECT_EQ(open[0]->getTitleText(), "Selected");
    EXPECT_EQ(open[1]->getTitleText(), "Selected");
    const int withBoth = edit->getChoice()->getTotalPoints();
    EXPECT_GT(withBoth, before);
    click(open[0]);
    EXPECT_EQ(open[0]->getTitleText(), "?");
    EXPECT_LT(edit->getChoice()->getTotalPoints(), withBoth);
    settle();
    expectPicture("edit-army");

    const std::string name = edit->getChoice()->getName();
    pushClick(centreOf("edit-army", "btnSaveArmy"));
    frames(3);
    EXPECT_TRUE(std::filesystem::exists(savedArmies() / (name + ".json"))) << name;
    EXPECT_EQ(windows().getOpenWindows(), std::vector<std::string> { "armies-list" });
    auto* list = windows().getWindowController<wincontrollers::ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getArmyNames(), std::vector<std::string> { name });
}

TEST_F(ArmyWindowsGLTest, TheListDeletesOneAndUsesOneAgainstTheComputer)
{
    ASSERT_TRUE(start());
    saveArmy("ww2/blue-infantry", "Alpha", 200);
    saveArmy("ww2/red-armour", "Bravo", 300);
    saveArmy("skirmish/patrol", "Charlie", 100);
    windows().showWindow("armies-list");
    frames(2);
    auto* list = windows().getWindowController<wincontrollers::ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getArmyNames(), (std::vector<std::string> { "Alpha", "Bravo", "Charlie" }));
    settle();
    expectPicture("armies-list");

    click(list->getRows()[2].remove);
    EXPECT_EQ(list->getPendingDeleteName(), "Charlie");
    pushClick(centreOf("armies-list", "btnConfirmDelete"));
    frames(2);
    EXPECT_EQ(list->getArmyNames(), (std::vector<std::string> { "Alpha", "Bravo" }));
    EXPECT_FALSE(std::filesystem::exists(savedArmies() / "Charlie.json"));

    // The list refreshed after the deletion: its rows are where the first showing put them.
    click(list->getRows()[1].use);
    auto* play = windows().getWindowController<wincontrollers::ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getPlayerChoices().size(), 1u);
    EXPECT_EQ(play->getPlayerChoices()[0].choiceName, "Bravo");
    settle();
    expectPicture("armies-play");

    pushClick(centreOf("armies-play", "playAIButton"));
    frames(2);
    auto* chooser = windows().getWindowController<wincontrollers::ChooseAIArmyController>("choose-ai-army");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getEras(), std::vector<std::string> { "ww2" });
    EXPECT_EQ(chooser->getPointsValues(), std::vector<int> { 300 });
    ASSERT_FALSE(chooser->getSpecButtons().empty());
    settle();
    expectPicture("choose-ai-army");

    const std::string code = chooser->getSpecs().front()->getCode();
    click(chooser->getSpecButtons().front());
    auto* scenario = windows().getWindowController<wincontrollers::ChooseArmyBuilderScenarioController>(
        "choose-army-builder-scenario");
    ASSERT_NE(scenario, nullptr);
    ASSERT_EQ(scenario->getChoices().size(), 2u);
    EXPECT_EQ(scenario->getChoices()[0].choiceName, "Bravo");
    EXPECT_EQ(scenario->getChoices()[1].aiSpec, code);
    EXPECT_EQ(scenario->getChoices()[1].aiPoints, 300);
}
