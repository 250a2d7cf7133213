// The end-turn button on crossroads with the shipped HUD: the question before the end of a
// turn, the highlight that skips it, the aircraft that fly their circle first, the place the
// button leaves while hidden and its state during a pre-game deployment.
#include "gameui/EndTurnButton.h"

#include "app/SessionTestSupport.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "events/EventData.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "orders/PossibleOrders.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

// Crossroads' bomber, which waits off the map until it is made an idle aircraft.
constexpr uint32_t kEndTurnBomber = 90;

class EndTurnButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.emplace(testsupport::binaryDir().string() + "/",
            std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_EQ(h->turnCounter().phasingSide, 0u);
        ASSERT_NE(button(), nullptr);
        player().update();
    }
    gameui::EndTurnButton* button() { return h->ui.getEndTurnButton(); }
    orders::PossibleOrders& player() { return *h->ui.getViewingPlayer(); }
    bool run(const std::string& command) { return h->sim.commandManager.run(command); }
    // Steps the game (and its frame timers) until side 0's turn is over, at most `steps` times.
    bool turnEnds(int steps = 400)
    {
        for (int i = 0; i < steps && h->turnCounter().phasingSide == 0u; ++i) {
            h->sim.speedController.update(true);
            h->sim.timer.tickFrame();
        }
        return h->turnCounter().phasingSide != 0u;
    }
    void setConfirm(bool on) { h->sample.config.setBool(core::SETTING_CONFIRM_END_TURN_ENABLED, on); }

    std::optional<sessiontest::SessionHarness> h;
};

} // namespace

TEST_F(EndTurnButtonTest, AsksFirstUnlessEveryUnitHasActedOrTheQuestionIsOff)
{
    struct Case {
        const char* what;
        bool confirm;
        bool highlighted;
        bool asks;
    };
    for (const Case& c : {
             Case { "the question on, units left", true, false, true },
             Case { "every unit has acted", true, true, false },
             Case { "the question off", false, false, false },
         }) {
        SetUp();
        setConfirm(c.confirm);
        button()->setHighlighted(c.highlighted);
        ASSERT_TRUE(run("endTurn();")) << c.what;
        EXPECT_EQ(h->windows.isWindowOpen(gameui::EndTurnButton::kConfirmWindow), c.asks) << c.what;
        if (c.asks) {
            EXPECT_FALSE(turnEnds(20)) << c.what << ": the question alone ends nothing";
            ASSERT_TRUE(run("endTurnConfirmed();"));
            EXPECT_FALSE(h->windows.isWindowOpen(gameui::EndTurnButton::kConfirmWindow)) << c.what;
        }
        EXPECT_TRUE(turnEnds()) << c.what;
    }
}

TEST_F(EndTurnButtonTest, TwoPressesInOneFrameEndTheTurnOnce)
{
    setConfirm(false);
    ASSERT_TRUE(run("endTurn(); endTurn();"));
    button()->endTurnConfirmed();
    ASSERT_TRUE(turnEnds());
    const int32_t turn = h->turnCounter().gameTurn;
    // Side 1 is at play now; a second end of turn would have passed it by at once.
    for (int i = 0; i < 5; ++i)
        h->sim.speedController.update(true);
    EXPECT_EQ(h->turnCounter().phasingSide, 1u);
    EXPECT_EQ(h->turnCounter().gameTurn, turn);
}

TEST_F(EndTurnButtonTest, WithoutOffersOrAnEndTurnOrderNothingHappens)
{
    setConfirm(true);
    button()->setPossibleOrders(nullptr);
    ASSERT_TRUE(run("endTurn(); endTurnConfirmed();"));
    EXPECT_FALSE(h->windows.isWindowOpen(gameui::EndTurnButton::kConfirmWindow));
    EXPECT_FALSE(turnEnds(20));
    // Another side's offers hold no end of turn for side 0's turn.
    button()->setPossibleOrders(h->sim.playerManager.getPlayer(1));
    h->sim.playerManager.getPlayer(1)->update();
    ASSERT_TRUE(run("endTurn();"));
    EXPECT_FALSE(h->windows.isWindowOpen(gameui::EndTurnButton::kConfirmWindow));
}

