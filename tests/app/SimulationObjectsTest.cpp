// The simulation's one object graph: the loaded world reaches every holder
// through loadWorld and leaves them all through unloadWorld, and the position
// index hears of every change to the store, headless as in the game.
#include "app/HeadlessSimulation.h"
#include "components/PositionComponent.h"
#include "staticmodel/Hex.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
const std::string kHill = "data/scenarios/hill-112/state.json";

std::string root()
{
    return testsupport::binaryDir().string() + "/";
}

// Every holder of the loaded world, with the world it holds.
std::vector<const staticmodel::World*> holders(const app::SimulationObjects& graph)
{
    return { graph.entityManager.getWorld(), graph.positionInfo.getWorld(), graph.entityFactory.getWorld(),
        graph.spawner.getWorld(), graph.visionInfo.getWorld(), graph.combatInfo.getWorld(),
        graph.entityInfo.getWorld(), graph.moveInfo.getWorld(), graph.queryManager.getWorld(),
        graph.deployer.getWorld() };
}

// hex index -> the ids the index lists there, asked hex by hex.
std::map<int32_t, std::vector<uint32_t>> indexed(app::SimulationObjects& graph)
{
    std::map<int32_t, std::vector<uint32_t>> out;
    for (int32_t i = 0; i < graph.getWorld()->getHexCount(); ++i) {
        std::vector<uint32_t> ids;
        graph.positionInfo.getEntitiesInHexIndex(i, 0, ids);
        if (!ids.empty())
            out[i] = ids;
    }
    return out;
}

// The same, worked out from the Position components and the world's own hex look-up.
std::map<int32_t, std::vector<uint32_t>> expected(app::SimulationObjects& graph)
{
    std::map<int32_t, std::vector<uint32_t>> out;
    for (const auto& [id, component] :
        graph.entityManager.getComponents(components::ComponentType::Position)) {
        const auto& position = static_cast<const components::PositionComponent&>(*component);
        if (const staticmodel::Hex* hex = graph.getWorld()->getHexAt({ position.x, position.y }))
            out[hex->getIndex()].push_back(id);
    }
    return out;
}

} // namespace

TEST(SimulationObjects, EveryHolderSeesTheSecondWorldAndNoStaleIndexSurvives)
{
    app::HeadlessSimulation headless(root());
    ASSERT_TRUE(headless.isModLoaded());
    app::SimulationObjects& graph = headless.objects();

    ASSERT_TRUE(headless.loadFile(root() + kCrossroads, kCrossroads, true));
    const staticmodel::World* first = graph.getWorld();
    ASSERT_NE(first, nullptr);
    for (const staticmodel::World* held : holders(graph))
        EXPECT_EQ(held, first);
    // Ask the index once, so it is built over the first world.
    const auto firstIndex = indexed(graph);
    EXPECT_EQ(firstIndex, expected(graph));
    EXPECT_NE(graph.positionInfo.getHexIndex(23), -1) << "entity 23 stands on the crossroads map";

    ASSERT_TRUE(headless.loadFile(root() + kHill, kHill, true));
    const staticmodel::World* second = graph.getWorld();
    ASSERT_NE(second, nullptr);
    for (const staticmodel::World* held : holders(graph))
        EXPECT_EQ(held, second);
    EXPECT_EQ(graph.entityManager.exists(23), false);
    EXPECT_EQ(graph.positionInfo.getHexIndex(23), -1);
    const auto secondIndex = indexed(graph);
    EXPECT_EQ(secondIndex, expected(graph));
    EXPECT_NE(secondIndex, firstIndex);
    // Entity 10 stands elsewhere on the hill than at the crossroads.
    const staticmodel::Hex* hex = second->getHexAt({ 0.5774f, 5.0f });
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(graph.positionInfo.getHexIndex(10), hex->getIndex());

    headless.unload();
    EXPECT_EQ(graph.getWorld(), nullptr);
    for (const staticmodel::World* held : holders(graph))
        EXPECT_EQ(held, nullptr);
    EXPECT_EQ(graph.entityManager.size(), 0u);
}

TEST(SimulationObjects, TheHeadlessIndexHearsOfChangesToTheStore)
{
    app::HeadlessSimulation headless(root());
    ASSERT_TRUE(headless.loadFile(root() + kCrossroads, kCrossroads, true));
    app::SimulationObjects& graph = headless.objects();
    indexed(graph);
    ASSERT_FALSE(graph.positionInfo.isStale());

    // A unit placed elsewhere after the load: the index must not answer from before.
    ASSERT_NE(graph.entityManager.get<components::PositionComponent>(10), nullptr);
    graph.entityManager.removeComponent(10, components::ComponentType::Position);
    EXPECT_TRUE(graph.positionInfo.isStale());
    indexed(graph);
    graph.entityManager.addComponent(
        std::make_unique<components::PositionComponent>(10.3923f, 4.0f, 0.0f), 10);
    EXPECT_TRUE(graph.positionInfo.isStale());
    EXPECT_EQ(indexed(graph), expected(graph));

    graph.entityManager.destroyEntity(20, state::RemovalReason::ScriptRemoved);
    EXPECT_TRUE(graph.positionInfo.isStale());
    EXPECT_EQ(indexed(graph), expected(graph));
}

TEST(SimulationObjects, AModThatFailsToLoadBuildsNoGraph)
{
    testsupport::TempDir empty;
    app::HeadlessSimulation headless(empty.str() + "/");
    EXPECT_FALSE(headless.isModLoaded());
    EXPECT_FALSE(headless.loadText("{}", "state.json", "", empty.str() + "/", true));
    EXPECT_EQ(headless.stateHash(), 0u);
    EXPECT_EQ(headless.world(), nullptr);
}
