// Costs of the entity store over the one simulation graph, at 1,000 to 80,000
// entities of the sample blueprints: a fresh load, a reload (which frees the
// state before), the teardown alone, the state hash, the state writer, and
// removals during play. Each state figure is timed in the same run as
// rapidjson's SAX reader over the same text, and given as a ratio to it
// ("x_parse"), so figures from a loaded machine still compare. The store's own
// walks (creation from blueprints, queries by mask, one type's components, the
// entities' text) run at 20,000.
#include "../../tests/state/GeneratedStates.h"
#include "app/HeadlessSimulation.h"
#include "components/Blueprint.h"
#include "components/PositionComponent.h"
#include "components/TextBuffer.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "state/StateHash.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>
#include <vector>
#include <xxhash.h>

namespace
{

using Clock = std::chrono::steady_clock;
using components::ComponentType;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string root()
{
    return t2d::utils::getExecutableDirectory();
}

// rapidjson's SAX reader over the text with a handler that does nothing: the
// least any load of it can cost.
double timeParse(const std::string& text)
{
    const Clock::time_point start = Clock::now();
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    rapidjson::BaseReaderHandler<> handler;
    const bool parsed = !reader.Parse(stream, handler).IsError();
    const double seconds = since(start);
    benchmark::DoNotOptimize(parsed);
    return seconds;
}

// The graph over the sample mod with a generated state of the benchmark's size.
struct Sized {
    explicit Sized(benchmark::State& run)
        : entities(static_cast<int>(run.range(0)))
        , text(teststate::uniformState(entities))
    {
    }

    bool load() { return objects.loadText(text, "generated.json", teststate::kCrossroads, folder, true); }

    bool ready(benchmark::State& run)
    {
        if (objects.isModLoaded() && load())
            return true;
        run.SkipWithError("the generated state does not load (is data/ beside the executable?)");
        return false;
    }

    int entities;
    std::string text;
    std::string folder = root() + teststate::kCrossroadsFolder;
    app::HeadlessSimulation objects { root() };
};

// Sums the time of the measured step and of the parse over the iterations.
struct Ratio {
    double step = 0;
    double parse = 0;

