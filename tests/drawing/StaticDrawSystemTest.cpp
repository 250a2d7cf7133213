// The static draw system over the sample's crossroads: minefields hidden from the
// other side and swapped at every turn's start, markers on their layers, nodes kept
// and reused across loads, one warning for a missing base frame, and the map's
// animated statics advanced with each step.
#include "drawing/StaticDrawSystem.h"
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/StaticDrawComponent.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "state/SpawnType.h"
#include "staticmodel/Mod.h"
#include "staticview/WorldRepresentation.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{

using components::ComponentType;
using drawing::StaticDrawSystem;

const std::string kCrossroadsStaticDrawSystem = "data/scenarios/crossroads/state.json";
// In the crossroads: a minefield of each side and a deployment marker.
constexpr uint32_t kRedMines = 50;
// Visible at first, because the loaded scenario is shown to local player 0; the minefield 50
// belongs to the other side.
constexpr uint32_t kBlueMines = 51;
constexpr uint32_t kMarker = 52;

// The trailing slash is needed, since paths are joined to this by plain concatenation.
std::string rootStaticDrawSystem()
{
    return testsupport::binaryDir().string() + "/";
}

// The setup each test builds as a local object: a loaded scenario, three layer nodes and the
// system drawing into them. Tests change components, call step() and inspect the nodes.
struct Drawn {
    Drawn()
    {
        // The search path must be set before the sprite sheet is loaded, because its name is given
        // relative to it.
        headless.files().setSearchPaths({ "art/sd/" });
        EXPECT_TRUE(
            headless.spriteFrames().addSpriteFramesWithFile("core-ingame-4444/core-ingame-4444.plist"));
        // Registered before the first load, so the system is in place while the scenario's
        // entities are created.
        sim.systemManager.addSystem(system);
        load();
    }
    // The system is the last member and is destroyed first, so its registration has to end here.
    ~Drawn() { sim.systemManager.removeSystem(system); }

    // Also used to load a second time. The system is told of the world once it exists, and the
    // local player is set to 0 so that visibility starts from a known side.
    void load()
    {
        ASSERT_TRUE(headless.loadFile(rootStaticDrawSystem() + kCrossroadsStaticDrawSystem, kCrossroadsStaticDrawSystem, true));
        system.scenarioLoaded(*sim.getWorld());
        sim.playerManager.setLocalPlayerId(0);
    }

    void step() { system.update(false, 1.0f / 6.0f); }

    engine::Node* node(uint32_t id, StaticDrawSystem::Level level) const { return system.getNode(id, level); }
    components::StaticDrawComponent& draw(uint32_t id) const
    {
        return *sim.entityManager.get<components::StaticDrawComponent>(id);
    }

    // A null name leaves that level's image empty, and such a level gets no node. The entity
    // stands at (2, 3) with height 0, the numbers the position checks use.
    void add(uint32_t id, const char* base, const char* mid, const char* top)
    {
        ASSERT_TRUE(sim.entityManager.createEntity(id, state::SpawnType::ScriptSpawn));
        auto component = std::make_unique<components::StaticDrawComponent>();
        component->bottomImage = base ? t2d::utils::internString(base) : t2d::utils::InternedString();
        component->middleImage = mid ? t2d::utils::internString(mid) : t2d::utils::InternedString();
        component->topImage = top ? t2d::utils::internString(top) : t2d::utils::InternedString();
        sim.entityManager.addComponent(std::move(component), id);
        sim.entityManager.addComponent(std::make_unique<components::PositionComponent>(2.0f, 3.0f, 0.0f), id);
    }

    // The members below are built from one another in this order: the simulation, the layers and
    // the frames must exist before the system that takes them.
    app::HeadlessSimulation headless { rootStaticDrawSystem() };
    app::SimulationObjects& sim = headless.objects();
    engine::RefPtr<engine::Node> base = engine::Node::create();
    engine::RefPtr<engine::Node> mid = engine::Node::create();
    engine::RefPtr<engine::Node> top = engine::Node::create();
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    StaticDrawSystem system { sim.entityManager, sim.mod, *base, *mid, *top, sim.artInfo, frames,
        sim.playerManager, sim.eventManager };
};

