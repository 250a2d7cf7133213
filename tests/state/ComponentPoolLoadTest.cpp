// A loaded state's components come from the store's pool, which the next load
// fills again; blueprints and what play adds come from the heap, so they
// outlive the state.
#include "app/HeadlessSimulation.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentPool.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/GeneratedStates.h"
#include "state/StateHash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using components::ComponentPool;
using components::ComponentType;

TEST(ComponentPoolLoad, AStatesComponentsComeFromTheStoresPoolAndBlueprintsFromTheHeap)
{
    const std::string root = testsupport::binaryDir().string() + "/";
    app::HeadlessSimulation objects { root };
    const std::string text = teststate::seededState(400, 12);
    auto load = [&] {
        return objects.loadText(
            text, "generated.json", teststate::kCrossroads, root + teststate::kCrossroadsFolder, false);
    };
    ASSERT_TRUE(load());
    state::EntityManager& entities = objects.entities();
    const ComponentPool& pool = entities.componentPool();
    const uint64_t hash = objects.stateHash();
    const std::string written = objects.writeText();

    // The parts the load attaches to their parents once every entity is read
    // (a tank's turret), and the parents' links to them, are made afterwards,
    // from the heap.
    std::set<uint32_t> attached;
    entities.getComponents(ComponentType::ChildLinks)
        .visit([&](uint32_t, const components::Component& links) {
            for (const components::ChildLink& link :
                static_cast<const components::ChildLinksComponent&>(links).links)
                attached.insert(link.entity);
        });
    ASSERT_FALSE(attached.empty());

    // Every other component an entity holds is either its blueprint's, shared
    // and from the heap, or its own, read from the text and from the pool.
    size_t own = 0;
    size_t shared = 0;
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        entities.getComponents(type).visit([&](uint32_t id, const components::Component& component) {
            const components::Blueprint* blueprint = entities.getBlueprint(id);
            if (blueprint && blueprint->getComponent(type) == &component) {
                EXPECT_EQ(ComponentPool::poolOf(&component), nullptr) << id << " " << t;
                ++shared;
            } else if (attached.count(id) == 0 && type != ComponentType::ChildLinks) {
                EXPECT_EQ(ComponentPool::poolOf(&component), &pool) << id << " " << t;
                ++own;
            }
        });
    }
    // A component reached for writing during play is the entity's own copy, from the heap.
    components::Component* copied = nullptr;
    for (uint32_t id = 10; !copied; ++id)
        if (entities.getBlueprint(id))
            copied = entities.getComponent(id, ComponentType::Vision);
    EXPECT_EQ(ComponentPool::poolOf(copied), nullptr);

    // Unloading frees every pooled component; the blueprints stay whole for
    // the next load, which fills the same pool again and reads the same state.
    objects.unload();
    EXPECT_EQ(pool.live(), 0u);
    const components::Blueprint* squad = objects.objects().blueprintManager.get("rifle-squad", true);
    ASSERT_NE(squad, nullptr);
    const components::Component* vision = squad->getComponent(ComponentType::Vision);
    ASSERT_NE(vision, nullptr);
    EXPECT_TRUE(vision->equals(*vision->clone()));
    ASSERT_TRUE(load());
    EXPECT_EQ(&entities.componentPool(), &pool);
    EXPECT_EQ(pool.live(), own);
    EXPECT_EQ(objects.stateHash(), hash);
    EXPECT_EQ(objects.writeText(), written);
}

} // namespace
