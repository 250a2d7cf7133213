// The armies play window over saved armies of the sample's specifications: its buttons and
// rows for one or two armies, the challenge button following the log-in, and where each of
// its three commands leads.
#include "wincontrollers/ArmiesPlayController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "engine/ui/Button.h"
#include "wincontrollers/ArmyWindowsTestSupport.h"
#include "wincontrollers/ChooseAIArmyController.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"

#include <gtest/gtest.h>

namespace
{

using armywindowstest::ArmyWindows;
using armywindowstest::saveArmy;
using wincontrollers::ArmiesPlayController;

// Gives null if the window has no controller of this type, so the tests check the result first.
ArmiesPlayController* openPlay(ArmyWindows& w)
{
    w.open("armies-play");
    return w.controller<ArmiesPlayController>("armies-play");
}

// False means hidden or not found at all. A test that expects false is therefore best paired with
// one that expects true for the same name, as the tests for these buttons do.
bool playWindowShows(ArmyWindows& w, const std::string& name)
{
    auto* node = w.node<engine::ui::Widget>("armies-play", name);
    return node && node->isVisible();
}

} // namespace

TEST(ArmiesPlayController, OneArmyPlaysTheComputerTwoPlayHotSeat)
{
    ArmyWindows w;
    saveArmy(w, "ww2/blue-infantry", "Alpha", 200);
    saveArmy(w, "ww2/red-armour", "Bravo", 300);
    ArmiesPlayController* play = openPlay(w);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isComplete());
    // The fields are the saved army's name, the computer's specification and the computer's
    // points; the empty specification makes this a person's army.
    play->setPlayerChoices({ { "Alpha", "", 100 } });
    EXPECT_TRUE(playWindowShows(w, "playAIButton"));
    EXPECT_FALSE(playWindowShows(w, "playHotSeatButton"));
    EXPECT_EQ(w.text("armies-play", "armyNameText"), "Alpha");
    EXPECT_EQ(w.text("armies-play", "armyEraText"), "Second World War");

    // Closed and opened again, so that the case with two armies starts from the layout and not
    // from the row filled above.
    w.rig.windows.closeWindow("armies-play");
    w.frame();
    ArmiesPlayController* two = openPlay(w);
    ASSERT_NE(two, nullptr);
    // The first row's widget is kept before the choices are set, because getNameText gives the
    // last row's widget once there are two.
    engine::ui::Text* first = two->getNameText();
    const float firstY = first->getPosition().y;
    two->setPlayerChoices({ { "Alpha", "", 100 }, { "Bravo", "", 100 } });
    EXPECT_FALSE(playWindowShows(w, "playAIButton"));
    EXPECT_TRUE(playWindowShows(w, "playHotSeatButton"));
    EXPECT_EQ(first->getString(), "Alpha");
    ASSERT_NE(two->getNameText(), first);
    EXPECT_EQ(two->getNameText()->getString(), "Bravo");
    // The y axis points up, so the first row's y less the second's is positive, and it equals one
    // name height.
    EXPECT_FLOAT_EQ(firstY - two->getNameText()->getPosition().y, first->getContentSize().height);
}

TEST(ArmiesPlayController, TheChallengeButtonFollowsTheLogIn)
{
    ArmyWindows w;
    ASSERT_FALSE(w.client.isLoggedIn());
    ArmiesPlayController* play = openPlay(w);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(playWindowShows(w, "issueChallengeButton"));
    // The session's listeners are told directly, with no server involved, so the button has to
    // change while the window is open.
    w.parts.session.notifyAuthenticated(true, "", 0);
    EXPECT_TRUE(playWindowShows(w, "issueChallengeButton"));
    w.parts.session.notifyAuthenticated(false, "Wrong password", 2);
    EXPECT_FALSE(playWindowShows(w, "issueChallengeButton"));
    // Closed, it leaves no listener behind.
    const size_t listeners = w.parts.session.getAuthenticationListenerCount();
    w.rig.windows.closeWindow("armies-play");
    w.frame();
    // Compared with the count taken while the window was open, not with zero, as other parts may
    // listen too. Closing must take away exactly the one listener the window added.
    EXPECT_EQ(w.parts.session.getAuthenticationListenerCount(), listeners - 1);
}

TEST(ArmiesPlayController, PlayAIHandsTheArmysEraAndSizeToTheComputersChoice)
{
    ArmyWindows w;
    saveArmy(w, "ww2/red-armour", "Bravo", 600);
    ArmiesPlayController* play = openPlay(w);
    ASSERT_NE(play, nullptr);
    play->setPlayerChoices({ { "Bravo", "", 100 } });
    // The era and the 600 points below come from the saved army, looked up by its name; the 100 in
    // the choice is not what the computer is offered.
    ASSERT_TRUE(w.run("playAI();"));
    auto* chooser = w.controller<wincontrollers::ChooseAIArmyController>("choose-ai-army");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getEras(), std::vector<std::string> { "ww2" });
    EXPECT_EQ(chooser->getPointsValues(), std::vector<int> { 600 });
    ASSERT_EQ(chooser->getPlayerChoices().size(), 1u);
    EXPECT_EQ(chooser->getPlayerChoices()[0].choiceName, "Bravo");
}

TEST(ArmiesPlayController, WithoutChoicesEachCommandOnlyShowsItsWindow)
{
    struct Case {
        const char* command;
        const char* window;
    };
    // Hot seat and challenge lead to the same scenario window, so two cases share a window name
    // and differ in the command.
    for (const Case& c : { Case { "playAI();", "choose-ai-army" },
             Case { "playHotSeat();", "choose-army-builder-scenario" },
             Case { "issueChallenge();", "choose-army-builder-scenario" } }) {
        // New windows for each command, so a window opened by the case before cannot make this one
        // pass.
        ArmyWindows w;
        ASSERT_NE(openPlay(w), nullptr);
        ASSERT_TRUE(w.run(c.command)) << c.command;
        EXPECT_TRUE(w.rig.windows.isWindowOpen(c.window)) << c.command;
        // The window may belong to either type of controller, so both are asked for and the
        // choices are checked on the one found. They must be empty, as openPlay sets none.
        if (auto* scenario = w.controller<wincontrollers::ChooseArmyBuilderScenarioController>(c.window)) {
            EXPECT_TRUE(scenario->getChoices().empty()) << c.command;
        }
        if (auto* chooser = w.controller<wincontrollers::ChooseAIArmyController>(c.window)) {
            EXPECT_TRUE(chooser->getPlayerChoices().empty()) << c.command;
        }
    }
}
