// The local scores file: its layout byte for byte, round trips over generated
// score sets, merging and counting, damaged and odd files, a Library directory
// that refuses writes, the statistics written at the end of a game and at exit,
// and the real start of the executable over a damaged file.
#include "scores/LocalPlayer.h"

#include "events/EventData.h"
#include "events/EventManager.h"
#include "scores/ScoresTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "t2d/utils/SplitMix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

namespace fs = std::filesystem;
using scores::LocalPlayer;
using scores::ScenarioScore;

namespace
{

// These full texts, from "data/" to the file name, are the keys under which scores are stored and
// found.
const std::string kLocalCrossroads = "data/scenarios/crossroads/state.json";
const std::string kLocalHill = "data/scenarios/hill-112/state.json";

std::unique_ptr<ScenarioScore> localRecord(
    const std::string& path, int side, int score, int maxScore, int medals, bool aiGame, int difficulty)
{
    return std::make_unique<ScenarioScore>(path, side, score, maxScore, medals, aiGame, difficulty);
}

// Every record of the player as (path, ai, side) -> the record, for comparisons.
std::map<std::tuple<std::string, bool, unsigned>, ScenarioScore> allLocalRecords(const LocalPlayer& player)
{
    // The records are copied into the map, so it stays valid after create() has replaced the
    // player they came from. The round-trip test depends on that.
    std::map<std::tuple<std::string, bool, unsigned>, ScenarioScore> out;
    for (const auto& [path, scores] : player.getAllScores())
        for (bool aiGame : { true, false })
            for (const auto& [side, score] : scores->getScores(aiGame))
                out.emplace(std::make_tuple(path, aiGame, side), *score);
    return out;
}

// Makes the folder refuse new files: its permissions for an ordinary user, and a
// file-size limit below any scores file for a user the permissions do not stop.
class UnwritableLibrary
{
public:
    // Taking away the write permission stops files from being created or renamed in the folder,
    // while reading and entering it still work. The limit of 8 bytes is less than even the empty
    // scores file needs.
    explicit UnwritableLibrary(const fs::path& dir)
        : dir_(dir)
        , limit_(RLIMIT_FSIZE, 8)
    {
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The permissions are restored here, before the members are destroyed, and so before the limit
    // ends. Both are needed again for later saves and for removing the folder.
    ~UnwritableLibrary() { fs::permissions(dir_, fs::perms::owner_all); }

private:
    fs::path dir_;
    // The limit holds for the whole process, not just for this folder, so an object of this class
    // should live no longer than the one write it is meant to stop.
    testsupport::ResourceLimit limit_;
};

} // namespace

TEST(LocalPlayer, TheGoldenFileIsReadAndWrittenBackByteForByte)
{
    scorestest::ScoresSetup setup;
    setup.putFixture("local-scores-golden.json");
    const std::string golden = testsupport::readFile(setup.scoresFile());
    testsupport::LogCapture log;
    LocalPlayer& player = setup.create();
    // The capture covers the reading, so a warning about any member of the golden file fails the
    // test; a file in the current layout has to load without one.
    EXPECT_FALSE(log.contains("LocalPlayer:") || log.contains("PlayerStats:"))
        << ::testing::PrintToString(log.lines());

    const scores::ScenarioScoreCollection* crossroads = player.getScenarioScores(kLocalCrossroads);
    ASSERT_NE(crossroads, nullptr);
    ASSERT_NE(crossroads->get(0, true), nullptr);
    EXPECT_EQ(*crossroads->get(0, true), ScenarioScore(kLocalCrossroads, 0, 40, 80, 2, true, 2));
    EXPECT_EQ(*crossroads->get(1, true), ScenarioScore(kLocalCrossroads, 1, 12, 80, 0, true, 1));
    EXPECT_EQ(*crossroads->get(0, false), ScenarioScore(kLocalCrossroads, 0, 25, 60, 1, false, 0));
    const scores::ScenarioScoreCollection* hill = player.getScenarioScores(kLocalHill);
    ASSERT_NE(hill, nullptr);
    // The side has a record from a game without the computer, and that one must not be returned
    // for a game against it.
    EXPECT_EQ(hill->get(1, true), nullptr);
    EXPECT_EQ(*hill->get(1, false), ScenarioScore(kLocalHill, 1, 70, 90, 3, false, 0));
    EXPECT_EQ(player.getStats().getDestroyedCount("medium-tank"), 7);
    EXPECT_EQ(player.getStats().getDestroyedCount("truck"), 2);

    // Checked before saving, so a difference in the text can be told from a difference in how the
    // file is written.
    EXPECT_EQ(player.writeText(), golden);
    ASSERT_TRUE(player.save());
    EXPECT_EQ(testsupport::readFile(setup.scoresFile()), golden);
    EXPECT_TRUE(fs::exists(setup.scoresFile()));
    // The ".bad" copy is made for files that lose something when read, so it must not appear for a
    // file that was read in full.
    EXPECT_FALSE(fs::exists(setup.library() / "local-scores.json.bad"));
}

TEST(LocalPlayer, NoScoresWriteAnEmptyCollectionAndReadBackAsNone)
{
    scorestest::ScoresSetup setup;
    LocalPlayer& player = setup.create();
    // Creating a player does not write anything by itself. The file first appears with a save.
    EXPECT_FALSE(fs::exists(setup.scoresFile()));
    ASSERT_TRUE(player.save());
    // The empty collection and the statistics are both written out, and the spacing is part of the
    // layout, including the missing space after "stats".
    EXPECT_EQ(testsupport::readFile(setup.scoresFile()),
        "{\n    \"collection\": {},\n    \"stats\":{\"aiUnitsDestroyed\":{}}\n}\n");
    EXPECT_TRUE(setup.create().getAllScores().empty());
}

// Any records, added in any order, are read back equal and written again to the same bytes.
TEST(LocalPlayer, GeneratedScoreSetsSurviveARoundTrip)
{
    // Besides ordinary paths the list has quotes, a backslash, characters outside ASCII and an
    // empty path, because paths become JSON keys and have to be escaped and read back unchanged.
    const std::string paths[]
        = { kLocalCrossroads, kLocalHill, "data/campaigns/breakout/day1/state.json", "scenarios/crossroads",
              "data/\"quoted\"/\\back/state.json", "data/\xc3\xa9t\xc3\xa9/state.json", "" };
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        scorestest::ScoresSetup setup;
        uint64_t state = seed;
        // Each call moves the state on by a fixed step and mixes it, so the values follow from the
        // seed alone and a failing seed can be run again. The remainder gives 0 to bound - 1.
        auto next = [&state](uint64_t bound) {
            state += t2d::utils::kSplitMixGamma;
            return static_cast<int>(t2d::utils::splitMix64(state) % bound);
        };
        LocalPlayer& player = setup.create();
        const int records = next(30);
        // Scores run from -50 to 149 and maximums from 0 to 299, so negative scores and scores
        // above their maximum occur too. With four sides and seven paths repeated keys are likely,
        // and merging is covered as well. The order in which the arguments call next() is up to
        // the compiler, so a seed may give other records elsewhere; the test compares results only
        // with each other.
        for (int i = 0; i < records; ++i)
            player.addScenarioScore(localRecord(paths[next(std::size(paths))], next(4), next(200) - 50,
                next(300), next(4), next(2) == 1, next(3)));
        // Both the records and the text have to be taken before create() below, which ends the
        // life of this player.
        const auto written = allLocalRecords(player);
        const std::string text = player.writeText();
        // The count can be 0, and then nothing has been saved and there is no file to compare.
        if (records > 0) {
            EXPECT_EQ(testsupport::readFile(setup.scoresFile()), text) << seed;
        }
        // The player read anew replaces the one that wrote.
        LocalPlayer& again = setup.create();
        EXPECT_EQ(allLocalRecords(again), written) << seed;
        EXPECT_EQ(again.writeText(), text) << seed;
    }
}

