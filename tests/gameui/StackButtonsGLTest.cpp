// The stack buttons over crossroads in a real window on the offscreen driver at 1280 x 800, the
// player's clicks pushed as SDL events. The transport and cargo buttons: the truck selected with
// the button of its squad, a click on that button selecting the squad and a click on the truck's
// button selecting the truck again; then the unload button (offered where the truck stands),
// which selects the squad. The leader and join buttons of the Napoleonic test mod's HUD: a
// leader's stack with infantry and artillery, the select button going round the stack and the
// merge button switching the merge on.
#include "app/GameObjects.h"
#include "engine/ui/Button.h"
#include "gameui/CargoButtons.h"
#include "gameui/InGameUI.h"
#include "gameui/JoinButtons.h"
#include "gameui/LeaderButtons.h"
#include "gameui/PulseValue.h"
#include "logic/PositionInfo.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "orders/UnloadOrder.h"
#include "simtypes/Order.h"
#include "support/NapoleonicUnits.h"
#include "support/ScriptedOrders.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kStackTruck = 16;
constexpr int32_t kStackSquad = 18;

class StackButtonsGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        if (const std::string folder = hudFolder(); !folder.empty()) {
            std::vector<std::string> paths = delegate->getFiles().getSearchPaths();
            paths.insert(paths.begin(), folder);
            delegate->getFiles().setSearchPaths(paths);
        }
        ASSERT_TRUE(playScenario());
        ASSERT_TRUE(clickPastObjectives());
    }
    // A folder of windows looked up before the program's own, ending in "/"; none by default.
    virtual std::string hudFolder() const { return {}; }
    gameui::InGameUI& ui() { return *game->inGameUI; }
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
    void restPulse()
    {
        ui().getPulse().reset();
        frames(1);
    }

    app::GameObjects* game = nullptr;
};

// The HUD of the Napoleonic test mod, with the leader and join buttons.
class StackButtonsGLNapoleonic : public StackButtonsGL
{
protected:
    std::string hudFolder() const override
    {
        return testsupport::fixturePath("mods/napoleonic/cs").string() + "/";
    }
};

} // namespace

TEST_F(StackButtonsGL, TheTruckItsSquadAndTheClicksBetweenThem)
{
    ui().selectEntity(kStackTruck, false, false);
    frames(2);
    gameui::CargoButtons* cargo = ui().getCargoButtons();
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(cargo->getTransportButton()->isVisible());
    ASSERT_TRUE(cargo->getCargoButtons()[0]->isVisible());
    restPulse();
    expectPicture("cargo-buttons");

    pushClick(centreOf("map-overlay", "selectCargoButton0"));
    frames(3);
    EXPECT_EQ(selected(), kStackSquad);
    pushClick(centreOf("map-overlay", "selectTransportButton"));
    frames(3);
    EXPECT_EQ(selected(), kStackTruck);

    // The truck may unload where it stands (crossroads offers it only later).
    testsupport::ExtraOffers offered(game->simulation->possibleOrderHooks, orders::GeneratorSlot::Unloads,
        [](uint32_t entity, orders::PossibleOrderList& out) {
            if (entity == static_cast<uint32_t>(kStackTruck))
                out.push_back(
                    std::make_shared<orders::PossibleOrder>(std::make_shared<orders::UnloadOrder>(entity)));
        });
    ui().selectEntity(kStackTruck, false, false);
    frames(2);
    int unloads = 0;
    game->simulation->orderDispatcher.addListener(
        this, [&unloads](const orders::Order& order, uint32_t, int) {
            if (order.type() == orders::OrderType::Unload)
                ++unloads;
        });
    ASSERT_TRUE(cargo->getLoadUnloadButton()->isVisible());
    pushClick(centreOf("map-overlay", "loadUnloadButton"));
    frames(3);
    game->simulation->orderDispatcher.removeListener(this);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(selected(), kStackSquad);
}

TEST_F(StackButtonsGLNapoleonic, ALeadersStackAndTheClicksRoundIt)
{
    // Crossroads' squads of side 0: a leader, infantry and artillery in the leader's hex.
    constexpr uint32_t kLeader = 10, kInfantry = 11, kGuns = 12;
    testsupport::NapoleonicUnits units(game->simulation->entityManager);
    units.leader(kLeader);
    units.infantry(kInfantry);
    units.artillery(kGuns);
    units.gather({ kLeader, kInfantry, kGuns });
    game->simulation->positionInfo.invalidate();
    ui().selectEntity(static_cast<int32_t>(kLeader), false, false);
    frames(2);
    gameui::LeaderButtons* leader = ui().getLeaderButtons();
    gameui::JoinButtons* join = ui().getJoinButtons();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(leader->getMergeButton()->isVisible());
    ASSERT_TRUE(leader->getSelectButton()->isVisible());
    EXPECT_EQ(leader->getSelectButton()->getRendererNormal().getName(),
        "core-ingame/button-formation-select-general.png");
    for (int kind : { 0, 1 }) {
        EXPECT_TRUE(join->getButton(kind)->isVisible()) << kind;
        EXPECT_TRUE(join->getButton(kind)->isEnabled()) << kind;
    }
    restPulse();
    expectPicture("leader-stack");

    // The select button goes from the leader to its guns, on to the infantry and back.
    for (uint32_t next : { kGuns, kInfantry, kLeader }) {
        pushClick(centreOf("map-overlay", "leaderSelectButton"));
        frames(3);
        EXPECT_EQ(selected(), static_cast<int32_t>(next));
    }
    pushClick(centreOf("map-overlay", "leaderMergeButton"));
    frames(3);
    EXPECT_EQ(leader->getMergeMode(), gameui::LeaderButtons::kLeaderMerge);
    EXPECT_EQ(selected(), static_cast<int32_t>(kLeader));
}
