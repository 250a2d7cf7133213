// Close combat on the map in a real window on the offscreen driver at 1280 x 800: in the
// Napoleonic test mod a hussar regiment's charge at a line shows its arrow over the hexes
// and both close panels, and the second tap lets it go; on crossroads the tank selected
// shows the meters of the losses it could cause over its targets.
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerManager.h"
#include "engine/ui/Layout.h"
#include "gameui/CameraHandler.h"
#include "gameui/CloseCombatModifierView.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/PulseValue.h"
#include "gameui/ShootingModifierView.h"
#include "logic/PositionInfo.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/MapScreenGLTest.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using CloseCombatGL = testsupport::MapScreenGLTest;

} // namespace

// The charge takes two taps on the enemy line: the first files the order with the analysis and
// shows the arrow and panels, the second sends it. The list of received orders is therefore
// checked for emptiness between the taps and for its content after them.
TEST_F(CloseCombatGL, AHussarChargeShowsItsArrowAndBothClosePanels)
{
    ASSERT_TRUE(startMod("napoleonic"));
    ASSERT_NO_FATAL_FAILURE(play("data/scenarios/two-villages/state.json"));
    constexpr uint32_t kHussars = 14;
    constexpr uint32_t kEnemyLine = 20;
    const staticmodel::Hex* from = world().getHexAt({ 4.0f, 5.0f });
    ASSERT_NE(from, nullptr);
    // Two steps east leave one hex between the regiments, so the charge has a way to cover and the
    // arrow has at least two pieces.
    const staticmodel::Hex* at = eastOf(from, 2);
    ASSERT_NE(at, nullptr);
    // A fatal assertion inside a helper returns from that helper alone; the wrapper makes the test
    // stop here too, instead of tapping on units that were not placed.
    ASSERT_NO_FATAL_FAILURE(place(kHussars, *from));
    ASSERT_NO_FATAL_FAILURE(place(kEnemyLine, *at));
    game->cameraHandler->setZoom(0.6f);
    // Half the difference added to the start is the midpoint, so the view centres between the two
    // units.
    game->cameraHandler->moveCamera(
        0, from->getPosition() + (at->getPosition() - from->getPosition()) * 0.5f);
    frames(60);
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(analysis->hasCloseCombatViews());

    tapOn(kHussars);
    ASSERT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kHussars));
    tapOn(kEnemyLine);
    ASSERT_NE(analysis->getOrder(), nullptr);
    ASSERT_EQ(analysis->getOrder()->order->type(), orders::OrderType::Charge);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(analysis->getAttackerCloseView()->getPanel()->isVisible());
    EXPECT_TRUE(analysis->getDefenderCloseView()->getPanel()->isVisible());
    // A charge belongs to the close panels, so the shooting panel has to stay hidden.
    EXPECT_FALSE(analysis->getAttackerView().getPanel()->isVisible());
    const gameui::PathArrowLayer* arrows = ui().getPathArrows();
    ASSERT_NE(arrows, nullptr);
    EXPECT_GE(arrows->getPieces().size(), 2u);
    // The pulse is put to rest before the picture is taken, so that the picture does not depend on
    // the moment within the pulse.
    restPulse();
    expectPicture("charge-arrow");

    tapOn(kEnemyLine);
    // Comparing whole lists checks number and type at once: a second charge or any other order
    // would fail here.
    EXPECT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::Charge });
}

TEST_F(CloseCombatGL, TheTanksTargetsOnCrossroadsShowTheirMeters)
{
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(play("data/scenarios/crossroads/state.json"));
    constexpr uint32_t kTank = 14;
    constexpr uint32_t kEnemyTank = 23;
    // The tank goes three hexes east of where the scenario has it, and its target three hexes
    // further, six from the tank's old place.
    const staticmodel::Hex* from = eastOf(world().getHex(hexOf(kTank)), 3);
    ASSERT_NE(from, nullptr);
    ASSERT_NO_FATAL_FAILURE(place(kTank, *from));
    const staticmodel::Hex* at = eastOf(from, 3);
    ASSERT_NE(at, nullptr);
    ASSERT_NO_FATAL_FAILURE(place(kEnemyTank, *at));
    auto* side = game->simulation->entityManager.get<components::SideComponent>(0);
    ASSERT_NE(side, nullptr);
    // Visibility holds one flag for each hex, so the list is sized by the hex count; with all of
    // them set, side 0 sees the enemy tank wherever it was put.
    side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
    game->cameraHandler->moveCamera(
        0, from->getPosition() + (at->getPosition() - from->getPosition()) * 0.5f);
    frames(60);
    tapOn(kTank);
    ASSERT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kTank));
    const gameui::CombatProbabilityOverlay* overlay = ui().getProbabilityOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isShown());
    // Meters and cannot-damage icons are added up, so a target counts whichever of the two it
    // shows; the test does not depend on the tank being able to hurt it.
    EXPECT_GE(
        overlay->getShownMeters() + overlay->getShownIcons(gameui::CombatProbabilityOverlay::CannotDamage),
        1u);
    restPulse();
    expectPicture("probabilities-crossroads");
}
