// The local scores file at start-up and after a game: reading a generated file of
// 1,000 scenarios (two sides each, against the computer and not) when the player is
// made, and writing it whole when a record is added. Goals: the read under 10 ms,
// the write under 5 ms. And the one-time import of an older version's enciphered
// file of 1,000 records (250 scenarios, two sides, two records each) at the first
// start: goal under 50 ms.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "platform/LegacyCipher.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/LocalScores.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Points the user data folder at a temporary directory named after the process, fills it with
// generated scores and times the player collection against it. One fixture serves all three
// benchmarks, so the file on disk is state they share: load and save work on the generated JSON,
// while the import moves it aside and puts it back at the end. Creating the player is what reads
// the file, so the wanted file has to be in place before each create().
struct ScoresBenchLibrary {
    ScoresBenchLibrary()
    {
        fs::create_directories(path + "/tessel");
        // The last argument replaces a value already set. The path is ready here although it is
        // declared further down, because member initialisers run before the constructor's body.
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~ScoresBenchLibrary() { fs::remove_all(path); }
    std::string path
        = (fs::temp_directory_path() / ("tessel-scores-bench-" + std::to_string(getpid()))).string();
};

// Member order matters: the library redirects the data folder before the simulation starts, the
// collection borrows from the simulation, and the achievements borrow from the collection.
// Destruction runs in reverse, so the folder goes after everything that might use it.
struct ScoresBenchFixture {
    benchsupport::QuietLogger quiet;
    ScoresBenchLibrary library;
    app::HeadlessSimulation objects { t2d::utils::getExecutableDirectory() };
    app::SimulationObjects& sim = objects.objects();
    scores::LocalPlayerCollection players { sim.mod.getAchievementDefinitions(), sim.entityManager,
        sim.playerManager, sim.eventManager, sim.files(), scores::LocalScores::kDefaultKeyText };
    scores::AchievementManager achievements { sim.mod.getAchievementDefinitions(), players };

    ScoresBenchFixture()
    {
        uint32_t seed = 89;
        // Holds the seed by reference, so successive records differ while the file's size stays
        // much the same from run to run. Scores are 0 to 99, medals 0 to 3 and difficulties 0 to
        // 2.
        auto record = [&seed] {
            return "{\"score\":" + std::to_string(benchsupport::nextSeed(seed) % 100) + ",\"maxScore\":100,"
                + "\"medalCount\":" + std::to_string(benchsupport::nextSeed(seed) % 4)
                + ",\"greatestDifficulty\":" + std::to_string(benchsupport::nextSeed(seed) % 3) + "}";
        };
        std::string text = "{\"collection\": {";
        // Each scenario has two sections of two sides, so 1,000 scenarios give 4,000 records.
        // Every entry but the first starts with a comma.
        for (int i = 0; i < 1000; ++i) {
            text += (i ? ",\"" : "\"") + std::string("data/scenarios/generated-") + std::to_string(i)
                + "/state.json\":{";
            for (const char* section : { "ai", "nonai" }) {
                // The comparison goes through std::string because comparing two character pointers
                // would compare addresses, not text.
                text += std::string(section == std::string("ai") ? "" : ",") + "\"" + section
                    + "\":{\"0\":" + record();
                text += ",\"1\":" + record() + "}";
            }
            text += "}";
        }
        text += "}, \"stats\": {\"aiUnitsDestroyed\": {\"medium-tank\": 12}}}";
        // Must come before create(), which reads this file.
        t2d::utils::writeFileAtomically(t2d::utils::getLibraryDirectory() + "local-scores.json", text);
        create();
    }
    // Makes the current player anew from what is on disk. Callers ask for getCurrent() again
    // afterwards instead of keeping the earlier result.
    void create()
    {
        players.createLocalPlayer(achievements, sim.blueprintManager, sim.mod.getCampaignList());
    }
};

ScoresBenchFixture& scoresBenchFixture()
{
    static ScoresBenchFixture fixture;
    return fixture;
}

void BM_LocalScoresLoad(benchmark::State& state)
{
    ScoresBenchFixture& f = scoresBenchFixture();
    for (auto _ : state) {
        f.create();
        // This query is inside the timed loop, so its cost is part of the load figure.
        benchmark::DoNotOptimize(f.players.getCurrent()->countAIScoresAtDifficulty(2));
    }
    state.counters["scenarios"] = static_cast<double>(f.players.getCurrent()->getAllScores().size());
}
BENCHMARK(BM_LocalScoresLoad)->Unit(benchmark::kMillisecond);

void BM_LocalScoresSave(benchmark::State& state)
{
    ScoresBenchFixture& f = scoresBenchFixture();
    for (auto _ : state)
        if (!f.players.getCurrent()->save())
            state.SkipWithError("the scores file was not written");
    state.counters["scenarios"] = static_cast<double>(f.players.getCurrent()->getAllScores().size());
}
BENCHMARK(BM_LocalScoresSave)->Unit(benchmark::kMillisecond);

void BM_LegacyScoresImport(benchmark::State& state)
{
    ScoresBenchFixture& f = scoresBenchFixture();
    const std::string library = t2d::utils::getLibraryDirectory();
    std::string xml = "<?xml version=\"1.0\"?>\n<localplayer><alias>bench</alias>\n";
    uint32_t seed = 90;
    // Record i belongs to scenario i % 250, and its side changes every 250 records. Records 0 and
    // 500 are both blue in old0, while 250 and 750 are both red there, so the import meets two
    // records for each side.
    for (int i = 0; i < 1000; ++i)
        xml += "<score><scenariopath>old" + std::to_string(i % 250) + "/scenario1</scenariopath><sidecode>"
            + (i % 500 < 250 ? "blue" : "red") + "</sidecode><points>"
            + std::to_string(benchsupport::nextSeed(seed) % 100) + "</points><maxpoints>100</maxpoints>"
            + "<greatestdifficulty>" + std::to_string(benchsupport::nextSeed(seed) % 3)
            + "</greatestdifficulty></score>\n";
    xml += "</localplayer>\n";
    std::string enciphered;
    // The cipher may be unavailable. Leaving here is harmless to later runs because no file has
    // been moved yet.
    if (platform::LegacyCipher::encipher(scores::LocalScores::makeKey(), xml, enciphered)
        != platform::LegacyCipher::Result::Done) {
        state.SkipWithError("no legacy cipher here");
        return;
    }
    const std::string kept = library + "local-scores.json.kept";
    // The generated JSON is set aside so that the import starts from the XML alone.
    fs::rename(library + "local-scores.json", kept);
    t2d::utils::writeFileAtomically(library + "local-scores.xml", enciphered);
    for (auto _ : state) {
        state.PauseTiming();
        // Any JSON left by the previous pass would stand beside the XML, so it is deleted with the
        // clock stopped. Removing a file that does not exist is not an error, which covers the
        // first pass.
        fs::remove(library + "local-scores.json");
        state.ResumeTiming();
        f.create();
    }
    state.counters["sides"] = static_cast<double>(f.players.getCurrent()->countAIScoresAtDifficulty(0));
    fs::remove(library + "local-scores.xml");
    // Puts the generated scores back over any file the import left, and the create() after it
    // makes the shared fixture's player match them again.
    fs::rename(kept, library + "local-scores.json");
    f.create();
}
BENCHMARK(BM_LegacyScoresImport)->Unit(benchmark::kMillisecond);

} // namespace
