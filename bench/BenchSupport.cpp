// Every allocation of the benchmark process is counted, so a benchmark can tell what
// its timed loop allocated.
#include "BenchSupport.h"
#include "app/SimulationObjects.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives the benchmarks their common ground: a counting replacement of the global allocator, a
// launcher that runs the game as a child process, and builders that fill a simulation with units,
// sides and a map. The builders stack by entity id: addUnitAt creates the entity with its position
// and side, and the zone of control and combat variants call it before adding components of their
// own. addRangedWeapon and addGroundMover create no entity, so they come after one of those for
// the same id. The allocation counter is the one piece of state kept between calls.
extern char** environ;

namespace
{

// Atomic because any thread may allocate. Its constant initialiser sets it before dynamic
// initialisation starts, so allocations made by static constructors are counted too.
std::atomic<size_t> allocations { 0 };

std::filesystem::path executableBesideThis()
{
    // readlink writes no terminating zero, so the string is built from the returned length. When
    // the link cannot be read the length counts as 0, and the result is the bare relative path
    // "tessel".
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    return std::filesystem::path(std::string(self, length > 0 ? static_cast<size_t>(length) : 0))
               .parent_path()
        / "tessel";
}

} // namespace

std::string benchsupport::fixtureModRoot(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Resolving the link is what leads out of the build folder: if "data" points to /src/data, the
    // parent is /src and the mod lies under /src/tests/fixtures/mods. Without canonical the parent
    // would be the build folder itself.
    const fs::path data = fs::canonical(fs::path(t2d::utils::getExecutableDirectory()) / "data", error);
    if (error)
        return "/nonexistent/";
    return (data.parent_path() / "tests" / "fixtures" / "mods" / name).string() + "/";
}

std::string benchsupport::loopbackServerScript()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path data = fs::canonical(fs::path(t2d::utils::getExecutableDirectory()) / "data", error);
    return (data.parent_path() / "tests" / "net" / "server" / "server.py").string();
}

bool benchsupport::runGame(
    const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment)
{
    return runGameStatus(args, extraEnvironment) == 0;
}