// Visibility is worked out when a minefield is redrawn, not when the local player changes. The
// start of a turn raises the redraw flag on minefields, and the next step applies and clears it.
TEST(StaticDrawSystem, EnemyMinefieldsAreHiddenAndSwappedAtTheStartOfATurn)
{
    Drawn d;
    d.step();
    ASSERT_NE(d.node(kRedMines, StaticDrawSystem::Base), nullptr);
    ASSERT_NE(d.node(kBlueMines, StaticDrawSystem::Base), nullptr);
    EXPECT_FALSE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible());
    EXPECT_TRUE(d.node(kBlueMines, StaticDrawSystem::Base)->isVisible());
    EXPECT_EQ(d.node(kRedMines, StaticDrawSystem::Base)->getParent(), d.base.get());
    // The sprite is the frame the component names, tagged, at the node's origin.
    engine::Node* sprite = d.node(kBlueMines, StaticDrawSystem::Base)->getChildByTag(1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(sprite)->getSpriteFrame(),
        d.headless.spriteFrames().getSpriteFrameByName("core-ingame-4444/minefield.png"));
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(0, 0));

    // Another local player alone changes nothing on the screen ...
    d.sim.playerManager.setLocalPlayerId(1);
    // No redraw flag is set, so this step keeps the visibility worked out for player 0.
    d.step();
    EXPECT_FALSE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible());
    // ... the turn's start redraws the minefields for them.
    d.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    EXPECT_TRUE(d.draw(kRedMines).changed);
    EXPECT_TRUE(d.draw(kBlueMines).changed);
    EXPECT_FALSE(d.draw(kMarker).changed) << "only minefields are redrawn";
    d.step();
    EXPECT_TRUE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible());
    EXPECT_FALSE(d.node(kBlueMines, StaticDrawSystem::Base)->isVisible());
    EXPECT_FALSE(d.draw(kRedMines).changed);
}

// Without an owner there is no enemy to hide the field from, so only the component's hidden flag
// decides. Changes to either take effect only together with the redraw flag.
TEST(StaticDrawSystem, AMinefieldWithoutAllegianceIsShownUnlessItsOwnFlagHidesIt)
{
    Drawn d;
    d.step();
    d.sim.entityManager.removeComponent(kRedMines, ComponentType::Allegiance);
    d.draw(kRedMines).changed = true;
    d.step();
    EXPECT_TRUE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible());
    d.draw(kRedMines).hidden = true;
    // The flag was cleared by the step before, so setting hidden by itself has no effect yet.
    d.step();
    EXPECT_TRUE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible()) << "no redraw flag, no change";
    d.draw(kRedMines).changed = true;
    d.step();
    EXPECT_FALSE(d.node(kRedMines, StaticDrawSystem::Base)->isVisible());
}

TEST(StaticDrawSystem, EachLevelOnItsLayerAtTheEntitysPlace)
{
    Drawn d;
    // One entity has only a top image and the other only a middle one, so a node on a wrong layer
    // would show.
    d.add(60, nullptr, nullptr, "core-ingame-4444/marker-flag.png");
    d.add(61, nullptr, "core-ingame-4444/marker-flag.png", nullptr);
    d.step();
    // Only a top frame: a node on the top layer only.
    EXPECT_EQ(d.node(60, StaticDrawSystem::Base), nullptr);
    EXPECT_EQ(d.node(60, StaticDrawSystem::Mid), nullptr);
    ASSERT_NE(d.node(60, StaticDrawSystem::Top), nullptr);
    EXPECT_EQ(d.node(60, StaticDrawSystem::Top)->getParent(), d.top.get());
    EXPECT_EQ(d.node(61, StaticDrawSystem::Mid)->getParent(), d.mid.get());
    // The marker has a base and a top.
    EXPECT_NE(d.node(kMarker, StaticDrawSystem::Base), nullptr);
    EXPECT_EQ(d.node(kMarker, StaticDrawSystem::Mid), nullptr);
    EXPECT_NE(d.node(kMarker, StaticDrawSystem::Top), nullptr);

    const engine::Vec2 spacing = d.sim.mod.getHexSpacing();
    const float projection = d.sim.mod.getHeightProjection();
    // Height moves the picture up: at 0.4 the y before scaling is 3 plus 0.4 times the projection
    // factor. Both coordinates are then rounded to whole numbers.
    for (auto [z, expectedY] :
        { std::pair<float, float> { 0.0f, 3.0f }, { 0.4f, 3.0f + projection * 0.4f } }) {
        d.sim.entityManager.get<components::PositionComponent>(60)->z = z;
        d.draw(60).changed = true;
        d.step();
        engine::Node* node = d.node(60, StaticDrawSystem::Top);
        EXPECT_EQ(node->getPosition(),
            engine::Vec2(std::nearbyint(spacing.x * 2.0f), std::nearbyint(spacing.y * expectedY)));
        // A larger y gives a lower order, so things farther up the map are drawn behind. Height
        // counts the other way: at z = 0.4 the factor is 2.6 instead of 3, which brings the entity
        // forward. The cast drops the fraction.
        EXPECT_EQ(node->getLocalZOrder(), static_cast<int>(-spacing.y * (3.0f - z)));
    }
}

