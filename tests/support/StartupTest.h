// The base of the start-up tests: launch options parsed from command-line words, a
// Library directory of the test's own, and the test's console logger back afterwards
// (the start-up points the logger at its own log file).
#pragma once

#include "core/LaunchOptionsParser.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport
{

class StartupTest : public testing::Test
{
protected:
    ~StartupTest() override
    {
        logger_closeFileLogger();
        logger_initConsoleLogger(stderr);
    }

    // The options of "tessel" followed by the words.
    const core::LaunchOptions& options(std::vector<const char*> args)
    {
        args.insert(args.begin(), "tessel");
        EXPECT_EQ(parser.parse(static_cast<int>(args.size()), args.data()),
            core::LaunchOptionsParser::Outcome::Run);
        return parser.options();
    }

    TempDir home;
    ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptionsParser parser;
};

} // namespace testsupport
