// "--startlocal" starts the scenario through the game session as the run begins.
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

TEST(StartLocal, TheScenarioStartsThroughTheSession)
{
    struct Case {
        const char* folder;
        const char* logged;
        bool fails;
    };
    // Neither game ends within the frames: the run says so with status 3.
    for (const Case& c : {
             Case { "scenarios/crossroads", "Starting game: data/scenarios/crossroads/state.json", false },
             Case { "scenarios/nowhere", "Invalid path 'data/scenarios/nowhere/state.json'", true },
         }) {
        testsupport::TempDir home;
        const std::string command = "XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string() + "' --headless --startlocal " + c.folder
            + " --frames 12 --log-file run.txt >/dev/null 2>&1";
        EXPECT_EQ(testsupport::runCommand(command), 3) << c.folder;
        const std::string log = testsupport::readFile(home.path() / "tessel" / "run.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.folder << "\n" << log;
        EXPECT_EQ(log.find("Start game failed") != std::string::npos
                || log.find("Invalid path") != std::string::npos,
            c.fails)
            << c.folder << "\n"
            << log;
    }
}

} // namespace
