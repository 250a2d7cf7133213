// The get-within-range step for one rifle squad with 40 candidate orders on a
// generated 60 x 40 open map, 30 units a side, attacks valued by the combat
// rules (goal: under 5 ms a call). Two placements: the enemy within a move (the
// step wants the moves into range) and the enemy far off (it plans long paths).
#include "BenchSupport.h"
#include "ai/AICache.h"
#include "ai/GetWithinRange.h"
#include "ai/RangedAttackEvaluator.h"
#include "app/HeadlessSimulation.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

// Builds two fixed battle positions and times one scoring step against them. A Field starts the
// simulation, fills its world with units of two sides, lists the candidate moves of one squad and
// builds an AI cache over the result; its ready flag turns true only at the end of that chain. The
// benchmark picks a Field by its argument, checks ready before it touches the cache or the world,
// then scores the same candidates repeatedly and reports how the final scores divide by sign.
constexpr int kColumns = 60;
constexpr int kRows = 40;
constexpr uint32_t kPerSide = 30;
// Unit ids start above 1, 2 and 3, the numbers passed to addCounterAndSidesSeeingAll, so the two
// sets do not meet.
constexpr uint32_t kFirstUnit = 10;
constexpr size_t kCandidates = 40;

using benchsupport::nextSeed;

struct Field {
    // near: the enemies stand in the columns next to the squad's; otherwise across the map.
    explicit Field(bool near)
    {
        // Every early return in this constructor leaves ready false and the cache null, so callers
        // must test ready first.
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        world = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kColumns, kRows));
        const staticmodel::RangedWeaponSpec* rifle = graph.weaponSpecs.getRangedWeaponSpec("rifle");
        const staticmodel::InterpenetrationType* infantry
            = graph.mod.getInterpenetrationTypeList().get("infantry");
        if (!world || !rifle || !infantry)
            return;
        benchsupport::addCounterAndSidesSeeingAll(graph.entityManager, 3, 1, 2, world->getHexCount());
        state::EntityManager& entities = graph.entityManager;
        uint32_t seed = near ? 17 : 29;
        for (uint32_t id = kFirstUnit; id < kFirstUnit + 2 * kPerSide; ++id) {
            // Ids 10 to 39 fall to side 1 and ids 40 to 69 to side 2.
            const uint32_t side = id < kFirstUnit + kPerSide ? 1 : 2;
            // Side 1 in the western columns; side 2 close by or in the far east.
            const int32_t firstColumn = side == 1 ? 0 : (near ? 8 : 45);
            // Side 1 lands in columns 0 to 11, side 2 in 8 to 19 when near or 45 to 56 when far. A
            // draw of 25 gives 25 % 12 = 1, so a near enemy stands in column 9 and a far one in
            // column 46.
            const auto column = firstColumn + static_cast<int32_t>(nextSeed(seed) % 12);
            const auto row = static_cast<int32_t>(nextSeed(seed) % kRows);
            // Hex indices run row by row: row 2, column 5 is 2 * 60 + 5 = 125. Draws are
            // independent, so two units can share a hex.
            benchsupport::addUnitAt(
                entities, *world, id, side, row * kColumns + column, state::SpawnType::ScenarioStart);
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->current = 4;
            hitPoints->full = 4;
            // The component is handed over here, so its fields have to be set before this call;
            // the local pointer must not be used afterwards.
            entities.addComponent(std::move(hitPoints), id);
            entities.addComponent(std::make_unique<components::TankDefenceComponent>(), id);
            auto mobility = std::make_unique<components::MobilityComponent>();
            mobility->setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
            mobility->allowance = 4.0f;
            entities.addComponent(std::move(mobility), id);
            auto obstruction = std::make_unique<components::ObstructionComponent>();
            obstruction->interpenetrationType = infantry;
            entities.addComponent(std::move(obstruction), id);
            auto weapons = std::make_unique<components::RangedWeaponComponent>();
            weapons->links.push_back({});
            weapons->links[0].weaponSpec = rifle;
            entities.addComponent(std::move(weapons), id);
            auto vision = std::make_unique<components::VisionComponent>();
            vision->range = 10;
            entities.addComponent(std::move(vision), id);
        }
        // The squad: the first unit of side 1, with moves to the 39 hexes nearest to it and the stay.
        const staticmodel::Hex* own = graph.positionInfo.getHex(kFirstUnit);
        if (!own)
            return;
        // Walks outward ring by ring, in index order within a ring, and stops at 39 moves to keep
        // one slot for staying. Away from the map edge rings 1 to 3 hold 6 + 12 + 18 = 36 hexes,
        // so three more come from ring 4.
        for (int32_t radius = 1; candidates.size() + 1 < kCandidates && radius < 5; ++radius)
            for (int32_t at = 0; at < world->getHexCount() && candidates.size() + 1 < kCandidates; ++at)
                if (own->distanceTo(world->getHex(at)) == radius)
                    candidates.push_back(std::make_shared<orders::PossibleMove>(
                        std::make_shared<orders::MoveOrder>(kFirstUnit, static_cast<uint32_t>(at)), false,
                        false, 0));
        candidates.push_back(std::make_shared<orders::PossibleMove>(
            std::make_shared<orders::MoveOrder>(kFirstUnit, static_cast<uint32_t>(own->getIndex())), false,
            false, 0));
        cache = std::make_unique<ai::AICache>(
            *world, entities, graph.eventManager, 1, graph.positionInfo, graph.combatInfo, graph.mod);
        cache->setRangedAttackEvaluator(ai::makeRangedAttackEvaluator(graph.combatFactory, *world));
        // Near an edge four rings may hold fewer than 39 hexes; the count then falls short and the
        // field stays unready.
        ready = candidates.size() == kCandidates;
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::World* world = nullptr;
    ai::Candidates candidates;
    // Declared after sim so that it is destroyed first: it was built from objects that sim owns.
    std::unique_ptr<ai::AICache> cache;
    bool ready = false;
};

void BM_GetWithinRange(benchmark::State& run)
{
    // Static, so both fields are built once, on the first call and before the timed loop, however
    // often the library calls this function again.
    static Field nearField(true);
    static Field farField(false);
    Field& field = run.range(0) == 1 ? nearField : farField;
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    ai::GetWithinRange step(graph.mod, graph.entityManager, *field.cache, graph.sharedAICache,
        graph.combatFactory, graph.combatInfo, graph.positionInfo, graph.moveInfo, graph.entityInfo,
        graph.pathFinder, graph.replaySystem);
    std::vector<float> scores(field.candidates.size(), 0.0f);
    for (auto _ : run) {
        step.score(field.candidates, scores, kFirstUnit, 1, *field.world);
        benchmark::DoNotOptimize(scores.data());
    }
    size_t wanted = 0;
    size_t ranked = 0;
    // Reads what the last iteration left: scores of -1, 0 and 2 give wanted 1 and ranked 1, as
    // zero counts for neither.
    for (float score : scores) {
        wanted += score < 0.0f ? 1 : 0;
        ranked += score > 0.0f ? 1 : 0;
    }
    run.counters["wanted"] = static_cast<double>(wanted);
    run.counters["ranked"] = static_cast<double>(ranked);
}
BENCHMARK(BM_GetWithinRange)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
