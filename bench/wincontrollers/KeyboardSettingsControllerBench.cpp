// Opening the keyboard settings: one row per configurable key, each with three texts,
// built in code and filled from the settings as the window opens, which must fit in one
// frame (16.7 ms).
#include "WindowBenchRig.h"
#include "core/SettingsKeys.h"
#include "engine/ui/ListView.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyMap.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/KeyboardSettingsController.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

struct KeyboardSettingsBench {
    benchsupport::ConsoleLogger log { 3 };
    // The Library of the bench alone: nothing is read from or written to the real home.
    benchsupport::ScratchHome home { "keyboard-settings-library" };
    std::string root = t2d::utils::getExecutableDirectory();
    benchsupport::WindowRig rig { root, { root + "cs/", "art/sd/" } };
    menuui::ConfigurableKeys keys { rig.sim().mod };
    menuui::KeyMap inGameKeys { rig.sim().scriptMethodFactory, rig.sim().commandManager,
        core::SETTING_BIND_INGAME_PREFIX, core::SETTING_BIND_INGAME_ALTERNATE_PREFIX,
        rig.simulation.settings(), &keys, rig.keyNames };
    wincontrollers::WindowControllerFactory factory { rig.sim().mod,
        wincontrollers::WindowControllerFactory::Collaborators { rig.sim().commandManager, rig.windows,
            rig.sim().blueprintManager, rig.sim().sideSpecs, rig.localPlayers, rig.simulation.settings(),
            rig.sim().timer, rig.sim().session, rig.sim().armySession, rig.frames, rig.sim().launcherHandler,
            rig.sim().files(), rig.sim().weaponSpecs, rig.sim().fixedArmies, rig.helpUnitImages, {}, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, std::string(), nullptr, &rig.keys, &rig.keyNames,
            &keys, &rig.app.getBackend() } };

    KeyboardSettingsBench()
    {
        factory.setHud(nullptr, &inGameKeys);
        rig.windows.setWindowControllerFactory(factory);
    }
};

} // namespace

static void BM_KeyboardSettingsOpen(benchmark::State& state)
{
    KeyboardSettingsBench bench;
    bench.rig.timeOpenAndClose(state, "settings-keyboard");
    auto* controller = bench.rig.windows.getWindowController<wincontrollers::KeyboardSettingsController>(
        "settings-keyboard");
    auto* list = controller
        ? t2d::utils::findOptionalControl<engine::ui::ListView>(controller->getRootNode(), "listShortcuts")
        : nullptr;
    if (!list || list->getItems().size() != bench.keys.size())
        state.SkipWithError("the keyboard settings did not open with a row per key");
    state.counters["rows"] = static_cast<double>(bench.keys.size());
}
BENCHMARK(BM_KeyboardSettingsOpen)->Unit(benchmark::kMillisecond);
