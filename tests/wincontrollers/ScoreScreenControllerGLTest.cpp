// The objectives window and the three score screens as the player sees them over Outpost:
// the objectives during play and at the game's end, and the screen of each outcome reached
// by a click on continue.
#include "components/ComponentType.h"
#include "components/ObjectiveComponent.h"
#include "components/TurnCounterComponent.h"
#include "menuui/WindowController.h"
#include "state/NewGameSetup.h"
#include "support/WindowPictureTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class ScoreScreenControllerWindow : public testsupport::WindowPictureTest
{
protected:
    app::GameObjects& game() { return *delegate->getGame(); }

    components::TurnCounterComponent* turnCounter()
    {
        const auto& counters
            = game().simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
        if (counters.begin() == counters.end())
            return nullptr;
        return &static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }

    // Outpost against the computer at Standard, running with its objectives closed.
    bool startOutpost()
    {
        bool started = false;
        state::NewGameSetup setup;
        setup.difficulties = { { 0u, 1u }, { 1u, 1u } };
        setup.aiSides = { 1 };
        game().simulation->session.startGame(
            "data/scenarios/border/001/state.json", "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 600
             && !(started && turnCounter() && turnCounter()->stage == components::TurnCounterStage::Playing);
             ++i)
            frames(1);
        windows().closeWindow("objectives");
        frames(2);
        return started;
    }

    // The game over with the winner, blue's objective set to match, and the objectives shown.
    void endOutpost(uint32_t winner)
    {
        turnCounter()->stage = components::TurnCounterStage::Over;
        turnCounter()->winner = winner;
        game().simulation->entityManager.get<components::ObjectiveComponent>(40)->state
            = winner == 0 ? components::ObjectiveState::Attained : components::ObjectiveState::Failed;
        windows().showWindow("objectives");
        frames(2);
    }
};

} // namespace

TEST_F(ScoreScreenControllerWindow, TheObjectivesAndEachOutcomesScoreScreen)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(startOutpost());
    windows().showWindow("objectives");
    frames(2);
    // The icon, at the art's scale, ends before its text begins.
    auto* objectives = windows().getWindowController<menuui::WindowController>("objectives");
    ASSERT_NE(objectives, nullptr);
    engine::Node* icon = t2d::utils::findNodeByName(objectives->getRootNode(), "objective_image0");
    engine::Node* text = t2d::utils::findNodeByName(objectives->getRootNode(), "objective0");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(icon->isVisible());
    EXPECT_LE(icon->getBoundingBox().getMaxX(), text->getBoundingBox().getMinX());
    expectPicture("objectives-play");
    windows().closeWindow("objectives");
    frames(1);

    struct Case {
        uint32_t winner;
        const char* window;
    };
    bool first = true;
    for (const Case& c : { Case { 0, "score-screen-victory" },
             Case { components::kNoSide, "score-screen-draw" }, Case { 1, "score-screen-defeat" } }) {
        SCOPED_TRACE(c.window);
        if (!first) {
            ASSERT_TRUE(startOutpost());
        }
        endOutpost(c.winner);
        if (first)
            expectPicture("objectives-over");
        first = false;
        pushClick(centreOf("objectives", "continueButton"));
        frames(3);
        ASSERT_TRUE(windows().isWindowOpen(c.window));
        expectPicture(c.window);
        pushClick(centreOf(c.window, "continueButton"));
        frames(3);
        ASSERT_TRUE(windows().isWindowOpen("choose-scenario"));
    }
}
