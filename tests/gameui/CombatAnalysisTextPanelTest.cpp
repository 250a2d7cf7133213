// The combat analysis as one box of text in a Space game whose HUD has no modifier panels:
// a first click on an enemy in reach shows the space texts of the shot in the box and waits,
// a second click lets it go; cancel empties the box; switched off, the first click fires.
#include "gameui/CombatAnalysisTextPanel.h"

#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SettingsKeys.h"
#include "gamerules/SpaceCombat.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/CommandManager.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/SpacePanelsBed.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using orders::OrderType;

constexpr uint32_t kTextTrooper = 11;
constexpr uint32_t kTextRaider = 21;

class CombatAnalysisTextPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.started);
        auto& counter = bed.h->turnCounter();
        for (int i = 0; i < 10 && counter.stage != components::TurnCounterStage::Playing; ++i)
            bed.h->sim.speedController.update(true);
        ASSERT_EQ(counter.phasingSide, 0u);
        bed.h->windows.closeWindow("objectives");
        auto* side = bed.entities().get<components::SideComponent>(0);
        ASSERT_NE(side, nullptr);
        side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
        bed.h->sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { received.push_back(order.type()); });
    }
    void TearDown() override { bed.h->sim.orderDispatcher.removeListener(this); }

    const staticmodel::World& world() { return *bed.ui().getWorld(); }
    int32_t hexOf(uint32_t entity) { return bed.h->sim.positionInfo.getHexIndex(entity); }
    void tap(int32_t hex)
    {
        const engine::Vec2 spacing = bed.h->sim.mod.getHexSpacing();
        const engine::Vec2 at = world().getHex(hex)->getPosition();
        bed.ui().handleTap(engine::Vec2(at.x * spacing.x, at.y * spacing.y), false, false, 0.1f);
    }
    // The raiders three hexes east of the troopers, the troopers (their knives taken, so
    // that they cannot assault instead) selected: the filed shot.
    std::shared_ptr<orders::PossibleOrder> aim()
    {
        bed.entities().removeComponent(kTextTrooper, components::ComponentType::CloseWeapon);
        const staticmodel::Hex* at = world().getHex(hexOf(kTextTrooper));
        for (int step = 0; step < 3 && at; ++step)
            at = at->getNeighbour(1);
        if (!at)
            return nullptr;
        auto* position = bed.entities().get<components::PositionComponent>(kTextRaider);
        position->x = at->getPosition().x;
        position->y = at->getPosition().y;
        bed.entities().notifyEntityChanged(kTextRaider);
        bed.h->sim.positionInfo.invalidate();
        tap(hexOf(kTextTrooper));
        std::shared_ptr<orders::PossibleOrder> shot;
        for (auto [it, end] = bed.ui().getOrdersByHex().equal_range(hexOf(kTextRaider)); it != end; ++it) {
            if (it->second->order->type() != OrderType::RangedAttack) {
                ADD_FAILURE() << "another order on the target's hex: " << it->second->order->describe();
                return nullptr;
            }
            shot = it->second;
        }
        return shot;
    }
    gameui::CombatAnalysisTextPanel& panel() { return *bed.ui().getTextAnalysis(); }
    // The text the space analysis gives for the shot, made afresh.
    std::string expectedText(const orders::PossibleOrder& shot)
    {
        auto& sim = bed.h->sim;
        const auto combat = static_cast<const orders::RangedAttackOrder&>(*shot.order)
                                .makeCombat(world(), sim.entityManager, sim.mod, sim.combatInfo, sim.positionInfo,
                                    sim.entityInfo, sim.replaySystem);
        const auto* space = dynamic_cast<const gamerules::SpaceCombat*>(combat.get());
        return space ? bed.h->hud.spaceRanged.describe(*space, world()) : "<not a space combat>";
    }

    // The Space test mod with a HUD that has the text box and no modifier panels.
    testsupport::SpacePanelsBed bed { "", "hud/space-text-analysis" };
    std::vector<OrderType> received;
};

} // namespace

TEST_F(CombatAnalysisTextPanel, AFirstClickDescribesTheShotAndASecondIssuesIt)
{
    EXPECT_EQ(bed.ui().getCombatAnalysis(), nullptr);
    ASSERT_NE(bed.ui().getTextAnalysis(), nullptr);
    ASSERT_NE(panel().getText(), nullptr);
    EXPECT_FALSE(panel().getPanel()->isVisible());
    const auto shot = aim();
    ASSERT_NE(shot, nullptr);

    tap(hexOf(kTextRaider));
    EXPECT_TRUE(received.empty());
    ASSERT_NE(panel().getOrder(), nullptr);
    EXPECT_TRUE(panel().getPanel()->isVisible());
    const std::string text = panel().getText()->getString();
    EXPECT_EQ(text, expectedText(*shot));
    EXPECT_NE(text.find("\nShooting with "), std::string::npos) << text;
    EXPECT_NE(text.find("\nvs.\n"), std::string::npos) << text;
    // The box takes its text's size with the mod's padding.
    EXPECT_FLOAT_EQ(panel().getPanel()->getContentSize().width,
        panel().getText()->getContentSize().width + bed.h->sim.mod.getCombatAnalysisPadding().x);
    EXPECT_FLOAT_EQ(panel().getPanel()->getContentSize().height,
        panel().getText()->getContentSize().height + bed.h->sim.mod.getCombatAnalysisPadding().y);
    // The Space mod pads its box: the text keeps clear of every edge.
    const engine::Vec2 at = panel().getText()->getPosition();
    EXPECT_GT(at.x, 0);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.x + panel().getText()->getContentSize().width, panel().getPanel()->getContentSize().width);
    EXPECT_LT(at.y + panel().getText()->getContentSize().height, panel().getPanel()->getContentSize().height);

    tap(hexOf(kTextRaider));
    EXPECT_EQ(received, std::vector<OrderType> { OrderType::RangedAttack });
}

TEST_F(CombatAnalysisTextPanel, CancelEmptiesTheBoxAndSwitchedOffTheFirstClickFires)
{
    ASSERT_NE(bed.ui().getTextAnalysis(), nullptr);
    ASSERT_NE(aim(), nullptr);
    tap(hexOf(kTextRaider));
    ASSERT_NE(panel().getOrder(), nullptr);
    // The Backspace key's command.
    ASSERT_TRUE(bed.run("cancel();"));
    EXPECT_EQ(panel().getOrder(), nullptr);
    EXPECT_FALSE(panel().getPanel()->isVisible());
    EXPECT_EQ(panel().getText()->getString(), "");
    EXPECT_EQ(bed.ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kTextTrooper));
    EXPECT_TRUE(received.empty());

    bed.h->sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    tap(hexOf(kTextRaider));
    EXPECT_EQ(panel().getOrder(), nullptr);
    EXPECT_FALSE(panel().getPanel()->isVisible());
    EXPECT_EQ(received, std::vector<OrderType> { OrderType::RangedAttack });
}
