// Anti-aircraft fire on a 30 x 30 map under the sample mod beside the
// executable: an aircraft entering a hex within reach of 30 listed guns, every
// one of which fires and misses (goal: under 100 us per entry).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/tables/Die.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "systems/AntiAircraftSystem.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

// The FlakMap constructor builds the whole scene and leaves its outcome in two members, flak and
// missing, which the benchmark checks before it times anything. Each timed pass empties the guns'
// shot records, puts the die back to the state the constructor found and calls fireAt, so the
// passes start alike; the clearing and the die reset count towards the measured time. Fixed ids
// tie the two halves together: the guns are 0x200 to 0x21D, and the loops reach them by counting
// up from kFirstGun.
constexpr int kSide = 30;
constexpr uint32_t kCounter = 1;
constexpr uint32_t kAircraft = 0x100;
constexpr uint32_t kFirstGun = 0x200;
constexpr int kGuns = 30;

struct FlakMap {
    FlakMap()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(kSide, kSide).c_str(), "bench.json"));
        graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCounterAndSidesSeeingAll(entities, kCounter, 2, 3, kSide * kSide);
        flak = graph.weaponSpecs.getRangedWeaponSpec("light-flak");
        if (!flak)
            return;
        target = 15 * kSide + 15;
        benchsupport::addUnitAt(entities, *graph.getWorld(), kAircraft, 2, target);
        entities.get<components::PositionComponent>(kAircraft)->z = 1.5f;
        auto hitPoints = std::make_unique<components::HitPointsComponent>();
        hitPoints->current = 1;
        entities.addComponent(std::move(hitPoints), kAircraft);
        entities.addComponent(std::make_unique<components::TankDefenceComponent>(), kAircraft);
        // Guns on the hexes around the aircraft's, within the weapon's range.
        const staticmodel::World& world = *graph.getWorld();
        const staticmodel::Hex* centre = world.getHex(target);
        int placed = 0;
        // A hex has 3d(d + 1) others within distance d, 18 for d = 2 and 36 for d = 3, so the
        // weapon needs a range of at least 3 for 30 guns to find a place. With less, the loop runs
        // out of hexes and the benchmark stops at its list check.
        for (int32_t index = 0; index < world.getHexCount() && placed < kGuns; ++index) {
            const int32_t distance = world.getHex(index)->distanceTo(centre);
            // Distance 0 is the aircraft's own hex, which gets no gun.
            if (distance < 1 || distance > flak->getAntiAircraftRange())
                continue;
            const uint32_t id = kFirstGun + static_cast<uint32_t>(placed++);
            benchsupport::addUnitAt(entities, world, id, 3, index);
            auto weapons = std::make_unique<components::RangedWeaponComponent>();
            weapons->links.push_back({});
            weapons->links[0].weaponSpec = flak;
            entities.addComponent(std::move(weapons), id);
        }
        // Has to follow the last addComponent: the scenarioLoaded call above ran before the guns
        // existed.
        graph.antiAircraftSystem.rebuildList();
        // A die state from which every gun misses.
        for (uint32_t state = 1; state < 1000000 && !missing; ++state) {
            gamerules::Die die;
            die.setStateText(std::to_string(state));
            bool allMiss = true;
            // One throw per gun, dropped at the first hit. With an effectiveness of 20, a throw of
            // 19 hits and 20 misses. If no state passes, missing stays 0, which is why the search
            // starts at 1.
            for (int i = 0; i < kGuns && allMiss; ++i)
                allMiss = static_cast<int32_t>(die.next() % 100u) >= flak->getAntiAircraftEffectiveness();
            if (allMiss)
                missing = state;
        }
    }
    ~FlakMap()
    {
        // The destructor body runs before the members are destroyed, so sim is still alive here.
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::RangedWeaponSpec* flak = nullptr;
    int32_t target = 0;
    uint32_t missing = 0;
};

void BM_FireAtWithThirtyListedGuns(benchmark::State& state)
{
    FlakMap map;
    if (!map.sim.isModLoaded() || !map.flak || !map.missing) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = map.sim.objects();
    state::EntityManager& entities = graph.entityManager;
    if (graph.antiAircraftSystem.getList().size() != static_cast<size_t>(kGuns)) {
        state.SkipWithError("not every gun is listed");
        return;
    }
    const std::string start = std::to_string(map.missing);
    for (auto _ : state) {
        // Each gun engages an aircraft once: forget the last entry's shots.
        for (int i = 0; i < kGuns; ++i)
            entities.get<components::RangedWeaponComponent>(kFirstGun + static_cast<uint32_t>(i))->at.clear();
        // The throws of one pass move the die on, so without this the next pass would start from a
        // state in which a gun may hit.
        graph.die.setStateText(start);
        graph.antiAircraftSystem.fireAt(kAircraft, map.target);
    }
    // Checked outside the timed loop: every gun fired and the aircraft is still there.
    size_t fired = 0;
    // The records were emptied at the start of each pass, so this counts the last pass alone.
    for (int i = 0; i < kGuns; ++i)
        fired += entities.get<components::RangedWeaponComponent>(kFirstGun + static_cast<uint32_t>(i))
                     ->at.size();
    if (fired != static_cast<size_t>(kGuns) || !entities.exists(kAircraft))
        state.SkipWithError("not every gun fired");
    state.counters["guns"] = static_cast<double>(fired);
}
BENCHMARK(BM_FireAtWithThirtyListedGuns)->Unit(benchmark::kMicrosecond);

} // namespace
