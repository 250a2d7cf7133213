// The hub's fog of war on crossroads, started through the session: the fog layer made at
// the first load and fed the viewing side's sight, the refresh deferred to the next frame
// so that several changes in one frame cost one rebuild, and the other side's changes
// ignored.
#include "gameui/InGameUI.h"

#include "app/SessionTestSupport.h"
#include "components/SideComponent.h"
#include "events/EventData.h"
#include "gameui/HeightFogLayer.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

using scripting::EventId;

class InGameUIFogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.sim.playerManager.setLocalPlayerId(0);
        // The game preloads the fog's sheet with the scenario; the harness loads it here.
        ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile("core-ingame-alpha-fow.plist"));
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        ASSERT_NE(h.ui.getViewingPlayer(), nullptr);
        ASSERT_NE(h.ui.getFogView(), nullptr);
    }
    std::vector<bool>& sight(uint32_t side) { return h.sim.entityManager.get<components::SideComponent>(side)->visibility; }
    void changed(uint32_t side) { h.sim.eventManager.raise(scripting::EventArgsU(EventId::FogOfWarChange, side)); }
    // The tiles on map hexes, by hex.
    std::map<int32_t, int> hexTiles()
    {
        std::map<int32_t, int> tiles;
        for (const auto& t : h.ui.getFogView()->getTiles())
            if (t.hex >= 0)
                tiles[t.hex] = t.code;
        return tiles;
    }

    sessiontest::SessionHarness h;
};

} // namespace

TEST_F(InGameUIFogTest, TheViewingSidesChangesRebuildTheFogOnceOnTheNextFrame)
{
    // The sample plays with action points: every hex is seen, only the ring is fogged.
    EXPECT_TRUE(hexTiles().empty());
    EXPECT_FALSE(h.ui.getFogView()->getTiles().empty());
    const size_t hexes = static_cast<size_t>(h.sim.getWorld()->getHexCount());

    // Two changes in one frame: nothing moves until the frame, which shows the last.
    sight(0).assign(hexes, false);
    changed(0);
    sight(0).assign(hexes, false);
    sight(0)[0] = true;
    changed(0);
    EXPECT_TRUE(h.ui.isFogRefreshPending());
    EXPECT_TRUE(hexTiles().empty());
    h.ui.update(0.016f);
    EXPECT_FALSE(h.ui.isFogRefreshPending());
    const auto tiles = hexTiles();
    ASSERT_FALSE(tiles.empty());
    ASSERT_EQ(tiles.count(0), 1u);
    EXPECT_LT(tiles.at(0), 63) << "the seen corner has a soft edge only";

    // The other side's change is not this screen's.
    sight(0).assign(hexes, true);
    changed(1);
    EXPECT_FALSE(h.ui.isFogRefreshPending());
    h.ui.update(0.016f);
    EXPECT_EQ(hexTiles(), tiles);
    changed(0);
    h.ui.update(0.016f);
    EXPECT_TRUE(hexTiles().empty());
}

TEST_F(InGameUIFogTest, AStateLoadedIntoTheRunningMapShowsItsOwnFogAtOnce)
{
    // The loaded state's side sees only one corner; the screen still shows the old game's fog.
    const size_t hexes = static_cast<size_t>(h.sim.getWorld()->getHexCount());
    ASSERT_TRUE(hexTiles().empty());
    sight(0).assign(hexes, false);
    sight(0)[0] = true;
    h.ui.gameStarted();
    // No frame and no change event needed: the fog follows the state as it is started.
    const auto tiles = hexTiles();
    EXPECT_GE(tiles.size(), hexes - 1) << "every unseen hex is fogged";
    ASSERT_EQ(tiles.count(0), 1u);
    EXPECT_LT(tiles.at(0), 63) << "the seen corner has a soft edge only";
    EXPECT_FALSE(h.ui.isFogRefreshPending());
}
