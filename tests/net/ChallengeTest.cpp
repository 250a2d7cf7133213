// Challenge records read from the server's challenge objects (tests/fixtures/net/challenges/):
// slots and sides, defaults, the refusals that keep hostile ids, scenario paths and counts out,
// versions, and the stage texts.
#include "net/Challenge.h"

#include "net/ChallengeCache.h"
#include "net/ServerChallengeStage.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>

namespace
{

// Reads one fixture as a single object, the form that Challenge::read takes. A parse error is
// reported with the fixture's name, and the document is returned all the same.
rapidjson::Document challengeFixture(const std::string& name)
{
    rapidjson::Document doc;
    doc.Parse(testsupport::readFile(testsupport::fixturePath("net/challenges/" + name + ".json")).c_str());
    EXPECT_FALSE(doc.HasParseError()) << name;
    return doc;
}

// Reading a record needs the mod's scenarios to check the scenario path against, so the suite
// builds the sample mod once and the tests share it. The records themselves are local to the tests
// and do not go through the cache.
class ChallengeRecords : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sample_ = new testsupport::SampleModFactories(testsupport::binaryDir().string() + "/");
    }
    static void TearDownTestSuite()
    {
        delete sample_;
        sample_ = nullptr;
    }
    const net::ChallengeScenarios& scenarios() const { return sample_->challenges.getScenarios(); }

    static inline testsupport::SampleModFactories* sample_ = nullptr;
};

} // namespace

// Each row reads one fixture into a new record and checks three things: whether read() accepts it,
// what it logs, and, where the row has a check, what the getters then return.
TEST_F(ChallengeRecords, FixturesReadAsTheServerMeantThem)
{
    using Check = std::function<void(const net::Challenge&)>;
    // An empty message means that nothing at all may be logged, not that the log goes unchecked. A
    // null check skips the last step. The check also runs for refused fixtures, which is how the
    // empty participant list of "huge-side-count" is seen.
    struct Case {
        const char* fixture;
        bool ok;
        const char* message;
        Check check;
    };
    // Rows keep the pointer from c_str(), so this string has to outlive the loop over them.
    const std::string refused = "refused: unsafe id or unknown scenario";
    for (const Case& c : {
             // A slot no participant names reads as a duplicate.
             Case { "duplicate-slot", false, "Participants had duplicate side indexes", nullptr },
             Case { "participants-reversed", true, "",
                 [](const net::Challenge& r) {
                     // A failed ASSERT returns from this lambda alone, which is enough to keep the
                     // indexing below from running past the end.
                     ASSERT_EQ(r.participants().size(), 2u);
                     // Listed slot 1 first; slot k plays the scenario's k-th smallest coded side.
                     EXPECT_EQ(r.participants()[0].userName, "a");
                     EXPECT_EQ(r.participants()[0].side, 0u);
                     EXPECT_EQ(r.participants()[1].userName, "b");
                     EXPECT_EQ(r.participants()[1].side, 1u);
                     // Only the boolean true resigns; 1 does not.
                     EXPECT_FALSE(r.hasResigned(0));
                     // Slot 1 carries the boolean true and slot 0 the number 1, so one record
                     // shows both readings.
                     EXPECT_TRUE(r.hasResigned(1));
                     EXPECT_EQ(r.getWinnerUserName(), "b");
                     EXPECT_EQ(r.getChallengerUserName(), "a");
                     EXPECT_EQ(r.getPhasingUserName(), "b");
                     EXPECT_EQ(r.getChallengerSide(), 0);
                     EXPECT_EQ(r.getPhasingSide(), 1);
                     // With two sides, side 1 belongs to participant 1, while side 2 does not
                     // exist and gives -1.
                     EXPECT_EQ(r.getParticipantIndexForSide(1), 1);
                     EXPECT_EQ(r.getParticipantIndexForSide(2), -1);
                     EXPECT_EQ(r.getParticipantIndex("b"), 1);
                     EXPECT_EQ(r.getUserNameForSide(1), "b");
                     EXPECT_EQ(r.getOpponentUserName("a"), "b");
                     EXPECT_EQ(r.getOpponentSideIndex("a"), 1);
                     // Starts with a 9 to show that getSideIndices appends: the result is 9, 0, 1
                     // and not just 0, 1.
                     std::vector<uint32_t> sides { 9 };
                     r.getSideIndices(sides);
                     EXPECT_EQ(sides, (std::vector<uint32_t> { 9, 0, 1 }));
                 } },
             Case { "no-winner", true, "",
                 [](const net::Challenge& r) {
                     // Without a winner the index is -1 and the name is empty, so callers can ask
                     // for the name without testing the index first.
                     EXPECT_EQ(r.getWinnerSideIndex(), -1);
                     EXPECT_EQ(r.getWinnerUserName(), "");
                     EXPECT_FALSE(r.hasOldGameState());
                     EXPECT_FALSE(r.hasGameState());
                     // Step indexes follow the same rule: -1 when there is no such state.
                     EXPECT_EQ(r.getOldGameStateStepIndex(), -1);
                     EXPECT_EQ(r.getGameStateStepIndex(), -1);
                     EXPECT_EQ(r.stage(), net::ServerChallengeStage::Playing);
                     EXPECT_EQ(r.turnNumber(), 3);
                     EXPECT_EQ(r.getLastUpdate(), 1772719629); // 2026-03-05T14:07:09Z
                     ASSERT_NE(r.version(), nullptr);
                     EXPECT_EQ(r.version()->toString(), "1.2.0");
                     EXPECT_FALSE(r.isForceBuilderChallenge());
                 } },
             Case { "old-state-zero", true, "",
                 [](const net::Challenge& r) {
                     // The old and the current state are kept apart, each with its own step index,
                     // here 4 and 9.
                     EXPECT_TRUE(r.hasOldGameState());
                     EXPECT_EQ(r.getOldGameStateStepIndex(), 4);
                     EXPECT_TRUE(r.hasGameState());
                     EXPECT_EQ(r.getGameStateStepIndex(), 9);
                 } },
             Case { "old-state-minus-one", true, "",
                 [](const net::Challenge& r) { EXPECT_FALSE(r.hasOldGameState()); } },
             Case { "force-builder-null", true, "",
                 [](const net::Challenge& r) { EXPECT_FALSE(r.isForceBuilderChallenge()); } },
             Case { "force-builder-empty", true, "",
                 [](const net::Challenge& r) { EXPECT_TRUE(r.isForceBuilderChallenge()); } },
             Case { "id-longest", true, "", nullptr },
             // The id names files and addresses; the path is opened below "data/".
             Case { "id-dots", false, refused.c_str(), nullptr },
             Case { "id-comma", false, refused.c_str(), nullptr },
             Case { "id-too-long", false, refused.c_str(), nullptr },
             Case { "scenario-outside", false, refused.c_str(), nullptr },
             // Refused before the participant list is sized.
             Case { "huge-side-count", false, "Participant count/side count mismatch",
                 [](const net::Challenge& r) { EXPECT_TRUE(r.participants().empty()); } },
         }) {
        const rapidjson::Document doc = challengeFixture(c.fixture);
        // A new record for each row, so nothing read from one fixture can show up in the checks of
        // the next.
        net::Challenge record;
        testsupport::LogCapture log;
        EXPECT_EQ(record.read(doc, scenarios()), c.ok) << c.fixture;
        // Tests the first character: a row with a message must find it in the log, and a row with
        // an empty one must find no lines, with the first stray line printed on failure.
        if (*c.message)
            EXPECT_TRUE(log.contains(c.message)) << c.fixture;
        else
            EXPECT_TRUE(log.empty()) << c.fixture << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        if (c.check) {
            // Failures inside the lambda carry only their own line, so the trace adds which
            // fixture was being read.
            SCOPED_TRACE(c.fixture);
            c.check(record);
        }
    }
}

