// Fire-team combat under the modern test mod of the source tree (found through
// the "data" link beside the executable), on a generated flat 30 x 30 map: one
// mortar attack (a Large blast) resolved against a ten-model team with four
// more teams around it (goal: under 50 us). Each pass puts the strengths and
// the die back first; the teams have no zone of control, so no pass leaves a
// buff behind for the next.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/tables/Die.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"
#include "engine/Math.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A fixture built once places a shooter, a target and four neighbouring teams, and the benchmark
// resolves the same attack on them over and over. Since resolving changes the teams and the die,
// both are restored at the start of each pass, inside the timed part. Losses and struck units are
// summed over all passes, and the sums decide at the end whether the run counts or is reported as
// an error.
constexpr int kSideModernCombat = 30;
constexpr uint32_t kShooter = 10;
constexpr uint32_t kTarget = 20;
// Both the starting strength of the target and its neighbours and the value the benchmark puts
// back before each pass.
constexpr int32_t kModels = 10;

using benchsupport::QuietLogger;

struct FieldModernCombat {
    FieldModernCombat()
    {
        if (!sim.isModLoaded())
            return;
        world = benchsupport::loadFlatWorld(sim.objects(), testsupport::flatWorldJson(kSideModernCombat, kSideModernCombat));
        if (!world)
            return;
        // Index 15 * 30 + 12 = 462, three short of the target's 465. The shooter is left out of
        // the per-pass reset.
        add(kShooter, 0, 15 * kSideModernCombat + 12, 2, "mortar");
        add(kTarget, 1, 15 * kSideModernCombat + 15, kModels, nullptr);
        // Indices 466, 464, 435 and 495: one to either side of the target's 465 and one map width
        // before and after it.
        const int32_t around[] = { 15 * kSideModernCombat + 16, 15 * kSideModernCombat + 14, 14 * kSideModernCombat + 15, 16 * kSideModernCombat + 15 };
        // These ids, 30 to 33, are written out again in the benchmark's list of teams to restore;
        // a team added here must be added there too.
        for (uint32_t i = 0; i < 4; ++i)
            add(30 + i, 1, around[i], kModels, nullptr);
    }

    // Dereferences world, so it may be called only after the constructor has checked it. A null
    // weapon leaves the unit unarmed.
    void add(uint32_t id, uint32_t side, int32_t hexIndex, int32_t models, const char* weapon)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCombatUnitAt(entities, *world, id, side, hexIndex, models).full = models;
        auto defence = std::make_unique<components::SpaceDefenceComponent>();
        // Set before the move below, after which the local pointer is empty.
        defence->is = 3;
        entities.addComponent(std::move(defence), id);
        if (weapon)
            benchsupport::addRangedWeapon(entities, id, graph.weaponSpecs.getRangedWeaponSpec(weapon)).bs = 5;
    }

    QuietLogger quiet;
    app::HeadlessSimulation sim { benchsupport::fixtureModRoot("modern") };
    const staticmodel::World* world = nullptr;
};

FieldModernCombat& fieldModernCombat()
{
    static FieldModernCombat shared;
    return shared;
}

void BM_ModernCombat(benchmark::State& run)
{
    FieldModernCombat& f = fieldModernCombat();
    if (!f.world) {
        run.SkipWithError("modern test mod not found");
        return;
    }
    app::SimulationObjects& g = f.sim.objects();
    const gamerules::ModernRules rules { *f.world, g.entityManager, g.combatInfo, g.positionInfo, g.mod,
        g.entityInfo, nullptr };
    const gamerules::ModernDice dice { g.eventManager, g.die, nullptr, nullptr };
    // Taken once ahead of the loop, so every pass strikes the same point.
    const engine::Vec3 impact = g.positionInfo.getPosition(kTarget);
    std::vector<components::HitPointsComponent*> teams;
    // Looked up once, so the loop pays only for writing the strengths and not for finding the
    // components.
    for (uint32_t id : { kTarget, 30u, 31u, 32u, 33u })
        teams.push_back(g.entityManager.get<components::HitPointsComponent>(id));
    std::vector<uint32_t> struck;
    double lost = 0;
    size_t blasts = 0;
    for (auto _ : run) {
        // Without this, losses would pile up from pass to pass and later passes would resolve
        // against weaker teams.
        for (components::HitPointsComponent* team : teams)
            team->current = kModels;
        // Starting from the same die state gives every pass the same rolls, so passes are
        // comparable.
        g.die.setStateText("1234567");
        // Clearing keeps the vector's capacity, so later passes seldom need to allocate.
        struck.clear();
        gamerules::ModernOutcome outcome;
        gamerules::ModernCombat::resolve(
            kShooter, kShooter, kTarget, 0, rules, dice, impact, 0, false, struck, outcome);
        lost += outcome.strengthLost;
        blasts += struck.size();
        benchmark::DoNotOptimize(outcome);
    }
    // An average per pass: 300 units struck over 100 iterations shows as 3.
    run.counters["blast victims"] = static_cast<double>(blasts) / static_cast<double>(run.iterations());
    // Guards against timing an attack that does nothing. Written as a negation, the test also
    // catches a loss that is not a number.
    if (!(lost > 0) || blasts == 0)
        run.SkipWithError("the attack did not take a loss or strike anyone around");
}
BENCHMARK(BM_ModernCombat)->Unit(benchmark::kMicrosecond);

} // namespace
