// The game as the executable runs it, in the test's process: the headless engine
// application, the game's application delegate over the command line's options, and
// frames run one by one. It builds what `tessel` builds (the composition root, its
// start-up steps, its report), so what a test reads from it is what the program
// prints. Each one is a whole new object graph: two of them share nothing but the
// files of the Library directory. A mod root plays another mod: its folder stands in
// for the folder of the executable ("data/", the art, the fonts).
#pragma once

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "t2d/utils/logger.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{

class ExecutableGame
{
public:
    // args: the words after "tessel". The report lines of a scenario started at
    // once go to reportLines instead of standard output.
    explicit ExecutableGame(std::vector<std::string> args, const std::string& modRoot = {})
    {
        args.insert(args.begin(), "tessel");
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        if (parser_.parse(static_cast<int>(argv.size()), argv.data())
            != core::LaunchOptionsParser::Outcome::Run)
            throw std::runtime_error("tessel's options do not parse: " + parser_.error());
        delegate_ = modRoot.empty() ? std::make_unique<app::AppDelegate>(parser_.options())
                                    : std::make_unique<app::AppDelegate>(parser_.options(), modRoot);
        delegate_->setReportOutput([this](const std::string& line) { reportLines.push_back(line); });
        // What engine::Application::run does before its first frame.
        started_ = delegate_->applicationDidFinishLaunching(application_);
        if (started_)
            application_.getDirector().startAnimation();
    }
    ~ExecutableGame()
    {
        delegate_.reset();
        // The start-up pointed the logger at its own file.
        logger_closeFileLogger();
        logger_initConsoleLogger(stderr);
    }
    ExecutableGame(const ExecutableGame&) = delete;
    ExecutableGame& operator=(const ExecutableGame&) = delete;

    bool isStarted() const { return started_ && delegate_->getGame(); }
    // One frame of the program's loop; false once the run has ended.
    bool frame() { return started_ && application_.runFrame(); }
    app::SimulationObjects& sim() { return *delegate_->getGame()->simulation; }
    app::GameObjects& game() { return *delegate_->getGame(); }
    engine::Application& application() { return application_; }

    std::vector<std::string> reportLines;

private:
    core::LaunchOptionsParser parser_;
    engine::Application application_ { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate_;
    bool started_ = false;
};

} // namespace testsupport
