// The stack manager over crossroads with a stack added on an empty hex: the unit on top
// for each top index, cycling, a carried unit left out, and a stack that shrinks below
// its index.
#include "drawing/StackManager.h"

#include "app/HeadlessSimulation.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "state/RemovalReason.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Relative to the binary directory; passed to the loader both within the full path and by itself.
const std::string kStackCrossroads = "data/scenarios/crossroads/state.json";

// Loads the crossroads and picks a hex without entities, so that the stack under test consists
// only of units the tests add.
class StackManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests may use the
        // world and the hex without checking them.
        ASSERT_TRUE(headless.isModLoaded());
        ASSERT_TRUE(headless.loadFile(
            testsupport::binaryDir().string() + "/" + kStackCrossroads, kStackCrossroads, true));
        std::vector<uint32_t> there;
        // Stops at the first hex with nobody on it. The list is cleared for each hex so that
        // entities found on the one before don't count.
        for (int32_t index = 0; index < world().getHexCount() && !hex; ++index) {
            there.clear();
            positions().getEntitiesInHexIndex(index, 0, there);
            if (there.empty())
                hex = world().getHex(index);
        }
        ASSERT_NE(hex, nullptr);
    }
    const staticmodel::World& world() { return *headless.world(); }
    logic::PositionInfo& positions() { return headless.objects().positionInfo; }
    state::EntityManager& entities() { return headless.entities(); }
    // A selectable unit on the test hex; carriedBy other than none makes it a carried one.
    uint32_t add(uint32_t id, uint32_t carriedBy = 0xFFFFFFFFu)
    {
        EXPECT_TRUE(entities().createEntity(id, state::SpawnType::ScriptSpawn));
        const engine::Vec2 at = hex->getPosition();
        entities().addComponent(std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), id);
        entities().addComponent(std::make_unique<components::SelectableComponent>(), id);
        // The largest 32-bit id stands for no carrier; with any other value the unit gets a parent
        // link.
        if (carriedBy != 0xFFFFFFFFu) {
            auto link = std::make_unique<components::ParentLinkComponent>();
            link->parent = carriedBy;
            entities().addComponent(std::move(link), id);
        }
        return id;
    }

    // Declared before the stack manager, which is built from its entity manager and position info
    // and must be destroyed first.
    app::HeadlessSimulation headless { testsupport::binaryDir().string() + "/" };
    drawing::StackManager stacks { headless.objects().entityManager, headless.objects().positionInfo };
    const staticmodel::Hex* hex = nullptr;
};

} // namespace

// The list holds the units in the order 901, 902, 903, but index 0 shows the last one. Index i
// shows entry size - 1 - i: 1 gives 902, 2 gives 901, and a third cycle wraps to 0 and 903.
TEST_F(StackManagerTest, ThreeUnitsCycleAndACarriedOneDoesNotCount)
{
    const uint32_t first = add(901);
    const uint32_t second = add(902);
    const uint32_t third = add(903);
    // Carried by the first unit and on the same hex, yet it must not appear in the stack.
    add(904, first);
    ASSERT_EQ(stacks.getStack(*hex), (std::vector<uint32_t> { first, second, third }));

    EXPECT_EQ(stacks.getIndex(hex), 0);
    EXPECT_EQ(stacks.getTopEntity(hex), static_cast<int32_t>(third));
    struct Case {
        int32_t index;
        uint32_t top;
    };
    for (const Case& c : { Case { 1, second }, Case { 2, first }, Case { 0, third } }) {
        // Emptied before each cycle, so the set compared below holds only what this one cycle
        // marked.
        stacks.clearChanged();
        stacks.cycle(hex);
        EXPECT_EQ(stacks.getIndex(hex), c.index);
        EXPECT_EQ(stacks.getTopEntity(hex), static_cast<int32_t>(c.top)) << c.index;
        EXPECT_EQ(stacks.getChangedHexes(), (std::set<int32_t> { hex->getIndex() }));
    }
    // A missing hex has nothing.
    EXPECT_EQ(stacks.getTopEntity(nullptr), -1);
    EXPECT_EQ(stacks.getIndex(nullptr), 0);
    // Cycling or checking a null hex must simply return; there is no result to compare.
    stacks.cycle(nullptr);
    stacks.checkHex(nullptr);
}

// An index past the end goes back to 0 and marks the hex as changed, whether checkHex() or
// getTopEntity() notices it first.
TEST_F(StackManagerTest, AStackThatShrinksBelowItsIndexStartsOver)
{
    const uint32_t first = add(901);
    add(902);
    add(903);
    stacks.cycle(hex);
    stacks.cycle(hex);
    ASSERT_EQ(stacks.getIndex(hex), 2);
    // Leaves one unit under index 2, for which only index 0 is valid.
    entities().destroyEntity(902, state::RemovalReason::ScriptRemoved);
    entities().destroyEntity(903, state::RemovalReason::ScriptRemoved);
    stacks.clearChanged();
    stacks.checkHex(hex);
    EXPECT_EQ(stacks.getIndex(hex), 0);
    EXPECT_EQ(stacks.getChangedHexes(), (std::set<int32_t> { hex->getIndex() }));
    EXPECT_EQ(stacks.getTopEntity(hex), static_cast<int32_t>(first));
    // One unit: cycling keeps index 0.
    stacks.cycle(hex);
    EXPECT_EQ(stacks.getIndex(hex), 0);

    // The same reset when the top is asked for first.
    add(905);
    add(906);
    // Again three units with index 2, but this time checkHex() isn't called after the removals, so
    // getTopEntity() has to do the reset itself.
    stacks.cycle(hex);
    stacks.cycle(hex);
    entities().destroyEntity(905, state::RemovalReason::ScriptRemoved);
    entities().destroyEntity(906, state::RemovalReason::ScriptRemoved);
    stacks.clearChanged();
    EXPECT_EQ(stacks.getTopEntity(hex), static_cast<int32_t>(first));
    EXPECT_EQ(stacks.getIndex(hex), 0);
    EXPECT_EQ(stacks.getChangedHexes().count(hex->getIndex()), 1u);
}

// After a rebuild a cycled hex is back at index 0, and each hex with a stack is marked, including
// those of the scenario's own units.
TEST_F(StackManagerTest, RebuildForgetsTheIndicesAndMarksEveryStack)
{
    add(901);
    add(902);
    stacks.cycle(hex);
    stacks.rebuild(world());
    EXPECT_EQ(stacks.getIndex(hex), 0);
    EXPECT_EQ(stacks.getChangedHexes().count(hex->getIndex()), 1u);
    std::set<int32_t> expected;
    // Works out the expected hexes from the selectable entities. Those without a hex, or on a hex
    // whose stack is empty, add nothing, and the set counts a hex once however many units stand
    // there.
    for (const auto& [id, component] : entities().getComponents(components::ComponentType::Selectable)) {
        (void)component;
        const staticmodel::Hex* at = positions().getHex(id);
        if (at && !stacks.getStack(*at).empty())
            expected.insert(at->getIndex());
    }
    EXPECT_EQ(stacks.getChangedHexes(), expected);
}
