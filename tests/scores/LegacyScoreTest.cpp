// The one-time import of an older version's enciphered scores file: files the tests
// encipher with the game's own key, over a copy of the sample data that holds old
// scenarios; what the import writes is checked in "local-scores.json".
#include "platform/LegacyCipher.h"
#include "scores/LocalPlayer.h"
#include "scores/LocalScores.h"
#include "scores/ScoresTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

namespace fs = std::filesystem;
using scores::ScenarioScore;

namespace
{

// A copy of the sample's data with two old scenarios, "data/scenarios/old/2/" and
// "old/3/", each the crossroads (blue is side 0, red side 1).
class LegacyDataRoot
{
public:
    // The copy lets the tests add scenario folders without touching the source tree. The state
    // files are real ones because the import looks up a record's side code in the scenario it
    // names.
    LegacyDataRoot()
    {
        fs::copy(testsupport::sourceDir() / "data", dir_.path() / "data", fs::copy_options::recursive);
        for (const char* old : { "2", "3" }) {
            const fs::path folder = dir_.path() / "data" / "scenarios" / "old" / old;
            fs::create_directories(folder);
            fs::copy_file(testsupport::sourceDir() / "data" / "scenarios" / "crossroads" / "state.json",
                folder / "state.json");
        }
    }
    // The slash at the end belongs to the value, as in the root built from binaryDir() further
    // below.
    std::string root() const { return dir_.str() + "/"; }

private:
    testsupport::TempDir dir_;
};

// EXPECT is used because an ASSERT returns without a value and so does not compile in a function
// that returns a string. After a failure the caller goes on with whatever was written to the
// output.
std::string encipherLegacy(const std::string& plain)
{
    std::string out;
    EXPECT_EQ(platform::LegacyCipher::encipher(scores::LocalScores::makeKey(), plain, out),
        platform::LegacyCipher::Result::Done);
    return out;
}

std::string legacyFixture(const std::string& name)
{
    return testsupport::readFile(testsupport::fixturePath("scores/legacy/" + name));
}

using LegacyRecords = std::map<std::tuple<std::string, unsigned>, std::tuple<int, int, int, int>>;

// The "ai" records of the written file (the import writes no others), as read by a new player.
LegacyRecords writtenLegacyRecords(scorestest::ScoresSetup& setup)
{
    // The key is path and side, the value is score, maximum score, medals and greatest difficulty,
    // in that order. The expected tuples in the tests rely on this order.
    LegacyRecords out;
    // This creates another player, which replaces the current one, so references to an earlier
    // player must not be used after the call. By then the scores file has to exist; otherwise this
    // would run an import of its own instead of reading the result of the first.
    for (const auto& [path, scores] : setup.create().getAllScores()) {
        EXPECT_TRUE(scores->getScores(false).empty()) << path;
        for (const auto& [side, s] : scores->getScores(true))
            out[{ path, side }]
                = { s->getScore(), s->getMaxScore(), s->getMedalCount(), s->getGreatestDifficulty() };
    }
    return out;
}

} // namespace

