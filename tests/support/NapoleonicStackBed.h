// Crossroads with the Napoleonic test mod's HUD (its leader and join buttons) and merge limits,
// side 0 playing its first turn, for the leader and join buttons: units are made leaders,
// infantry or artillery of the Napoleonic kind component by component and gathered in one
// hex. Orders handed to the dispatcher are counted as they come.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/InGameUI.h"
#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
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

    // Crossroads' squads are not selectable on their own; a unit of a stack is.
    components::NapoleonicDefenceComponent& defence(uint32_t unit)
    {
        if (!entities().get<components::SelectableComponent>(unit))
            entities().addComponent(std::make_unique<components::SelectableComponent>(), unit);
        if (!entities().get<components::NapoleonicDefenceComponent>(unit))
            entities().addComponent(std::make_unique<components::NapoleonicDefenceComponent>(), unit);
        return *entities().get<components::NapoleonicDefenceComponent>(unit);
    }
    components::ChildLinksComponent& links(uint32_t unit)
    {
        if (!entities().get<components::ChildLinksComponent>(unit))
            entities().addComponent(std::make_unique<components::ChildLinksComponent>(), unit);
        return *entities().get<components::ChildLinksComponent>(unit);
    }
    // A leader of the Napoleonic kind, not joined to any unit.
    void leader(uint32_t unit)
    {
        entities().get<components::QualityComponent>(unit)->leader = true;
        defence(unit);
    }
    void infantry(uint32_t unit)
    {
        defence(unit).troopType = staticmodel::NapoleonicTroopType::Infantry;
        links(unit);
    }
    void artillery(uint32_t unit)
    {
        defence(unit).troopType = staticmodel::NapoleonicTroopType::Artillery;
        defence(unit).formation = components::NapoleonicFormation::Artillery;
        links(unit);
    }
    void setParent(uint32_t child, uint32_t parent)
    {
        if (!entities().get<components::ParentLinkComponent>(child))
            entities().addComponent(std::make_unique<components::ParentLinkComponent>(), child);
        entities().get<components::ParentLinkComponent>(child)->parent = parent;
    }
    // The units join the first one's hex.
    void gather(const std::vector<uint32_t>& units)
    {
        const auto* first = entities().get<components::PositionComponent>(units.front());
        const float x = first->x, y = first->y;
        for (uint32_t unit : units) {
            auto* position = entities().get<components::PositionComponent>(unit);
            position->x = x;
            position->y = y;
        }
    }

    std::optional<sessiontest::PatchedSampleRoot> root;
    std::optional<sessiontest::SessionHarness> h;
    std::vector<orders::OrderType> received;
};

} // namespace testsupport
