// The HUD's buttons over crossroads in a real window on the offscreen driver at 1280 x 800,
// the player's clicks and keys pushed as SDL events: the weapon row and a click on its
// second button, the end-turn highlight once every unit has acted, and Enter asking before
// the turn ends, with OK in the question ending it.
#include "app/GameObjects.h"
#include "components/ActionPointsComponent.h"
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/EndTurnButton.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "gameui/StatusLine.h"
#include "gameui/WeaponButtons.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class HudButtonsGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario());
        ASSERT_TRUE(clickPastObjectives());
    }
    gameui::InGameUI& ui() { return *game->inGameUI; }
    const components::TurnCounterComponent& counter()
    {
        const auto& counters
            = game->simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    }
    // The highlights are drawn at rest, whatever frames ran.
    void restPulse()
    {
        ui().getPulse().reset();
        frames(1);
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(HudButtonsGL, TheWeaponRowAndAClickOnItsSecondButton)
{
    // The tank has the one gun of its turret: its name, no row.
    ui().selectEntity(14, false, false);
    frames(2);
    ASSERT_NE(ui().getWeaponButtons(), nullptr);
    EXPECT_EQ(ui().getWeaponButtons()->getWeaponCount(), 1u);
    // A rifle squad has a row: rifle and bayonet; the player clicks the bayonet.
    ui().selectEntity(10, false, false);
    frames(2);
    ASSERT_EQ(ui().getWeaponButtons()->getWeaponCount(), 2u);
    pushClick(centreOf("map-overlay", "weaponButton1"));
    frames(3);
    EXPECT_EQ(ui().getWeaponButtons()->getSelected(), 1);
    EXPECT_EQ(ui().getViewingPlayer()->getSelected(), 10);
    restPulse();
    expectPicture("weapon-row");
}

TEST_F(HudButtonsGL, TheEndTurnHighlightOnceEveryUnitHasActed)
{
    // No action points left: nothing more to do this turn.
    game->simulation->entityManager.getSideActionPoints(0)->points = 0;
    ui().getStatusLine().update();
    ASSERT_NE(ui().getEndTurnButton(), nullptr);
    ASSERT_TRUE(ui().getEndTurnButton()->isHighlighted());
    restPulse();
    expectPicture("end-turn-highlight");
}

TEST_F(HudButtonsGL, EnterAsksFirstAndOkEndsTheTurn)
{
    game->settings.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, true);
    ASSERT_FALSE(ui().getEndTurnButton()->isHighlighted());
    pushKeyPress(SDLK_RETURN);
    frames(3);
    ASSERT_TRUE(windows().isWindowOpen("confirm-end-turn"));
    EXPECT_EQ(counter().phasingSide, 0u);
    restPulse();
    expectPicture("confirm-end-turn");

    pushClick(centreOf("confirm-end-turn", "btnOk"));
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("confirm-end-turn"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay")) << "the HUD under the question stays";
    for (int i = 0; i < 300 && counter().phasingSide == 0u; ++i)
        frames(1);
    EXPECT_EQ(counter().phasingSide, 1u);
}

TEST_F(HudButtonsGL, ACancelledQuestionLeavesTheTurnAndAClickOnTheButtonAsksAgain)
{
    game->settings.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, true);
    pushClick(centreOf("map-overlay", "endTurnButton"));
    frames(3);
    ASSERT_TRUE(windows().isWindowOpen("confirm-end-turn"));
    pushClick(centreOf("confirm-end-turn", "btnCancel"));
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("confirm-end-turn"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
    frames(30);
    EXPECT_EQ(counter().phasingSide, 0u);
}

TEST_F(HudButtonsGL, SpaceInTheQuestionEndsTheTurn)
{
    game->settings.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, true);
    pushKeyPress(SDLK_RETURN);
    frames(3);
    ASSERT_TRUE(windows().isWindowOpen("confirm-end-turn"));
    pushKeyPress(SDLK_SPACE);
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("confirm-end-turn"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
    for (int i = 0; i < 300 && counter().phasingSide == 0u; ++i)
        frames(1);
    EXPECT_EQ(counter().phasingSide, 1u);
}

TEST_F(HudButtonsGL, EnterWithTheHighlightEndsTheTurnAtOnce)
{
    game->settings.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, true);
    ui().getEndTurnButton()->setHighlighted(true);
    pushKeyPress(SDLK_RETURN);
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("confirm-end-turn"));
    for (int i = 0; i < 300 && counter().phasingSide == 0u; ++i)
        frames(1);
    EXPECT_EQ(counter().phasingSide, 1u);
}
