// The older version's XML records as a stream: which element fills which value,
// what each record starts from, and the records kept before a fault.
#include "scores/LocalPlayerParser.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

// A plain copy of the values a parsed record carries, so that expected records can be written as
// literals and whole lists compared at once.
struct ParsedLegacyRecord {
    std::string path;
    std::string sideCode;
    int score;
    int maxScore;
    int difficulty;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further work. Comparing the vectors in the tests depends on it.
    bool operator==(const ParsedLegacyRecord&) const = default;
};

// The order of the file is kept, and the expected lists rely on that. The medal count is left out,
// because it is derived from score and maximum and has its own test.
std::vector<ParsedLegacyRecord> parsedLegacyRecords(const scores::LocalPlayerParser& parser)
{
    std::vector<ParsedLegacyRecord> out;
    for (const scores::ImportedScenarioScore& s : parser.getScores())
        out.push_back({ s.getScenarioPath(), s.getSideCode(), s.getScore(), s.getMaxScore(),
            s.getGreatestDifficulty() });
    return out;
}

// GoogleTest finds this function through the namespace of its argument. It has to stay in the same
// namespace as the struct, or failures would print raw bytes instead of the values.
void PrintTo(const ParsedLegacyRecord& r, std::ostream* os)
{
    *os << "{" << r.path << "," << r.sideCode << "," << r.score << "," << r.maxScore << "," << r.difficulty
        << "}";
}

} // namespace

TEST(LocalPlayerParser, ElementsFillTheirValuesAndEachRecordStartsEmpty)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<ParsedLegacyRecord> records;
    };
    // Numbers that do not parse give 0, and so does 99999999999, which is too large for an int and
    // is not clamped to the largest one; a plus sign is accepted, so "+3" is 3. In the nested case
    // the side code inside the points is ignored and the 2 before it is lost as well, leaving the
    // record with its starting values.
    const Case cases[] = {
        { "all five values, trimmed",
            "<p><score><scenariopath>\n  a/scenario1 \n</scenariopath><sidecode> "
            "blue</sidecode><points>7</points>"
            "<maxpoints>10</maxpoints><greatestdifficulty>2</greatestdifficulty></score></p>",
            { { "a/scenario1", "blue", 7, 10, 2 } } },
        { "missing and unreadable numbers read as 0",
            "<p><score><scenariopath>a</scenariopath><points>x7</points><maxpoints>99999999999</maxpoints></"
            "score></p>",
            { { "a", "", 0, 0, 0 } } },
        { "nothing carries over from the record before",
            "<p><score><scenariopath>a</scenariopath><sidecode>red</sidecode><points>1</points><maxpoints>5</"
            "maxpoints>"
            "<greatestdifficulty>2</greatestdifficulty></score><score><scenariopath>b</scenariopath></"
            "score></p>",
            { { "a", "red", 1, 5, 2 }, { "b", "", 0, 0, 0 } } },
        { "elements outside a record and unknown ones inside are ignored",
            "<p><points>4</points><score><other>x</other><points>+3</points><scenariopath>c</scenariopath></"
            "score>"
            "<sidecode>z</sidecode></p>",
            { { "c", "", 3, 0, 0 } } },
        { "a value element outside its own record state keeps the record's",
            "<p><score><points>2<sidecode>q</sidecode></points></score></p>", { { "", "", 0, 0, 0 } } },
        { "no records", "<p><alias>someone</alias></p>", {} },
    };
    for (const Case& c : cases) {
        scores::LocalPlayerParser parser;
        EXPECT_TRUE(parser.parseData(c.xml)) << c.what;
        EXPECT_EQ(parsedLegacyRecords(parser), c.records) << c.what;
    }
}

// Achievement values count both inside and outside a record. One without "v" and one without "n"
// are dropped, which leaves "tanks" and "streak" out of four elements.
TEST(LocalPlayerParser, ReadsTheAliasAndAchievementValuesAnywhere)
{
    scores::LocalPlayerParser parser;
    ASSERT_TRUE(parser.parseData("<p><alias>\n  Old Player \n</alias><avalue n=\"tanks\" v=\"12\"/>"
                                 "<score><avalue n=\"streak\" v=\"3\"/><scenariopath>a</scenariopath></score>"
                                 "<avalue n=\"half\"/><avalue v=\"4\"/></p>"));
    EXPECT_EQ(parser.getAlias(), "Old Player");
    const std::map<std::string, int> values = { { "streak", 3 }, { "tanks", 12 } };
    EXPECT_EQ(parser.getAchievementValues(), values);
    EXPECT_EQ(parser.getScores().size(), 1u);
}

TEST(LocalPlayerParser, AFaultKeepsTheRecordsBeforeItAndANewParseStartsAfresh)
{
    scores::LocalPlayerParser parser;
    testsupport::LogCapture log;
    EXPECT_FALSE(parser.parseData(
        "<p><score><scenariopath>a</scenariopath></score>\n<score><scenariopath>b</score>", "old.xml"));
    EXPECT_TRUE(log.contains("LocalPlayerParser: 'old.xml' line 2: mismatched tag; 1 records read before it"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(parsedLegacyRecords(parser), (std::vector<ParsedLegacyRecord> { { "a", "", 0, 0, 0 } }));
    // The same parser is used again on purpose: if the lists were not cleared, record "a" would
    // still be there afterwards.
    EXPECT_TRUE(parser.parseData("<p><alias>x</alias></p>"));
    EXPECT_TRUE(parser.getScores().empty());
    // Empty text is a failure, not a file without records, since XML needs a root element.
    EXPECT_FALSE(parser.parseData(""));
}
