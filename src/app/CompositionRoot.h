// The composition root: buildGame makes every long-lived object of the game once, in
// a fixed order, wires them by reference, assembles the scene graph and ends the
// start-up; teardownGame is its counterpart at exit. The application delegate calls
// both.
#pragma once

#include "app/GameObjects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core
{
class Config;
class LaunchOptions;
} // namespace core
namespace engine
{
class Application;
class FileUtils;
class Scene;
} // namespace engine

namespace app
{

// What the start-up settled before the game is built.
struct StartupContext {
    engine::Application& application;
    engine::FileUtils& files;
    // Already running.
    engine::Scene& windowScene;
    core::Config& settings;
    std::string modName;
    bool lowMemoryDefinitionOverride = false;
    std::vector<std::string> startupMessages;
    bool hdMode = false;
    // 2 for a large window, else 1.
    float generalScale = 1.0f;
    // Either launch option that asks for a missing audio device to be reported at info.
    bool silentAudioFailure = false;
    // The run's command line, for the test commands' system report.
    std::string commandLine;
    // What the launcher asked for (a scenario to start, the computer's sides, the
    // seed); none when null.
    const core::LaunchOptions* launchOptions = nullptr;
    // Where a scenario started at once without a window writes its report lines;
    // standard output when empty.
    std::function<void(const std::string& line)> reportOutput;
};

// The whole object graph with its scene graph assembled, or null when the mod could
// not be built ("Could not build mod." is logged; nothing beyond the mod was made).
std::unique_ptr<GameObjects> buildGame(const StartupContext& startup);

// Runs the game's last duties at exit, then frees every object in reverse order of
// making. Does nothing without a game.
void teardownGame(std::unique_ptr<GameObjects>& game);

} // namespace app