TEST(LegacyScore, EachOldRecordBecomesARecordAgainstTheComputer)
{
    // Declared before the setup so that it is destroyed after it: the setup works on the data in
    // this folder.
    LegacyDataRoot data;
    scorestest::ScoresSetup setup(data.root());
    // Kept in a variable because the end of the test compares the old file with these same bytes.
    const std::string enciphered = encipherLegacy(legacyFixture("records.xml"));
    testsupport::writeFile(setup.library() / "local-scores.xml", enciphered);
    // The capture starts before the player is created, since the import and its messages happen
    // inside create().
    testsupport::LogCapture log;
    setup.create();
    // Without a written file the player made further down would import again, and the comparisons
    // would say nothing about what was saved.
    ASSERT_TRUE(fs::exists(setup.scoresFile())) << ::testing::PrintToString(log.lines());

    struct Case {
        const char* what;
        std::string path;
        unsigned side;
        std::tuple<int, int, int, int> record; // score, maxScore, medals, difficulty
    };
    // Side 1 comes out only where red's code could be looked up in an existing scenario. An
    // unknown code, a missing one, a vanished scenario and a path that is not read all fall back
    // to side 0. Medals follow from the record's own numbers: 4 of 8 is 1.5 and rounds to 2, 6 of
    // 10 is 1.8 and gives 2, 9 of 10 is 2.7 and gives 3, and a total of 0 gives none.
    const Case cases[] = {
        // 7 of 10 (2.1 medals: 2) at 5 and 5 of 10 (1.5: 2) at -1 read as Standard;
        // then 3 of 20: the best score, medals and difficulty, the later total.
        { "three records of red merged", "data/scenarios/old/2/state.json", 1, { 7, 20, 2, 1 } },
        { "an unknown side code", "data/scenarios/old/2/state.json", 0, { 4, 8, 2, 2 } },
        { "no side code after red's record", "data/scenarios/old/3/state.json", 0, { 6, 10, 2, 2 } },
        { "a total of 0 and a scenario that no longer exists", "data/scenarios/campaign/2/state.json", 0,
            { 5, 0, 0, 1 } },
        // Red's code would give side 1 if the path were read.
        { "a path with '..' is not read", "data/scenarios/old/../old/2/state.json", 0, { 9, 10, 3, 2 } },
    };
    const LegacyRecords written = writtenLegacyRecords(setup);
    for (const Case& c : cases) {
        auto found = written.find({ c.path, c.side });
        // The iterator is dereferenced on the next line, so a missing record has to end the test
        // here.
        ASSERT_NE(found, written.end()) << c.what;
        EXPECT_EQ(found->second, c.record) << c.what;
    }
    // The loop finds only records that are missing or different; the size catches extra ones, such
    // as red's three records left unmerged.
    EXPECT_EQ(written.size(), std::size(cases)) << ::testing::PrintToString(written);
    EXPECT_TRUE(log.contains("'data/scenarios/old/../old/2/state.json' is not a plain path below data/"))
        << ::testing::PrintToString(log.lines());
    // The old file is left as it was.
    EXPECT_EQ(testsupport::readFile(setup.library() / "local-scores.xml"), enciphered);
}

// The first "/scenario" gives way to "/", and the rest is put between "data/scenarios/" and
// "/state.json". In "x/scenario1/scenario2" the second one therefore keeps its word. A path
// without that marker comes back unchanged, and so does an empty one.
TEST(LegacyScore, OldPathsAreRewrittenIntoTheScenarioFolders)
{
    struct Case {
        const char* old;
        const char* rewritten;
    };
    for (const Case& c : { Case { "campaign/scenario2", "data/scenarios/campaign/2/state.json" },
             Case { "a/b/scenario10", "data/scenarios/a/b/10/state.json" },
             Case { "x/scenario1/scenario2", "data/scenarios/x/1/scenario2/state.json" },
             Case { "crossroads/state.json", "crossroads/state.json" }, Case { "", "" } })
        EXPECT_EQ(scores::LocalPlayer::rewriteLegacyPath(c.old), c.rewritten) << c.old;
}

// A fault in the XML does not discard what was read before it: the three complete records are
// imported and saved as if the file had ended there.
TEST(LegacyScore, RecordsBeforeMalformedXmlAreImported)
{
    scorestest::ScoresSetup setup;
    testsupport::writeFile(
        setup.library() / "local-scores.xml", encipherLegacy(legacyFixture("three-then-malformed.xml")));
    testsupport::LogCapture log;
    setup.create();
    EXPECT_TRUE(log.contains("LocalPlayerParser: 'local-scores.xml' line 7: mismatched tag; 3 records read"))
        << ::testing::PrintToString(log.lines());
    const LegacyRecords written = writtenLegacyRecords(setup);
    // The medals are worked out from score and maximum: 1 of 3 is one third and gives 1, 2 of 3
    // gives 2, 3 of 3 gives 3.
    const LegacyRecords expected = {
        { { "data/scenarios/a/1/state.json", 0 }, { 1, 3, 1, 0 } },
        { { "data/scenarios/b/1/state.json", 0 }, { 2, 3, 2, 1 } },
        { { "data/scenarios/c/1/state.json", 0 }, { 3, 3, 3, 2 } },
    };
    EXPECT_EQ(written, expected);
}

