// The off-map layout over small states on the crossroads' world: home edges by
// the sides' average rows, the artillery row beyond each edge, who may see an
// off-map unit, the layout forgotten on unload, and nothing laid out when the
// mod does not show off-map artillery.
#include "systems/OffMapEntitySystem.h"

#include "app/HeadlessSimulation.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "staticmodel/World.h"
#include "support/LoadedMod.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using components::HomeEdge;
using scripting::EventId;

std::string rootOffMapEntitySystem()
{
    return testsupport::binaryDir().string() + "/";
}

struct OffMap {
    OffMap()
    {
        sim.eventManager.subscribe(EventId::OffMapLayout, this, [this]() { ++layouts; });
    }
    ~OffMap() { sim.eventManager.unsubscribe(EventId::OffMapLayout, this); }

    // Tells the systems of the load unless told not to.
    bool loadFixture(const std::string& name, bool broadcast = true)
    {
        const std::string text = testsupport::readFile(testsupport::fixturePath("states/" + name));
        if (!headless.loadText(text, name, "data/scenarios/crossroads/state.json",
                rootOffMapEntitySystem() + "data/scenarios/crossroads/", false))
            return false;
        if (broadcast)
            sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
        return true;
    }
    HomeEdge edge(uint32_t side) const
    {
        return sim.entityManager.get<components::SideComponent>(side)->homeEdge;
    }
    components::PositionComponent& position(uint32_t id) const
    {
        return *sim.entityManager.get<components::PositionComponent>(id);
    }
    void start() { sim.eventManager.raise(scripting::EventData(EventId::PreGameStart)); }

    app::HeadlessSimulation headless { rootOffMapEntitySystem() };
    app::SimulationObjects& sim = headless.objects();
    systems::OffMapEntitySystem& offMap = sim.offMapEntities;
    int layouts = 0;
};

TEST(OffMapEntitySystem, TheNorthernmostSideGetsTheNorthEdgeAndTheArtilleryLinesUpBeyondEachEdge)
{
    OffMap m;
    ASSERT_TRUE(m.loadFixture("off-map-rows.json"));
    // Loaded with no home edges yet: nothing to lay out.
    EXPECT_TRUE(m.offMap.getOffMapEntities().empty());
    m.start();
    EXPECT_EQ(m.layouts, 1);
    // Side 0 stands in rows 10-12, side 1 in rows 1-3; side 2 has nobody on the map.
    EXPECT_EQ(m.edge(0), HomeEdge::North);
    EXPECT_EQ(m.edge(1), HomeEdge::South);
    EXPECT_EQ(m.edge(2), HomeEdge::South);

    // 44 stands on the map, 45 has no indirect fire and 46 is in the air: none is off the map.
    EXPECT_EQ(m.offMap.getOffMapEntities(), (std::set<uint32_t> { 40, 41, 42, 43 }));
    const auto& grid = m.sim.getWorld()->getGrid();
    const float middle = (grid.getMinCorner().x + grid.getMaxCorner().x) / 2;
    const float spacing = systems::OffMapEntitySystem::kColumnSpacing;
    EXPECT_FLOAT_EQ(spacing, 1.1547005f);
    struct Case {
        uint32_t id;
        float x;
        float y;
        float z;
    };
    for (const Case& c : { Case { 40, middle - 1.5f * spacing, grid.getMaxCorner().y + 1, 0.0f },
             Case { 41, middle - 0.5f * spacing, grid.getMaxCorner().y + 1, 0.0f },
             Case { 42, middle + 0.5f * spacing, grid.getMaxCorner().y + 1, 0.1f },
             Case { 43, middle - 0.5f * spacing, grid.getMinCorner().y - 1, 0.0f } }) {
        EXPECT_FLOAT_EQ(m.position(c.id).x, c.x) << c.id;
        EXPECT_FLOAT_EQ(m.position(c.id).y, c.y) << c.id;
        EXPECT_FLOAT_EQ(m.position(c.id).z, c.z) << c.id;
    }
    EXPECT_FLOAT_EQ(m.position(44).x, 4.6188f);
    EXPECT_FLOAT_EQ(m.position(45).y, -5.0f);
    EXPECT_FLOAT_EQ(m.position(46).x, -10.0f);
}

