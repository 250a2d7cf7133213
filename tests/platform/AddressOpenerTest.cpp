// Web addresses go to the desktop as the one argument of xdg-open, never through a shell,
// and only https addresses go at all.
#include "platform/AddressOpener.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(AddressOpener, OnlyHttpsAddressesAreHandedOnAsOneArgument)
{
    std::vector<std::vector<std::string>> launched;
    platform::AddressOpener opener([&launched](const std::vector<std::string>& arguments) {
        launched.push_back(arguments);
        return true;
    });
    struct Case {
        std::string address;
        bool opened;
    };
    const std::vector<Case> cases {
        { "https://maker.test/games?id=1&x=2", true },
        { "https://maker.test", true },
        { "http://x", false },
        { "file:///etc/passwd", false },
        { "-x", false },
        { "--help", false },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "HTTPS://maker.test", false },
        // A space or a line break would be a second word to a program that splits.
        { "https://maker.test/a b", false },
        { "https://maker.test/\n--x", false },
        { "https://maker.test/\"`x`", false },
        { " https://maker.test", false },
    };
    for (const Case& c : cases) {
        launched.clear();
        EXPECT_EQ(opener.open(c.address), c.opened) << c.address;
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>> { { "xdg-open", c.address } }));
        else
            EXPECT_TRUE(launched.empty()) << c.address;
    }
}

TEST(AddressOpener, AnUnsetAddressIsLoggedOnceAndOpensNothing)
{
    int launches = 0;
    platform::AddressOpener opener([&launches](const std::vector<std::string>&) {
        ++launches;
        return true;
    });
    testsupport::LogCapture log;
    EXPECT_FALSE(opener.open(""));
    EXPECT_FALSE(opener.open(""));
    EXPECT_EQ(launches, 0);
    int notes = 0;
    for (const std::string& line : log.lines())
        notes += line.find("no address set") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notes, 1);
}
