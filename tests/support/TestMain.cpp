// Test entry: every test process gets its own empty Library directory, so no
// test reads or writes the real home, and the logger writes to the console.
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::TempDir home;
    setenv("XDG_DATA_HOME", home.str().c_str(), 1);
    setenv("HOME", home.str().c_str(), 1);
    logger_initConsoleLogger(stderr);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
