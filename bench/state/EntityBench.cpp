// Costs of the entity store at the size of a large scenario: 20,000 entities
// made from the sample blueprints, queried by component mask, and written as
// the entities of a saved game.
#include "../../tests/support/TestComponents.h"
#include "components/BlueprintManager.h"
#include "components/QualityComponentFactory.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "systems/SystemManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace
{

using components::ComponentType;

constexpr int kEntities = 20000;

struct Store {
    Store()
    {
        factory.registerFactory(quality);
        factory.registerFactory(position);
        squad = blueprints.get("rifle-squad", true);
        base = blueprints.get("infantry-base", true);
    }

    bool ready(benchmark::State& run)
    {
        if (squad && base)
            return true;
        run.SkipWithError("sample blueprints not found beside the executable");
        return false;
    }

    // Every entity from a blueprint; every other one also gets a Position.
    void fill()
    {
        for (int i = 0; i < kEntities; ++i) {
            const components::Blueprint* blueprint = i % 2 ? squad : base;
            uint32_t id = entities.allocateEntityId(false);
            entities.setBlueprint(id, blueprint);
            for (size_t t = 0; t < components::kComponentTypeCount; ++t)
                if (const components::Component* c = blueprint->getComponent(static_cast<ComponentType>(t)))
                    entities.addComponent(c->clone(), id);
            if (i % 2 == 0)
                entities.addComponent(std::make_unique<testsupport::PositionNumber>(i * 0.5), id);
        }
    }

    components::QualityComponentFactory quality;
    testsupport::PositionNumberFactory position;
    state::EntityFactory factory;
    systems::SystemManager systems;
    state::EntityManager entities { systems, factory };
    components::BlueprintManager blueprints { factory };
    const components::Blueprint* squad = nullptr;
    const components::Blueprint* base = nullptr;
};

void BM_CreateFromBlueprints(benchmark::State& run)
{
    Store store;
    if (!store.ready(run))
        return;
    for (auto _ : run) {
        store.fill();
        benchmark::DoNotOptimize(store.entities.size());
        run.PauseTiming();
        store.entities.clear();
        run.ResumeTiming();
    }
    run.SetItemsProcessed(run.iterations() * kEntities);
}
BENCHMARK(BM_CreateFromBlueprints)->Unit(benchmark::kMillisecond);

void BM_QueryByMask(benchmark::State& run)
{
    Store store;
    if (!store.ready(run))
        return;
    store.fill();
    const uint64_t mask = components::componentMask(ComponentType::Quality, ComponentType::Position);
    for (auto _ : run) {
        int found = 0;
        for (uint32_t id = state::kFirstNormalId; id < state::kFirstNormalId + kEntities; ++id)
            found += store.entities.hasComponents(id, mask);
        benchmark::DoNotOptimize(found);
    }
    run.SetItemsProcessed(run.iterations() * kEntities);
}
BENCHMARK(BM_QueryByMask)->Unit(benchmark::kMicrosecond);

void BM_VisitOneType(benchmark::State& run)
{
    Store store;
    if (!store.ready(run))
        return;
    store.fill();
    for (auto _ : run) {
        double sum = 0;
        for (const auto& [id, component] : store.entities.getComponents(ComponentType::Position))
            sum += static_cast<const testsupport::PositionNumber&>(*component).value;
        benchmark::DoNotOptimize(sum);
    }
    run.SetItemsProcessed(run.iterations() * kEntities / 2);
}
BENCHMARK(BM_VisitOneType)->Unit(benchmark::kMicrosecond);

void BM_WriteEntities(benchmark::State& run)
{
    Store store;
    if (!store.ready(run))
        return;
    store.fill();
    size_t bytes = 0;
    for (auto _ : run) {
        rapidjson::StringBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartArray();
        store.entities.writeEntities(writer);
        writer.EndArray();
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    run.counters["bytes"] = static_cast<double>(bytes);
    run.SetItemsProcessed(run.iterations() * kEntities);
}
BENCHMARK(BM_WriteEntities)->Unit(benchmark::kMillisecond);

} // namespace
