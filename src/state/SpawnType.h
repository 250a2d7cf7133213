// How an entity comes into the store. Scenario data and scripts may only name
// ids below the automatic ranges; saved games, weapon spawns, morph children and
// the deployer may use any id.
#pragma once

#include <cstdint>

namespace state
{

enum class SpawnType : uint32_t {
    ScenarioStart = 0,
    GameLoad = 1,
    ScriptSpawn = 2,
    WeaponSpawn = 3,
    ScriptSpawnUncounted = 4,
    MorphChild = 5,
    ArmyDeployment = 6,
    ScriptSpawnAtEntity = 7,
};

} // namespace state