TEST(OffMapEntitySystem, AnOffMapUnitIsSeenByItsSideAndByOthersOnlyWhenTargetable)
{
    OffMap m;
    ASSERT_TRUE(m.loadFixture("off-map-rows.json"));
    m.start();
    m.sim.entityManager.get<components::RangedWeaponComponent>(41)->targetableOffMap = true;
    struct Case {
        uint32_t entity;
        uint32_t side;
        bool visible;
    };
    for (const Case& c : { Case { 40, 0, true }, Case { 40, 1, false }, Case { 41, 1, true },
             Case { 43, 1, true }, Case { 43, 0, false }, Case { 44, 0, false }, Case { 10, 0, false } })
        EXPECT_EQ(m.offMap.isVisibleOffMapEntity(c.entity, c.side), c.visible) << c.entity << " " << c.side;
}

TEST(OffMapEntitySystem, TheLayoutIsRebuiltAtEachTurnAndForgottenOnUnload)
{
    OffMap m;
    ASSERT_TRUE(m.loadFixture("off-map-rows.json"));
    m.start();
    // A unit that comes back onto the map leaves the row at the next turn.
    m.position(40).x = 2.3094f;
    m.position(40).y = 9.0f;
    EXPECT_TRUE(m.offMap.isOffMap(40));
    m.sim.eventManager.raise(scripting::EventData(EventId::StartTurn));
    EXPECT_FALSE(m.offMap.isOffMap(40));
    EXPECT_EQ(m.offMap.getOffMapEntities(), (std::set<uint32_t> { 41, 42, 43 }));

    // Ids repeat between scenarios: nothing is off the map once the game is closed.
    m.headless.unload();
    EXPECT_TRUE(m.offMap.getOffMapEntities().empty());
    EXPECT_FALSE(m.offMap.isOffMap(41));
    m.sim.eventManager.raise(scripting::EventData(EventId::StartTurn));
    EXPECT_TRUE(m.offMap.getOffMapEntities().empty());
}

TEST(OffMapEntitySystem, TheCrossroadsArtilleryStandsBeyondBluesEdge)
{
    OffMap m;
    ASSERT_TRUE(m.headless.loadFile(
        rootOffMapEntitySystem() + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true));
    m.sim.systemManager.scenarioLoaded(*m.sim.getWorld(), nullptr);
    m.start();
    // Red's units stand a little further north on average.
    EXPECT_EQ(m.edge(1), HomeEdge::North);
    EXPECT_EQ(m.edge(0), HomeEdge::South);
    EXPECT_EQ(m.offMap.getOffMapEntities(), (std::set<uint32_t> { 17 }));
    EXPECT_FLOAT_EQ(m.position(17).y, m.sim.getWorld()->getGrid().getMinCorner().y - 1);
}

TEST(OffMapEntitySystem, WithTheOptionOffNothingIsLaidOut)
{
    OffMap m;
    // The graph's own system never hears of this load, so it lays out nothing either.
    ASSERT_TRUE(m.loadFixture("off-map-rows.json", false));
    testsupport::LoadedMod plain(testsupport::requiredKeysOnly());
    ASSERT_FALSE(plain->showOffMapArtillery());
    systems::OffMapEntitySystem off(
        m.sim.entityManager, m.sim.combatInfo, m.sim.eventManager, m.sim.positionInfo, *plain);
    off.scenarioLoaded(*m.sim.getWorld());
    off.assignHomeEdges();
    // The edges are given, but no unit is laid out.
    EXPECT_EQ(m.edge(0), HomeEdge::North);
    EXPECT_EQ(m.layouts, 1);
    EXPECT_TRUE(off.getOffMapEntities().empty());
    for (uint32_t id : { 40u, 41u, 42u, 43u })
        EXPECT_FALSE(off.isOffMap(id)) << id;
    EXPECT_FALSE(off.isVisibleOffMapEntity(40, 0));
    EXPECT_FLOAT_EQ(m.position(40).x, -5.0f);
    EXPECT_TRUE(m.offMap.getOffMapEntities().empty());
}

} // namespace
