/*
 * Feeds argument lists to the launch option parser and checks three results: the outcome, the
 * options it then holds, and the error text. Whole command lines go through a small helper that
 * puts the program name in front, as a process would receive them. The static checks for screen
 * sizes, log file names and challenge ids are also called directly, without a parser. Refused
 * input sits in tables that pair the arguments with a piece of the expected message. Some tests
 * parse twice with one parser, which relies on a later parse starting from fresh options.
 */
#include "core/LaunchOptionsParser.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using core::LaunchOptions;
using core::LaunchOptionsParser;
using Outcome = LaunchOptionsParser::Outcome;

namespace
{

// The list is taken by value so that it can be extended here. Its entries are plain pointers, so
// the caller's strings must live until the call returns. Unlike the array main receives, this one
// has no null pointer after its last entry, so parsing has to go by the count.
Outcome parse(LaunchOptionsParser& parser, std::vector<const char*> args)
{
    // The first entry counts as the program name and is not read as an option. Without it, the
    // first real argument of each test would be skipped.
    args.insert(args.begin(), "tessel");
    return parser.parse(static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(LaunchOptionsParser, NoOptionsLeaveEverythingEmpty)
{
    LaunchOptionsParser parser;
    ASSERT_EQ(parse(parser, {}), Outcome::Run);
    const LaunchOptions& o = parser.options();
    // Taking the addresses avoids copying the strings, and compiles only while these getters
    // return references.
    for (const std::string* text : { &o.challenge(), &o.serverUrl(), &o.userName(), &o.startLocal(),
             &o.aiSides(), &o.screenRes(), &o.gameLogUploadUrl(), &o.logFileName() })
        EXPECT_EQ(*text, "");
    EXPECT_FALSE(o.forceBuilder() || o.infoUpdate() || o.headless() || o.silentAudioFailure()
        || o.silentAudioFailure2());
    // 0 means that neither window option was given; --fullscreen gives 1 and --windowed gives 2.
    EXPECT_EQ(o.fullScreen(), 0);
    EXPECT_EQ(o.frames(), 0);
    // Whether a seed was given is kept apart from its value, because 0 is itself a valid seed.
    EXPECT_FALSE(o.hasSeed());
    EXPECT_EQ(o.commandLine(), "tessel");
}

TEST(LaunchOptionsParser, FillsEveryField)
{
    LaunchOptionsParser parser;
    // Both spellings of a value are mixed here: "--server-url=..." in one argument, the others in
    // two. "Ann Lee" is a single argument, so its space does not split it. The seed and the CA
    // file have tests of their own.
    ASSERT_EQ(
        parse(parser,
            { "--challenge", "c42", "--startlocal", "scenarios/pegasus", "--forcebuilder", "--info-update",
                "--server-url=https://games.example:5000/api/", "--user-name", "Ann Lee", "--ai-sides", "0,1",
                "--screen-res", "1920x1080", "--windowed", "--game-log-url", "https://aar.example/",
                "--log-file", "run-1.txt", "--headless", "--frames", "120" }),
        Outcome::Run)
        << parser.error();
    const LaunchOptions& o = parser.options();
    EXPECT_EQ(o.challenge(), "c42");
    EXPECT_EQ(o.startLocal(), "scenarios/pegasus");
    EXPECT_TRUE(o.forceBuilder());
    EXPECT_TRUE(o.infoUpdate());
    EXPECT_EQ(o.serverUrl(), "https://games.example:5000/api/");
    EXPECT_EQ(o.userName(), "Ann Lee");
    EXPECT_EQ(o.aiSides(), "0,1");
    EXPECT_EQ(o.screenRes(), "1920x1080");
    EXPECT_EQ(o.fullScreen(), 2);
    EXPECT_EQ(o.gameLogUploadUrl(), "https://aar.example/");
    EXPECT_EQ(o.logFileName(), "run-1.txt");
    EXPECT_TRUE(o.headless());
    EXPECT_EQ(o.frames(), 120);
    // The command line is kept as the arguments joined by spaces, program name first. 31
    // characters reach into the word "--startlocal": 7 for "tessel ", 12 for "--challenge ", 4 for
    // "c42 " and 8 for "--startl".
    EXPECT_EQ(o.commandLine().substr(0, 31), "tessel --challenge c42 --startl");

    // The last of two contradicting options wins, so this gives 1 although --windowed comes first.
    // The same parser is used again, and its earlier value of 2 must not show through.
    ASSERT_EQ(parse(parser, { "--windowed", "--fullscreen" }), Outcome::Run);
    EXPECT_EQ(parser.options().fullScreen(), 1);
}

TEST(LaunchOptionsParser, ServerCaNamesAReadableFile)
{
    // At this stage the value only has to name a file that can be read, so any file sure to be in
    // the source tree will do. The string is a named variable because the argument list keeps just
    // a pointer into it.
    const std::string file = testsupport::fixturePath("..").string() + "/net/server/server.py";
    LaunchOptionsParser parser;
    ASSERT_EQ(parse(parser, { "--server-ca", file.c_str() }), Outcome::Run) << parser.error();
    EXPECT_EQ(parser.options().serverCa(), file);
    // Parsing again without the option clears the path, so nothing is carried over from the
    // previous parse.
    ASSERT_EQ(parse(parser, {}), Outcome::Run);
    EXPECT_EQ(parser.options().serverCa(), "");
}

TEST(LaunchOptionsParser, HelpWinsOverWhatFollows)
{
    LaunchOptionsParser parser;
    // Parsing ends at --help: the unknown option behind it would otherwise give Outcome::Error.
    EXPECT_EQ(parse(parser, { "--headless", "--help", "--bogus" }), Outcome::Help);
    std::string help = LaunchOptionsParser::helpText();
    // A new option has to be added to this list by hand, or its absence from the help text goes
    // unnoticed.
    for (const char* option : { "--challenge", "--startlocal", "--forcebuilder", "--info-update",
             "--server-url", "--server-ca", "--user-name", "--ai-sides", "--screen-res", "--fullscreen",
             "--windowed", "--game-log-url", "--log-file", "--headless", "--frames", "--seed", "--help" })
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(LaunchOptionsParser, RejectsUnknownOptionsAndBadValues)
{
    struct Case {
        std::vector<const char*> args;
        // Searched for as a part of the error text, so a row may give just the beginning where
        // another row already covers the full wording.
        const char* message;
    };
    for (const Case& c : {
             // An argument starting with two dashes is not taken as a value, so "--frames
             // --headless" reports a missing one. A single dash is: "--seed -1" gets as far as the
             // number check and fails there. 99999999999 is too large for a 32-bit frame count,
             // and 18446744073709551616 is 2 to the power of 64, one more than the largest seed.
             Case { { "--bogus" }, "unknown option '--bogus'" },
             Case { { "scenario" }, "unexpected argument 'scenario'" },
             Case { { "--frames" }, "--frames needs a value" },
             Case { { "--frames", "--headless" }, "--frames needs a value" },
             Case { { "--frames", "0" }, "--frames expects a positive whole number" },
             Case { { "--frames", "12x" }, "--frames expects" },
             Case { { "--frames", "99999999999" }, "--frames expects" },
             Case { { "--headless=yes" }, "--headless takes no value" },
             Case { { "--server-url", "http://games.example/" }, "--server-url expects an https:// address" },
             Case { { "--server-url", "https://" }, "--server-url expects" },
             Case { { "--game-log-url", "ftp://x" }, "--game-log-url expects an https:// address" },
             Case { { "--ai-sides", "0,x" }, "--ai-sides expects" },
             Case { { "--ai-sides", "-1" }, "--ai-sides expects" },
             Case { { "--ai-sides", "1,,3" }, "--ai-sides expects" },
             Case { { "--screen-res", "1280" }, "--screen-res expects" },
             Case { { "--screen-res", "0x800" }, "--screen-res expects" },
             // Too small for the layouts: refused, naming the minimum, not silently replaced.
             Case { { "--screen-res", "1x1" }, "--screen-res expects width x height of at least 480x320" },
             Case { { "--screen-res", "479x320" }, "at least 480x320, e.g. 1280x800, got '479x320'" },
             Case { { "--screen-res", "480x319" }, "at least 480x320" },
             Case { { "--startlocal", "/etc" }, "--startlocal expects" },
             Case { { "--startlocal", "scenarios/../../secret" }, "--startlocal expects" },
             Case { { "--user-name", "" }, "--user-name needs a non-empty value" },
             Case { { "--challenge=a\nb" }, "--challenge expects a plain id" },
             Case { { "--challenge", "../../.bashrc" }, "--challenge expects a plain id" },
             Case { { "--seed" }, "--seed needs a value" },
             Case { { "--seed", "-1" }, "--seed expects a whole number" },
             Case { { "--seed=-1" }, "--seed expects a whole number" },
             Case { { "--seed", "7x" }, "--seed expects a whole number" },
             Case { { "--seed", "+7" }, "--seed expects a whole number" },
             Case { { "--seed", "18446744073709551616" }, "--seed expects a whole number" },
             Case { { "--seed", "99999999999999999999" }, "--seed expects a whole number" },
             Case { { "--server-ca", "/nonexistent/ca.pem" },
                 "--server-ca expects a readable PEM file, got '/nonexistent/ca.pem'" },
             Case { { "--server-ca", "/" }, "--server-ca expects a readable PEM file" },
             Case { { "--server-ca=" }, "--server-ca expects a readable PEM file" },
         }) {
        // A new parser for each row keeps one row's error text from satisfying the next.
        LaunchOptionsParser parser;
        EXPECT_EQ(parse(parser, c.args), Outcome::Error) << c.message;
        EXPECT_NE(parser.error().find(c.message), std::string::npos) << parser.error();
    }
}

// Runs each address through both options that take one, since the same rules apply to the two.
TEST(LaunchOptionsParser, AddressesAreParsedNotPrefixMatched)
{
    struct Case {
        const char* url;
        bool accepted;
    };
    for (const Case& c : {
             Case { "https://games.example:5000/api/", true },
             Case { "https://games.example", true },
             Case { "https://games.example/", true },
             Case { "https://127.0.0.1:443/x/y", true },
             Case { "https://[::1]:8443/api/", true },
             Case { "https://[2001:db8::7]/", true },
             Case { "https://a-b.c1.example/p%20q/", true },
             Case { "https://games.example:1/", true },
             Case { "https://games.example:65535/", true },
             // Empty hosts, user-info, fragments, queries, backslashes: each reads as another host to
             // someone.
             Case { "https://@/", false },
             Case { "https://#", false },
             Case { "https://user:pw@evil.example/", false },
             Case { "https://x.example\\@evil.example/", false },
             Case { "https://x.example/\\evil", false },
             Case { "https://x.example/?next=evil", false },
             Case { "https://x.example/#frag", false },
             Case { "https://", false },
             Case { "https:///path", false },
             Case { "https://x.example:99999/", false },
             Case { "https://x.example:0/", false },
             Case { "https://x.example:/", false },
             Case { "https://x.example:80x/", false },
             Case { "https://[::1", false },
             Case { "https://[::1]x/", false },
             Case { "https://[nothex]/", false },
             Case { "https://[]/", false },
             Case { "https://1.2.3/", false },
             Case { "https://256.1.1.1/", false },
             Case { "https://-x.example/", false },
             Case { "https://x..example/", false },
             Case { "https://x_y.example/", false },
             Case { "https://x.example/a b", false },
             Case { "HTTPS://x.example/", false },
         }) {
        for (const char* option : { "--server-url", "--game-log-url" }) {
            LaunchOptionsParser parser;
            const Outcome outcome = parse(parser, { option, c.url });
            EXPECT_EQ(outcome, c.accepted ? Outcome::Run : Outcome::Error) << option << " " << c.url;
            if (!c.accepted) {
                // The message must name the option that was used, so the two cannot share one
                // fixed text.
                EXPECT_NE(parser.error().find(std::string(option) + " expects an https:// address"),
                    std::string::npos)
                    << parser.error();
            }
        }
    }
}

TEST(LaunchOptionsParser, ScreenSizesStartAtTheSmallestWindow)
{
    // The minimum is inclusive: 480x320 passes.
    for (const char* size : { "480x320", "1280x800", "7680x4320" })
        EXPECT_TRUE(LaunchOptionsParser::isValidScreenSize(size)) << size;
    // Two sizes miss the minimum by one pixel on a single side, which shows that width and height
    // are checked separately. The last ones guard against lenient number reading: a sign, an
    // exponent or a third part must not slip through.
    for (const char* size : { "1x1", "479x320", "480x319", "x", "480x", "480x320x2", "+480x320", "1e3x800" })
        EXPECT_FALSE(LaunchOptionsParser::isValidScreenSize(size)) << size;
}

TEST(LaunchOptionsParser, LogFileIsAPlainTextFileName)
{
    for (const char* name : { "custom.txt", "run-2024_03.txt", "a.b.txt" })
        EXPECT_TRUE(LaunchOptionsParser::isValidLogFileName(name)) << name;
    // Three characters fewer than the limit plus the four of ".txt" make a name exactly one
    // character too long.
    std::string tooLong = std::string(LaunchOptionsParser::MAX_LOG_FILE_NAME - 3, 'a') + ".txt";
    // Single dots inside a name are fine, as in "a.b.txt", but a leading dot or two in a row are
    // not. The name must also end in ".txt", which rules out "log.txt.1".
    for (const std::string& name : { std::string("../x.txt"), std::string("/tmp/x.txt"),
             std::string("dir/x.txt"), std::string("config.json"), std::string(".txt"),
             std::string(".hidden.txt"), std::string("x..txt"), std::string("a b.txt"), std::string(""),
             tooLong, std::string("log.txt.1") })
        EXPECT_FALSE(LaunchOptionsParser::isValidLogFileName(name)) << name;

    LaunchOptionsParser parser;
    // The same rule has to hold when the name arrives through the option, not just in the direct
    // check.
    EXPECT_EQ(parse(parser, { "--log-file", "../../.bashrc" }), Outcome::Error);
    EXPECT_NE(parser.error().find("--log-file expects a plain file name"), std::string::npos);
}

TEST(LaunchOptionsParser, ChallengeIdIsAPlainId)
{
    // The id names a file in "challenge-close-times/".
    for (const char* id : { "c42", "8f14e45f-ceea-467f-a0e2-9ef7c2f6a2b1", "A_b-9" })
        EXPECT_TRUE(LaunchOptionsParser::isValidChallengeId(id)) << id;
    // Letters, digits, hyphens and underscores pass. Dots and both kinds of slash do not, so an id
    // cannot lead out of its directory or bring its own extension. The last entry is one character
    // over the limit.
    for (const std::string& id :
        { std::string(""), std::string(".."), std::string("a/b"), std::string("a.txt"), std::string("a b"),
            std::string("a\\b"), std::string(LaunchOptionsParser::MAX_CHALLENGE_ID + 1, 'a') })
        EXPECT_FALSE(LaunchOptionsParser::isValidChallengeId(id)) << id;
}

// Covers the whole unsigned range, ends included. 4294967296 is 2 to the power of 32 and would
// turn into 0 if it were cut to 32 bits; the largest value would not fit a signed 64-bit number.
TEST(LaunchOptionsParser, SeedTakesAnySixtyFourBitNumber)
{
    struct Case {
        const char* text;
        uint64_t seed;
    };
    for (const Case& c : {
             Case { "0", 0 },
             Case { "7", 7 },
             Case { "007", 7 },
             Case { "4294967296", 4294967296ull },
             Case { "18446744073709551615", 18446744073709551615ull },
         }) {
        LaunchOptionsParser parser;
        ASSERT_EQ(parse(parser, { "--seed", c.text }), Outcome::Run) << c.text << ": " << parser.error();
        // Must hold for the seed 0 too, which the value alone could not tell from no seed.
        EXPECT_TRUE(parser.options().hasSeed()) << c.text;
        EXPECT_EQ(parser.options().seed(), c.seed) << c.text;
    }
}
