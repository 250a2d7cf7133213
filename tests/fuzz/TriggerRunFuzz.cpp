// Scenario scripts come with scenarios and mods: any script that parses runs its triggers on a
// freshly loaded crossroads for a fixed list of events, whatever its commands do to the game (end
// it, remove or spawn units, raise events again), without a crash or a leak.
#include "app/HeadlessSimulation.h"
#include "events/EventData.h"
#include "fuzz/FuzzTarget.h"
#include "scripting/Script.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const std::string kCrossroadsTriggerRun = "data/scenarios/crossroads/state.json";

struct FuzzedTriggers {
    // Data is looked up from the working folder: the source tree for the fuzzer, the build folder for
    // the tests.
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation objects { root };
    fuzzsupport::ScratchFolder scratch { "trigger-run" };
};

FuzzedTriggers& fuzzedTriggerRun()
{
    fuzzsupport::isolateDataHome();
    static FuzzedTriggers all;
    return all;
}

} // namespace

TESSEL_FUZZ_TARGET(TriggerRun)
{
    fuzzsupport::QuietLog quiet;
    FuzzedTriggers& f = fuzzedTriggerRun();
    if (!f.objects.isModLoaded())
        std::abort();
    const std::string path = f.scratch.root() + "main.script";
    if (!t2d::utils::writeFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    if (!f.objects.loadFile(f.root + kCrossroadsTriggerRun, kCrossroadsTriggerRun, true))
        std::abort();
    app::SimulationObjects& sim = f.objects.objects();
    scripting::Script script(
        path, "", sim.commandManager, sim.queryManager, sim.entityManager, "main.script", &sim.gameLog);
    if (script.getParseError())
        return 0;
    scripting::EventManager& events = sim.eventManager;
    events.setScriptHandler(&script);
    using scripting::EventId;
    events.raise(scripting::EventData(EventId::PreGameStart));
    events.raise(scripting::EventData(EventId::StartGame));
    events.raise(scripting::EventData(EventId::StartTurn));
    events.raise(scripting::EventArgsUII(EventId::ChangeHexes, 20, 120, 121));
    events.raise(scripting::EventArgsUU(EventId::ControlPointCapture, 30, 20));
    events.raise(scripting::EventArgsUU(EventId::EntitySpawned, 21, 2));
    events.raise(scripting::EventArgsU(EventId::IterateEntity, 22));
    events.raise(scripting::EventArgsUU(EventId::EntityDestroyed, 23, 20));
    events.raise(scripting::EventData(EventId::ActionCompleted));
    events.raise(scripting::EventData(EventId::EndTurn));
    events.raise(scripting::EventData(EventId::GameOver));
    events.raise(scripting::EventData(EventId::ActionCompleted));
    events.setScriptHandler(nullptr);
    // Game-flow commands the triggers asked for would run at the frame's end; none runs here.
    f.objects.unload();
    return 0;
}
