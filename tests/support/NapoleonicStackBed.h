// Crossroads with the Napoleonic test mod's HUD (its leader and join buttons) and merge limits,
// side 0 playing its first turn, for the leader and join buttons: units are made leaders,
// infantry or artillery of the Napoleonic kind (NapoleonicUnits) and gathered in one hex.
// Orders handed to the dispatcher are counted as they come.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/InGameUI.h"
#include "orders/OrderDispatcher.h"
#include "simtypes/Order.h"
#include "support/NapoleonicUnits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{

class NapoleonicStackBed : public testing::Test
{
protected:
    // Crossroads' squads of side 0, and a tank of side 1.
    static constexpr uint32_t kUnitA = 10;
    static constexpr uint32_t kUnitB = 11;
    static constexpr uint32_t kUnitC = 12;
    static constexpr uint32_t kUnitD = 13;
    static constexpr uint32_t kEnemy = 23;

    void SetUp() override
    {
        received.clear();
        if (h)
            h->sim.orderDispatcher.removeListener(this);
        h.reset();
        root.emplace("gameui/merge-limits.json");
        h.emplace(root->root(),
            std::vector<std::string> {
                fixturePath("mods/napoleonic/cs").string() + "/", (binaryDir() / "cs").string() + "/" });
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().phasingSide, 0u);
        h->windows.closeWindow("objectives");
        h->sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { received.push_back(order.type()); });
    }
    void TearDown() override
    {
        if (h)
            h->sim.orderDispatcher.removeListener(this);
    }

    state::EntityManager& entities() { return h->sim.entityManager; }
    gameui::InGameUI& ui() { return h->ui; }
    bool run(const std::string& command) { return h->sim.commandManager.run(command); }
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
    void select(uint32_t entity) { ui().selectEntity(static_cast<int32_t>(entity), false, false); }

    NapoleonicUnits units() { return NapoleonicUnits(entities()); }
    components::NapoleonicDefenceComponent& defence(uint32_t unit) { return units().defence(unit); }
    components::ChildLinksComponent& links(uint32_t unit) { return units().links(unit); }
    void leader(uint32_t unit) { units().leader(unit); }
    void infantry(uint32_t unit) { units().infantry(unit); }
    void artillery(uint32_t unit) { units().artillery(unit); }
    void setParent(uint32_t child, uint32_t parent) { units().setParent(child, parent); }
    void gather(const std::vector<uint32_t>& stack) { units().gather(stack); }

    std::optional<sessiontest::PatchedSampleRoot> root;
    std::optional<sessiontest::SessionHarness> h;
    std::vector<orders::OrderType> received;
};

} // namespace testsupport
