// A key press from the platform input through the key handler and the in-game key map to the
// command it runs (the goal is well under 50 microseconds a press).
#include "WindowBenchRig.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/PlatformInput.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "t2d/utils/KeyDescriptions.h"

#include <benchmark/benchmark.h>

static void BM_KeyPressToCommand(benchmark::State& state)
{
    // A Library directory of its own, so the player's bindings do not change what "e" runs.
    const benchsupport::ScratchHome home("keys");
    if (!home.made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    engine::ManualClock clock;
    engine::Director director(clock);
    engine::PlatformInput input(director);
    core::LaunchOptions options;
    core::Config settings(options);
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands(factory);
    t2d::utils::KeyDescriptions names;
    const menuui::ConfigurableKeys configurable(staticmodel::Era::WW2);
    menuui::KeyMap inGame(
        factory, commands, "bind-ingame ", "bind-ingame-alternate ", settings, &configurable, names);
    menuui::KeyMap global(factory, commands, "", "", settings, nullptr, names);
    menuui::KeyHandler handler(director.getEventDispatcher());
    handler.setGlobalKeyMap(&global);
    handler.setWindowKeyMap(&inGame);
    unsigned confirmed = 0;
    commands.addCommand("combatConfirm", [&confirmed] { ++confirmed; });
    for (auto _ : state) {
        input.handleKeyDown(engine::KeyCode::KEY_E);
        input.handleKeyUp(engine::KeyCode::KEY_E);
        benchmark::DoNotOptimize(confirmed);
    }
    if (confirmed != state.iterations())
        state.SkipWithError("the key did not run its command each time");
}
BENCHMARK(BM_KeyPressToCommand);
