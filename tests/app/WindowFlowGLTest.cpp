// The whole window flow in a window, driven by SDL events only: the start menu, a new game of
// Outpost at Standard, End Turn (Enter) at each of the player's turns until the script ends
// the game, continue on the objectives, and the score screen as the player sees it.
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "support/WindowPictureTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Pushes SDL mouse and key events at a real window and hands the final score screen to
// expectPicture(). launch() has to succeed first, because turnCounter() and the window checks
// reach the game through the delegate it creates. The test then alternates between waiting for a
// window and pushing the events that lead to the next one. Those waits go through runUntil(),
// whose frame count is shared by the whole test.
class WindowFlowWindow : public testsupport::WindowPictureTest
{
protected:
    // The game in a 1280 x 800 window with the die's seed fixed.
    bool launch()
    {
        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800", "--seed", "7" }));
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        return application.runFrame();
    }

    const components::TurnCounterComponent* turnCounter()
    {
        const auto& counters = delegate->getGame()->simulation->entityManager.getComponents(
            components::ComponentType::TurnCounter);
        // Null while no entity carries the counter, as can be the case before a game is loaded, so
        // callers test the result before reading it.
        if (counters.begin() == counters.end())
            return nullptr;
        return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    }

    bool runUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {})
    {
        // The condition is tested before a frame is run, so one that already holds costs nothing.
        // The count is never reset: all waits of the test together have 3000 frames.
        while (!done()) {
            if (framesRun >= 3000 || !application.runFrame())
                return false;
            ++framesRun;
            if (eachFrame)
                eachFrame();
        }
        return true;
    }
    bool waitForWindow(const std::string& name)
    {
        return runUntil([&] { return windows().isWindowOpen(name); });
    }

    int framesRun = 0;
};

} // namespace

TEST_F(WindowFlowWindow, OutpostFromTheStartMenuToTheScoreScreen)
{
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitForWindow("start-menu"));
    pushClick(centreOf("start-menu", "btnNewGame"));
    ASSERT_TRUE(waitForWindow("choose-scenario"));
    pushClick(centreOf("choose-scenario", "btnScenario1"));
    pushClick(centreOf("choose-scenario", "btnPlay"));
    ASSERT_TRUE(waitForWindow("choose-difficulty-level"));
    pushClick(centreOf("choose-difficulty-level", "btnStandard"));
    ASSERT_TRUE(waitForWindow("scenario-briefing"));
    pushKeyPress(SDLK_SPACE);
    ASSERT_TRUE(runUntil([&] {
        return windows().isWindowOpen("map-overlay") && turnCounter()
            && turnCounter()->stage == components::TurnCounterStage::Playing;
    }));
    ASSERT_TRUE(waitForWindow("objectives"));
    pushClick(centreOf("objectives", "continueButton"));
    ASSERT_TRUE(runUntil([&] { return !windows().isWindowOpen("objectives"); }));

    // Far enough below zero that the first press is never held back: at frame 200 the gap is 1200,
    // well over 30. After a press at frame 200 the next can come at frame 231 at the earliest.
    int lastPress = -1000;
    ASSERT_TRUE(runUntil([&] { return windows().isWindowOpen("objectives"); },
        [&] {
            const components::TurnCounterComponent* counter = turnCounter();
            if (counter && counter->stage == components::TurnCounterStage::Playing
                && counter->phasingSide == 0 && framesRun - lastPress > 30) {
                pushKeyPress(SDLK_RETURN);
                lastPress = framesRun;
            }
        }));
    ASSERT_EQ(turnCounter()->stage, components::TurnCounterStage::Over);
    frames(2);
    pushClick(centreOf("objectives", "continueButton"));
    ASSERT_TRUE(waitForWindow("score-screen-victory"));
    frames(2);
    expectPicture("flow-score-screen");
}
