// Behaviour-tree files come with mods, which players download: any bytes must
// give a whole tree or a logged refusal, never a crash, a leak or a tree built
// in part. A tree that loads is numbered in pre-order from 0, nested no deeper
// than the library allows, and runs a step for a unit without trouble.
#include "app/HeadlessSimulation.h"
#include "app/SearchPathTreeFiles.h"
#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BehaviourTreeComponent.h"
#include "fuzz/FuzzTarget.h"
#include "simtypes/BehaviourTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr uint32_t kUnit = 0x80000010u;

struct FuzzedTrees {
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    app::HeadlessSimulation objects { std::filesystem::current_path().string() + "/" };
    fuzzsupport::ScratchFolder scratch { "behaviour-tree" };
    engine::FileUtils files { scratch.root() };
};

FuzzedTrees& fuzzed()
{
    fuzzsupport::isolateDataHome();
    static FuzzedTrees all;
    return all;
}

// Checks the numbering and the depth of a subtree; the next id expected follows.
void walk(const behaviours::BehaviourNode& node, int depth, int32_t& nextId)
{
    if (depth > behaviours::BehaviourTreeLibrary::kMaxDepth || node.id() != nextId++)
        std::abort();
    if (const auto* children = node.children())
        for (const behaviours::BehaviourNode* child : *children)
            walk(*child, depth + 1, nextId);
}

} // namespace

TESSEL_FUZZ_TARGET(BehaviourTree)
{
    fuzzsupport::QuietLog quiet;
    FuzzedTrees& f = fuzzed();
    app::SimulationObjects& graph = f.objects.objects();
    {
        const std::string folder = f.scratch.root() + "data/behaviours/";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::ofstream(folder + "fuzzed.json", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const app::SearchPathTreeFiles trees(f.files);
    behaviours::BehaviourTreeLibrary library(trees, graph.blueprintManager, graph.replaySystem, graph.mod,
        graph.eventManager, graph.weaponSpecs, graph.entityManager, graph.combatInfo, graph.spawner,
        graph.die, graph.gameLog);
    const behaviours::BehaviourTree* tree = library.getTree("fuzzed");
    if (library.getTree("fuzzed") != tree)
        std::abort();
    if (!tree)
        return 0;
    if (!tree->getRoot())
        std::abort();
    int32_t nextId = 0;
    walk(*tree->getRoot(), 1, nextId);
    if (tree->getArrivalRoot())
        walk(*tree->getArrivalRoot(), 1, nextId);
    for (int type = 0; type <= static_cast<int>(orders::OrderType::COUNT); ++type)
        behaviours::acceptsOrderType(tree->getRoot(), static_cast<orders::OrderType>(type));
    if (tree->hasNodeType(behaviours::NodeType::Priority)
        || tree->hasNodeType(behaviours::NodeType::Sequence))
        std::abort();

    // Two steps of a unit without an order, as the system would run them.
    graph.entityManager.createEntity(kUnit, state::SpawnType::GameLoad);
    auto component = std::make_unique<components::BehaviourTreeComponent>();
    component->tree = tree;
    graph.entityManager.addComponent(std::move(component), kUnit);
    behaviours::BehaviourContext context(graph.entityManager, graph.positionInfo, graph.entityInfo,
        graph.combatInfo, graph.moveInfo, graph.eventManager, nullptr, graph.replaySystem);
    for (int step = 0; step < 2; ++step)
        if (auto* unit = graph.entityManager.get<components::BehaviourTreeComponent>(kUnit))
            tree->getRoot()->update(*unit, context, kUnit, 1.0f / 6);
    graph.entityManager.clear();
    return 0;
}
