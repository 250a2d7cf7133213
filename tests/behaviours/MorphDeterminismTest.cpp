// A morph and its undoing give the same state whether or not the game was
// saved and loaded between them: the pre-morph record travels in the saved game.
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "support/NapoleonicMod.h"
#include "systems/BehaviourTreeSystem.h"
#include "engine/Math.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

using behaviours::NodeStatus;
using components::MorphTo;

// The path is relative to the mod's root: start() puts the root in front to open the file, while
// both start() and load() also pass on this short form.
const std::string kScenario = "data/scenarios/flat/state.json";
constexpr uint32_t kUnitMorphDeterminism = 10;

// The Napoleonic mod with a small scenario of two sides on open ground, loaded.
class FlatGame
{
public:
    // Only writes the two scenario files into the mod's folder. A test must then call start() or
    // load() before it uses the unit.
    FlatGame()
    {
        const std::string folder = mod_.root() + "data/scenarios/flat/";
        std::filesystem::create_directories(folder);
        testsupport::writeFile(folder + "world.json", testsupport::napoleonicWorldJson(8, 8, {}));
        // The two sides have their ids, 0 and 1, in front of them; the last two objects have none.
        // The unit is not in this scenario: start() spawns it, and after load() it can only come
        // from the saved text.
        testsupport::writeFile(folder + "state.json",
            R"({"world": "world.json", "entities": [0, {"Side": {"code": "blue"}}, 1, {"Side": {"code": "red"}},)"
            R"( {"TurnCounter": {"gt": 1, "ps": 0, "fs": 0}}, {"ScriptUI": {"ui": {}, "var": {}}}]})");
    }

    app::HeadlessSimulation& sim() { return mod_.headless(); }
    app::SimulationObjects& graph() { return mod_.graph(); }
    const std::string& root() const { return mod_.root(); }

    // Loads the scenario, then builds the unit by hand with the same id, place, facing and die
    // state on every call, so two games started this way can be compared by hash.
    bool start()
    {
        if (!sim().loadFile(root() + kScenario, kScenario, true))
            return false;
        started();
        // An 8 by 8 map has 64 hexes, so index 18 is on it and the result is used without a null
        // check.
        const staticmodel::Hex* at = graph().getWorld()->getHex(18);
        const engine::Vec3 place(at->getPosition().x, at->getPosition().y, at->getHeight());
        graph().spawner.spawn(graph().blueprintManager.get("infantry-line", true), kUnitMorphDeterminism,
            state::SpawnType::ArmyDeployment, place, 0);
        graph().entityManager.addComponent(
            std::make_unique<components::PositionComponent>(place.x, place.y, place.z), kUnitMorphDeterminism);
        auto facing = std::make_unique<components::FacingComponent>();
        facing->x = 1.0f;
        facing->y = 0.0f;
        graph().entityManager.addComponent(std::move(facing), kUnitMorphDeterminism);
        // With a fixed die state, a difference between two hashes cannot come from the dice.
        sim().die().setStateText("20261215");
        return true;
    }
    // Unlike start(), this neither spawns a unit nor sets the die; the caller must set the die
    // itself before it compares hashes.
    bool load(const std::string& saved)
    {
        if (!sim().loadText(saved, "saved.json", kScenario, root() + "data/scenarios/flat/", false))
            return false;
        started();
        return true;
    }

    NodeStatus morph(MorphTo kind)
    {
        // A new node for each call keeps nothing from the morph before it, so what the undoing
        // needs has to come from the game's own state.
        const behaviours::MorphAction node(
            0, kind, 0, graph().blueprintManager, graph().replaySystem, graph().spawner, graph().mod);
        auto* tree = graph().entityManager.get<components::BehaviourTreeComponent>(kUnitMorphDeterminism);
        return tree ? node.update(*tree, graph().behaviourTreeSystem.getContext(), kUnitMorphDeterminism, 0.0166667f)
                    : NodeStatus::Failed;
    }
    std::string blueprint()
    {
        const components::Blueprint* b = mod_.graph().entityManager.getBlueprint(kUnitMorphDeterminism);
        return b ? b->getName() : std::string();
    }

private:
    // Follows each successful load, since it dereferences the world, and in start() it comes
    // before the unit is spawned.
    void started() { graph().systemManager.scenarioLoaded(*graph().getWorld(), nullptr); }

    testsupport::NapoleonicMod mod_;
};

TEST(MorphDeterminism, ThereAndBackHashesTheSameThroughASaveAndLoad)
{
    uint64_t straight = 0;
    {
        FlatGame game;
        ASSERT_TRUE(game.start());
        // By order: recorded, then restored.
        ASSERT_EQ(game.morph(MorphTo::Standard), NodeStatus::Succeeded);
        ASSERT_EQ(game.graph().replaySystem.getLastMorphEntity(), kUnitMorphDeterminism);
        ASSERT_EQ(game.morph(MorphTo::Line), NodeStatus::Succeeded);
        // Undoing the morph uses up the record, so the final hash is taken with no morph pending.
        EXPECT_EQ(game.graph().replaySystem.getLastMorphEntity(), state::kNoEntity);
        straight = game.sim().stateHash();
    }
    std::string saved;
    std::string die;
    uint64_t beforeSave = 0;
    {
        FlatGame game;
        ASSERT_TRUE(game.start());
        ASSERT_EQ(game.morph(MorphTo::Standard), NodeStatus::Succeeded);
        saved = game.sim().writeText();
        // The die's state is carried over beside the saved text and put back after the load.
        die = game.sim().die().getStateText();
        beforeSave = game.sim().stateHash();
    }
    FlatGame loaded;
    ASSERT_TRUE(loaded.load(saved));
    loaded.sim().die().setStateText(die);
    EXPECT_EQ(loaded.sim().stateHash(), beforeSave) << "the load gives back the saved state";
    ASSERT_EQ(loaded.graph().replaySystem.getLastMorphEntity(), kUnitMorphDeterminism) << "the record came with the save";
    ASSERT_EQ(loaded.morph(MorphTo::Line), NodeStatus::Succeeded);
    EXPECT_EQ(loaded.blueprint(), "infantry-line");
    // The run with a save in the middle must end on the very hash of the run without one.
    EXPECT_EQ(loaded.sim().stateHash(), straight);
}

} // namespace
