// The difficulty window of a campaign scenario already won, with its completion note, as
// the player sees it.
#include "app/GameObjects.h"
#include "engine/ui/Text.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"

#include <memory>

namespace
{

// Opens the difficulty window in a running game whose local player has already won the scenario
// against the computer, then compares the note and the whole picture. The record has to be stored
// before the scenario is set, since that is when the note is written.
class ChooseDifficultyControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(ChooseDifficultyControllerWindow, ACampaignScenarioWonAtHardShowsItsNote)
{
    ASSERT_TRUE(startGame());
    scores::LocalPlayer* player = delegate.getGame()->localPlayers->getCurrent();
    ASSERT_NE(player, nullptr);
    // The path carries a "data/" prefix that setScenario below does without, and still both must
    // meet. The score 1234 and the closing difficulty 2 become "Hard" and "Score: 1234".
    player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/campaigns/breakout/day1/state.json", 0, 1234, 2000, 2, true, 2));
    windows().showWindow("choose-difficulty-level");
    auto* controller = windows().getWindowController<wincontrollers::ChooseDifficultyController>(
        "choose-difficulty-level");
    ASSERT_NE(controller, nullptr);
    controller->setScenario(
        "campaigns/breakout/day1/state.json", sim().mod.getCampaignList().findByUid("breakout"));
    EXPECT_EQ(node<engine::ui::Text>("choose-difficulty-level", "alreadyCompletedText")->getString(),
        "Already completed: Hard\nScore: 1234");
    parkPointer();
    checkPicture("choose-difficulty-level");
}
