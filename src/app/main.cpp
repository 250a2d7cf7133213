// Process entry of the desktop build: reads the command line, then runs the engine
// application with the game's delegate on a window (or, with --headless, without one).
#include "app/AppDelegate.h"
#include "core/Config.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/window/WindowBackend.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    core::LaunchOptionsParser parser;
    switch (parser.parse(argc, argv)) {
    case core::LaunchOptionsParser::Outcome::Help:
        std::fputs(core::LaunchOptionsParser::helpText().c_str(), stdout);
        return 0;
    case core::LaunchOptionsParser::Outcome::Error:
        std::fprintf(stderr, "tessel: %s\nTry 'tessel --help' for the options.\n", parser.error().c_str());
        return 2;
    case core::LaunchOptionsParser::Outcome::Run:
        break;
    }
    const core::LaunchOptions& options = parser.options();
    // Past a file-size limit a write fails and is reported as on a full disk, instead of
    // the signal ending the run before it can tell.
    std::signal(SIGXFSZ, SIG_IGN);
    // The window turns these into a close of the window; without one they would kill
    // the run with its log unwritten and its teardown skipped.
    if (options.headless())
        app::AppDelegate::stopOnSignals();
    engine::Application application(
        options.headless() ? engine::createHeadlessBackend() : engine::createWindowBackend());
    application.setFrameLimit(static_cast<uint64_t>(options.frames()));
    int status = 0;
    int failedSaves = 0;
    {
        // The game goes while the application that runs it still exists.
        app::AppDelegate delegate(options);
        status = application.run(delegate);
        const std::string failure = delegate.getLaunchFailure();
        if (status == 0 && !failure.empty()) {
            std::fprintf(stderr, "tessel: %s\n", failure.c_str());
            status = 1;
        }
        if (const app::GameObjects* game = delegate.getGame(); game && game->simulation)
            failedSaves = game->simulation->session.getFailedSaveCount();
        if (const core::Config* settings = delegate.getSettings(); settings && settings->hasUnsavedChanges())
            ++failedSaves;
    }
    // Whoever started a run without a window learns that its saved games or settings are missing.
    if (status == 0 && options.headless() && failedSaves > 0) {
        std::fprintf(
            stderr, "tessel: %d saves (of the game or the settings) failed; see the log\n", failedSaves);
        status = 4;
    }
    // A game started at once without a window ends through "exit();" when it is
    // over; a frame limit reached first says the game did not end.
    if (status == 0 && options.headless() && !options.startLocal().empty()
        && !application.getDirector().isEnded() && options.frames() > 0
        && application.getFrameCount() >= static_cast<uint64_t>(options.frames()))
        status = 3;
    return status;
}
