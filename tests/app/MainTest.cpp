#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Main, StartsAndExits)
{
    std::string output;
    int status = testsupport::runCommand((testsupport::binaryDir() / "tessel").string() + " 2>&1", &output);
    EXPECT_EQ(status, 0) << output;
}