// The merged record takes its parts from both: score 40 and difficulty 2 are the higher ones from
// the first, 2 medals are the higher ones from the second. The maximum score is not the larger
// value but the latest, so 100 becomes 80.
TEST(LocalPlayer, AddingMergesWithTheStoredRecordAndSavesAtOnce)
{
    scorestest::ScoresSetup setup;
    LocalPlayer& player = setup.create();
    player.addScenarioScore(localRecord(kLocalCrossroads, 1, 40, 100, 1, true, 2));
    player.addScenarioScore(localRecord(kLocalCrossroads, 1, 30, 80, 2, true, 1));
    EXPECT_EQ(*player.getScenarioScores(kLocalCrossroads)->get(1, true),
        ScenarioScore(kLocalCrossroads, 1, 40, 80, 2, true, 2));
    // Saved with each record: a player read anew has it.
    EXPECT_EQ(*setup.create().getScenarioScores(kLocalCrossroads)->get(1, true),
        ScenarioScore(kLocalCrossroads, 1, 40, 80, 2, true, 2));
}

// The kind of game is part of the key along with path and side, so the second record must not
// merge with the first even though both are for side 0.
TEST(LocalPlayer, AnAIAndANonAIRecordOfOneSideCoexist)
{
    scorestest::ScoresSetup setup;
    LocalPlayer& player = setup.create();
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 10, 50, 1, false, 0));
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 20, 50, 2, true, 1));
    for (bool readAnew : { false, true }) {
        // Both branches are references, so no player is copied. In the second round create()
        // replaces the first player, after which its reference must not be used; that is why this
        // round comes last.
        const scores::ScenarioScoreCollection* scores
            = (readAnew ? setup.create() : player).getScenarioScores(kLocalCrossroads);
        ASSERT_NE(scores, nullptr);
        EXPECT_EQ(*scores->get(0, true), ScenarioScore(kLocalCrossroads, 0, 20, 50, 2, true, 1));
        EXPECT_EQ(*scores->get(0, false), ScenarioScore(kLocalCrossroads, 0, 10, 50, 1, false, 0));
        EXPECT_EQ(scores->get(1, true), nullptr);
    }
    // A side with only a record of another kind of game has none against the computer.
    setup.create().addScenarioScore(localRecord(kLocalHill, 1, 10, 50, 1, false, 2));
    // The record just added is for the same scenario and side but for a game without the computer,
    // so the lookup finds the collection and then no record in it. getCurrent() returns the player
    // that create() made last.
    EXPECT_EQ(setup.players().getCurrent()->getScenarioScores(kLocalHill)->get(1, true), nullptr);
}

