// The transport and cargo buttons over crossroads in a real window on the offscreen driver at
// 1280 x 800, the player's clicks pushed as SDL events: the truck selected with the button of
// its squad, a click on that button selecting the squad and a click on the truck's button
// selecting the truck again; then the unload button (offered where the truck stands), which selects the
// squad.
#include "app/GameObjects.h"
#include "app/Session.h"
#include "engine/ui/Button.h"
#include "gameui/CargoButtons.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "orders/UnloadOrder.h"
#include "state/NewGameSetup.h"
#include "support/ScriptedOrders.h"
#include "support/WindowPictureTest.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32_t kStackTruck = 16;
constexpr int32_t kStackSquad = 18;

class StackButtonsGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        game->simulation->playerManager.setLocalPlayerId(0);
        bool started = false;
        state::NewGameSetup setup;
        setup.aiSides = { 1 };
        game->simulation->session.startGame(
            "data/scenarios/crossroads/state.json", "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        ASSERT_TRUE(started);
        frames(5);
        pushClick(centreOf("objectives", "continueButton"));
        frames(3);
        ASSERT_FALSE(windows().isWindowOpen("objectives"));
    }
    gameui::InGameUI& ui() { return *game->inGameUI; }
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
    void restPulse()
    {
        ui().getPulse().reset();
        frames(1);
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(StackButtonsGL, TheTruckItsSquadAndTheClicksBetweenThem)
{
    ui().selectEntity(kStackTruck, false, false);
    frames(2);
    gameui::CargoButtons* cargo = ui().getCargoButtons();
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(cargo->getTransportButton()->isVisible());
    ASSERT_TRUE(cargo->getCargoButtons()[0]->isVisible());
    restPulse();
    expectPicture("cargo-buttons");

    pushClick(centreOf("map-overlay", "selectCargoButton0"));
    frames(3);
    EXPECT_EQ(selected(), kStackSquad);
    pushClick(centreOf("map-overlay", "selectTransportButton"));
    frames(3);
    EXPECT_EQ(selected(), kStackTruck);

    // The truck may unload where it stands (crossroads offers it only later).
    testsupport::ExtraOffers offered(game->simulation->possibleOrderHooks, orders::GeneratorSlot::Unloads,
        [](uint32_t entity, orders::PossibleOrderList& out) {
            if (entity == static_cast<uint32_t>(kStackTruck))
                out.push_back(
                    std::make_shared<orders::PossibleOrder>(std::make_shared<orders::UnloadOrder>(entity)));
        });
    ui().selectEntity(kStackTruck, false, false);
    frames(2);
    int unloads = 0;
    game->simulation->orderDispatcher.addListener(
        this, [&unloads](const orders::Order& order, uint32_t, int) {
            if (order.type() == orders::OrderType::Unload)
                ++unloads;
        });
    ASSERT_TRUE(cargo->getLoadUnloadButton()->isVisible());
    pushClick(centreOf("map-overlay", "loadUnloadButton"));
    frames(3);
    game->simulation->orderDispatcher.removeListener(this);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(selected(), kStackSquad);
}