    void report(benchmark::State& run, const Sized& sized)
    {
        const double n = static_cast<double>(run.iterations());
        run.counters["entities"] = sized.entities;
        run.counters["parse_ms"] = parse / n * 1e3;
        run.counters["x_parse"] = parse > 0 ? step / parse : 0;
        run.counters["us_per_entity"] = step / n * 1e6 / sized.entities;
    }
};

void BM_LoadFresh(benchmark::State& run)
{
    Sized sized(run);
    // The heap with the mod read and no state loaded yet: a teardown keeps the
    // store's arrays for the next load, so a baseline taken after one would
    // leave them out of what a loaded state holds.
    const size_t empty = mallinfo2().uordblks;
    if (!sized.ready(run))
        return;
    Ratio ratio;
    double heap = 0;
    for (auto _ : run) {
        sized.objects.unload();
        const Clock::time_point start = Clock::now();
        const bool loaded = sized.load();
        const double seconds = since(start);
        if (!loaded)
            run.SkipWithError("the generated state does not load");
        heap = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(empty);
        run.SetIterationTime(seconds);
        ratio.step += seconds;
        ratio.parse += timeParse(sized.text);
    }
    ratio.report(run, sized);
    run.counters["bytes"] = static_cast<double>(sized.text.size());
    // The heap a loaded state holds, per entity: the world, the script, the
    // store's arrays and the blueprints read on first use included.
    run.counters["heap_per_entity"] = heap / sized.entities;
}
BENCHMARK(BM_LoadFresh)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Reload(benchmark::State& run)
{
    Sized sized(run);
    if (!sized.ready(run))
        return;
    Ratio ratio;
    for (auto _ : run) {
        const Clock::time_point start = Clock::now();
        const bool loaded = sized.load();
        const double seconds = since(start);
        if (!loaded)
            run.SkipWithError("the generated state does not load");
        run.SetIterationTime(seconds);
        ratio.step += seconds;
        ratio.parse += timeParse(sized.text);
    }
    ratio.report(run, sized);
}
BENCHMARK(BM_Reload)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(80000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_Unload(benchmark::State& run)
{
    Sized sized(run);
    if (!sized.ready(run))
        return;
    Ratio ratio;
    for (auto _ : run) {
        if (!sized.objects.world() && !sized.load())
            run.SkipWithError("the generated state does not load");
        const Clock::time_point start = Clock::now();
        sized.objects.unload();
        const double seconds = since(start);
        run.SetIterationTime(seconds);
        ratio.step += seconds;
        ratio.parse += timeParse(sized.text);
    }
    ratio.report(run, sized);
}
// Every timed unload needs an untimed load before it, which costs far more than the
// unload: left to the library, the iteration count grows until the unloads add up to
// its minimum time and one size takes minutes. A fixed count and sizes up to 20,000.
BENCHMARK(BM_Unload)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(40)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_StateHash(benchmark::State& run)
{
    Sized sized(run);
    if (!sized.ready(run))
        return;
    const std::string hashText = state::writeStateHashText(
        sized.objects.entities(), sized.objects.world()->getGrid(), sized.objects.die());
    // The streamed hash must be the digest of the whole text, or it skipped work.
    const uint64_t expected = XXH64(hashText.data(), hashText.size(), 0);
    Ratio ratio;
    double digest = 0;
    for (auto _ : run) {
        Clock::time_point start = Clock::now();
        const uint64_t hash = sized.objects.stateHash();
        const double seconds = since(start);
        if (hash != expected) {
            run.SkipWithError("the state hash is not the digest of the hash text");
            return;
        }
        run.SetIterationTime(seconds);
        ratio.step += seconds;
        ratio.parse += timeParse(sized.text);
        start = Clock::now();
        benchmark::DoNotOptimize(XXH64(hashText.data(), hashText.size(), 0));
        digest += since(start);
    }
    ratio.report(run, sized);
    run.counters["hash_bytes"] = static_cast<double>(hashText.size());
    run.counters["x_xxh64"] = digest > 0 ? ratio.step / digest : 0;
}
BENCHMARK(BM_StateHash)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StateWrite(benchmark::State& run)
{
    Sized sized(run);
    if (!sized.ready(run))
        return;
    // rapidjson's own writer writing the same bytes from a parsed document into
    // its own buffer; the bytes are compared after the timed write, not copied in it.
    const std::string expected = sized.objects.writeText();
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(expected.c_str());
    Ratio ratio;
    double plain = 0;
    size_t bytes = 0;
    bool sameBytes = true;
    for (auto _ : run) {
        Clock::time_point start = Clock::now();
        const std::string written = sized.objects.writeText();
        const double seconds = since(start);
        bytes = written.size();
        run.SetIterationTime(seconds);
        ratio.step += seconds;
        ratio.parse += timeParse(sized.text);
        start = Clock::now();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        plain += since(start);
        sameBytes = sameBytes && std::string_view(buffer.GetString(), buffer.GetSize()) == written;
    }
    ratio.report(run, sized);
    run.counters["bytes"] = static_cast<double>(bytes);
    run.counters["x_writer"] = plain > 0 ? ratio.step / plain : 0;
    run.counters["writer_same_bytes"] = sameBytes ? 1 : 0;
}
BENCHMARK(BM_StateWrite)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Removes 1,000 entities picked at random (a fixed draw) one by one, as
// losses during play do.
void BM_RemoveDuringPlay(benchmark::State& run)
{
    Sized sized(run);
    if (!sized.ready(run))
        return;
    std::vector<uint32_t> doomed;
    uint64_t s = 47;
    for (int i = 0; i < 1000; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        doomed.push_back(10 + static_cast<uint32_t>((s >> 33) % static_cast<uint64_t>(sized.entities - 4)));
    }
    for (auto _ : run) {
        const Clock::time_point start = Clock::now();
        for (uint32_t id : doomed)
            sized.objects.entities().destroyEntity(id, state::RemovalReason::Destroyed);
        run.SetIterationTime(since(start));
        if (!sized.load())
            run.SkipWithError("the generated state does not load");
    }
    run.counters["entities"] = sized.entities;
}
// A fixed count: every iteration loads the state again, untimed, which a count chosen by the
// timed removals alone multiplied into half a minute.
BENCHMARK(BM_RemoveDuringPlay)->Arg(20000)->Arg(80000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The store alone at 20,000 entities made from the sample blueprints through the
// graph's factories; every other one also gets a Position.
struct Store {
    static constexpr int kEntities = 20000;

    bool ready(benchmark::State& run)
    {
        if (objects.isModLoaded()) {
            squad = objects.objects().blueprintManager.get("rifle-squad", true);
            base = objects.objects().blueprintManager.get("infantry-base", true);
        }
        if (squad && base)
            return true;
        run.SkipWithError("sample blueprints not found beside the executable");
        return false;
    }

    state::EntityManager& entities() { return objects.entities(); }

    void fill()
    {
        for (int i = 0; i < kEntities; ++i) {
            const components::Blueprint* blueprint = i % 2 ? squad : base;
            uint32_t id = entities().allocateEntityId(false);
            entities().setBlueprint(id, blueprint);
            for (size_t t = 0; t < components::kComponentTypeCount; ++t)
                if (const components::Component* c = blueprint->getComponent(static_cast<ComponentType>(t)))
                    entities().addComponent(c->clone(), id);
            if (i % 2 == 0)
                entities().addComponent(
                    std::make_unique<components::PositionComponent>(static_cast<float>(i) * 0.5f, 1.0f, 0.0f),
                    id);
        }
    }

    app::HeadlessSimulation objects { root() };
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
        benchmark::DoNotOptimize(store.entities().size());
        run.PauseTiming();
        store.entities().clear();
        run.ResumeTiming();
    }
    run.SetItemsProcessed(run.iterations() * Store::kEntities);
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
        for (uint32_t id = state::kFirstNormalId; id < state::kFirstNormalId + Store::kEntities; ++id)
            found += store.entities().hasComponents(id, mask);
        benchmark::DoNotOptimize(found);
    }
    run.SetItemsProcessed(run.iterations() * Store::kEntities);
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
        for (const auto& [id, component] : store.entities().getComponents(ComponentType::Position))
            sum += static_cast<const components::PositionComponent&>(*component).x;
        benchmark::DoNotOptimize(sum);
    }
    run.SetItemsProcessed(run.iterations() * Store::kEntities / 2);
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
        state::TextBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartArray();
        store.entities().writeEntities(writer);
        writer.EndArray();
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    run.counters["bytes"] = static_cast<double>(bytes);
    run.SetItemsProcessed(run.iterations() * Store::kEntities);
}
BENCHMARK(BM_WriteEntities)->Unit(benchmark::kMillisecond);

} // namespace
