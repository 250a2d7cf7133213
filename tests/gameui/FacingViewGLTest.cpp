// The facing choice in a real window on the offscreen driver at 1280 x 800: a right click on
// crossroads' blue tank opens the blue arrow, and the pointer moved up and to the right of the
// tank snaps it to a hex facing with the front, flank and rear hexes marked; the map turn
// buttons stand beside the tank. Everything goes through pushed SDL events.
#include "app/GameObjects.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "gameui/CameraHandler.h"
#include "gameui/FacingView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/MapSpriteButton.h"
#include "gameui/PulseValue.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{

class FacingViewGL : public testsupport::WindowPictureTest
{
protected:
    // The design point (y up) where a point in hex units is on the screen.
    engine::Vec2 onScreen(engine::Vec2 hexUnits) const
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        engine::Vec2 point(hexUnits.x * spacing.x, hexUnits.y * spacing.y);
        game->inputHandler->mapToScreen(point);
        return point;
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(FacingViewGL, TheArrowWithItsSectorsOnCrossroads)
{
    ASSERT_TRUE(start());
    game = delegate->getGame();
    ASSERT_TRUE(playScenario("data/scenarios/crossroads/state.json"));
    windows().closeWindow("objectives");
    frames(2);
    gameui::InGameUI& ui = *game->inGameUI;
    state::EntityManager& entities = game->simulation->entityManager;
    orders::PossibleOrders* player = ui.getViewingPlayer();
    ASSERT_NE(player, nullptr);
    std::set<uint32_t> active;
    player->collectActiveEntities(active, false, true);
    int32_t tank = -1;
    for (uint32_t id : active)
        if (tank < 0 && entities.getBlueprint(id) && entities.getBlueprint(id)->getName() == "medium-tank")
            tank = static_cast<int32_t>(id);
    ASSERT_GE(tank, 0);
    // The tank on open ground in the middle of the map, away from the panels.
    auto* position = entities.get<components::PositionComponent>(static_cast<uint32_t>(tank));
    position->x = 9.2376f;
    position->y = 8.0f;
    game->simulation->positionInfo.invalidate();
    ui.selectEntity(gameui::InGameUI::kNone, false, false);
    const engine::Vec2 at(position->x, position->y);

    // The view on the tank, one notch further out.
    centreOn(at);
    pushMove(engine::Vec2(640, 400));
    pushWheel(-1);
    frames(2);
    pushClick(onScreen(at), SDL_BUTTON_RIGHT);
    frames(2);
    gameui::FacingView& view = *game->facingView;
    ASSERT_EQ(view.getEntity(), tank);
    // Up and to the right of the tank, nearer the facing at 60 degrees than any other.
    pushMove(onScreen(at + engine::Vec2(0.9f, 1.3f)));
    frames(2);
    ui.getPulse().reset();
    ui.getHighlightLayer()->update();
    frames(1);
    ASSERT_NE(view.getArrow(), nullptr);
    EXPECT_TRUE(view.getArrow()->isVisible());
    EXPECT_FALSE(ui.getHighlightLayer()->getHighlights().empty());
    ASSERT_NE(view.getMapTurnLeft(), nullptr);
    EXPECT_TRUE(view.getMapTurnLeft()->isVisible());
    expectPicture("facing-arrow");
}
