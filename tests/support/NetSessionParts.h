// A multiplayer session over a test's server client and settings, with the rest of what it
// needs from the sample mod's graph, and windows that record what the session shows.
#pragma once

#include "app/HeadlessSimulation.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/SessionWindows.h"
#include "t2d/engineutils/PasswordStore.h"

#include <string>
#include <vector>

namespace testsupport
{

// Each call as a line: "message: <text>", "message+run: <text> | <command>", "window: <name>",
// "upload: on|off".
class RecordingSessionWindows : public net::SessionWindows
{
public:
    void showMessage(const std::string& text) override { calls.push_back("message: " + text); }
    void showMessageAndRun(const std::string& text, const std::string& command) override
    {
        calls.push_back("message+run: " + text + " | " + command);
    }
    void showWindow(const std::string& name) override { calls.push_back("window: " + name); }
    bool setArmiesListUpload(bool upload) override
    {
        calls.push_back(std::string("upload: ") + (upload ? "on" : "off"));
        return true;
    }

    std::vector<std::string> calls;
};

struct NetSessionParts {
    NetSessionParts(app::SimulationObjects& graph, net::Client& client, core::Config& settings,
        scripting::CommandManager& commands)
        : contentInfo(graph.mod, graph.armyBuilderScenarios, graph.dataPackScenarios, graph.files())
        , session(client, settings, passwords, graph.mod, contentInfo, graph.playerList, commands, windows)
    {
    }
    NetSessionParts(app::SimulationObjects& graph, net::Client& client, core::Config& settings)
        : NetSessionParts(graph, client, settings, graph.commandManager)
    {
    }

    t2d::utils::PasswordStore passwords;
    RecordingSessionWindows windows;
    net::ContentInfo contentInfo;
    net::NetSession session;
};

} // namespace testsupport
