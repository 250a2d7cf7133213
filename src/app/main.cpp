// Process entry of the desktop build: reads the command line, then runs the engine
// application with the game's delegate on a window (or, with --headless, without one).
#include "app/AppDelegate.h"
#include "core/Config.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/window/WindowBackend.h"
#include "net/LauncherHandler.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

namespace
{

// The sides of the scenario that --startlocal starts: the ids of its state's entities with a
// Side. Empty when the file cannot be read or parsed; the start itself reports why, once the
// log exists (nothing may be logged before it does).
std::vector<uint32_t> scenarioSides(const core::LaunchOptions& options)
{
    if (options.startLocal().empty())
        return {};
    std::ifstream in(t2d::utils::getExecutableDirectory() + "data/" + options.startLocal() + "/state.json",
        std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document state;
    state.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    std::vector<uint32_t> sides;
    if (state.HasParseError() || !state.IsObject() || !state.HasMember("entities") || !state["entities"].IsArray())
        return sides;
    const rapidjson::Value& entities = state["entities"];
    for (rapidjson::SizeType i = 0; i + 1 < entities.Size(); ++i)
        if (entities[i].IsUint() && entities[i + 1].IsObject() && entities[i + 1].HasMember("Side"))
            sides.push_back(entities[i].GetUint());
    std::sort(sides.begin(), sides.end());
    return sides;
}

std::string joinedSides(const std::vector<uint32_t>& sides)
{
    std::vector<std::string> texts;
    for (uint32_t side : sides)
        texts.push_back(std::to_string(side));
    return t2d::utils::join(texts, ",");
}

} // namespace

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
    const std::vector<uint32_t> sides = scenarioSides(options);
    const std::set<int32_t> computerSides = net::LauncherHandler::parseAISides(options.aiSides());
    for (int32_t side : computerSides)
        if (!sides.empty() && std::find(sides.begin(), sides.end(), static_cast<uint32_t>(side)) == sides.end()) {
            std::fprintf(stderr, "tessel: --ai-sides names side %d, which %s does not have (its sides: %s)\n", side,
                options.startLocal().c_str(), joinedSides(sides).c_str());
            return 2;
        }
    // A headless game whose sides the computer plays runs as fast as it can; any other
    // headless run waits for input that no window can give, so it says so and sleeps.
    std::vector<uint32_t> waiting;
    for (uint32_t side : sides)
        if (!computerSides.count(static_cast<int32_t>(side)))
            waiting.push_back(side);
    const bool computerGame = !sides.empty() && waiting.empty();
    if (options.headless() && !waiting.empty())
        std::fprintf(stderr,
            "tessel: no computer plays side(s) %s of %s and a headless run takes no input: the game waits "
            "for their orders (--ai-sides %s lets the computer play every side)\n",
            joinedSides(waiting).c_str(), options.startLocal().c_str(), joinedSides(sides).c_str());
    // Past a file-size limit a write fails and is reported as on a full disk, instead of
    // the signal ending the run before it can tell.
    std::signal(SIGXFSZ, SIG_IGN);
    // The window turns these into a close of the window; without one they would kill
    // the run with its log unwritten and its teardown skipped.
    if (options.headless())
        app::AppDelegate::stopOnSignals();
    engine::Application application(
        options.headless() ? engine::createHeadlessBackend(!computerGame) : engine::createWindowBackend());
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
    if (status == 0 && options.headless() && (!options.startLocal().empty() || !options.challenge().empty())
        && !application.getDirector().isEnded() && options.frames() > 0
        && application.getFrameCount() >= static_cast<uint64_t>(options.frames()))
        status = 3;
    return status;
}