// The existence of the scores file decides whether the import runs, so a failed import must leave
// none behind. One written here, even an empty one, would end all further attempts and lose the
// old records.
TEST(LegacyScore, AFileThatDoesNotDecipherWritesNothingAndIsTriedAgain)
{
    scorestest::ScoresSetup setup;
    const fs::path xml = setup.library() / "local-scores.xml";
    std::string otherKey;
    // Enciphered properly but with a key other than the game's, which is a different failure from
    // bytes that were never enciphered.
    ASSERT_EQ(platform::LegacyCipher::encipher("another", legacyFixture("records.xml"), otherKey),
        platform::LegacyCipher::Result::Done);
    for (const std::string& bytes : { std::string("not enciphered at all"), otherKey }) {
        testsupport::writeFile(xml, bytes);
        testsupport::LogCapture log;
        scores::LocalPlayer& player = setup.create();
        EXPECT_TRUE(player.getAllScores().empty());
        EXPECT_FALSE(fs::exists(setup.scoresFile()));
        // With the wrong key the file may be refused by the cipher, or it may yield bytes that the
        // XML parser then refuses. Which of the two happens depends on the bytes, so either
        // message will do.
        EXPECT_TRUE(log.contains("LocalScores: 'local-scores.xml' does not decipher; nothing is imported")
            || log.contains("LocalPlayerParser: 'local-scores.xml'"))
            << ::testing::PrintToString(log.lines());
        // The old file has to stay byte for byte, as it is the only source for a later attempt.
        EXPECT_EQ(testsupport::readFile(xml), bytes);
    }
    // The next start tries again.
    testsupport::writeFile(xml, encipherLegacy(legacyFixture("three-then-malformed.xml")));
    // The same setup is used again: its library still has no scores file, so this create() imports
    // the three records, each for a scenario of its own.
    EXPECT_EQ(setup.create().getAllScores().size(), 3u);
    EXPECT_TRUE(fs::exists(setup.scoresFile()));
}

