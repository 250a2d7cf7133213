// The row of action-point icons on crossroads with the shipped HUD: silver for carried-over
// points, gold for the rest, hidden past the available points, and refreshed by the order
// dispatcher when an order spends points.
#include "gameui/ActionPointsView.h"

#include "app/SessionTestSupport.h"
#include "components/ActionPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/ui/ImageView.h"
#include "orders/AttackHexOrder.h"
#include "orders/PossibleOrders.h"

#include <gtest/gtest.h>

namespace
{

class ActionPointsViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        ASSERT_EQ(h.turnCounter().phasingSide, 0u);
        ASSERT_NE(view().getPanel(), nullptr);
        ASSERT_EQ(view().getIcons().size(), 7u);
    }
    gameui::ActionPointsView& view() { return h.hud.actionPoints; }
    components::ActionPointsComponent& points() { return *h.sim.entityManager.getSideActionPoints(0); }
    // Each icon as "s" (silver), "g" (gold) or "-" (hidden).
    std::string row()
    {
        std::string shown;
        for (engine::ui::ImageView* icon : view().getIcons())
            shown += !icon->isVisible()                                                   ? '-'
                : icon->getRenderer().getName() == gameui::ActionPointsView::kSilverFrame ? 's'
                                                                                          : 'g';
        return shown;
    }

    sessiontest::SessionHarness h { testsupport::binaryDir().string() + "/",
        { (testsupport::binaryDir() / "cs").string() + "/" } };
};

} // namespace

TEST_F(ActionPointsViewTest, ShowsSilverCarriedOverPointsThenGold)
{
    struct Case {
        int available, base, deduction;
        const char* row;
    };
    for (const Case& c : {
             Case { 5, 4, 1, "sssgg--" },
             Case { 0, 4, 1, "-------" },
             // More base deducted than there is: no silver at all.
             Case { 3, 1, 2, "ggg----" },
             Case { 9, 2, 0, "ssggggg" },
             Case { 7, 7, 0, "sssssss" },
         }) {
        points().points = c.available;
        points().basePoints = c.base;
        points().basePointsDeduction = c.deduction;
        view().refresh();
        EXPECT_EQ(row(), c.row) << c.available << " " << c.base << " " << c.deduction;
    }
    // The phasing side's row, whoever plays at this device.
    h.turnCounter().phasingSide = 1;
    h.sim.entityManager.getSideActionPoints(1)->points = 1;
    h.sim.entityManager.getSideActionPoints(1)->basePoints = 0;
    view().refresh();
    EXPECT_EQ(row(), "g------");
    h.turnCounter().phasingSide = 0;

    view().unload();
    EXPECT_EQ(view().getPanel(), nullptr);
    EXPECT_TRUE(view().getIcons().empty());
    view().refresh();
}

TEST_F(ActionPointsViewTest, AnOrderOfCostTwoTakesTwoIconsAtOnce)
{
    h.sim.orderDispatcher.setActionPointsDisplay(&view());
    points().points = 5;
    points().basePoints = 0;
    points().basePointsDeduction = 0;
    view().refresh();
    ASSERT_EQ(row(), "ggggg--");
    std::set<uint32_t> units;
    h.ui.getViewingPlayer()->collectActiveEntities(units, false, true);
    ASSERT_FALSE(units.empty());
    const uint32_t unit = *units.begin();
    auto order = std::make_shared<orders::AttackHexOrder>(unit, 0u, nullptr, false);
    ASSERT_EQ(order->actionPointCost(), 2);
    EXPECT_TRUE(h.sim.orderDispatcher.dispatchNow(order, 0, 0));
    EXPECT_EQ(points().points, 3);
    EXPECT_EQ(row(), "ggg----");
    h.sim.orderDispatcher.setActionPointsDisplay(nullptr);
}

// Closing the overlay while the game runs (the start menu over a loaded game) must leave the
// row with live widgets: the next refresh draws into them, not into freed ones.
TEST_F(ActionPointsViewTest, AClosedOverlayLeavesTheRowRefreshable)
{
    h.windows.closeAllWindows();
    h.windows.update(0.0f);
    points().points = 2;
    points().basePoints = 1;
    points().basePointsDeduction = 0;
    view().refresh();
    EXPECT_EQ(row(), "sg-----");
}
