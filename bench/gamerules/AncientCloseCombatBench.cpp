// Ancient close combat and rout paths under the Ancient test mod of the source
// tree (found through the "data" link beside the executable), on a generated
// flat 100 x 100 map with 200 units: judging one Ancient close combat (goal:
// under 2 us), and one rout path search of a beaten unit with its enemy-distance
// table, as the rout action makes it (goal: under 0.2 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/HexPathSearch.h"
#include "gamerules/RoutEvadeHexPath.h"
#include "gamerules/RoutPathQuery.h"
#include "logic/EnemyDistanceCache.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Times two Ancient rules calls on one battlefield that is built once and then shared. The
// constructor of Field loads the mod, the map, the two sides and the units in that order, and
// leaves world null if the mod or the map fails to load. Both benchmarks test world before they
// use anything else and skip with an error when it is null. They work on the same neighbouring
// pair and neither adds nor removes units, so either may run alone or first.
constexpr int kSide = 100;
constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;
// Sides and units share one space of entity ids, so the ranges must stay apart: sides 1 and 2, the
// pair 10 and 11, the others 100 to 297.
constexpr uint32_t kAttacker = 10;
constexpr uint32_t kDefender = 11;
constexpr uint32_t kFirstOther = 100;
constexpr uint32_t kOthers = 198;

using benchsupport::QuietLogger;
using staticmodel::AncientTroopType;

struct Field {
    Field()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        world = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kSide, kSide));
        if (!world)
            return;
        benchsupport::addSidesSeeingAll(
            graph.entityManager, kBlue, kRed, world->getHexCount(), state::SpawnType::ScenarioStart);
        // A hex index is row * kSide + column, so the pair stands on 5049 and 5050: row 50,
        // columns 49 and 50.
        add(kAttacker, kBlue, 50 * kSide + 49, AncientTroopType::HeavyCavalry, "lance");
        add(kDefender, kRed, 50 * kSide + 50, AncientTroopType::MediumInfantry, "spear");
        // The fixed seed gives the same layout in each run. The column is drawn before the row;
        // swapping the draws would move the units.
        uint32_t seed = 4242;
        for (uint32_t i = 0; i < kOthers; ++i) {
            const int32_t column = static_cast<int32_t>(benchsupport::nextSeed(seed) % 60) + 20;
            const int32_t row = static_cast<int32_t>(benchsupport::nextSeed(seed) % 60) + 20;
            // Keeps the ground around the pair free. Column 51, row 49 gives 1 + 1 = 2 and is
            // dropped; column 52, row 49 gives 3 and stays. A dropped unit is not drawn again, so
            // its id stays unused.
            if (std::abs(column - 50) + std::abs(row - 50) < 3)
                continue;
            add(kFirstOther + i, i % 2 == 0 ? kBlue : kRed, row * kSide + column,
                AncientTroopType::LightInfantry, "sword");
        }
    }

    void add(uint32_t id, uint32_t side, int32_t hexIndex, AncientTroopType type, const char* weapon)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCombatUnitAt(entities, *world, id, side, hexIndex, 6).zoc = true;
        auto defence = std::make_unique<components::AncientDefenceComponent>();
        defence->troopType = type;
        defence->armour = components::ArmourType::Normal;
        entities.addComponent(std::move(defence), id);
        auto close = std::make_unique<components::CloseWeaponComponent>();
        close->weaponSpec = graph.weaponSpecs.getCloseWeaponSpec(weapon);
        entities.addComponent(std::move(close), id);
        // Whether a unit rides is read from the mod's troop list, so each type passed to add needs
        // an entry there.
        const bool mounted
            = graph.mod.getAncientTroopList().getTroop(static_cast<int32_t>(type))->isMounted();
        benchsupport::addGroundMover(graph, id, "formed-unit", 4.0f, mounted ? "cavalry" : "infantry");
    }

    // Declared before sim, so it is constructed before the mod loads and destroyed after the
    // simulation.
    QuietLogger quiet;
    app::HeadlessSimulation sim { benchsupport::fixtureModRoot("ancient") };
    const staticmodel::World* world = nullptr;
};

Field& field()
{
    // Google Benchmark may call a benchmark function several times to settle the iteration count;
    // the static keeps the costly set-up to the first call.
    static Field shared;
    return shared;
}

void BM_AncientCloseCombatConstruction(benchmark::State& run)
{
    Field& f = field();
    if (!f.world) {
        run.SkipWithError("Ancient test mod not found");
        return;
    }
    app::SimulationObjects& g = f.sim.objects();
    const auto* lance = g.weaponSpecs.getCloseWeaponSpec("lance");
    const staticmodel::Hex* from = g.positionInfo.getHex(kAttacker);
    float expected = 0;
    for (auto _ : run) {
        const gamerules::AncientCloseCombat fight(kAttacker, kDefender, lance, g.entityManager, from,
            g.mod.getAncientCloseModifiers(), g.combatInfo, g.positionInfo, g.mod.getAncientTroopList(),
            true);
        benchmark::DoNotOptimize(fight);
        expected = fight.getExpectedDefenderLosses();
    }
    // Written as a negated comparison so that NaN fails too, as well as the initial 0.
    if (!(expected > 0.0f))
        run.SkipWithError("the fight was not judged");
}
BENCHMARK(BM_AncientCloseCombatConstruction);

void BM_RoutPathSearch(benchmark::State& run)
{
    Field& f = field();
    if (!f.world) {
        run.SkipWithError("Ancient test mod not found");
        return;
    }
    app::SimulationObjects& g = f.sim.objects();
    state::EntityManager& entities = g.entityManager;
    const auto* mobility = entities.get<components::MobilityComponent>(kDefender);
    gamerules::MoverRecord mover;
    mover.sideRecord = entities.get<components::SideComponent>(kRed);
    mover.interpenetrationType
        = entities.get<components::ObstructionComponent>(kDefender)->interpenetrationType;
    mover.side = kRed;
    mover.charge = 2;
    mover.quality = entities.get<components::QualityComponent>(kDefender);
    mover.entity = kDefender;
    mover.closeAssaultMode = 1;
    const int32_t start = g.positionInfo.getHexIndex(kDefender);
    // Lives outside the loop so that the searches share one context; the path found is read before
    // the next search starts.
    gamerules::RoutPathContext search;
    size_t length = 0;
    for (auto _ : run) {
        // Built anew in each iteration, so the cost of the distance table is part of the figure.
        // Moving it out of the loop would leave little but the search.
        ai::EnemyDistanceCache enemies(entities, *f.world, kRed, false);
        gamerules::RoutPathQuery query(
            *mobility->movementAbility, *f.world, mover, enemies, g.positionInfo, entities);
        query.maxSteps = mobility->allowance;
        const gamerules::RoutEvadeHexPath* path
            = gamerules::findRoutPath(search, gamerules::RoutEvadeHexPath(start, query), *f.world);
        // A null path counts as length 0, so the check after the loop catches it; a path of one
        // hex is refused as well.
        length = path ? path->getHexIndices().size() : 0;
        benchmark::DoNotOptimize(length);
    }
    run.counters["hexes"] = static_cast<double>(length);
    if (length < 2)
        run.SkipWithError("no rout path was found");
}
BENCHMARK(BM_RoutPathSearch)->Unit(benchmark::kMicrosecond);

} // namespace
