// The bytes a state is written as and the digest the peers compare are part of
// the saved-game and network formats: whatever the store does inside, the
// sample states, the fuzz corpus and large generated states must still write
// and hash exactly as they were recorded. The recorded texts are kept as their
// length and XXH64 digest; set TESSEL_PRINT_STATE_BYTES=1 to print the table.
#include "app/HeadlessSimulation.h"
#include "state/GeneratedStates.h"
#include "state/StateHash.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xxhash.h>

namespace
{

struct Recorded {
    std::string name;
    // False for a text the loader refuses; nothing else is compared then.
    bool loads;
    size_t bytes;
    uint64_t textDigest;
    uint64_t hashTextDigest;
    uint64_t stateHash;
};

// Recorded from the store as it was before it kept its components in arrays
// (crossroads again after it gained its minefields and marker, and its off-map artillery; the
// samples again when their turn counters got their tree, crossroads with its reinforcements,
// aircraft, smoke and control points' keys, again with its carried squad and concealing cover, and
// when its artillery took plans; every text again when saved games always carried the die's state
// and the samples' sides their action points; the samples and every state naming a sample tree
// again when the sample game was made playable: the bridge, reinforcements that arrive on the
// map, a tree for each kind of unit, the aircraft's facing, infantry armour, no window shown at
// the start; the samples again when their weapons named their sure-hit ranges and
// the small scenarios gained a unit; crossroads again when its air support became
// the sample bomber and blue's second tank left it; farmland when it held a reserve share; the
// hash columns again when the hash took in the lasting remnants).
const std::vector<Recorded> kRecorded = {
    { "data/scenarios/crossroads/state.json", true, 5568, 0x5c426051b0ab679eull, 0xf7076fc6cfd35b9dull, 0xf7076fc6cfd35b9dull },
    { "data/scenarios/hill-112/state.json", true, 2515, 0x53b5348033612a4dull, 0xc754417bb0fed0a4ull, 0xc754417bb0fed0a4ull },
    { "data/campaigns/breakout/day1/state.json", true, 2526, 0x8413a9ab4769f770ull, 0x2110250348e3c947ull, 0x2110250348e3c947ull },
    { "data/campaigns/breakout/day2/state.json", true, 2373, 0x4b753239b4704a2aull, 0xf530db1f3a7d743dull, 0xf530db1f3a7d743dull },
    { "data/campaigns/training/basics/state.json", true, 1693, 0x6f5e048e3dd5613cull, 0x48c823b16b0b8ddeull, 0x48c823b16b0b8ddeull },
    { "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json", true, 1284, 0xbf6c9d6e83b8efffull, 0xdf852cc8c7348658ull, 0xdf852cc8c7348658ull },
    { "corpus/bad-names.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "corpus/no-script.json", true, 833, 0x5f2c0a5f6c979267ull, 0x7b04966e5520aabeull, 0x7b04966e5520aabeull },
    { "corpus/no-world.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "corpus/saved-game.json", true, 1242, 0xaf9118623c62a17aull, 0xfe5f6fc08002cce0ull, 0xfe5f6fc08002cce0ull },
    { "corpus/scenario-start.json", true, 924, 0x3b6c0de2fa9bfe68ull, 0x388875aa1e18ce8full, 0x388875aa1e18ce8full },
    { "corpus/stale-world.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "corpus/template-before-its-base.json", true, 1022, 0xf9421e853c1ec06dull, 0xb324bddf6a4d49baull, 0xb324bddf6a4d49baull },
    { "corpus/two-counters.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "fixtures/control-points/points.json", true, 2740, 0x469aecf944b35b40ull, 0xa3c6e151d8efeaf5ull, 0xa3c6e151d8efeaf5ull },
    { "fixtures/deployment/sea-state.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "fixtures/deployment/state.json", true, 3068, 0xa62991ebb457acf5ull, 0xc18a800ddbb32fffull, 0xc18a800ddbb32fffull },
    { "fixtures/fog/state.json", true, 1515, 0x0735fce0662a279aull, 0x9ed6497064e62815ull, 0x9ed6497064e62815ull },
    { "fixtures/los/state.json", false, 0, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull },
    { "fixtures/states/computer-side-naming-no-side.json", true, 896, 0x4104771a280b1b08ull, 0x597dfcf753f2c2aaull, 0x597dfcf753f2c2aaull },
    { "fixtures/states/network-game.json", true, 946, 0xaaf563621199d0bcull, 0x597dfcf753f2c2aaull, 0x597dfcf753f2c2aaull },
    { "fixtures/states/off-map-rows.json", true, 2556, 0x4cbfefbf6df196a0ull, 0x1a5e43d39c477305ull, 0x1a5e43d39c477305ull },
    { "fixtures/states/three-sides-deploying.json", true, 1211, 0xdcb9874ad23d3bd1ull, 0x907e2096e8724ef4ull, 0x907e2096e8724ef4ull },
    { "fixtures/states/two-human-sides.json", true, 895, 0x507b975fe91b1efbull, 0x7d38e495196922fcull, 0x7d38e495196922fcull },
    { "fixtures/turns/action-points.json", true, 1152, 0x889b613a25036699ull, 0xdf7477b1d36480d5ull, 0xdf7477b1d36480d5ull },
    { "generated/300/seed-1", true, 41012, 0x9c646f446b2b8c1aull, 0xa678ebf781f8d89eull, 0xa678ebf781f8d89eull },
    { "generated/2000/seed-47", true, 280953, 0x09364bc914532fc2ull, 0xa8146f770f7b9b42ull, 0xa8146f770f7b9b42ull },
    { "generated/80000/seed-20261214", true, 11322849, 0x4335b5cb82747bdfull, 0xc92439074cf15d97ull, 0xc92439074cf15d97ull },
    { "uniform/20000", true, 2501256, 0x2a7e51df5ba728f1ull, 0xe26fbd24ed5aaa23ull, 0xe26fbd24ed5aaa23ull },
};

struct Observed {
    bool loads = false;
    size_t bytes = 0;
    uint64_t textDigest = 0;
    uint64_t hashTextDigest = 0;
    uint64_t stateHash = 0;
};

class StateBytesTest : public ::testing::Test
{
protected:
    std::string root() const { return testsupport::binaryDir().string() + "/"; }

    // Loads as the game does: a scenario start, or a saved game over the crossroads map.
    Observed observe(const std::string& text, const std::string& sourceName, const std::string& originalState,
        const std::string& folder, bool newScenario)
    {
        Observed seen;
        if (!objects.loadText(text, sourceName, originalState, folder, newScenario))
            return seen;
        seen.loads = true;
        const std::string written = objects.writeText();
        seen.bytes = written.size();
        seen.textDigest = XXH64(written.data(), written.size(), 0);
        const std::string hashText
            = state::writeStateHashText(objects.entities(), objects.world()->getGrid(), objects.die());
        seen.hashTextDigest = XXH64(hashText.data(), hashText.size(), 0);
        seen.stateHash = objects.stateHash();
        // What was written loads back to the same bytes and digest.
        EXPECT_TRUE(objects.loadText(written, "written.json", objects.originalState(), folder, false))
            << sourceName;
        EXPECT_EQ(objects.writeText(), written) << sourceName;
        EXPECT_EQ(objects.stateHash(), seen.stateHash) << sourceName;
        objects.unload();
        return seen;
    }

    void compare(const std::string& name, const Observed& seen)
    {
        if (std::getenv("TESSEL_PRINT_STATE_BYTES"))
            std::printf("    { \"%s\", %s, %zu, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                        "ull },\n",
                name.c_str(), seen.loads ? "true" : "false", seen.bytes, seen.textDigest, seen.hashTextDigest,
                seen.stateHash);
        ++compared;
        for (const Recorded& recorded : kRecorded) {
            if (recorded.name != name)
                continue;
            EXPECT_EQ(seen.loads, recorded.loads) << name;
            if (!recorded.loads)
                return;
            EXPECT_EQ(seen.bytes, recorded.bytes) << name;
            EXPECT_EQ(seen.textDigest, recorded.textDigest) << name;
            EXPECT_EQ(seen.hashTextDigest, recorded.hashTextDigest) << name;
            EXPECT_EQ(seen.stateHash, recorded.stateHash) << name;
            return;
        }
        ADD_FAILURE() << "nothing was recorded for " << name;
    }

    app::HeadlessSimulation objects { root() };
    size_t compared = 0;
};

TEST_F(StateBytesTest, SampleStatesWriteAndHashAsRecorded)
{
    ASSERT_TRUE(objects.isModLoaded());
    const std::vector<std::string> samples = { "data/scenarios/crossroads/state.json",
        "data/scenarios/hill-112/state.json", "data/campaigns/breakout/day1/state.json",
        "data/campaigns/breakout/day2/state.json", "data/campaigns/training/basics/state.json",
        "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json" };
    for (const std::string& sample : samples) {
        const std::filesystem::path path = root() + sample;
        const std::string text = testsupport::readFile(path);
        ASSERT_FALSE(text.empty()) << sample;
        compare(sample, observe(text, sample, sample, path.parent_path().string() + "/", true));
    }
    EXPECT_EQ(compared, samples.size());
}

TEST_F(StateBytesTest, FuzzCorpusStatesWriteAndHashAsRecorded)
{
    ASSERT_TRUE(objects.isModLoaded());
    const std::filesystem::path dir = testsupport::sourceDir() / "tests" / "fuzz" / "corpus" / "StateLoader";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
        compare("corpus/" + file.filename().string(),
            observe(testsupport::readFile(file), file.filename().string(), teststate::kCrossroads,
                root() + teststate::kCrossroadsFolder, false));
    EXPECT_EQ(compared, files.size());
}

TEST_F(StateBytesTest, FixtureStatesWriteAndHashAsRecorded)
{
    ASSERT_TRUE(objects.isModLoaded());
    // Every state among the test fixtures, read as a saved game over the crossroads map: those
    // made for another world are recorded as refused, so a change that lets them in shows too.
    const std::vector<std::string> fixtures = { "control-points/points.json", "deployment/sea-state.json",
        "deployment/state.json", "fog/state.json", "los/state.json", "states/computer-side-naming-no-side.json",
        "states/network-game.json", "states/off-map-rows.json", "states/three-sides-deploying.json",
        "states/two-human-sides.json", "turns/action-points.json" };
    for (const std::string& fixture : fixtures) {
        const std::string text = testsupport::readFile(testsupport::fixturePath(fixture));
        ASSERT_FALSE(text.empty()) << fixture;
        compare("fixtures/" + fixture,
            observe(text, fixture, teststate::kCrossroads, root() + teststate::kCrossroadsFolder, false));
    }
    EXPECT_EQ(compared, fixtures.size());
}

TEST_F(StateBytesTest, GeneratedStatesWriteAndHashAsRecorded)
{
    ASSERT_TRUE(objects.isModLoaded());
    const std::string folder = root() + teststate::kCrossroadsFolder;
    // Two small draws and the largest size the store is measured at.
    const struct {
        int entities;
        uint64_t seed;
    } draws[] = { { 300, 1 }, { 2000, 47 }, { 80000, 20261214 } };
    for (const auto& draw : draws) {
        const std::string name
            = "generated/" + std::to_string(draw.entities) + "/seed-" + std::to_string(draw.seed);
        const Observed seen = observe(
            teststate::seededState(draw.entities, draw.seed), name, teststate::kCrossroads, folder, false);
        EXPECT_TRUE(seen.loads) << name;
        compare(name, seen);
    }
    // The benchmarks' uniform state, as a scenario start.
    compare("uniform/20000",
        observe(teststate::uniformState(20000), "uniform", teststate::kCrossroads, folder, true));
}

} // namespace