int benchsupport::runGameStatus(const std::vector<std::string>& args,
    const std::vector<std::string>& extraEnvironment, const std::string& outputFile,
    const std::string& program)
{
    // The extra entries go in front of the inherited ones and duplicates stay. A child that
    // searches from the front, as glibc's getenv does, therefore finds the caller's value first.
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // The pointers are taken only once env is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling. The same holds for words and argv below, and both
    // string vectors must live until the spawn.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string path = program.empty() ? executableBesideThis().string() : program;
    // By convention the first argument is the program's own path, so the caller's arguments start
    // at index 1.
    std::vector<std::string> words { path };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's log goes to its file; the console copy would only cost time here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
        outputFile.empty() ? "/dev/null" : outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The error stream is dropped even when an output file is named; that file receives standard
    // output alone, replacing what an earlier run left in it.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the program has to be a path. It returns an error
    // number directly, and on failure there is no child to wait for.
    const int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 3 answers 3, while a child ended by a signal answers -1, the same as one that
    // never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts the request before trying it, so a failed one counts as well. A size of 0 becomes 1
// because malloc(0) may return null, which would be mistaken here for running out of memory.
[[gnu::noinline]] void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
// Kept out of line, so the compiler never sees a free of what the counting new returned.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}
// The sized form has to be replaced along with the plain one, so that memory from malloc goes back
// through free whichever form the compiler picks.
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

// A running total that is never reset: read it before and after a loop and subtract. Readings of
// 1200 and 1260 around 20 iterations mean 3 allocations each, those of other threads included.
size_t benchsupport::allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

void benchsupport::addUnitAt(state::EntityManager& entities, const staticmodel::World& world, uint32_t id,
    uint32_t side, int32_t hexIndex, state::SpawnType spawn)
{
    entities.createEntity(id, spawn);
    // The hex is used without a check, so hexIndex must name a hex of this world.
    const engine::Vec2 at = world.getHex(hexIndex)->getPosition();
    entities.addComponent(std::make_unique<components::PositionComponent>(at.x, at.y, 0.0f), id);
    auto allegiance = std::make_unique<components::AllegianceComponent>();
    allegiance->side = side;
    entities.addComponent(std::move(allegiance), id);
}

void benchsupport::addZocUnitAt(
    state::EntityManager& entities, const staticmodel::World& world, uint32_t id, int32_t hexIndex)
{
    // Neighbouring ids land on opposite sides: id 4 goes to side 1 and id 5 to side 2.
    addUnitAt(entities, world, id, 1 + id % 2, hexIndex, state::SpawnType::ScenarioStart);
    auto hitPoints = std::make_unique<components::HitPointsComponent>();
    hitPoints->current = 3;
    hitPoints->zoc = true;
    entities.addComponent(std::move(hitPoints), id);
}

void benchsupport::addCounterAndSidesSeeingAll(state::EntityManager& entities, uint32_t counter,
    uint32_t firstSide, uint32_t secondSide, int32_t hexCount)
{
    entities.createEntity(counter, state::SpawnType::GameLoad);
    auto turns = std::make_unique<components::TurnCounterComponent>();
    turns->phasingSide = firstSide;
    entities.addComponent(std::move(turns), counter);
    addSidesSeeingAll(entities, firstSide, secondSide, hexCount);
}

void benchsupport::addSidesSeeingAll(state::EntityManager& entities, uint32_t firstSide, uint32_t secondSide,
    int32_t hexCount, state::SpawnType spawn)
{
    for (uint32_t side : { firstSide, secondSide }) {
        entities.createEntity(side, spawn);
        auto record = std::make_unique<components::SideComponent>();
        // One flag per hex, so hexCount should match the world in use; a negative count would turn
        // into a huge size.
        record->visibility.assign(static_cast<size_t>(hexCount), true);
        entities.addComponent(std::move(record), side);
    }
}

const staticmodel::World* benchsupport::loadFlatWorld(
    app::SimulationObjects& graph, const std::string& worldJson)
{
    graph.loadWorld(graph.worldBuilder.build(worldJson.c_str(), "flat.json"));
    // The pointer comes from the graph, so use it only while the graph keeps this world.
    return graph.getWorld();
}

components::HitPointsComponent& benchsupport::addCombatUnitAt(state::EntityManager& entities,
    const staticmodel::World& world, uint32_t id, uint32_t side, int32_t hexIndex, int32_t strength)
{
    addUnitAt(entities, world, id, side, hexIndex, state::SpawnType::ScenarioStart);
    auto facing = std::make_unique<components::FacingComponent>();
    facing->x = 1.0f;
    entities.addComponent(std::move(facing), id);
    auto hitPoints = std::make_unique<components::HitPointsComponent>();
    // Taken before the move, which hands over the pointer but leaves the object where it is. The
    // reference thus stays good for as long as the entity manager keeps the component.
    components::HitPointsComponent& added = *hitPoints;
    added.current = strength;
    entities.addComponent(std::move(hitPoints), id);
    entities.addComponent(std::make_unique<components::QualityComponent>(), id);
    return added;
}

components::RangedWeaponComponent& benchsupport::addRangedWeapon(
    state::EntityManager& entities, uint32_t id, const staticmodel::RangedWeaponSpec* spec)
{
    auto ranged = std::make_unique<components::RangedWeaponComponent>();
    components::RangedWeaponComponent& added = *ranged;
    components::RangedWeaponLink link;
    link.weaponSpec = spec;
    added.links.push_back(link);
    entities.addComponent(std::move(ranged), id);
    return added;
}

void benchsupport::addGroundMover(app::SimulationObjects& graph, uint32_t id, const char* tree,
    float allowance, const char* interpenetrationType)
{
    state::EntityManager& entities = graph.entityManager;
    auto behaviour = std::make_unique<components::BehaviourTreeComponent>();
    behaviour->tree = graph.behaviourTrees.getTree(tree);
    entities.addComponent(std::move(behaviour), id);
    auto mobility = std::make_unique<components::MobilityComponent>();
    mobility->allowance = allowance;
    // The unit refers to the graph's own movement object, so the graph must outlive it. Ability
    // and kind come from the same object and cannot disagree.
    mobility->setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
    entities.addComponent(std::move(mobility), id);
    auto obstruction = std::make_unique<components::ObstructionComponent>();
    obstruction->interpenetrationType = graph.mod.getInterpenetrationTypeList().get(interpenetrationType);
    entities.addComponent(std::move(obstruction), id);
}