TEST(LocalPlayer, CountsEachSideWonAgainstTheComputerAtTheDifficulty)
{
    scorestest::ScoresSetup setup;
    LocalPlayer& player = setup.create();
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 10, 50, 1, true, 2));
    player.addScenarioScore(localRecord(kLocalCrossroads, 1, 10, 50, 1, true, 2));
    player.addScenarioScore(localRecord(kLocalCrossroads, 2, 10, 50, 1, false, 2));
    player.addScenarioScore(localRecord(kLocalHill, 0, 10, 50, 1, true, 1));
    player.addScenarioScore(localRecord(kLocalHill, 1, 10, 50, 1, false, 2));
    // The difficulty is a lower bound. At 2 the two crossroads sides count; at 1 the hill's side 0
    // joins them and makes 3; at 0 nothing more is added. The records of games without the
    // computer are left out at every level, also those with difficulty 2.
    EXPECT_EQ(player.countAIScoresAtDifficulty(2), 2);
    EXPECT_EQ(player.countAIScoresAtDifficulty(1), 3);
    EXPECT_EQ(player.countAIScoresAtDifficulty(0), 3);
    EXPECT_EQ(player.getScenarioScores(kLocalCrossroads)->countAIScoresAtDifficulty(2), 2);
}

TEST(LocalPlayer, AnotherSpellingOfThePathIsAnotherScenario)
{
    scorestest::ScoresSetup setup;
    LocalPlayer& player = setup.create();
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 10, 50, 1, true, 1));
    // Paths are compared as text and are not normalised: a missing "data/", a missing file name or
    // extension, or a leading "./" each make a different key.
    for (const char* other : { "scenarios/crossroads/state.json", "data/scenarios/crossroads",
             "data/scenarios/crossroads/state", "./data/scenarios/crossroads/state.json" })
        EXPECT_EQ(player.getScenarioScores(other), nullptr) << other;
    player.addScenarioScore(localRecord("data/scenarios/crossroads", 0, 30, 50, 3, true, 2));
    EXPECT_EQ(player.getAllScores().size(), 2u);
    // The score of 30 added under the shorter path would have won a merge, so the 10 shows that
    // the two records were kept apart.
    EXPECT_EQ(player.getScenarioScores(kLocalCrossroads)->get(0, true)->getScore(), 10);
}

