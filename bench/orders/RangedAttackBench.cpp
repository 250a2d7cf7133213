// Ranged fire on a 60 x 60 map under the sample mod beside the executable: one
// tank-era evaluation of a gun against a tank (goal: under 2 us), and the
// possible ranged attacks of one unit with 200 enemy tanks on the map (goal:
// under 1 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/CombatFactory.h"
#include "orders/PossibleRangedAttacks.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

// Both benchmarks build a FireMap, which sets up a world, one armed unit and a number of enemy
// tanks, and then call the combat rules through the simulation's object graph. If the mod did not
// load, the constructor stops early and leaves the gun null, so each benchmark checks both before
// it touches the world. Set-up stays outside the timed loops. Positions come from a fixed seed, so
// that runs can be compared.
constexpr int kSideRangedAttack = 60;
constexpr uint32_t kCounterRangedAttack = 1;
constexpr uint32_t kShooter = 0x100;
// Targets take consecutive ids from here: 200 of them run from 0x200 to 0x2C7, clear of the
// shooter at 0x100 and of the counter and sides at 1 to 3.
constexpr uint32_t kFirstTarget = 0x200;

struct FireMap {
    // The world has to be loaded before the first addUnit, which dereferences it. Without the mod
    // nothing is built, and the destructor makes the same check before it unloads.
    explicit FireMap(int targets)
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(kSideRangedAttack, kSideRangedAttack).c_str(), "bench.json"));
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCounterAndSidesSeeingAll(entities, kCounterRangedAttack, 2, 3, kSideRangedAttack * kSideRangedAttack);
        gun = graph.weaponSpecs.getRangedWeaponSpec("tank-gun");
        // Hex indices run row by row: row 30, column 30 gives 30 * 60 + 30 = 1830, near the middle
        // of the map.
        addUnit(kShooter, 2, 30 * kSideRangedAttack + 30);
        // addUnit has just attached this component, so the look-up must follow it. Only the
        // shooter is given a tree; the targets keep the default component.
        auto* tree = entities.get<components::BehaviourTreeComponent>(kShooter);
        tree->tree = graph.behaviourTrees.getTree("ground-unit");
        auto weapons = std::make_unique<components::RangedWeaponComponent>();
        // The link is filled in before the component is moved into the entity manager, because the
        // local pointer is null after the move.
        weapons->links.push_back({});
        weapons->links[0].weaponSpec = gun;
        entities.addComponent(std::move(weapons), kShooter);
        // Targets spread over the map, a share of them within the gun's range.
        uint32_t seed = 12345;
        for (int i = 0; i < targets; ++i) {
            // The remainder is 0 to 16, so columns and rows both run from 22 to 38, at most 8
            // either side of the shooter's 30. That area has 289 hexes, and nothing stops two
            // targets from drawing the same one.
            const int32_t column = 22 + static_cast<int32_t>(benchsupport::nextSeed(seed) % 17);
            const int32_t row = 22 + static_cast<int32_t>(benchsupport::nextSeed(seed) % 17);
            addUnit(kFirstTarget + static_cast<uint32_t>(i), 3, row * kSideRangedAttack + column);
        }
    }
    ~FireMap()
    {
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    // Shooter and targets get the same hit points, armour and facing; only id, side and hex
    // differ. Each component is configured before its ownership passes to the entity manager.
    void addUnit(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addUnitAt(entities, *graph.getWorld(), id, side, hexIndex);
        entities.addComponent(std::make_unique<components::BehaviourTreeComponent>(), id);
        auto hitPoints = std::make_unique<components::HitPointsComponent>();
        hitPoints->current = 3;
        entities.addComponent(std::move(hitPoints), id);
        auto defence = std::make_unique<components::TankDefenceComponent>();
        defence->armoured = true;
        defence->frontArmour = 4.0f;
        defence->flankArmour = 2.0f;
        defence->tr = true;
        entities.addComponent(std::move(defence), id);
        auto facing = std::make_unique<components::FacingComponent>();
        facing->x = 1.0f;
        entities.addComponent(std::move(facing), id);
        entities.addComponent(std::make_unique<components::QualityComponent>(), id);
    }

    benchsupport::QuietLogger quiet;
    // Declared after the logger, so it is built after it and destroyed before it. The destructor's
    // body runs while this member still exists, which lets it unload the world.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    // Stays null when the mod did not load or has no such weapon; the benchmarks dereference it
    // only after checking.
    const staticmodel::RangedWeaponSpec* gun = nullptr;
};

void BM_TankRulesEvaluateOneShot(benchmark::State& state)
{
    FireMap map(1);
    if (!map.sim.isModLoaded() || !map.gun) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = map.sim.objects();
    float noLoss = 1.0f;
    for (auto _ : state) {
        const float losses = graph.combatFactory.evaluateRangedAttack(
            kShooter, kShooter, kFirstTarget, *graph.getWorld(), *map.gun, 0, noLoss, nullptr);
        benchmark::DoNotOptimize(losses);
    }
}
BENCHMARK(BM_TankRulesEvaluateOneShot)->Unit(benchmark::kMicrosecond);

void BM_PossibleRangedAttacksAmong200Targets(benchmark::State& state)
{
    FireMap map(200);
    if (!map.sim.isModLoaded() || !map.gun) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = map.sim.objects();
    // Built once ahead of the loop, so the figure covers the search for attacks and not the making
    // of its context.
    const orders::RangedAttackContext context = graph.rangedAttackContext(*graph.getWorld());
    std::vector<std::shared_ptr<orders::PossibleOrder>> out;
    size_t offered = 0;
    for (auto _ : state) {
        // Emptying the vector keeps its capacity, so later passes do not pay for its growth,
        // though releasing the previous pass's orders is timed.
        out.clear();
        orders::addPossibleRangedAttacks(kShooter, context, out);
        offered = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Shows how many attacks the last pass offered, which tells whether the time was spent on real
    // candidates.
    state.counters["attacks"] = static_cast<double>(offered);
}
BENCHMARK(BM_PossibleRangedAttacksAmong200Targets)->Unit(benchmark::kMicrosecond);

} // namespace
