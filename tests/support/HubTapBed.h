// Crossroads started through the session with the in-game interface's hub, side 0 local and
// playing its first turn: taps at hex centres, the orders the dispatcher stores counted as
// they come (a listener), and steps of the simulation to let units walk. The tap, selection
// and turn-flow tests run on it.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/InGameUI.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport
{

class HubTapBed : public testing::Test
{
protected:
    static constexpr uint32_t kTank = 14;
    // Crossroads' squads are not selectable on their own.
    static constexpr uint32_t kSquad = 10;
    // Crossroads' truck (16) carries a squad (18) in its hex.
    static constexpr uint32_t kTruck = 16;
    static constexpr uint32_t kOffMapGuns = 17;
    static constexpr uint32_t kEnemyTank = 23;
    // A rifle squad that arrives at blue's entry point on turn 3.
    static constexpr uint32_t kWaitingReinforcement = 26;

    void SetUp() override
    {
        // The overlays draw (and so record) only what their frames allow.
        for (const char* sheet : { "core-ingame-alpha.plist", "core-ingame-alpha-height.plist",
                 "core-ingame-la8.plist", "core-ingame-4444/core-ingame-4444.plist" })
            ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile(sheet)) << sheet;
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            sim().speedController.update(true);
        ASSERT_EQ(h.turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_EQ(h.turnCounter().phasingSide, 0u);
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        sim().orderDispatcher.addListener(this, [this](const orders::Order& order, uint32_t side, int) {
            received.push_back({ order.type(), order.entity(), side });
        });
    }
    void TearDown() override { sim().orderDispatcher.removeListener(this); }

    gameui::InGameUI& ui() { return h.ui; }
    app::SimulationObjects& sim() { return h.sim; }
    orders::PossibleOrders& player() { return *ui().getViewingPlayer(); }
    int32_t selected() { return player().getSelected(); }
    const staticmodel::World& world() { return *ui().getWorld(); }
    int32_t hexOf(uint32_t entity) { return sim().positionInfo.getHexIndex(entity); }

    // The map point (the map art's coordinates) of a point in hex units.
    engine::Vec2 mapPoint(engine::Vec2 hexUnits)
    {
        const engine::Vec2 spacing = sim().mod.getHexSpacing();
        return engine::Vec2(hexUnits.x * spacing.x, hexUnits.y * spacing.y);
    }
    engine::Vec2 centreOf(int32_t hex) { return mapPoint(world().getHex(hex)->getPosition()); }
    void tap(int32_t hex, bool right = false, float seconds = 0.1f)
    {
        ui().handleTap(centreOf(hex), false, right, seconds);
    }

    // The enemy tank three hexes from ours along open ground, in its guns' reach and sight.
    void placeEnemyTankInReach()
    {
        const staticmodel::Hex* at = world().getHex(hexOf(kTank));
        for (int step = 0; step < 3 && at; ++step)
            at = at->getNeighbour(1);
        ASSERT_NE(at, nullptr);
        auto* position = sim().entityManager.get<components::PositionComponent>(kEnemyTank);
        ASSERT_NE(position, nullptr);
        position->x = at->getPosition().x;
        position->y = at->getPosition().y;
        sim().positionInfo.invalidate();
        ASSERT_EQ(hexOf(kEnemyTank), at->getIndex());
    }

    // The possible orders of the selected unit of a type.
    std::vector<std::shared_ptr<orders::PossibleOrder>> offered(orders::OrderType type)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        for (const auto& possible : player().getList())
            if (possible && possible->order && possible->order->type() == type)
                out.push_back(possible);
        return out;
    }
    // The types filed under a hex, in table order.
    std::vector<orders::OrderType> filedAt(int32_t hex)
    {
        std::vector<orders::OrderType> out;
        for (auto [it, end] = ui().getOrdersByHex().equal_range(hex); it != end; ++it)
            out.push_back(it->second->order->type());
        return out;
    }

    // Steps until no unit acts any more (the action completed).
    void runUntilIdle(int most = 2000)
    {
        for (int i = 0; i < most; ++i) {
            sim().speedController.update(true);
            if (i > 2 && h.turnCounter().activeEntities.empty())
                return;
        }
    }

    struct Received {
        orders::OrderType type;
        uint32_t entity;
        uint32_t side;
    };
    std::vector<Received> received;
    // The HUD of the game's own layouts, with its end-turn button and combat analysis.
    sessiontest::SessionHarness h { binaryDir().string() + "/", { (binaryDir() / "cs").string() + "/" } };
};

} // namespace testsupport
