#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result tessel(const std::string& args)
{
    testsupport::TempDir tmp;
    std::string errPath = tmp.str() + "/stderr";
    Result run;
    run.status = testsupport::runCommand(
        (testsupport::binaryDir() / "tessel").string() + " " + args + " 2>" + errPath, &run.out);
    run.err = testsupport::readFile(errPath);
    return run;
}

} // namespace

TEST(Main, StartsLogsAndExits)
{
    Result run = tessel("--headless --frames 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" info : tessel: the game cannot be played yet"), std::string::npos) << run.out;
}

TEST(Main, HelpListsTheOptions)
{
    Result run = tessel("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: tessel [options]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--startlocal SCENARIO"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(Main, BadCommandLinesExitWithStatus2)
{
    struct Case {
        const char* args;
        const char* message;
    };
    for (const Case& c : { Case { "--bogus", "tessel: unknown option '--bogus'" },
             Case { "--frames x", "tessel: --frames expects a positive whole number, got 'x'" },
             Case { "--log-file ../config.json", "tessel: --log-file expects a plain file name" } }) {
        Result run = tessel(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("tessel --help"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
}
