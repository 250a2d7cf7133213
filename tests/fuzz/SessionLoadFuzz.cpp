// Saved games come from old files and other players' turns: any bytes, as a ".json"
// or a ".bin" saved game loaded over a running crossroads, must load or be refused
// without a crash, and a refusal must leave the running game exactly as it was.
// A game that loads must write itself back as the same game.
#include "app/HeadlessSimulation.h"
#include "core/SavedGamePaths.h"
#include "app/Session.h"
#include "fuzz/FuzzTarget.h"
#include "state/StateHash.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const std::string kCrossroadsSessionLoad = "data/scenarios/crossroads/state.json";

struct FuzzedSession {
    // Data is looked up from the working folder: the source tree for the
    // fuzzer, the build folder for the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
};

FuzzedSession& fuzzedSessionLoad()
{
    fuzzsupport::isolateDataHome();
    static FuzzedSession all;
    return all;
}

uint64_t hashOf(app::SimulationObjects& sim)
{
    return state::computeStateHash(sim.entityManager, sim.getWorld()->getGrid(), sim.die);
}

} // namespace

// The first byte chooses the kind (odd: ".bin"); the rest is the file.
TESSEL_FUZZ_TARGET(SessionLoad)
{
    fuzzsupport::QuietLog quiet;
    FuzzedSession& f = fuzzedSessionLoad();
    if (!f.objects.isModLoaded())
        std::abort();
    app::SimulationObjects& sim = f.objects.objects();
    app::Session& session = sim.session;
    if (!session.isGameLoaded())
        session.startGame(kCrossroadsSessionLoad, "", state::NewGameSetup {}, nullptr);
    if (!session.isGameLoaded())
        std::abort();
    const std::string name = size > 0 && (data[0] & 1) ? "fuzzed.bin" : "fuzzed.json";
    const std::string bytes = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    if (!t2d::utils::writeFileAtomically(core::getSavedGamePath(name), bytes))
        return 0;
    const uint64_t before = hashOf(sim);
    bool loaded = false;
    session.loadSavedGame(name, [&loaded](bool ok) { loaded = ok; });
    if (!session.isGameLoaded() || session.getLoadMode() != app::LoadMode::None)
        std::abort();
    if (!loaded && hashOf(sim) != before)
        std::abort();
    // A game that loaded writes itself back and loads as the same game.
    if (loaded) {
        const uint64_t now = hashOf(sim);
        const std::string text
            = sim.stateWriter.writeText(session.getScenarioPath(), "world.json", "main.script");
        if (!t2d::utils::writeFileAtomically(core::getSavedGamePath("again.json"), text))
            return 0;
        bool again = false;
        session.loadSavedGame("again.json", [&again](bool ok) { again = ok; });
        if (!again || hashOf(sim) != now)
            std::abort();
    }
    return 0;
}
