// The combat analysis in a real window on the offscreen driver at 1280 x 800, the player's
// clicks and keys pushed as SDL events: on crossroads a click on the tank and one on the
// enemy tank show both panels (Backspace drops them, "e" fires); in the Napoleonic test mod
// a line's volley at another line; in the Space test mod with a HUD without modifier
// panels, the shot told in the text box. Each shown analysis is compared with its picture.
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/ModifierRows.h"
#include "gameui/NapoleonicShootingModifierRows.h"
#include "gameui/NapoleonicShootingModifierView.h"
#include "gameui/PulseValue.h"
#include "gameui/ShootingModifierView.h"
#include "gameui/TankShootingModifierRows.h"
#include "gameui/TankShootingModifierView.h"
#include "logic/PositionInfo.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/MapScreenGLTest.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

class CombatAnalysisGL : public testsupport::MapScreenGLTest
{
protected:
    // The game started on its start menu from the build folder.
    bool startSample() { return start(); }

    // The shooter moved to a hex (its close weapon taken, so that it shoots rather than
    // charges), the target steps hexes east of it, and the view moved to put the shooter
    // a little left of the middle when the map lets it.
    void faceOff(uint32_t shooter, uint32_t target, int steps, const staticmodel::Hex* shooterHex, float lead = 0.1f)
    {
        ASSERT_NE(shooterHex, nullptr);
        game->simulation->entityManager.removeComponent(shooter, components::ComponentType::CloseWeapon);
        place(shooter, *shooterHex);
        const staticmodel::Hex* at = eastOf(shooterHex, steps);
        ASSERT_NE(at, nullptr);
        place(target, *at);
        const engine::Vec2 from = shooterHex->getPosition();
        game->cameraHandler->moveCamera(0, from + (at->getPosition() - from) * lead);
        frames(60);
    }
    // The hex in the middle of side 0's view.
    const staticmodel::Hex* nearCentre()
    {
        const engine::Vec2 centre = game->cameraHandler->getCentre();
        return world().getHexAt({ centre.x, centre.y });
    }
    // The hex in the middle of the map, for a state whose turn start took the view to the
    // side's units at its edge.
    const staticmodel::Hex* mapCentre()
    {
        const staticmodel::HexGrid& grid = world().getGrid();
        const engine::Vec2 centre = (grid.getMinCorner() + grid.getMaxCorner()) * 0.5f;
        return world().getHexAt({ centre.x, centre.y });
    }
    // The texts of a shown panel (active details and summary), in window points.
    static std::vector<engine::Rect> textsOf(const gameui::ShootingModifierView& view, const gameui::ModifierRows& rows)
    {
        std::vector<engine::Rect> out;
        std::vector<const engine::ui::Text*> texts(rows.getActiveDetails().begin(), rows.getActiveDetails().end());
        texts.push_back(view.getSummary());
        for (const engine::ui::Text* text : texts) {
            if (!text || !text->isVisible() || text->getString().empty())
                continue;
            const engine::Vec2 low = text->convertToWorldSpace(engine::Vec2(0, 0));
            const engine::Vec2 high
                = text->convertToWorldSpace(engine::Vec2(text->getContentSize().width, text->getContentSize().height));
            out.push_back(engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y));
        }
        return out;
    }
    // Every explanation readable: inside the window.
    static void expectInWindow(const std::vector<engine::Rect>& texts)
    {
        EXPECT_FALSE(texts.empty());
        for (const engine::Rect& r : texts) {
            EXPECT_GE(r.origin.x, 0.0f);
            EXPECT_LE(r.origin.x + r.size.width, 1280.0f);
        }
    }
};

} // namespace

TEST_F(CombatAnalysisGL, TheTankDuelOnCrossroadsWithBackspaceAndE)
{
    ASSERT_TRUE(startSample());
    ASSERT_NO_FATAL_FAILURE(play("data/scenarios/crossroads/state.json"));
    constexpr uint32_t kTank = 14;
    constexpr uint32_t kEnemyTank = 23;
    // Six hexes east of where it starts, clear of the map.s edge and the HUD.s left column.
    // A little farther out, the shooter right of the middle, so that both panels and their
    // texts fit beside the two tanks.
    game->cameraHandler->setZoom(0.7f);
    ASSERT_NO_FATAL_FAILURE(faceOff(kTank, kEnemyTank, 3, eastOf(world().getHex(hexOf(kTank)), 6), -0.2f));
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    const gameui::ShootingModifierView& shooter = analysis->getAttackerView();
    ASSERT_EQ(typeid(shooter), typeid(gameui::TankShootingModifierView));

    clickOn(kTank);
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    clickOn(kEnemyTank);
    ASSERT_NE(analysis->getOrder(), nullptr);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(shooter.getPanel()->isVisible());
    EXPECT_TRUE(analysis->getDefenderView().getPanel()->isVisible());
    EXPECT_TRUE(analysis->isAttackerPanelLeft());
    EXPECT_FALSE(analysis->isDefenderPanelLeft());
    const auto texts = [&] {
        auto all = textsOf(shooter, static_cast<const gameui::TankShootingModifierView&>(shooter).getRows());
        const auto& target = analysis->getDefenderView();
        for (const engine::Rect& r :
            textsOf(target, static_cast<const gameui::TankShootingModifierView&>(target).getRows()))
            all.push_back(r);
        return all;
    };
    expectInWindow(texts());
    restPulse();
    expectPicture("analysis-tank-duel");

    // Backspace drops the analysis and keeps the tank selected.
    pushKeyPress(SDLK_BACKSPACE);
    frames(2);
    EXPECT_EQ(analysis->getOrder(), nullptr);
    EXPECT_FALSE(shooter.getPanel()->isVisible());
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_TRUE(received.empty());
    // Shown again, "e" lets the shot go.
    clickOn(kEnemyTank);
    ASSERT_NE(analysis->getOrder(), nullptr);
    pushKeyPress(SDLK_e);
    frames(2);
    EXPECT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::RangedAttack });
    EXPECT_EQ(analysis->getOrder(), nullptr);
}

