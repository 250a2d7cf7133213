// The HUD's left column over crossroads in a real window on the offscreen driver at 1280 x
// 800, the player's wheel and clicks pushed as SDL events: the column after two turns, the
// wheel that scrolls the log over it and zooms the map elsewhere, and the click that folds
// the log.
#include "app/GameObjects.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "events/EventManager.h"
#include "gamerules/EventReport.h"
#include "gameui/EventLogView.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "state/EntityManager.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

// Plays crossroads in a rendered window and checks the HUD's left column by its results: a
// picture, scroll positions, the map zoom and the visibility of panels. SetUp brings the game as
// far as the map. Each test then changes the log or pushes input and runs a few frames before it
// looks, because a pushed event has no effect until a frame has taken it from the queue. The game
// pointer is read from the delegate once start() has succeeded.
class HudColumnGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario());
        ASSERT_TRUE(clickPastObjectives());
    }
    gameui::EventLogView& log() { return *game->eventLogView; }
    const components::TurnCounterComponent& counter()
    {
        const auto& counters
            = game->simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    }
    static void pushSideways(int steps)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        // The whole and the precise step counts are both set, so a reader of either sees the same
        // motion. The vertical fields stay zero from the empty braces.
        event.wheel.x = steps;
        event.wheel.preciseX = static_cast<float>(steps);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        // SDL returns 1 for a queued event, 0 for one that a filter dropped and a negative value
        // on an error, so a dropped event fails here too.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(HudColumnGL, TheColumnWithAReportAndItsDice)
{
    const auto& lines = log().getLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Turn 1, Blue Army"), lines.end());
    gamerules::EventReport report;
    report.addLine("Blue rifles fire at the Red tank");
    report.addLine("To hit 4+");
    // The rolls agree with the line before them: against 4+, the 5 is a hit and the 2 a miss.
    gamerules::DiceRollGroup group(6);
    group.addRoll(5, "hit");
    group.addRoll(2, "miss");
    report.attachGroup(group);
    report.addLine("Armour save 5+");
    report.attachModifiedRoll(6, 1, 4, "hit");
    report.addLine("The tank is damaged");
    game->simulation->eventManager.report(report);
    game->inGameUI->getPulse().reset();
    frames(2);
    expectPicture("hud-column");
}

TEST_F(HudColumnGL, TheWheelScrollsTheLogOverItAndZoomsTheMapElsewhere)
{
    for (int i = 0; i < 40; ++i)
        log().addLine("Line " + std::to_string(i) + " of the log", i % 5 == 0);
    engine::ui::ScrollView& view = *log().getScrollView();
    const float bottom = view.getInnerContainerPosition().y;
    const float zoom = game->inputHandler->getZoom();

    // The pushed wheel event holds steps and no position, so the pointer has to rest on the log,
    // with a frame run, before the wheel turns.
    pushMove(centreOf("map-overlay", "scrollEventLog"));
    frames(1);
    pushSideways(1);
    frames(2);
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, bottom);
    EXPECT_FLOAT_EQ(game->inputHandler->getZoom(), zoom);

    pushWheel(-1);
    frames(2);
    EXPECT_NE(view.getInnerContainerPosition().y, bottom);
    EXPECT_FLOAT_EQ(game->inputHandler->getZoom(), zoom);

    // The log has already moved, so the check over the map compares with this position and not
    // with the first one.
    const float scrolled = view.getInnerContainerPosition().y;
    pushMove(engine::Vec2(800, 400));
    frames(1);
    pushWheel(1);
    frames(3);
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, scrolled);
    EXPECT_NE(game->inputHandler->getZoom(), zoom);
}

TEST_F(HudColumnGL, AClickOnTheLogFoldsItAndTheFoldOpensIt)
{
    core::Config& settings = game->settings;
    const bool shown = settings.getBool(core::SETTING_SHOW_EVENT_LOG);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(log().getPanel()->isVisible());
    pushClick(centreOf("map-overlay", "scrollEventLog"));
    frames(3);
    EXPECT_FALSE(settings.getBool(core::SETTING_SHOW_EVENT_LOG));
    EXPECT_FALSE(log().getPanel()->isVisible());
    EXPECT_TRUE(log().getHiddenPanel()->isVisible());
    // The second click aims at the folded panel, which is visible only after the first click's
    // frames have run.
    pushClick(centreOf("map-overlay", "panelEventLogHidden"));
    frames(3);
    EXPECT_TRUE(settings.getBool(core::SETTING_SHOW_EVENT_LOG));
    EXPECT_TRUE(log().getPanel()->isVisible());
    EXPECT_FALSE(log().getHiddenPanel()->isVisible());
}