// Nodes are not deleted with their entity. They stay in their layer, hidden and without children,
// on a free list for that level, and the next entity needing the level takes one from there.
TEST(StaticDrawSystem, RemovedEntitiesFreeTheirNodesAndAReloadReusesThem)
{
    Drawn d;
    d.step();
    const size_t nodes = d.base->getChildrenCount() + d.mid->getChildrenCount() + d.top->getChildrenCount();
    ASSERT_EQ(nodes, 6u) << "two minefields and the two markers' two levels each";
    // The six nodes are four on the base layer and two on the top one, so the middle layer can be
    // left out. The addresses are kept to recognise the nodes after the reload.
    std::set<engine::Node*> made;
    for (auto* layer : { d.base.get(), d.top.get() })
        for (const auto& child : layer->getChildren())
            made.insert(child.get());

    d.sim.entityManager.destroyEntity(kMarker, state::RemovalReason::ScriptRemoved);
    EXPECT_EQ(d.node(kMarker, StaticDrawSystem::Base), nullptr);
    EXPECT_EQ(d.system.getFreeNodeCount(StaticDrawSystem::Base), 1u);
    EXPECT_EQ(d.system.getFreeNodeCount(StaticDrawSystem::Top), 1u);

    d.headless.unload();
    // The marker's node freed above and the three that were still in use.
    EXPECT_EQ(d.system.getFreeNodeCount(StaticDrawSystem::Base), 4u);
    for (auto* layer : { d.base.get(), d.top.get() })
        for (const auto& child : layer->getChildren()) {
            EXPECT_FALSE(child->isVisible());
            EXPECT_EQ(child->getChildrenCount(), 0u);
        }
    d.load();
    d.step();
    // The same nodes, no new ones.
    EXPECT_EQ(d.base->getChildrenCount() + d.mid->getChildrenCount() + d.top->getChildrenCount(), nodes);
    for (uint32_t id : { kRedMines, kBlueMines, kMarker })
        EXPECT_EQ(made.count(d.node(id, StaticDrawSystem::Base)), 1u) << id;
    // The four base nodes were all taken again, so the reload left none idle.
    EXPECT_EQ(d.system.getFreeNodeCount(StaticDrawSystem::Base), 0u);
}

// A missing frame still gives the level its node, only without a sprite. The entity lacks both its
// base and its top frame, but only the base is reported.
TEST(StaticDrawSystem, AMissingBaseFrameWarnsOnceAndLeavesAnEmptyNode)
{
    Drawn d;
    testsupport::LogCapture log;
    d.add(62, "core-ingame-4444/no-such-frame.png", nullptr, "core-ingame-4444/no-such-top.png");
    // Three steps, so that a warning repeated with each update would show as extra lines.
    for (int i = 0; i < 3; ++i)
        d.step();
    EXPECT_EQ(log.lines(),
        std::vector<std::string> { "warning: Missing frame: core-ingame-4444/no-such-frame.png" });
    ASSERT_NE(d.node(62, StaticDrawSystem::Base), nullptr);
    EXPECT_EQ(d.node(62, StaticDrawSystem::Base)->getChildrenCount(), 0u);
    EXPECT_EQ(d.node(62, StaticDrawSystem::Top)->getChildrenCount(), 0u);
}

// Between unloaded() and scenarioLoaded() a step neither makes nodes nor advances animations, even
// though the entities are still there.
TEST(StaticDrawSystem, DrawsNothingBetweenScenariosAndAdvancesTheMapsAnimatedStatics)
{
    Drawn d;
    d.system.unloaded();
    d.step();
    EXPECT_EQ(d.base->getChildrenCount(), 0u);

    d.system.scenarioLoaded(*d.sim.getWorld());
    art::FrameAnimation* sails = d.sim.frameAnimations.getAnimation("windmill_sails/");
    ASSERT_NE(sails, nullptr);
    staticview::WorldRepresentation::Contents contents;
    contents.animatedStatics.push_back({ engine::Sprite::create(), sails, 0.0f, 1.0f });
    staticview::WorldRepresentation representation(std::move(contents));
    // Passed by pointer and advanced in later steps, so it must stay alive for them.
    d.system.setWorldRepresentation(&representation);
    d.step();
    // A step of 1/6 second advances the animation by a tenth of that, 1/60.
    EXPECT_FLOAT_EQ(representation.getAnimatedStatics()[0].time, 1.0f / 60.0f);
    EXPECT_EQ(d.base->getChildrenCount(), 4u);
    d.system.unloaded();
    d.step();
    // The time stands still after unloading, although the representation itself still exists.
    EXPECT_FLOAT_EQ(representation.getAnimatedStatics()[0].time, 1.0f / 60.0f);
}

} // namespace
