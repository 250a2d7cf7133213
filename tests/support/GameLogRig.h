// A game log of its own over a built graph, for the tests, the fuzz target and the benchmark of
// the log: its file in a given folder, its own launch options (an after-action endpoint, a
// challenge), its own HTTP client (scripted, or any transport), its own command manager (which
// counts "exit();") and frame timer, and its own event hub, so the graph's log is left alone.
#pragma once

#include "app/SimulationObjects.h"
#include "core/LaunchOptions.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Scheduler.h"
#include "events/EventManager.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "support/TextPatterns.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace testsupport
{

class GameLogRig
{
    // First, as the members below are built over them.
    app::SimulationObjects& graph_;
    std::string folder_;
    wrappers::ScriptedTransport* scripted_ = nullptr;
    core::LaunchOptionsParser parser_;
    bool parsed_ = false;

public:
    // folder ends with "/"; launchArguments are options as on the command line ("--game-log-url", ...).
    GameLogRig(app::SimulationObjects& graph, std::string folder,
        const std::vector<std::string>& launchArguments = {},
        std::unique_ptr<wrappers::HttpTransport> transport = nullptr)
        : graph_(graph)
        , folder_(std::move(folder))
        , http(scheduler, transport ? std::move(transport) : scripted())
    {
        std::vector<const char*> argv { "tessel" };
        for (const std::string& argument : launchArguments)
            argv.push_back(argument.c_str());
        parsed_ = parser_.parse(static_cast<int>(argv.size()), argv.data())
            == core::LaunchOptionsParser::Outcome::Run;
        commands.addCommand("exit", [this] { ++exits; });
    }
    ~GameLogRig()
    {
        events.reset();
        log.reset();
    }
    GameLogRig(const GameLogRig&) = delete;
    GameLogRig& operator=(const GameLogRig&) = delete;

    // Builds the log and its event hub, which creates the file and writes the first records.
    replay::GameLog& start()
    {
        build();
        listen();
        return *log;
    }
    // The log alone: its file name is fixed, nothing is open yet.
    replay::GameLog& build()
    {
        events.reset();
        log = std::make_unique<replay::GameLog>(replay::GameLog::Collaborators { graph_.entityManager,
            graph_.mod, graph_.positionInfo, graph_.combatInfo, graph_.blueprintHelp, commands, graph_.client,
            graph_.playerList, graph_.blueprintManager, timer, http, &parser_.options(), folder_ });
        return *log;
    }
    // The event hub, which sets the log up.
    void listen() { events = std::make_unique<scripting::EventManager>(*log); }
    // The text of the log's file so far, closed as finish would close it, so that it parses.
    std::string writtenSoFar()
    {
        log->flush();
        std::ifstream in(log->getFileName(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str() + "\n]";
    }
    // The whole text of a gzip file; empty when it cannot be read.
    static std::string gunzip(const std::string& path)
    {
        gzFile file = gzopen(path.c_str(), "rb");
        if (!file)
            return "";
        std::string text;
        char chunk[65536];
        int got = 0;
        while ((got = gzread(file, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(got));
        gzclose(file);
        return got < 0 ? std::string() : text;
    }
    // Every "dateTime" and "engineVersion" value replaced by "*", for comparison with golden records.
    static std::string masked(const std::string& text)
    {
        return maskJsonStringValue(maskJsonStringValue(text, "dateTime"), "engineVersion");
    }
    bool optionsParsed() const { return parsed_; }
    // The transport when the rig made its own scripted one, else null.
    wrappers::ScriptedTransport* scriptedTransport() const { return scripted_; }
    // One frame: the HTTP replies waiting are delivered and the frame timers tick.
    void frame()
    {
        scheduler.update(0.0f);
        timer.tickFrame();
    }

    engine::Scheduler scheduler;
    wrappers::WHttpClient http;
    scripting::ScriptMethodFactory methods { graph_.queryManager };
    scripting::CommandManager commands { methods };
    scripting::Timer timer { commands };
    int exits = 0;
    std::unique_ptr<replay::GameLog> log;
    std::unique_ptr<scripting::EventManager> events;

private:
    std::unique_ptr<wrappers::HttpTransport> scripted()
    {
        auto transport = std::make_unique<wrappers::ScriptedTransport>();
        scripted_ = transport.get();
        return transport;
    }
};

} // namespace testsupport
