/*
 * Checks that the server address is the built-in one until --server-url replaces it.
 */
#include "core/ServerAddress.h"

#include "core/LaunchOptionsParser.h"

#include <gtest/gtest.h>

TEST(ServerAddress, BuiltInUnlessTheLaunchOptionReplacesIt)
{
    std::string builtIn = core::getDefaultServerBaseUrl();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(builtIn.rfind("https://", 0), 0u) << builtIn;
    EXPECT_NE(builtIn.find(":5000/api/"), std::string::npos) << builtIn;
    EXPECT_EQ(builtIn.back(), '/');

    core::LaunchOptionsParser parser;
    const char* none[] = { "tessel" };
    ASSERT_EQ(parser.parse(1, none), core::LaunchOptionsParser::Outcome::Run);
    EXPECT_EQ(core::getServerBaseUrl(parser.options()), builtIn);

    const char* given[] = { "tessel", "--server-url", "https://127.0.0.1:8443/api/" };
    // The count has to match the array's length.
    ASSERT_EQ(parser.parse(3, given), core::LaunchOptionsParser::Outcome::Run);
    EXPECT_EQ(core::getServerBaseUrl(parser.options()), "https://127.0.0.1:8443/api/");
}