TEST(LocalPlayer, ADamagedFileIsKeptAsBadAndOnlyThenReplaced)
{
    scorestest::ScoresSetup setup;
    setup.putFixture("local-scores-damaged.json");
    const std::string damaged = testsupport::readFile(setup.scoresFile());
    testsupport::LogCapture log;
    LocalPlayer& player = setup.create();
    const std::string prefix = "LocalPlayer: Error parsing '" + setup.scoresFile().string() + "': ";
    bool named = false;
    // The message goes on with a number right after the prefix, and it has to be above 0 to tell
    // the reader where the fault is. Here std::stoi would throw if the text there were not a
    // number, which also fails the test.
    for (const std::string& line : log.lines()) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            named = std::stoi(line.substr(at + prefix.size())) > 0;
    }
    EXPECT_TRUE(named) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(player.getAllScores().empty());
    EXPECT_EQ(testsupport::readFile(setup.library() / "local-scores.json.bad"), damaged);
    // Reading only makes the copy. The damaged file itself stays in place until there is something
    // to save.
    EXPECT_EQ(testsupport::readFile(setup.scoresFile()), damaged);

    // Adding saves at once, and this is the moment the damaged file is replaced. The copy made
    // earlier must survive it unchanged, which the next line checks.
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 10, 50, 1, true, 1));
    EXPECT_EQ(testsupport::readFile(setup.library() / "local-scores.json.bad"), damaged);
    EXPECT_NE(setup.create().getScenarioScores(kLocalCrossroads), nullptr);
}

TEST(LocalPlayer, OddMembersAreSkippedWithAWarningAndTheRestIsRead)
{
    scorestest::ScoresSetup setup;
    setup.putFixture("local-scores-bad-side-keys.json");
    const std::string original = testsupport::readFile(setup.scoresFile());
    testsupport::LogCapture log;
    LocalPlayer& player = setup.create();
    // A side key has to be a whole number that is not negative and fits the type, and each of the
    // first three breaks one of these rules. A record with a missing or wrong value is dropped
    // whole instead of being filled up with zeros.
    for (const char* warned :
        { "side 'x' is not a side number", "side '-1' is not a side number",
            "side '99999999999' is not a side number", "\"nonai\" side 0: score is missing or not an integer",
            "\"nonai\" side 2: greatestDifficulty is missing or not an integer",
            "the count of 'truck' is not an integer" })
        EXPECT_TRUE(log.contains(std::string("'local-scores.json'")) && log.contains(warned))
            << warned << ::testing::PrintToString(log.lines());
    const scores::ScenarioScoreCollection* scores = player.getScenarioScores(kLocalCrossroads);
    ASSERT_NE(scores, nullptr);
    // Of the records against the computer only side 1 has a usable key. Dropping its neighbours
    // must not affect it, nor the valid count in the statistics.
    EXPECT_EQ(scores->getScores(true).size(), 1u);
    EXPECT_EQ(*scores->get(1, true), ScenarioScore(kLocalCrossroads, 1, 9, 20, 1, true, 2));
    EXPECT_TRUE(scores->getScores(false).empty());
    EXPECT_EQ(player.getStats().getDestroyedCount("medium-tank"), 3);
    // What the next save drops is kept.
    EXPECT_EQ(testsupport::readFile(setup.library() / "local-scores.json.bad"), original);
}

