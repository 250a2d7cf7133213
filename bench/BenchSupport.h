// What every benchmark of the simulation shares.
#pragma once

#include "state/SpawnType.h"
#include "t2d/utils/logger.h"

namespace app
{
class SimulationObjects;
}
namespace components
{
class HitPointsComponent;
class RangedWeaponComponent;
} // namespace components
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class RangedWeaponSpec;
class World;
} // namespace staticmodel

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport
{

// Calls of the global operator new so far (array forms included), in the whole process.
size_t allocationCount();

// Runs the game executable beside the benchmark once with the arguments, the
// process's environment plus the extra entries, and its console output dropped;
// false when it did not exit with 0.
bool runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment);
// The same, answering the exit status (-1 when it did not start or did not exit), with
// the console output written to outputFile when one is named; the program is the game
// beside this one unless another copy is named.
int runGameStatus(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
    const std::string& outputFile = {}, const std::string& program = {});

// A plain linear congruential step: the same maps and hex pairs on every run.
inline uint32_t nextSeed(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The mod logs what it misses (art); only errors matter while timing.
// The root of a test mod in the source tree, found through the "data" link the
// build folder holds beside the executable; a root that loads nothing when the
// link is missing.
std::string fixtureModRoot(const std::string& name);
// The project's loopback test server script in the source tree, found the same way: the
// network benchmarks each start their own server on it.
std::string loopbackServerScript();

struct QuietLogger {
    QuietLogger()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
    }
};

// A unit placed at the centre of a hex with its side: the start of every
// benchmark's units, which then add what their figure needs.
void addUnitAt(state::EntityManager& entities, const staticmodel::World& world, uint32_t id, uint32_t side,
    int32_t hexIndex, state::SpawnType spawn = state::SpawnType::GameLoad);

// A unit (spawned at the scenario start) of side 1 + id % 2 that holds 3 hit points and exerts a zone of
// control.
void addZocUnitAt(
    state::EntityManager& entities, const staticmodel::World& world, uint32_t id, int32_t hexIndex);

// The turn counter entity and two sides that see every hex; the first side phases.
void addCounterAndSidesSeeingAll(state::EntityManager& entities, uint32_t counter, uint32_t firstSide,
    uint32_t secondSide, int32_t hexCount);

// Two sides that see every hex.
void addSidesSeeingAll(state::EntityManager& entities, uint32_t firstSide, uint32_t secondSide,
    int32_t hexCount, state::SpawnType spawn = state::SpawnType::GameLoad);

// The generated map (read as "flat.json") loaded into the graph; null when it did not build.
const staticmodel::World* loadFlatWorld(app::SimulationObjects& graph, const std::string& worldJson);

// A unit of the combat benchmarks: at the centre of a hex with its side (spawned
// at the scenario start), facing +x, with the strength as its current hit points
// and a default Quality. The caller finishes the hit points it returns.
components::HitPointsComponent& addCombatUnitAt(state::EntityManager& entities,
    const staticmodel::World& world, uint32_t id, uint32_t side, int32_t hexIndex, int32_t strength);

// One ranged weapon of the given weapon type; the caller sets its skill on what is returned.
components::RangedWeaponComponent& addRangedWeapon(
    state::EntityManager& entities, uint32_t id, const staticmodel::RangedWeaponSpec* spec);

// What lets a ground unit move and act: the mod's behaviour tree of that name,
// land movement with the allowance and the mod's interpenetration type of that name.
void addGroundMover(app::SimulationObjects& graph, uint32_t id, const char* tree, float allowance,
    const char* interpenetrationType);

} // namespace benchsupport
