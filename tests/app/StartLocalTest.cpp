// "--startlocal" starts the scenario through the game session as the run begins;
// a scenario that cannot be started ends the run with status 1 and the reason.
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

TEST(StartLocal, TheScenarioStartsThroughTheSession)
{
    struct Case {
        const char* arguments;
        const char* logged;
        int status;
        // On standard error, after "tessel: ".
        const char* reason;
    };
    for (const Case& c : {
             // The game does not end within the frames: the run says so with status 3.
             Case { "--startlocal scenarios/crossroads --frames 12",
                 "Starting game: data/scenarios/crossroads/state.json", 3, nullptr },
             Case { "--startlocal scenarios/nowhere --frames 12", "there is no such scenario", 1,
                 "cannot start 'data/scenarios/nowhere/state.json': there is no such scenario" },
             // Without a frame limit: the run must end by itself (the guard below only
             // stops one that hangs, which the status then shows).
             Case { "--startlocal scenarios/nowhere", "there is no such scenario", 1,
                 "cannot start 'data/scenarios/nowhere/state.json': there is no such scenario" },
         }) {
        testsupport::TempDir home;
        const std::string errors = (home.path() / "errors.txt").string();
        const std::string command = "XDG_DATA_HOME='" + home.str() + "' timeout -s KILL 120 '"
            + (testsupport::binaryDir() / "tessel").string() + "' --headless " + c.arguments
            + " --log-file run.txt >/dev/null 2>'" + errors + "'";
        EXPECT_EQ(testsupport::runCommand(command), c.status) << c.arguments;
        const std::string log = testsupport::readFile(home.path() / "tessel" / "run.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.arguments << "\n" << log;
        const std::string stderrText = testsupport::readFile(errors);
        if (c.reason)
            EXPECT_NE(stderrText.find(std::string("tessel: ") + c.reason + "\n"), std::string::npos)
                << c.arguments << "\n"
                << stderrText;
        else
            EXPECT_EQ(log.find("cannot start"), std::string::npos) << c.arguments << "\n" << log;
    }
}

} // namespace