TEST_F(CombatAnalysisGL, ALineOfMusketsAtAnotherInTheNapoleonicTestMod)
{
    ASSERT_TRUE(startMod("napoleonic", {}));
    ASSERT_NO_FATAL_FAILURE(play("data/scenarios/two-villages/state.json"));
    constexpr uint32_t kLine = 10;
    constexpr uint32_t kEnemyLine = 20;
    // Near the middle of the view, with room for both panels.
    game->cameraHandler->setZoom(0.6f);
    ASSERT_NO_FATAL_FAILURE(faceOff(kLine, kEnemyLine, 3, eastOf(nearCentre(), -1), -0.2f));
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    const gameui::ShootingModifierView& shooter = analysis->getAttackerView();
    ASSERT_EQ(typeid(shooter), typeid(gameui::NapoleonicShootingModifierView));

    tapOn(kLine);
    ASSERT_EQ(selected(), static_cast<int32_t>(kLine));
    tapOn(kEnemyLine);
    ASSERT_NE(analysis->getOrder(), nullptr);
    EXPECT_TRUE(shooter.getPanel()->isVisible());
    ASSERT_NE(shooter.getSummary(), nullptr);
    EXPECT_NE(shooter.getSummary()->getString().find("chance of success"), std::string::npos);
    const auto texts = [&] {
        auto all = textsOf(shooter, static_cast<const gameui::NapoleonicShootingModifierView&>(shooter).getRows());
        const auto& target = analysis->getDefenderView();
        for (const engine::Rect& r :
            textsOf(target, static_cast<const gameui::NapoleonicShootingModifierView&>(target).getRows()))
            all.push_back(r);
        return all;
    };
    expectInWindow(texts());
    // The target has no modifiers here: its "None" stands inside its panel, clear of the arrow.
    const auto& targetRows
        = static_cast<const gameui::NapoleonicShootingModifierView&>(analysis->getDefenderView()).getRows();
    if (targetRows.getModifierCount() == 0) {
        ASSERT_FALSE(targetRows.getActiveAmounts().empty());
        EXPECT_GE(targetRows.getActiveAmounts()[0]->getPositionX(), 0.0f);
    }
    restPulse();
    expectPicture("analysis-musket");
    // The second click fires.
    tapOn(kEnemyLine);
    EXPECT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::RangedAttack });
}

TEST_F(CombatAnalysisGL, AShotToldInTheTextBoxOfTheSpaceTestMod)
{
    ASSERT_TRUE(startMod("space", testsupport::fixturePath("hud/space-text-analysis")));
    ASSERT_NO_FATAL_FAILURE(play("data/scenarios/outpost/state.json"));
    constexpr uint32_t kTroopers = 11;
    constexpr uint32_t kRaiders = 21;
    ASSERT_NO_FATAL_FAILURE(faceOff(kTroopers, kRaiders, 3, eastOf(mapCentre(), -2)));
    EXPECT_EQ(ui().getCombatAnalysis(), nullptr);
    gameui::CombatAnalysisTextPanel* box = ui().getTextAnalysis();
    ASSERT_NE(box, nullptr);

    tapOn(kTroopers);
    ASSERT_EQ(selected(), static_cast<int32_t>(kTroopers));
    tapOn(kRaiders);
    ASSERT_NE(box->getOrder(), nullptr);
    EXPECT_TRUE(box->getPanel()->isVisible());
    ASSERT_NE(box->getText(), nullptr);
    EXPECT_NE(box->getText()->getString().find("\nShooting with "), std::string::npos)
        << box->getText()->getString();
    restPulse();
    expectPicture("analysis-space-text");
    pushKeyPress(SDLK_e);
    frames(2);
    EXPECT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::RangedAttack });
}
