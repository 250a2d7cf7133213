/*
 * Checks how version texts become three-part numbers, how these compare and print, and how a build
 * number is read from the text after a plus sign. The first three tests work on fixed texts and
 * numbers. The last two depend on the build that made the test binary: its data/build.txt, its
 * compiled-in version string and the git checkout behind it.
 */
#include "t2d/utils/VersionNumber.h"

#include "BuildInfo.h"
#include "support/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>

using t2d::utils::VersionNumber;

TEST(VersionNumber, ParsesVersionTexts)
{
    struct Case {
        const char* text;
        int major, minor, patch;
    };
    // An empty or non-numeric part counts as 0 without shifting the later ones, so "1.x.3" is
    // 1.0.3; a part too large for an int also becomes 0. A text with nothing after the optional v
    // gives 1.0.0, while "abc" gives 0.0.0.
    for (const Case& c : { Case { "1.2.3", 1, 2, 3 }, Case { "V2.3", 2, 3, 0 }, Case { "v1.4.2", 1, 4, 2 },
             Case { "1..2", 1, 0, 2 }, Case { "1.x.3", 1, 0, 3 }, Case { "2.5.7.9", 2, 5, 7 },
             Case { "1.2.3-beta", 1, 2, 3 }, Case { "abc", 0, 0, 0 }, Case { "", 1, 0, 0 },
             Case { "v", 1, 0, 0 }, Case { " 3.-1", 3, -1, 0 }, Case { "99999999999.1", 0, 1, 0 } }) {
        VersionNumber v(c.text);
        EXPECT_EQ(v, VersionNumber(c.major, c.minor, c.patch)) << c.text << " gave " << v.toString();
    }
}

TEST(VersionNumber, OrdersLexicographically)
{
    const VersionNumber ordered[]
        = { { -1, 9, 9 }, { 0, 0, 0 }, { 1, 2, 3 }, { 1, 2, 4 }, { 1, 3, 0 }, { 2, 0, 0 } };
    // The array ascends without duplicates, so comparing the indexes gives the right answer for
    // all 36 pairs, each element against itself included.
    for (size_t i = 0; i < std::size(ordered); ++i) {
        for (size_t j = 0; j < std::size(ordered); ++j) {
            EXPECT_EQ(ordered[i] < ordered[j], i < j)
                << ordered[i].toString() << " < " << ordered[j].toString();
            EXPECT_EQ(ordered[i] != ordered[j], i != j)
                << ordered[i].toString() << " != " << ordered[j].toString();
        }
    }
    EXPECT_EQ(VersionNumber(1, -2, 3).toString(), "1.-2.3");
}

TEST(VersionNumber, BuildNumberFromTheBuildText)
{
    struct Case {
        const char* text;
        int build;
    };
    // The digits after the last plus count, so "1+2+3\n" gives 3. INT_MIN means no usable number,
    // which keeps it apart from the real 0 of "+0".
    for (const Case& c : { Case { "1.4.2+317", 317 }, Case { "1+2+3\n", 3 }, Case { "1.4.2+", INT_MIN },
             Case { "1.4.2+x1", INT_MIN }, Case { "1.4.2", INT_MIN }, Case { "", INT_MIN }, Case { "+0", 0 },
             Case { "+12abc", 12 }, Case { "+99999999999", INT_MIN } })
        EXPECT_EQ(VersionNumber::parseBuildNumber(c.text), c.build) << c.text;
}

TEST(VersionNumber, AppVersionComesFromTheBuildAndTheSampleBuildFile)
{
    // The test binary lies beside the same data/ as the game.
    std::string buildText = testsupport::readFile(testsupport::binaryDir() / "data" / "build.txt");
    int build = VersionNumber::parseBuildNumber(buildText);
    // Stops here because two failed reads could agree on INT_MIN and let the next check pass.
    ASSERT_NE(build, INT_MIN) << "data/build.txt holds no build number: " << buildText;
    EXPECT_EQ(VersionNumber::buildNumber(), build);
    EXPECT_EQ(VersionNumber::appVersion(), VersionNumber(TESSEL_VERSION_STRING));
    EXPECT_EQ(VersionNumber::appVersionString(),
        VersionNumber(TESSEL_VERSION_STRING).toString() + "+" + std::to_string(build));
}

TEST(VersionNumber, CommitTextIsTheCommitTheBuildRecorded)
{
    // The sources are a git checkout here, so the build found the commit.
    const std::string commit = VersionNumber::commitText();
    ASSERT_EQ(commit.size(), 12u) << commit;
    EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << commit;
    // Filled for the failure message below; it is not compared with the recorded commit.
    std::string head;
    ASSERT_EQ(testsupport::runCommand(
                  "git -C '" + testsupport::sourceDir().string() + "' rev-parse --short=12 HEAD", &head),
        0);
    // A commit made after the build names a newer head; the recorded one is its ancestor.
    EXPECT_EQ(testsupport::runCommand("git -C '" + testsupport::sourceDir().string()
                  + "' merge-base --is-ancestor " + commit + " HEAD"),
        0)
        << commit << " vs " << head;
}