// A path is known only if it names the state file of a scenario in the mod, letter for letter.
// Spellings that a file system would resolve to the same file ("./", "//", a leading slash,
// "x/../") are refused, as are other files beside it and the empty path.
TEST_F(ChallengeRecords, OnlyStateFilesOfTheModsScenariosAreKnown)
{
    struct Case {
        const char* path;
        bool known;
    };
    for (const Case& c : {
             // The first four rows cover the places a state file may lie: scenarios directly or
             // one folder deeper, campaign days, and scenarios inside a data pack. The two after
             // them have the same shape but name a pack and a scenario that the mod does not have.
             Case { "scenarios/crossroads/state.json", true },
             Case { "scenarios/border/002/state.json", true },
             Case { "campaigns/breakout/day1/state.json", true },
             Case { "data-packs/basic/scenarios/meeting-engagement/farmland/state.json", true },
             Case { "data-packs/nopack/scenarios/meeting-engagement/farmland/state.json", false },
             Case { "data-packs/basic/scenarios/meeting-engagement/nowhere/state.json", false },
             Case { "data-packs/basic/scenarios/meeting-engagement/farmland/world.json", false },
             Case { "scenarios/crossroads/world.json", false },
             Case { "scenarios/./crossroads/state.json", false },
             Case { "scenarios//crossroads/state.json", false },
             Case { "/scenarios/crossroads/state.json", false },
             Case { "scenarios/x/../crossroads/state.json", false },
             Case { "mod.json", false },
             Case { "", false },
         })
        EXPECT_EQ(scenarios().isKnownScenario(c.path), c.known) << c.path;
}

// Only a change of version drops the old game state. The fixture is already at 1.2.0, so setting
// 1.2.0 keeps the state and 1.3.0 removes it.
TEST_F(ChallengeRecords, ANewVersionForgetsTheOldGameState)
{
    const rapidjson::Document doc = challengeFixture("old-state-zero");
    net::Challenge record;
    ASSERT_TRUE(record.read(doc, scenarios()));
    record.setVersion(t2d::utils::VersionNumber(1, 2, 0));
    EXPECT_TRUE(record.hasOldGameState()) << "the same version";
    record.setVersion(t2d::utils::VersionNumber(1, 3, 0));
    EXPECT_FALSE(record.hasOldGameState());
    EXPECT_EQ(record.version()->toString(), "1.3.0");
    // A record without a version takes any.
    net::Challenge fresh;
    fresh.setVersion(t2d::utils::VersionNumber(1, 0, 0));
    ASSERT_NE(fresh.version(), nullptr);
    EXPECT_EQ(fresh.version()->toString(), "1.0.0");
}

// COUNT has a text of its own at 3, while values outside the enumeration on either side, 4 and -1,
// give the unknown text instead of reading beyond the names.
TEST(ChallengeStage, DisplayTexts)
{
    // Holds plain integers because 4 and -1 have no enumerator to name them. They are cast at the
    // call.
    struct Case {
        int32_t value;
        const char* text;
    };
    for (const Case& c :
        { Case { 0, "Pregame" }, Case { 1, "Playing" }, Case { 2, "Complete" }, Case { 3, "COUNT" },
            Case { 4, "[Unknown ServerChallengeStage]" }, Case { -1, "[Unknown ServerChallengeStage]" } })
        EXPECT_STREQ(
            net::serverChallengeStageToString(static_cast<net::ServerChallengeStage>(c.value)), c.text)
            << c.value;
}