TEST(LegacyScore, AnExistingScoresFileMeansTheOldOneIsNotRead)
{
    scorestest::ScoresSetup setup;
    setup.putFixture("local-scores-golden.json");
    // Taken before the player exists, so that any rewriting during create() would show in the
    // comparison below.
    const std::string golden = testsupport::readFile(setup.scoresFile());
    // Bytes that would log a failure if they were read at all.
    testsupport::writeFile(setup.library() / "local-scores.xml", "not enciphered at all");
    testsupport::LogCapture log;
    // Two is the number of scenarios in the golden file, crossroads and hill-112. A record
    // imported on top of them for another scenario would raise it.
    EXPECT_EQ(setup.create().getAllScores().size(), 2u);
    EXPECT_FALSE(log.contains("LocalScores")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(testsupport::readFile(setup.scoresFile()), golden);

    // Nor once the import has written the scores file.
    scorestest::ScoresSetup imported;
    testsupport::writeFile(
        imported.library() / "local-scores.xml", encipherLegacy(legacyFixture("three-then-malformed.xml")));
    // This first create() does the import and writes the scores file; the second one below must
    // then leave the old file alone.
    imported.create();
    const std::string written = testsupport::readFile(imported.scoresFile());
    // The old file now holds bytes that cannot be imported, so a second look at it would log a
    // message and be noticed.
    testsupport::writeFile(imported.library() / "local-scores.xml", "not enciphered at all");
    testsupport::LogCapture again;
    imported.create();
    EXPECT_FALSE(again.contains("LocalScores")) << ::testing::PrintToString(again.lines());
    EXPECT_EQ(testsupport::readFile(imported.scoresFile()), written);
}

// Each of these files is turned down before a single record is read, so no scores file appears.
// That differs from malformed XML after complete records, where the records are kept and written.
TEST(LegacyScore, OddOldFilesAreRefusedWithAMessage)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The first file is 8 bytes over the limit. 1 MiB + 8 is still a multiple of the 8-byte DES
    // block, so it is the size that gets it refused and not an incomplete block. In the second
    // file "b" stands for four times "a", so its 8 characters would grow to 32. Entities are
    // refused where they are declared, which comes before the first record, hence the 0 in both
    // messages.
    const Case cases[] = {
        { "larger than 1 MiB", std::string(scores::LocalScores::kMaxFileBytes + 8, 'x'),
            "LocalScores: can't read 'local-scores.xml' (larger than 1 MiB); nothing is imported" },
        { "entities declared",
            encipherLegacy(
                "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                "<l><score><scenariopath>&b;/scenario1</scenariopath></score></l>"),
            "LocalPlayerParser: 'local-scores.xml' declares entities; 0 records read before them" },
        { "an outside entity",
            encipherLegacy("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                           "<l><score><scenariopath>&e;</scenariopath></score></l>"),
            "LocalPlayerParser: 'local-scores.xml' declares entities; 0 records read before them" },
    };
    for (const Case& c : cases) {
        // A new setup for each case keeps the library empty at the start, so a scores file found
        // at the end can only come from this case.
        scorestest::ScoresSetup setup;
        testsupport::writeFile(setup.library() / "local-scores.xml", c.bytes);
        testsupport::LogCapture log;
        EXPECT_TRUE(setup.create().getAllScores().empty()) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what << ::testing::PrintToString(log.lines());
        EXPECT_FALSE(fs::exists(setup.scoresFile())) << c.what;
    }
}

// OpenSSL 3 keeps single DES in its legacy provider, a module loaded from a directory. Pointing
// OPENSSL_MODULES at an empty directory makes that module impossible to find.
TEST(LegacyScore, WithoutTheLegacyCipherProviderNothingIsImported)
{
    scorestest::ScoresSetup setup;
    // The file has to be enciphered before the variable is set, because enciphering needs the same
    // provider. The import must then look for the provider anew; if it reused one loaded here,
    // three records would be imported and the test would fail.
    testsupport::writeFile(
        setup.library() / "local-scores.xml", encipherLegacy(legacyFixture("three-then-malformed.xml")));
    testsupport::TempDir noModules;
    testsupport::ScopedEnv modules("OPENSSL_MODULES", noModules.str().c_str());
    testsupport::LogCapture log;
    EXPECT_TRUE(setup.create().getAllScores().empty());
    EXPECT_TRUE(log.contains("LocalScores: single DES is not available here"))
        << ::testing::PrintToString(log.lines());
    // With no file written, the import can still happen at a later start where the provider is
    // present.
    EXPECT_FALSE(fs::exists(setup.scoresFile()));
}

// Byte i of the text is raised by i, so "aaaa" becomes a+0, a+1, a+2, a+3, which is "abcd". A sum
// of zero ends the key and is not part of it.
TEST(LegacyScore, TheKeyIsTheTextRaisedByEachPositionUpToAZeroByte)
{
    EXPECT_EQ(scores::LocalScores::buildKey("aaaa"), "abcd");
    // The length of 3 is given explicitly, since a string built from the bare literal would stop
    // at the zero byte and be empty from the start. Here position 0 adds nothing, the byte stays
    // zero and the key ends before its first character.
    EXPECT_EQ(scores::LocalScores::buildKey(std::string("\x00zz", 3)), "");
    // 0xFE + 2 wraps to zero and ends the key.
    EXPECT_EQ(scores::LocalScores::buildKey("AA\xfe"
                                            "AA"),
        "AB");
    // A text of 40 characters is cut to a key of 32. None of these bytes wraps to zero, as the
    // last one used is 'A' + 31, so only the limit shortens the result.
    EXPECT_EQ(scores::LocalScores::buildKey(std::string(40, 'A')).size(), 32u);
    const std::string key = scores::LocalScores::makeKey();
    EXPECT_EQ(key.size(), 32u);
}

// The import succeeds just when the text given to the player and the text the file was enciphered
// under are the same. The four rows cross the two texts, so neither a built-in text that is always
// used nor a fallback to it would pass.
TEST(LegacyScore, TheFileIsDecipheredUnderTheKeyTextGiven)
{
    const std::string other = "a key text of this player's own";
    struct Case {
        const char* what;
        std::string given;
        std::string enciphered;
        bool imported;
    };
    const Case cases[] = {
        { "another text, the file under it", other, other, true },
        { "another text, the file under the default", other, scores::LocalScores::kDefaultKeyText, false },
        { "the default, the file under another text", scores::LocalScores::kDefaultKeyText, other, false },
        { "the default, the file under it", scores::LocalScores::kDefaultKeyText,
            scores::LocalScores::kDefaultKeyText, true },
    };
    for (const Case& c : cases) {
        // The second argument is the key text the player will use. The file is enciphered
        // separately under the text of the case, which is how the two can differ.
        scorestest::ScoresSetup setup(testsupport::binaryDir().string() + "/", c.given);
        std::string bytes;
        ASSERT_EQ(platform::LegacyCipher::encipher(scores::LocalScores::buildKey(c.enciphered),
                      legacyFixture("three-then-malformed.xml"), bytes),
            platform::LegacyCipher::Result::Done);
        testsupport::writeFile(setup.library() / "local-scores.xml", bytes);
        EXPECT_EQ(setup.create().getAllScores().size(), c.imported ? 3u : 0u) << c.what;
        EXPECT_EQ(fs::exists(setup.scoresFile()), c.imported) << c.what;
    }
}

// The key text is a setting: a file enciphered under the text the settings name is
// imported by the game, one under the built-in text then is not.
TEST(LegacyScoreStartUp, TheGameTakesTheKeyTextFromTheSettings)
{
    const std::string other = "a key text of this player's own";
    // The setting is in place in both rounds; what changes is the text the file is enciphered
    // under. The second round thus shows that the setting replaces the built-in text and is not
    // tried in addition to it.
    for (const bool underSetting : { true, false }) {
        testsupport::TempDir home;
        // With XDG_DATA_HOME set to the temporary home, the game uses the folder "tessel" in it as
        // its library. The folder has to exist with its files before the program starts.
        const fs::path library = home.path() / "tessel";
        fs::create_directories(library);
        testsupport::writeFile(library / "config.json", "{\"legacy-scores-key\": \"" + other + "\"}");
        std::string bytes;
        ASSERT_EQ(
            platform::LegacyCipher::encipher(
                scores::LocalScores::buildKey(underSetting ? other : scores::LocalScores::kDefaultKeyText),
                legacyFixture("records.xml"), bytes),
            platform::LegacyCipher::Result::Done);
        testsupport::writeFile(library / "local-scores.xml", bytes);
        // The quotes keep paths with spaces in one piece for the shell, and "2>&1" adds the error
        // stream to the captured text, so log lines are found whichever stream they go to.
        const std::string run = "XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string() + "' --headless --frames 5 2>&1";
        std::string out;
        EXPECT_EQ(testsupport::runCommand(run, &out), 0) << out;
        // The program reports settings it does not know, so this shows that the key text is a
        // registered setting and not merely tolerated in the file.
        EXPECT_EQ(out.find("unknown setting"), std::string::npos) << out;
        // Even when the import fails the program ends with status 0; the missing scores file is
        // what tells the two rounds apart.
        EXPECT_EQ(fs::exists(library / "local-scores.json"), underSetting) << out;
        if (underSetting) {
            EXPECT_NE(testsupport::readFile(library / "local-scores.json")
                          .find("data/scenarios/campaign/2/state.json"),
                std::string::npos);
        } else {
            EXPECT_NE(out.find("LocalScores: 'local-scores.xml' does not decipher"), std::string::npos)
                << out;
        }
        // The player's text stays as it was written.
        EXPECT_NE(
            testsupport::readFile(library / "config.json").find("\"legacy-scores-key\": \"" + other + "\""),
            std::string::npos);
    }
}

// Leaves an enciphered sample beside the tests: copied as "local-scores.xml" into an
// empty Library directory, the game imports it at its start.
TEST(LegacyScoreStartUp, TheGameImportsOnceAndThenReadsOnlyItsOwnFile)
{
    const std::string enciphered = encipherLegacy(legacyFixture("records.xml"));
    testsupport::writeFile(testsupport::binaryDir() / "legacy-scores-sample.xml", enciphered);
    testsupport::TempDir home;
    fs::create_directories(home.path() / "tessel");
    fs::copy_file(
        testsupport::binaryDir() / "legacy-scores-sample.xml", home.path() / "tessel" / "local-scores.xml");
    // The same command is run twice over the same home, so the second run starts with what the
    // first one left there.
    const std::string run = "XDG_DATA_HOME='" + home.str() + "' '"
        + (testsupport::binaryDir() / "tessel").string() + "' --headless --frames 5 2>&1";
    std::string out;
    EXPECT_EQ(testsupport::runCommand(run, &out), 0) << out;
    const std::string written = testsupport::readFile(home.path() / "tessel" / "local-scores.json");
    // The record is compared as text, which also fixes the layout: side numbers are string keys
    // under "ai", and "nonai" is written even when it is empty.
    EXPECT_NE(
        written.find("\"data/scenarios/campaign/2/state.json\":{\"ai\":{\"0\":{\"score\":5,\"maxScore\":0,"
                     "\"medalCount\":0,\"greatestDifficulty\":1}},\"nonai\":{}}"),
        std::string::npos)
        << written;
    // A second start does not look at the old file, even when it no longer deciphers.
    testsupport::writeFile(home.path() / "tessel" / "local-scores.xml", "not enciphered at all");
    EXPECT_EQ(testsupport::runCommand(run, &out), 0) << out;
    // Any message from the import carries this name, so its absence shows that the changed old
    // file was not tried.
    EXPECT_EQ(out.find("LocalScores"), std::string::npos) << out;
    EXPECT_EQ(testsupport::readFile(home.path() / "tessel" / "local-scores.json"), written);
    // The built-in key text is no default the settings file is given.
    EXPECT_EQ(testsupport::readFile(home.path() / "tessel" / "config.json").find("legacy-scores-key"),
        std::string::npos);
}