TEST_F(EndTurnButtonTest, AnIdleAircraftFliesItsCircleAndTheTurnEndsAfterItWithoutAnotherPress)
{
    // The bomber over the map at (3.4641, 4), an empty hex, where it must keep flying.
    auto* position = h->sim.entityManager.get<components::PositionComponent>(kEndTurnBomber);
    auto* mobility = h->sim.entityManager.get<components::MobilityComponent>(kEndTurnBomber);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(mobility, nullptr);
    position->x = 3.4641f;
    position->y = 4.0f;
    mobility->fwom = true;
    setConfirm(false);
    player().update();

    ASSERT_TRUE(run("endTurn();"));
    EXPECT_TRUE(player().isEndTurnRequested()) << "the end of turn waits for the flight";
    EXPECT_TRUE(player().getList().empty() || player().getSelected() == -1) << "the offers are cleared";
    EXPECT_EQ(h->turnCounter().phasingSide, 0u);
    // The flight runs; once it is over the end of turn is tried again, one frame later.
    bool flew = false;
    for (int i = 0; i < 400 && h->turnCounter().phasingSide == 0u; ++i) {
        h->sim.speedController.update(true);
        h->sim.timer.tickFrame();
        flew = flew || mobility->movedThisTurn != components::MovedThisTurn::No;
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(h->turnCounter().phasingSide, 1u) << "the turn ended after the flight";
    EXPECT_FALSE(player().isEndTurnRequested());
}

TEST_F(EndTurnButtonTest, HiddenMovesExactlyOffTheScreenAndShownComesBack)
{
    engine::ui::Button& control = button()->getButton();
    const float home = control.getPositionX();
    EXPECT_EQ(button()->getHomeX(), home);
    button()->setHighlighted(true);
    button()->setShown(false);
    EXPECT_TRUE(control.isVisible()) << "never made invisible";
    EXPECT_EQ(control.getPositionX(), home - 5000.0f);
    EXPECT_FALSE(button()->getHighlight().isVisible());
    button()->setShown(true);
    EXPECT_EQ(control.getPositionX(), home);
    EXPECT_TRUE(button()->getHighlight().isVisible()) << "the highlight comes back with the button";
    button()->setHighlighted(false);
    EXPECT_FALSE(button()->getHighlight().isVisible());
}

TEST_F(EndTurnButtonTest, DisabledDuringThePreGameDeploymentUntilTheGameStarts)
{
    h->turnCounter().stage = components::TurnCounterStage::Pregame;
    h->turnCounter().deploymentStep = 1;
    h->ui.setupHud();
    ASSERT_NE(button(), nullptr);
    EXPECT_FALSE(button()->getButton().isEnabled());
    h->sim.eventManager.raise(scripting::EventData(scripting::EventId::StartGame));
    EXPECT_TRUE(button()->getButton().isEnabled());
    // Outside a deployment it starts enabled.
    h->turnCounter().deploymentStep = 0;
    h->ui.setupHud();
    EXPECT_TRUE(button()->getButton().isEnabled());
}

TEST_F(EndTurnButtonTest, AScriptPromptHighlightsTheButtonAndBothHighlightsFollowThePulse)
{
    button()->setHighlighted(false);
    ASSERT_TRUE(run("promptEndTurn();"));
    EXPECT_TRUE(button()->isHighlighted());
    EXPECT_TRUE(button()->getHighlight().isVisible());
    gameui::PulseValue& pulse = h->ui.getPulse();
    for (const auto& [value, opacity] : { std::pair { 0.4f, 102 }, std::pair { 1.0f, 255 } }) {
        pulse.value = value;
        button()->updatePulse();
        EXPECT_EQ(button()->getHighlight().getOpacity(), opacity) << value;
    }
}
