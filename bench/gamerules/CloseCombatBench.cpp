// Close combat under the Napoleonic test mod of the source tree (found through
// the "data" link beside the executable), on a generated flat 100 x 100 map with
// 60 infantry units of the other side: judging one Napoleonic close combat
// between cavalry and infantry (goal: under 2 us), and every charge a cavalry
// unit with 6 movement points may make (goal: under 1 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "orders/PossibleCloseAttacks.h"
#include "state/EntityManager.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Measures Napoleonic close combat rules on one battlefield, built on first use and shared by both
// benchmarks. FieldCloseCombat sets up a cavalry unit, scattered enemy infantry and one extra
// infantry unit on the next hex. The combat benchmark fights that neighbour; the charge benchmark
// then removes it from the shared field for good. The combat benchmark must therefore run first,
// which the order of the two registrations gives by default.
constexpr int kSideCloseCombat = 100;
constexpr uint32_t kBlueCloseCombat = 1;
constexpr uint32_t kRedCloseCombat = 2;
constexpr uint32_t kCavalry = 10;
constexpr uint32_t kFirstEnemy = 100;
// The scattered enemies take ids 100 to 159; kFirstEnemy + kEnemies, 160, is the one beside the
// cavalry.
constexpr uint32_t kEnemies = 60;

using benchsupport::QuietLogger;

struct FieldCloseCombat {
    FieldCloseCombat()
    {
        // world stays null on either early return, and the benchmarks take that as the sign to
        // skip.
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        world = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kSideCloseCombat, kSideCloseCombat));
        if (!world)
            return;
        benchsupport::addSidesSeeingAll(
            graph.entityManager, kBlueCloseCombat, kRedCloseCombat, world->getHexCount(), state::SpawnType::ScenarioStart);
        add(kCavalry, kBlueCloseCombat, 50 * kSideCloseCombat + 50, staticmodel::NapoleonicTroopType::LightCavalry);
        uint32_t seed = 4242;
        for (uint32_t i = 0; i < kEnemies; ++i) {
            // The remainder is 0 to 29, so columns and rows run from 35 to 64, a block around the
            // cavalry at column 50, row 50.
            const int32_t column = static_cast<int32_t>(benchsupport::nextSeed(seed) % 30) + 35;
            const int32_t row = static_cast<int32_t>(benchsupport::nextSeed(seed) % 30) + 35;
            // Leaves the cavalry room: column 51, row 51 gives 2 and is dropped, column 52, row 51
            // gives 3 and stays. The index i moves on regardless, so the ids may have gaps.
            if (std::abs(column - 50) + std::abs(row - 50) < 3)
                continue;
            add(kFirstEnemy + i, kRedCloseCombat, row * kSideCloseCombat + column, staticmodel::NapoleonicTroopType::Infantry);
        }
        // Placed apart from the loop, which skips this hex: index 5051, one column from the
        // cavalry at 5050.
        add(kFirstEnemy + kEnemies, kRedCloseCombat, 50 * kSideCloseCombat + 51, staticmodel::NapoleonicTroopType::Infantry);
    }

    void add(uint32_t id, uint32_t side, int32_t hexIndex, staticmodel::NapoleonicTroopType type)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCombatUnitAt(entities, *world, id, side, hexIndex, 6);
        // This one flag picks formation, weapons, movement and mover type, so a troop type other
        // than Infantry is equipped as cavalry with a sabre.
        const bool infantry = type == staticmodel::NapoleonicTroopType::Infantry;
        auto defence = std::make_unique<components::NapoleonicDefenceComponent>();
        defence->troopType = type;
        defence->formation
            = infantry ? components::NapoleonicFormation::Line : components::NapoleonicFormation::Cavalry;
        entities.addComponent(std::move(defence), id);
        auto close = std::make_unique<components::CloseWeaponComponent>();
        close->weaponSpec = graph.weaponSpecs.getCloseWeaponSpec(infantry ? "bayonet" : "sabre");
        entities.addComponent(std::move(close), id);
        if (infantry)
            benchsupport::addRangedWeapon(entities, id, graph.weaponSpecs.getRangedWeaponSpec("musket"));
        benchsupport::addGroundMover(
            graph, id, "ground-unit", infantry ? 3.0f : 6.0f, infantry ? "infantry" : "cavalry");
    }

    // Dereferences world, so call it after the null check. The values must stay in the order that
    // CloseAttackContext expects.
    orders::CloseAttackContext context()
    {
        app::SimulationObjects& g = sim.objects();
        return { g.entityManager, g.mod, *world, g.combatInfo, g.entityInfo, g.positionInfo, g.moveInfo };
    }

    QuietLogger quiet;
    app::HeadlessSimulation sim { benchsupport::fixtureModRoot("napoleonic") };
    const staticmodel::World* world = nullptr;
};

FieldCloseCombat& fieldCloseCombat()
{
    static FieldCloseCombat shared;
    return shared;
}

void BM_NapoleonicCloseCombatConstruction(benchmark::State& run)
{
    FieldCloseCombat& f = fieldCloseCombat();
    if (!f.world) {
        run.SkipWithError("Napoleonic test mod not found");
        return;
    }
    app::SimulationObjects& g = f.sim.objects();
    const auto* sabre = g.weaponSpecs.getCloseWeaponSpec("sabre");
    float expected = 0;
    for (auto _ : run) {
        const gamerules::NapoleonicCloseCombat fight(kCavalry, kFirstEnemy + kEnemies, sabre, *f.world,
            g.entityManager, g.combatInfo, g.positionInfo, g.mod);
        // The object is the barrier: with the float as the barrier, the check
        // after the loop failed in about half the runs.
        benchmark::DoNotOptimize(fight);
        expected = fight.getExpectedDefenderLosses();
    }
    // The negation also rejects NaN, which a plain test for zero or less would let through.
    if (!(expected > 0.0f))
        run.SkipWithError("the fight was not judged");
}
BENCHMARK(BM_NapoleonicCloseCombatConstruction);

void BM_PossibleChargesOfCavalry(benchmark::State& run)
{
    FieldCloseCombat& f = fieldCloseCombat();
    if (!f.world) {
        run.SkipWithError("Napoleonic test mod not found");
        return;
    }
    // Not adjacent to the enemy at the start, or it would be meleed instead.
    state::EntityManager& entities = f.sim.objects().entityManager;
    // Google Benchmark may call this function more than once on the same shared field, and after
    // the first call the unit is gone.
    if (entities.exists(kFirstEnemy + kEnemies))
        entities.destroyEntity(kFirstEnemy + kEnemies, state::RemovalReason::RuleRemoved);
    std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
    size_t offered = 0;
    for (auto _ : run) {
        // Clearing keeps the vector's capacity, so later iterations need not pay for its growth
        // again. It also stops offers of earlier iterations from being counted in offered.
        offers.clear();
        orders::addPossibleCharges(kCavalry, f.context(), offers);
        offered = offers.size();
        benchmark::DoNotOptimize(offers.data());
    }
    run.counters["charges"] = static_cast<double>(offered);
    // Without this, a search that offers nothing would show up as a very good time.
    if (offered == 0)
        run.SkipWithError("no charge was offered");
}
BENCHMARK(BM_PossibleChargesOfCavalry)->Unit(benchmark::kMicrosecond);

} // namespace
