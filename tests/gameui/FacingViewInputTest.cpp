// The facing choice as the player reaches it in the headless game on crossroads, with the
// mouse fed through the platform input: a press held still on the blue tank for more than half
// a second opens the arrow, the pointer moved off the tank turns it, and a click turns the
// tank (a Face order at the snapped angle); the "Face Clockwise" key's command turns it by one
// hex side.
#include "components/FacingComponent.h"
#include "gameui/FacingView.h"
#include "gameui/InGameUI.h"
#include "orders/FaceOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Mod.h"
#include "support/GameInputBed.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

class FacingViewInput : public testsupport::GameInputBed
{
protected:
    // Side 0's medium tank, alone on its hex.
    static constexpr uint32_t kTank = 14;

    void SetUp() override
    {
        ASSERT_NE(startGame(), nullptr);
        ASSERT_TRUE(startScenario());
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        game->simulation->orderDispatcher.addListener(
            &faces, [this](const orders::Order& order, uint32_t, int) {
                if (const auto* face = dynamic_cast<const orders::FaceOrder*>(&order))
                    faces.push_back(face->getFacing());
            });
    }
    void TearDown() override
    {
        if (game)
            game->simulation->orderDispatcher.removeListener(&faces);
    }

    gameui::InGameUI& ui() const { return *game->inGameUI; }
    gameui::FacingView& view() const { return *game->facingView; }
    // The design point (y up) where a point in hex units shows.
    engine::Vec2 onScreen(engine::Vec2 hexUnits) const
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        engine::Vec2 point(hexUnits.x * spacing.x, hexUnits.y * spacing.y);
        handler().mapToScreen(point);
        return point;
    }
    engine::Vec2 tank() const
    {
        const auto* position = entities().get<components::PositionComponent>(kTank);
        return engine::Vec2(position->x, position->y);
    }

    std::vector<float> faces;
};

} // namespace

TEST_F(FacingViewInput, AHeldPressOpensTheArrowTheMouseTurnsItAndAClickTurnsTheTank)
{
    ui().selectEntity(-1, false, false);
    press(onScreen(tank()));
    clock().advanceMilliseconds(501);
    handler().update(0.0f);
    ASSERT_EQ(view().getEntity(), static_cast<int32_t>(kTank));
    release(onScreen(tank()));
    // The release of a long press is no tap: the choice stays open.
    EXPECT_TRUE(view().isChoosing());
    EXPECT_TRUE(faces.empty());

    // East of the tank, a little up: the facing along the x axis.
    const engine::Vec2 target = tank() + engine::Vec2(1.5f, 0.2f);
    moveTo(onScreen(target));
    ASSERT_NE(view().getArrow(), nullptr);
    EXPECT_TRUE(view().getArrow()->isVisible());
    press(onScreen(target));
    release(onScreen(target));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0], 0.0f, 1e-5f);
    EXPECT_FALSE(view().isChoosing());
    EXPECT_FALSE(view().getArrow()->isVisible());
}

TEST_F(FacingViewInput, TheFaceClockwiseCommandTurnsTheSelectedTankByOneSide)
{
    auto* facing = entities().get<components::FacingComponent>(kTank);
    facing->x = 1.0f;
    facing->y = 0.0f;
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_TRUE(ui().getViewingPlayer()->canFace());
    ASSERT_TRUE(run("faceSnapping(60.0);"));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0], -1.0471976f, 1e-5f);
    // The tank turns there over the next frames.
    frames(120);
    EXPECT_NEAR(std::atan2(facing->y, facing->x), -1.0471976f, 1e-3f);
}

TEST_F(FacingViewInput, AClickOnATurnButtonWhileTheArrowIsOpenTurnsTheTankOnceByOneSide)
{
    auto* facing = entities().get<components::FacingComponent>(kTank);
    facing->x = 1.0f;
    facing->y = 0.0f;
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    press(onScreen(tank()));
    clock().advanceMilliseconds(501);
    handler().update(0.0f);
    release(onScreen(tank()));
    ASSERT_TRUE(view().isChoosing());
    // The map's turn buttons stand beside the selected tank; the right one turns it clockwise.
    const t2d::utils::Vec2 offset = game->simulation->mod.getAnticlockwiseButtonOffset();
    const engine::Vec2 button = onScreen(tank() + engine::Vec2(offset.x, offset.y));
    press(button);
    release(button);
    // The button's turn alone, not also a turn towards the clicked point.
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0], -1.0471976f, 1e-5f);
    EXPECT_FALSE(view().isChoosing());
}