TEST(LocalPlayer, FilesOfOtherShapesStartWithNoScoresAndAreKept)
{
    // These go from valid JSON of the wrong kind, through a missing or wrongly typed collection
    // and a wrong type deeper inside, to an empty file that is not JSON at all. None of them may
    // stop the player from being created.
    for (const char* text : { "[]", "{}", "{\"collection\": []}", "{\"collection\": {\"a\": 3}}",
             "{\"collection\": {\"a\": {\"ai\": 1}}, \"stats\": 5}", "null", "" }) {
        scorestest::ScoresSetup setup;
        setup.putScores(text);
        LocalPlayer& player = setup.create();
        EXPECT_EQ(player.countAIScoresAtDifficulty(0), 0) << text;
        // The copy has the original text even where nothing useful could be read, including the
        // empty file, whose copy is empty too.
        EXPECT_EQ(testsupport::readFile(setup.library() / "local-scores.json.bad"), text) << text;
    }
}

TEST(LocalPlayer, AFileThatCannotBeReadIsNeverOverwritten)
{
    scorestest::ScoresSetup setup;
    // A directory where the file should be: nothing can be read from it or replace it safely.
    fs::create_directory(setup.scoresFile());
    // The file inside keeps the directory from being empty, so a rename over it or a plain removal
    // fails, and it serves as proof that the content was left alone.
    testsupport::writeFile(setup.scoresFile() / "inside", "kept");
    testsupport::LogCapture log;
    LocalPlayer& player = setup.create();
    // Adding tries to save, and that save has to be refused. Since the existing scores could not
    // be read, writing would replace them with this one record.
    player.addScenarioScore(localRecord(kLocalCrossroads, 0, 10, 50, 1, true, 1));
    EXPECT_TRUE(log.contains("LocalPlayer: can't read")) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("is not rewritten")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(testsupport::readFile(setup.scoresFile() / "inside"), "kept");
    // The record stays for this run.
    EXPECT_NE(player.getScenarioScores(kLocalCrossroads), nullptr);
}

TEST(LocalPlayer, ALibraryThatRefusesWritesLogsTheFailureAndKeepsTheOldFile)
{
    scorestest::ScoresSetup setup;
    setup.putFixture("local-scores-golden.json");
    const std::string golden = testsupport::readFile(setup.scoresFile());
    // The player is created while the folder is still writable, so that only the later save runs
    // into the refusal.
    LocalPlayer& player = setup.create();
    testsupport::LogCapture log;
    {
        // The block ends the limit and restores the permissions before the checks, and above all
        // before the save that is expected to work again.
        UnwritableLibrary readOnly(setup.library());
        player.addScenarioScore(localRecord(kLocalCrossroads, 0, 99, 100, 3, true, 2));
    }
    EXPECT_TRUE(log.contains("LocalPlayer: can't save the scores to '" + setup.scoresFile().string() + "'"))
        << ::testing::PrintToString(log.lines());
    // The failed save must not have shortened or emptied the old file, so the new text cannot be
    // written straight over it.
    EXPECT_EQ(testsupport::readFile(setup.scoresFile()), golden);
    // The records in memory stay, and the next save writes them.
    EXPECT_EQ(player.getScenarioScores(kLocalCrossroads)->get(0, true)->getScore(), 99);
    // The score of 99 replaces the 40 of the golden file for this side. It was merged in memory
    // although the save failed, so an ordinary save is enough to catch up.
    ASSERT_TRUE(player.save());
    EXPECT_EQ(setup.create().getScenarioScores(kLocalCrossroads)->get(0, true)->getScore(), 99);
}

