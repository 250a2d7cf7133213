// A log-in reply listing 200 challenges over the sample scenarios, parsed and read into the
// challenge cache: cold (a fresh cache, whose scenario sides are read from the state files
// once), then refreshed (the same records updated in place, as every later log-in does).
// Goal: under 5 ms each.
#include "app/HeadlessSimulation.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace
{

// Built on the first call and shared by both benchmarks, so the mod is loaded once and never
// inside a timed loop.
app::HeadlessSimulation& challengeCacheSample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// Ids are unique, while scenario, phasing side and stage cycle with i. Record 5, for example,
// takes hill-112, phasing side 1, stage 2 and the opponent "player-5".
std::string challengeCacheReply()
{
    std::string text = R"({"result":0,"sessionID":"s","challenges":[)";
    for (int i = 0; i < 200; ++i) {
        const char* scenario = i % 2 ? "scenarios/hill-112/state.json" : "scenarios/crossroads/state.json";
        text += std::string(i ? "," : "") + R"({"id":"challenge-)" + std::to_string(i)
            + R"(","scenarioPath":")" + scenario + R"(","challengerSideIndex":0,"phasingSideIndex":)"
            + std::to_string(i % 2) + R"(,"sideCount":2,"stage":)" + std::to_string(i % 3)
            + R"(,"lastUpdate":"2026-03-05T14:07:09Z","turnNumber":4,"version":"1.2.0","gameStateId":)"
            + std::to_string(i) + R"(,"participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,)"
            + R"("userName":"player-)" + std::to_string(i) + R"("}]})";
    }
    return text + "]}";
}

// Parsing the text is part of the measured work. The three lists start empty on each call, so
// their summed sizes count the records this one reply put into a list.
size_t readChallengeCacheReply(ChallengeCache& cache, const std::string& text)
{
    rapidjson::Document reply;
    reply.Parse(text.c_str());
    ChallengeCache::ChallengeList pregame, playing, complete;
    cache.readChallenges(reply["challenges"], pregame, playing, complete);
    return pregame.size() + playing.size() + complete.size();
}

void BM_ChallengeCacheCold(benchmark::State& state)
{
    app::HeadlessSimulation& sample = challengeCacheSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    const std::string text = challengeCacheReply();
    const staticmodel::Mod& mod = sample.objects().mod;
    size_t read = 0;
    for (auto _ : state) {
        // Made inside the loop so that no pass finds records or scenario sides left by the one
        // before; building and destroying the cache is therefore timed too.
        ChallengeCache cache(sample.files(), mod.getCampaignList(), mod.getScenarioPackList());
        read = readChallengeCacheReply(cache, text);
        benchmark::DoNotOptimize(read);
    }
    // Checks the last pass only. The 200 must stay equal to the loop count in challengeCacheReply.
    if (read != 200)
        state.SkipWithError("not every challenge was read");
}
BENCHMARK(BM_ChallengeCacheCold)->Unit(benchmark::kMicrosecond);

void BM_ChallengeCacheRefreshed(benchmark::State& state)
{
    app::HeadlessSimulation& sample = challengeCacheSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    const std::string text = challengeCacheReply();
    const staticmodel::Mod& mod = sample.objects().mod;
    ChallengeCache cache(sample.files(), mod.getCampaignList(), mod.getScenarioPackList());
    // This untimed pass fills the cache, so every timed pass meets ids it already holds.
    size_t read = readChallengeCacheReply(cache, text);
    for (auto _ : state) {
        read = readChallengeCacheReply(cache, text);
        benchmark::DoNotOptimize(read);
    }
    // The size test catches records added instead of updated: the ids repeat in each pass, so a
    // second copy of each would already make 400.
    if (read != 200 || cache.size() != 200)
        state.SkipWithError("not every challenge was read");
}
BENCHMARK(BM_ChallengeCacheRefreshed)->Unit(benchmark::kMicrosecond);

} // namespace
