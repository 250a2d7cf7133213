// The deployment panel in a real window on the offscreen driver at 1280 x 800, over a game
// that starts with a deployment: the list of units still to place (a leader, three guns with
// one placed, a truck that must deploy, a unit whose blueprint is missing), the end button,
// and the placed gun's hex marked after a click on its row.
#include "app/GameObjects.h"
#include "components/TurnCounterComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ListView.h"
#include "gameui/DeploymentView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "state/EntityManager.h"

#include "DeploymentRoot.h"
#include "support/WindowPictureTest.h"

#include <gtest/gtest.h>

namespace
{

class DeploymentViewGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        game = startGame("1280x800", root.root());
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(playScenario("data/scenarios/pregame/state.json"));
        ASSERT_TRUE(clickPastObjectives());
    }

    testsupport::DeploymentRoot root;
    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(DeploymentViewGL, ThePanelWithAClickedRow)
{
    const auto& counters
        = game->simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
    ASSERT_FALSE(counters.empty());
    ASSERT_EQ(static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stage,
        components::TurnCounterStage::Pregame);
    gameui::DeploymentView& view = *game->deploymentView;
    ASSERT_TRUE(view.isPanelVisible());
    // The sample draws no guard: lend it the squad's picture.
    engine::SpriteFrame* squad
        = game->spriteFrames->getSpriteFrameByName("help2-unit-images/rifle-squad.png");
    ASSERT_NE(squad, nullptr);
    game->spriteFrames->addSpriteFrame(squad, "help2-unit-images/guard.png");
    view.rebuildList();
    ASSERT_NE(view.getList(), nullptr);
    ASSERT_EQ(view.getList()->getItems().size(), 4u);
    view.onRowTouched(view.getList()->getItem(1), engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_NE(game->inGameUI->getHighlightLayer(), nullptr);
    EXPECT_EQ(game->inGameUI->getHighlightLayer()->getHighlightedHexes().size(), 1u);
    game->inGameUI->getPulse().reset();
    frames(2);
    expectPicture("deployment-panel");
}
