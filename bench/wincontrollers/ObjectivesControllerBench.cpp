// The end of a game: opening "objectives" over Outpost with 20 objectives of the local side,
// which must fit in one frame (16.7 ms), and the way from "objectivesContinue" to the score
// screen's first frame: the report, the unload of the game and the score screen filled.
#include "WindowBenchRig.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ObjectiveComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/NewGameSetup.h"
#include "wincontrollers/ObjectivesController.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

constexpr int kObjectivesBenchCount = 20;

struct ObjectivesBench {
    ObjectivesBench()
    {
        // Runs in the constructor's body, when the rig is complete, and before any window of this
        // benchmark is opened.
        rig.factory.setEndOfGame({ rig.sim().entityManager, rig.sim().playerManager, rig.sim().session,
            rig.sim().replaySystem, rig.sim().gameLog, rig.ui.files });
    }
    ~ObjectivesBench()
    {
        // The windows are closed and given a frame update before the game is unloaded, so they go
        // while the game they were opened over is still there.
        rig.windows.closeAllWindows();
        rig.windows.update(0);
        rig.sim().session.unload();
    }

    // Outpost against the computer; without a presentation the load ends inside the call.
    bool startOutpost()
    {
        // The callback writes to this local through a reference, which works only because the load
        // finishes before startGame returns.
        bool started = false;
        state::NewGameSetup setup;
        // The computer takes side 1, which leaves side 0 to the local player; addObjectives() and
        // the winner set below rely on that.
        setup.aiSides = { 1 };
        rig.sim().session.startGame(
            "data/scenarios/border/001/state.json", "", setup, [&started](bool ok) { started = ok; });
        return started;
    }
    void addObjectives()
    {
        state::EntityManager& entities = rig.sim().entityManager;
        for (int n = 0; n < kObjectivesBenchCount; ++n) {
            // The ids run from 1000 to 1019, the same at each call, so this is meant to be called
            // once per started game.
            const uint32_t id = 1000 + static_cast<uint32_t>(n);
            entities.createEntity(id, state::SpawnType::ScriptSpawn);
            auto objective = std::make_unique<components::ObjectiveComponent>();
            objective->text = "Objective " + std::to_string(n) + ": hold the line until the relief arrives";
            // The remainder runs through the values 0 to 3, so the 20 objectives give five of each
            // state.
            objective->state = static_cast<components::ObjectiveState>(n % 4);
            entities.addComponent(std::move(objective), id);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = 0;
            entities.addComponent(std::move(allegiance), id);
        }
    }
    components::TurnCounterComponent& turnCounter()
    {
        // Takes the first turn counter without testing for an empty map, so a game must have been
        // started before this is called.
        const auto& counters = rig.sim().entityManager.getComponents(components::ComponentType::TurnCounter);
        return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    }

    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "objectives" };
    benchsupport::ScratchHome home { "objectives" };
    // The folder has to be filled before the rig below is built from it, hence an initialiser that
    // does the linking. It reads only folder, which is declared earlier and so already exists.
    std::string root = [this] {
        benchsupport::linkSampleFolders(folder.path, true);
        std::filesystem::create_symlink(
            t2d::utils::getExecutableDirectory() / std::filesystem::path("data/mod.json"),
            std::filesystem::path(folder.path) / "data/mod.json");
        return folder.path + "/";
    }();
    benchsupport::WindowRig rig { root, { root + "cs/", "art/sd/" } };
};

} // namespace

static void BM_ObjectivesOpenWith20Objectives(benchmark::State& state)
{
    ObjectivesBench bench;
    if (!bench.startOutpost()) {
        state.SkipWithError("Outpost did not start");
        return;
    }
    bench.addObjectives();
    bench.rig.timeOpenAndClose(state, "objectives");
    auto* objectives
        = bench.rig.windows.getWindowController<wincontrollers::ObjectivesController>("objectives");
    // The window is expected to show 21 objectives, one more than the 20 added above.
    if (!objectives || objectives->getShownObjectiveCount() != kObjectivesBenchCount + 1)
        state.SkipWithError("the objectives were not all listed");
}
BENCHMARK(BM_ObjectivesOpenWith20Objectives)->Unit(benchmark::kMillisecond);

static void BM_ObjectivesContinueToTheScoreScreen(benchmark::State& state)
{
    ObjectivesBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears what the pass before left open, its score screen included, before a new game
        // starts. The update lets the closed windows go, outside the timing.
        bench.rig.windows.closeAllWindows();
        bench.rig.windows.update(0);
        if (!bench.startOutpost()) {
            state.SkipWithError("Outpost did not start");
            return;
        }
        // The game is set to over with side 0, the local side, as winner, which is why the check
        // at the end looks for the victory screen.
        bench.turnCounter().stage = components::TurnCounterStage::Over;
        bench.turnCounter().winner = 0;
        bench.rig.windows.showWindow("objectives");
        state.ResumeTiming();
        // Only these three calls are timed: the command, the window update after it and one whole
        // frame. The score screen stays open, so the check after the loop sees the one from the
        // last pass.
        bench.rig.sim().commandManager.run("objectivesContinue();");
        bench.rig.windows.update(0);
        bench.rig.app.runFrame();
    }
    if (!bench.rig.windows.isWindowOpen("score-screen-victory"))
        state.SkipWithError("the score screen did not open");
}
BENCHMARK(BM_ObjectivesContinueToTheScoreScreen)->Unit(benchmark::kMillisecond);
