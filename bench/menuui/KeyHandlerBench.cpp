// A key press from the platform input through the key handler and the in-game key map to the
// command it runs (the goal is well under 50 microseconds a press).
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
#include <cstdlib>
#include <filesystem>
#include <string>

static void BM_KeyPressToCommand(benchmark::State& state)
{
    // A Library directory of its own, so the player's bindings do not change what "e" runs.
    char folder[] = "/tmp/tessel-keys-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", folder, 1);
    {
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
    if (oldHome)
        setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeyPressToCommand);
