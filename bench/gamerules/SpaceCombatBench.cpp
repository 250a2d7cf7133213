// Space-era ranged fire under the space test mod of the source tree (found
// through the "data" link beside the executable), on a generated flat 40 x 40
// map: judging one weapon of a ten-model squad against infantry in cover and
// one lance cannon against a vehicle's flank (goal: under 2 us each).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/SpaceCombat.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// A fixture built once places two attacker and target pairs on one map, and both benchmarks hand
// their pair of ids to evaluate, which does the timing. Each question constructs a SpaceCombat
// from the simulation's world, entities and rules and reads its result. Nothing is put back
// between questions, since the loop only asks for a judgement. A fixture that did not load, or a
// judgement that is not above zero, ends in an error.
constexpr int kSideSpaceCombat = 40;
constexpr uint32_t kBlueSpaceCombat = 1;
constexpr uint32_t kRedSpaceCombat = 2;
constexpr uint32_t kSquad = 10;
constexpr uint32_t kInfantry = 11;
constexpr uint32_t kGun = 12;
constexpr uint32_t kTank = 13;
// Rocks: full soft cover.
constexpr int kRocks = 5;

using benchsupport::QuietLogger;

struct FieldSpaceCombat {
    FieldSpaceCombat()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        // Index 20 * 40 + 23 = 823, used both for the terrain entry in the world text and for
        // placing the infantry, so the two cannot drift apart.
        const int coverHex = 20 * kSideSpaceCombat + 23;
        world = benchsupport::loadFlatWorld(graph,
            testsupport::flatWorldJson(kSideSpaceCombat, kSideSpaceCombat, { { coverHex, "\"t2\": " + std::to_string(kRocks) } }));
        if (!world)
            return;
        // The sides are entities themselves, with ids 1 and 2, and are created before the units
        // that refer to them. Unit ids start at 10 and so do not collide.
        for (uint32_t side : { kBlueSpaceCombat, kRedSpaceCombat }) {
            graph.entityManager.createEntity(side, state::SpawnType::ScenarioStart);
            graph.entityManager.addComponent(std::make_unique<components::SideComponent>(), side);
        }
        // One set of values for the squad, the infantry and the gun; add clones it, so each unit
        // owns its own component.
        components::SpaceDefenceComponent soldier;
        soldier.t = 4;
        soldier.frontArmour = 3;
        // Index 820, three short of the infantry's 823.
        add(kSquad, kBlueSpaceCombat, 20 * kSideSpaceCombat + 20, 10, soldier, "rifle");
        add(kInfantry, kRedSpaceCombat, coverHex, 10, soldier, "");
        // Each facing gets a different armour value, 14, 12 and 10, so the side a shot arrives
        // from can matter to the judgement.
        components::SpaceDefenceComponent hull;
        hull.armoured = true;
        hull.uhp = true;
        hull.frontArmour = 14;
        hull.flankArmour = 12;
        hull.rearArmour = 10;
        // Index 1020, five map widths past the squad's 820, while the vehicle below stands at 824.
        // This offset sets the direction the shot comes from, so moving either unit may change the
        // facing that is hit.
        add(kGun, kBlueSpaceCombat, 25 * kSideSpaceCombat + 20, 1, soldier, "lascannon");
        add(kTank, kRedSpaceCombat, 20 * kSideSpaceCombat + 20 + 4, 3, hull, "");
    }

    void add(uint32_t id, uint32_t side, int32_t hexIndex, int32_t hitPoints,
        const components::SpaceDefenceComponent& defence, const std::string& weapon)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCombatUnitAt(entities, *world, id, side, hexIndex, hitPoints);
        // Cloned because the entity manager takes ownership, while the caller's template is used
        // again for other units.
        entities.addComponent(defence.clone(), id);
        if (!weapon.empty())
            benchsupport::addRangedWeapon(entities, id, graph.weaponSpecs.getRangedWeaponSpec(weapon)).bs = 4;
    }

    QuietLogger quiet;
    app::HeadlessSimulation sim { benchsupport::fixtureModRoot("space") };
    const staticmodel::World* world = nullptr;
};

FieldSpaceCombat& fieldSpaceCombat()
{
    // Shared by both benchmarks, so the mod and map are loaded once, by whichever runs first,
    // before its loop starts.
    static FieldSpaceCombat shared;
    return shared;
}

void evaluate(benchmark::State& run, uint32_t attacker, uint32_t target)
{
    FieldSpaceCombat& f = fieldSpaceCombat();
    if (!f.world) {
        run.SkipWithError("space test mod not found");
        return;
    }
    app::SimulationObjects& g = f.sim.objects();
    // Builds a fresh SpaceCombat for every call, so the measured time covers construction as well
    // as reading the result.
    auto judge = [&] {
        return gamerules::SpaceCombat(
            attacker, attacker, target, 0, *f.world, g.entityManager, g.combatInfo, g.positionInfo, g.mod)
            .getResult();
    };
    for (auto _ : run)
        benchmark::DoNotOptimize(judge());
    // Checked apart from the timed loop: a float kept through DoNotOptimize
    // can read back as garbage with this benchmark library.
    if (!(judge() > 0.0f))
        run.SkipWithError("the attack was not judged");
}

void BM_SpaceCombatSquadAgainstInfantryInCover(benchmark::State& run)
{
    evaluate(run, kSquad, kInfantry);
}
BENCHMARK(BM_SpaceCombatSquadAgainstInfantryInCover);

void BM_SpaceCombatCannonAgainstVehicleFlank(benchmark::State& run)
{
    evaluate(run, kGun, kTank);
}
BENCHMARK(BM_SpaceCombatCannonAgainstVehicleFlank);

} // namespace
