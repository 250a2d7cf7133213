// The selected unit's panels over crossroads in a real window on the offscreen driver at
// 1280 x 800: the tank's panel with its compact weapon list, the weapon table behind the
// disclosure triangle, and the unit window that "i" opens over the map.
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class UnitPanelsGL : public testsupport::WindowPictureTest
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
        windows().closeWindow("objectives");
        frames(2);
    }
    int32_t blueTank() const
    {
        state::EntityManager& entities = game->simulation->entityManager;
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::Allegiance)) {
            const components::Blueprint* blueprint = entities.getBlueprint(id);
            if (blueprint && blueprint->getName() == "medium-tank"
                && static_cast<const components::AllegianceComponent&>(*component).side == 0)
                return static_cast<int32_t>(id);
        }
        return -1;
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(UnitPanelsGL, TheTanksPanelsAndItsUnitWindow)
{
    const int32_t tank = blueTank();
    ASSERT_GE(tank, 0);
    game->inGameUI->selectEntity(tank, false, true);
    game->inGameUI->getPulse().reset();
    frames(2);
    expectPicture("unit-panels-compact");

    pushClick(centreOf("map-overlay", "disclosureTriangle"));
    frames(3);
    game->inGameUI->getPulse().reset();
    frames(1);
    expectPicture("unit-panels");

    pushKeyPress(SDLK_i);
    frames(3);
    ASSERT_TRUE(windows().isWindowOpen("unit-info"));
    expectPicture("unit-info");
}