TEST(LocalPlayer, StatisticsAreWrittenAtTheEndOfAGameAndAtExitWithoutARecord)
{
    scorestest::ScoresSetup setup;
    // The first path is where the file lies on disk, the second is the name the scenario is known
    // by. The units have to be loaded before the events below, which refer to them by number.
    ASSERT_TRUE(setup.sim().loadFile(
        testsupport::binaryDir().string() + "/" + kLocalCrossroads, kLocalCrossroads, true));
    // Red (side 1) is the computer's, blue the local player's.
    setup.objects().playerManager.setPlayers({ { 1u, 2u } }, {}, "");
    // The player has to exist before the events are raised, or it would not hear of the
    // destructions it counts.
    setup.create();
    scripting::EventManager& events = setup.objects().eventManager;
    // Blue's rifle squad (10) destroys red's tank (23).
    events.raise(scripting::EventArgsUU(scripting::EventId::EntityWillBeDestroyed, 23, 10));
    // A destruction changes only the count in memory; writing waits for the end of the game.
    EXPECT_FALSE(fs::exists(setup.scoresFile()));
    events.raise(scripting::EventData(scripting::EventId::GameOver));
    EXPECT_NE(testsupport::readFile(setup.scoresFile())
                  .find("\"stats\":{\"aiUnitsDestroyed\":{\"medium-tank\":1}}"),
        std::string::npos);

    // A second tank falls after the game-over save, so the file still says 1 at this point and the
    // 2 below can only come from the save at exit.
    events.raise(scripting::EventArgsUU(scripting::EventId::EntityWillBeDestroyed, 27, 10));
    // Resetting ends the player as leaving the program does, and its statistics are written then,
    // although no score was ever added.
    setup.players().reset();
    EXPECT_NE(testsupport::readFile(setup.scoresFile())
                  .find("\"stats\":{\"aiUnitsDestroyed\":{\"medium-tank\":2}}"),
        std::string::npos);
    // The new player starts from the saved count of 2 and not from zero, so the statistics go on
    // from one run to the next.
    EXPECT_EQ(setup.create().getStats().getDestroyedCount("medium-tank"), 2);
}

TEST(LocalPlayer, AReplacedPlayerNoLongerHearsDestructions)
{
    scorestest::ScoresSetup setup;
    ASSERT_TRUE(setup.sim().loadFile(
        testsupport::binaryDir().string() + "/" + kLocalCrossroads, kLocalCrossroads, true));
    setup.objects().playerManager.setPlayers({ { 1u, 2u } }, {}, "");
    // This player is replaced by the next line. It was listening to the same event manager, so it
    // has to stop when it goes.
    setup.create();
    LocalPlayer& player = setup.create();
    testsupport::LogCapture log;
    setup.objects().eventManager.raise(
        scripting::EventArgsUU(scripting::EventId::EntityWillBeDestroyed, 23, 10));
    EXPECT_EQ(player.getStats().getDestroyedCount("medium-tank"), 1);
    // The count in the current player would be 1 even if the old one were still listening, as each
    // keeps its own statistics. The number of log lines shows it: a second listener would write
    // the message twice.
    size_t counted = 0;
    for (const std::string& line : log.lines())
        counted += line.find("have been destroyed.") != std::string::npos;
    EXPECT_EQ(counted, 1u) << ::testing::PrintToString(log.lines());
}

// Asking before create() is answered with null and a message in the log instead of a crash, so a
// caller has to check the result.
TEST(LocalPlayer, TheCurrentPlayerAskedForTooEarlyIsNull)
{
    scorestest::ScoresSetup setup;
    testsupport::LogCapture log;
    EXPECT_EQ(setup.players().getCurrent(), nullptr);
    EXPECT_TRUE(log.contains("Current local player requested too early."));
    setup.create();
    EXPECT_NE(setup.players().getCurrent(), nullptr);
}

// The built program over a damaged scores file: the error is logged, the old bytes are
// kept aside, and the game starts.
TEST(LocalPlayerStartUp, ADamagedFileIsLoggedKeptAsBadAndTheGameStarts)
{
    // A temporary data home keeps the run away from the scores of whoever runs the tests.
    testsupport::TempDir home;
    fs::create_directories(home.path() / "tessel");
    const fs::path file = home.path() / "tessel" / "local-scores.json";
    fs::copy_file(testsupport::fixturePath("scores/local-scores-damaged.json"), file);
    const std::string damaged = testsupport::readFile(file);
    std::string out;
    // The program is started headless and ends by itself after 10 frames, so a status of 0 means
    // it got through its start and its exit in spite of the file.
    const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string() + "' --headless --frames 10 2>&1",
        &out);
    EXPECT_EQ(status, 0) << out;
    // The full path has to be in the message, because the program's log is the only place where a
    // player can learn which file was damaged.
    EXPECT_NE(out.find("LocalPlayer: Error parsing '" + file.string() + "': "), std::string::npos) << out;
    EXPECT_EQ(testsupport::readFile(home.path() / "tessel" / "local-scores.json.bad"), damaged);
    // The greeting shows that the game itself came up, which the exit status alone would not
    // prove.
    EXPECT_NE(out.find("Welcome to"), std::string::npos) << out;
}
