// The selected unit's panels over crossroads in a real window on the offscreen driver at
// 1280 x 800: the tank's panel with its compact weapon list, the weapon table behind the
// disclosure triangle, and the unit window that "i" opens over the map; the ground tile
// under the unit, the fallback tile off the map, and none when the mod turns it off.
#include "app/GameObjects.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "gameui/SelectedUnitPanel.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "state/EntityManager.h"
#include "staticview/WorldRepresentation.h"
#include "support/LoadedMod.h"
#include "support/WindowPictureTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/InternedString.h"
#include "wincontrollers/MapOverlayController.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

// Runs the game in an offscreen window, selects side 0's medium tank and checks what the panels
// draw, by whole pictures in one test and by the ground sprite's frame in the other. SetUp brings
// the game to a map without the objectives window. Input is only queued, so frames have to run
// before its effect can be seen, and the pulse is reset before the panel pictures so that they do
// not depend on timing.
class UnitPanelsGL : public testsupport::WindowPictureTest
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use game without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario());
        windows().closeWindow("objectives");
        frames(2);
    }
    // The first match in the order of the component list, or -1 when side 0 has no such tank;
    // callers assert on that before they select it.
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
    // Reset after the selection and right before the frames, so the highlights reach the same
    // phase in each run.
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
    // Checked before the picture, so a key press that opened nothing fails here and not as a
    // picture mismatch.
    ASSERT_TRUE(windows().isWindowOpen("unit-info"));
    expectPicture("unit-info");
}

TEST_F(UnitPanelsGL, TheGroundTileUnderTheUnitOrTheFallbackOffTheMap)
{
    const int32_t tank = blueTank();
    ASSERT_GE(tank, 0);
    gameui::InGameUI& ui = *game->inGameUI;
    staticview::WorldRepresentation* representation = ui.getWorldRepresentation();
    ASSERT_NE(representation, nullptr);
    auto* overlay = windows().getWindowController<wincontrollers::MapOverlayController>("map-overlay");
    ASSERT_NE(overlay, nullptr);
    engine::ui::Widget* root = overlay->getRootNode();
    auto* terrain = t2d::utils::findOptionalControl<engine::Sprite>(root, "terrainSprite");
    ASSERT_NE(terrain, nullptr);
    engine::SpriteFrameCache& frames = root->getResources().getSpriteFrames();
    // Turns a tile name into its frame in the cache the HUD uses; the checks compare pointers,
    // which needs one shared cache.
    const auto frameOf = [&frames](t2d::utils::InternedString tile) {
        return frames.getSpriteFrameByName(t2d::utils::internedCString(tile));
    };

    ui.selectEntity(tank, false, true);
    const int32_t hex = game->simulation->positionInfo.getHexIndex(static_cast<uint32_t>(tank));
    ASSERT_GE(hex, 0);
    EXPECT_TRUE(terrain->isVisible());
    // Without this check a missing frame could pass, as two null pointers compare equal.
    ASSERT_NE(frameOf(representation->getGroundTile(hex)), nullptr);
    EXPECT_EQ(terrain->getSpriteFrame(), frameOf(representation->getGroundTile(hex)));

    // A unit with no place on the map stands on the representation's fallback tile.
    state::EntityManager& entities = game->simulation->entityManager;
    const uint32_t offMap = 90000;
    ASSERT_TRUE(entities.createEntity(offMap, state::SpawnType::ScriptSpawn));
    // Allegiance but no position, which is why the lookup of its hex gives -1.
    entities.addComponent(std::make_unique<components::AllegianceComponent>(), offMap);
    ASSERT_EQ(game->simulation->positionInfo.getHexIndex(offMap), -1);
    ui.getSelectedUnitPanel()->setEntity(static_cast<int32_t>(offMap));
    EXPECT_TRUE(terrain->isVisible());
    EXPECT_EQ(terrain->getSpriteFrame(), frameOf(representation->getDefaultGroundTile()));

    // A mod that turns the tile off.
    testsupport::LoadedMod noTerrain(testsupport::modWith(R"({"showModernUnitTerrain": false})"));
    ASSERT_FALSE(noTerrain->showModernUnitTerrain());
    // A second panel on the same control tree, with only the mod changed. The sprite was visible
    // just before, so finding it hidden shows that this panel turned it off.
    gameui::SelectedUnitPanel panel(*root, *game->windowFrames, entities, *noTerrain,
        game->simulation->positionInfo, representation, *game->helpUnitImages);
    ASSERT_TRUE(panel.isUsable());
    panel.setEntity(tank);
    EXPECT_FALSE(terrain->isVisible());
}
