// The map overlays in a real window on the offscreen driver at 1280 x 800: a tank's options,
// the outline of its reach and its ring on crossroads, and height-shaded highlights and an
// outline over the hill of hill-112. The overlays are driven directly; the camera is moved
// with pushed wheel and drag events.
#include "app/GameObjects.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "gameui/CameraHandler.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "gameui/SelectionRing.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/OrderHexes.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class MapOverlaysGL : public testsupport::WindowPictureTest
{
protected:
    void startScenario(const std::string& name)
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario("data/scenarios/" + name + "/state.json"));
        windows().closeWindow("objectives");
        frames(2);
        ui = game->inGameUI.get();
        ASSERT_NE(ui->getHighlightLayer(), nullptr);
        ASSERT_NE(ui->getHexOutline(), nullptr);
        ASSERT_NE(ui->getRingsA(), nullptr);
    }
    // A left-button drag over the map, in design points.
    void pushDrag(const engine::Vec2& from, const engine::Vec2& to)
    {
        pushMove(from);
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP }) {
            const SDL_Point at = windowPixel(type == SDL_MOUSEBUTTONDOWN ? from : to);
            SDL_Event event {};
            event.type = type;
            if (type == SDL_MOUSEMOTION) {
                event.motion.x = at.x;
                event.motion.y = at.y;
                event.motion.state = SDL_BUTTON_LMASK;
            } else {
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.button.x = at.x;
                event.button.y = at.y;
            }
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            frames(1);
        }
    }
    // The pulse at rest, so the blinking does not depend on how many frames ran.
    void settle()
    {
        ui->getPulse().reset();
        ui->getHighlightLayer()->update();
        frames(1);
        ui->getPulse().reset();
        ui->getHighlightLayer()->update();
    }

    app::GameObjects* game = nullptr;
    gameui::InGameUI* ui = nullptr;
};

} // namespace

TEST_F(MapOverlaysGL, ATanksOptionsReachAndRingOnCrossroads)
{
    startScenario("crossroads");
    state::EntityManager& entities = game->simulation->entityManager;
    logic::PositionInfo& positions = game->simulation->positionInfo;
    orders::PossibleOrders* player = ui->getViewingPlayer();
    ASSERT_NE(player, nullptr);
    // The first of the side's units that can move: the sample's tank.
    std::set<uint32_t> active;
    player->collectActiveEntities(active, false, true);
    int32_t tank = -1;
    for (uint32_t id : active)
        if (tank < 0 && entities.getBlueprint(id) && entities.getBlueprint(id)->getName() == "medium-tank")
            tank = static_cast<int32_t>(id);
    ASSERT_GE(tank, 0);
    player->selectEntity(tank);
    player->update();
    // The overlays are driven directly, past the hub's selection: the status line is told.
    ui->updateStatusText();
    gameui::HexHighlightLayer::OrderTable table;
    for (const auto& possible : player->getList()) {
        if (!possible || !possible->order || possible->order->entity() != static_cast<uint32_t>(tank))
            continue;
        int32_t hex = orders::destinationHex(*possible->order);
        if (hex < 0 && orders::targetEntity(*possible->order) != 0xFFFFFFFFu)
            hex = positions.getHexIndex(orders::targetEntity(*possible->order));
        if (hex >= 0)
            table.emplace(hex, possible);
    }
    ASSERT_FALSE(table.empty());
    ui->getHighlightLayer()->highlightPossibleOrders(table, {});
    // Its reach: the hexes within four of its own.
    const staticmodel::World& world = *game->simulation->getWorld();
    const staticmodel::Hex* home = world.getHex(positions.getHexIndex(static_cast<uint32_t>(tank)));
    ASSERT_NE(home, nullptr);
    std::set<int32_t> reach;
    for (int32_t i = 0; i < world.getHexCount(); ++i)
        if (home->distanceTo(world.getHex(i)) <= 4)
            reach.insert(i);
    ui->getHexOutline()->showOutline(reach);
    ui->getRingsA()->showForEntity(tank);
    // The view goes to the tank, steps out with the wheel and is dragged a little.
    centreOn(home->getPosition());
    pushMove(engine::Vec2(640, 400));
    pushWheel(-2);
    frames(2);
    pushDrag(engine::Vec2(700, 400), engine::Vec2(660, 380));
    settle();
    EXPECT_FALSE(ui->getHighlightLayer()->getHighlights().empty());
    expectPicture("overlays-crossroads");
}

TEST_F(MapOverlaysGL, HeightShadedHighlightsAndAnOutlineOverHill112)
{
    startScenario("hill-112");
    const staticmodel::World& world = *game->simulation->getWorld();
    // Everything around the hill, which stands on hexes 66, 77 and 78.
    std::set<int32_t> around;
    for (int32_t i = 0; i < world.getHexCount(); ++i)
        if (world.getHex(i)->distanceTo(world.getHex(77)) <= 2)
            around.insert(i);
    ui->getHighlightLayer()->highlightHexes(around, gameui::HexHighlightLayer::kPlanStyle);
    ui->getHexOutline()->showOutline(around);
    int shaded = 0;
    for (const auto& h : ui->getHighlightLayer()->getHighlights())
        shaded += h.heightShaded ? 1 : 0;
    EXPECT_EQ(shaded, 3);
    centreOn(world.getHex(77)->getPosition());
    pushMove(engine::Vec2(640, 400));
    pushWheel(-1);
    frames(2);
    pushDrag(engine::Vec2(600, 400), engine::Vec2(620, 400));
    settle();
    expectPicture("overlays-hill-112");
}
