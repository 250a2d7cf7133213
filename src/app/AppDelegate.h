// The game's engine application delegate: the start-up that settles logging, the
// settings, "data/start.json", the window, the design resolution, the frame interval,
// the art search paths and the content scale, then runs the window scene and builds
// the game through the composition root; and the answers to the window's lifecycle
// events. main makes one and tears it down before it returns.
#pragma once

#include "app/GameObjects.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"

#include <functional>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace core
{
class Config;
class LaunchOptions;
} // namespace core

namespace app
{

class AppDelegate : public engine::ApplicationDelegate
{
public:
    static constexpr const char* START_FILE = "data/start.json";
    // The mod name when "data/start.json" cannot be read.
    static constexpr const char* DEFAULT_MOD_NAME = "Tessel2D";

    // The options must outlive the delegate. Resources are looked up beside the executable.
    explicit AppDelegate(const core::LaunchOptions& options);
    // Resources ("data/", the art, the fonts) looked up in another folder, with its closing slash.
    AppDelegate(const core::LaunchOptions& options, const std::string& resourceRoot);
    // Tears the game down.
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // SIGINT and SIGTERM end the run after the current frame, as closing the window
    // does, so a run without a window also tears down and writes its log out.
    static void stopOnSignals();

    // The whole start-up; false (logged as an error) when no window can be made,
    // "data/start.json" is not valid JSON or is malformed, or the mod cannot be built,
    // and the application then stops.
    bool applicationDidFinishLaunching(engine::Application& application) override;
    // Minimised: no frames are drawn until the window comes back. Nothing is saved.
    void applicationDidEnterBackground(engine::Application& application) override;
    void applicationWillEnterForeground(engine::Application& application) override;
    void applicationDidReceiveMemoryWarning(engine::Application& application) override;

    // The lines the start-up recorded for the system report ("mem=...", "largeWindow=...").
    const std::vector<std::string>& getStartupMessages() const { return startupMessages_; }
    engine::FileUtils& getFiles() { return files_; }
    // Null before the start-up made them.
    core::Config* getSettings() const { return settings_.get(); }
    GameObjects* getGame() const { return game_.get(); }
    // Where the report of a scenario started at once without a window goes instead of
    // standard output; set before the start-up.
    void setReportOutput(std::function<void(const std::string& line)> output)
    {
        reportOutput_ = std::move(output);
    }
    // Why the scenario the launch options asked for did not start; empty when it did
    // or none was asked for. The run then ends with status 1.
    std::string getLaunchFailure() const;

private:
    // Parses "data/start.json"; false when it is missing (logged; the defaults apply) or
    // is not valid JSON (logged as an error with the line and column; the document
    // then keeps the parse error).
    bool loadStartFile(rapidjson::Document& document) const;
    // Reads the mod name and the fixed language; false (logged) when the file's values
    // are not of their kinds or its design ratios are malformed.
    bool readStartFile(
        const rapidjson::Document& document, std::string& modName, std::string& language) const;
    // Opens the window the settings ask for; false (logged) when none can be made.
    bool createView(engine::Application& application, const std::string& title);

    const core::LaunchOptions& options_;
    engine::FileUtils files_;
    std::unique_ptr<core::Config> settings_;
    std::vector<std::string> startupMessages_;
    std::unique_ptr<GameObjects> game_;
    std::function<void(const std::string& line)> reportOutput_;
};

} // namespace app
