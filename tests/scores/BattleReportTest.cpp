// The battle report of a finished game: each side's score under the three scoring rules,
// the control points' truncated victory points, the local user's outcome and record, and the
// text form the objectives window logs.
#include "scores/BattleReport.h"

#include "app/HeadlessSimulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <locale>
#include <sstream>
#include <string>

namespace
{

// A two-sided game at its end over the crossroads' world: blue (0) the local user's, red (1)
// the computer's unless aiSides says otherwise.
struct EndedGame {
    // The side strings are the inside of a JSON object without its braces, so a test can append a
    // member with a leading comma or replace the whole string.
    std::string side0 = R"("iuvp": 100, "suvp": 0, "lvp": 30, "ahvp": 5)";
    std::string side1 = R"("iuvp": 80, "suvp": 10, "lvp": 50, "ahvp": 0, "aid": "Hard")";
    // Index of the winning side, spliced in as a bare number; 4294967295, the largest 32-bit
    // value, stands for no winner.
    std::string winner = "0";
    std::string aiSides = "[1]";
    // Further entities for the end of the array. A non-empty text must begin with a comma, because
    // it follows the last entity directly.
    std::string more;

    std::string text() const
    {
        return R"({"world": "world.json", "aiSides": )" + aiSides + R"(, "entities": [
            0, {"Side": {"code": "blue", "al": "allies", )"
            + side0 + R"(}},
            1, {"Side": {"code": "red", "al": "axis", )"
            + side1 + R"(}},
            {"TurnCounter": {"gt": 3, "ps": 0, "fs": 0, "st": 2, "wi": )"
            + winner + R"(}},
            {"ScriptUI": {"ui": {}, "var": {}}})"
            + more + "]}";
    }
};

class BattleReportTest : public ::testing::Test
{
protected:
    scores::BattleReport load(const EndedGame& game)
    {
        const std::string folder = root + "data/scenarios/crossroads/";
        // Throws because the ASSERT macros need a function that returns void. GoogleTest reports
        // the exception as a failure of the running test.
        if (!headless.loadText(game.text(), "ended.json", kPath, folder, false))
            throw std::runtime_error("the ended game does not load");
        return scores::BattleReport(
            headless.entities(), headless.objects().playerManager, kPath, headless.objects().mod);
    }

    static constexpr const char* kPath = "data/scenarios/crossroads/state.json";
    // Must stay above headless, whose initialiser reads it. The closing slash matters as well,
    // since load appends the scenario folder without adding one.
    std::string root = testsupport::binaryDir().string() + "/";
    app::HeadlessSimulation headless { root };
};

} // namespace

TEST_F(BattleReportTest, StandardScoringGainsTheOtherSidesLossesAndRecordsTheLocalResult)
{
    const scores::BattleReport report = load(EndedGame {});
    ASSERT_EQ(report.getSideCount(), 2);
    EXPECT_EQ(report.getScoringType(), scores::ScoringType::Standard);
    // A side's score is its initial and spawned points, less its own losses, plus its ad hoc
    // points and the other side's losses. Blue: 100 + 0 - 30 + 5 + 50 = 125. Red: 80 + 10 - 50 + 0
    // + 30 = 70. The losses cancel out in the total of 195.
    EXPECT_FLOAT_EQ(report.getSide(0)->getScore(), 125.0f);
    EXPECT_FLOAT_EQ(report.getSide(1)->getScore(), 70.0f);
    EXPECT_FLOAT_EQ(report.getTotalScore(), 195.0f);
    EXPECT_EQ(report.getLocalUserOutcome(), scores::GameOutcome::Victory);
    EXPECT_EQ(report.getLocalUserIndex(), 0);
    EXPECT_TRUE(report.isAIGame());
    EXPECT_FALSE(report.isNetworkGame());
    EXPECT_EQ(report.getDifficulty(), components::AIDifficulty::Hard);
    // An index past the last side and a negative one both give a null pointer, so callers can
    // probe without checking the count first.
    EXPECT_EQ(report.getSide(2), nullptr);
    EXPECT_EQ(report.getSide(-1), nullptr);
    const auto score = report.createScenarioScore();
    ASSERT_NE(score, nullptr);
    // The record takes the local side's score, 125, as its result and the total of both sides,
    // 195, as its maximum.
    EXPECT_EQ(*score, scores::ScenarioScore(kPath, 0, 125, 195, 2, true, 2));
}

TEST_F(BattleReportTest, ScoringRulesOutcomesAndControlPoints)
{
    struct Case {
        const char* name;
        EndedGame game;
        scores::ScoringType type;
        float score0;
        float score1;
        scores::GameOutcome outcome;
        int32_t controlPoints0;
    };
    EndedGame manual;
    // Red alone gets an "sc". Blue then scores 0 because it has none, and its victory points no
    // longer count.
    manual.side1 += R"(, "sc": 0.5)";
    EndedGame onePointFive;
    onePointFive.more = R"(, 30, {"blueprint": "control-point", "Allegiance": {"s": 0}, "VictoryPoints": 1.5},
        31, {"blueprint": "control-point", "Allegiance": {"s": 0}, "VictoryPoints": 1.5},
        32, {"blueprint": "control-point", "Allegiance": {"s": 1}, "VictoryPoints": 7})";
    EndedGame pointSix;
    // The running sum is cut after each point: 0 + 0.6 becomes 0, and so does the next. Adding
    // both first would give 1.2 and leave 1, so this case tells the two orders apart.
    pointSix.more = R"(, 30, {"blueprint": "control-point", "Allegiance": {"s": 0}, "VictoryPoints": 0.6},
        31, {"blueprint": "control-point", "Allegiance": {"s": 0}, "VictoryPoints": 0.6})";
    EndedGame draw;
    draw.winner = "4294967295";
    EndedGame lost;
    lost.winner = "1";
    const Case cases[] = {
        // One side's "sc" switches every side to its own "sc" alone.
        { "manual", manual, scores::ScoringType::Manual, 0.0f, 0.5f, scores::GameOutcome::Victory, 0 },
        // 1 after the first point, 2.5 cut to 2 after the second; red's 7 is its own.
        { "1.5 twice", onePointFive, scores::ScoringType::Standard, 127.0f, 77.0f,
            scores::GameOutcome::Victory, 2 },
        { "0.6 twice", pointSix, scores::ScoringType::Standard, 125.0f, 70.0f, scores::GameOutcome::Victory,
            0 },
        // The local side leads, yet no winner is a draw.
        { "draw", draw, scores::ScoringType::Standard, 125.0f, 70.0f, scores::GameOutcome::Draw, 0 },
        { "lost", lost, scores::ScoringType::Standard, 125.0f, 70.0f, scores::GameOutcome::Defeat, 0 },
    };
    // All cases load into the fixture's one simulation, so a report is read in full before the
    // next game is loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scores::BattleReport report = load(c.game);
        // The sides are dereferenced below, so a wrong count ends the test here; the trace above
        // names the case.
        ASSERT_EQ(report.getSideCount(), 2);
        EXPECT_EQ(report.getScoringType(), c.type);
        EXPECT_EQ(report.getSide(1)->getScoringType(), c.type);
        EXPECT_FLOAT_EQ(report.getSide(0)->getScore(), c.score0);
        EXPECT_FLOAT_EQ(report.getSide(1)->getScore(), c.score1);
        EXPECT_EQ(report.getLocalUserOutcome(), c.outcome);
        EXPECT_EQ(report.getSide(0)->getControlPointVictoryPoints(), c.controlPoints0);
    }
}

TEST_F(BattleReportTest, RecordsRoundHalvesToEvenAndMedalsStayInRange)
{
    struct Case {
        const char* side0;
        const char* side1;
        int score;
        int maxScore;
        int medals;
    };
    // The maximum is the rounded sum of the unrounded scores: 2.5 + 0.5 gives 3, where rounding
    // each side first would give 2 + 0 = 2. In the second case 3.5 is both score and total, so
    // both become 4 and earn full medals. In the last, 10 against a maximum of 1 is held at three
    // medals.
    const Case cases[] = {
        { R"("sc": 2.5)", R"("sc": 0.5)", 2, 3, 2 },
        { R"("sc": 3.5)", R"("sc": 0.0)", 4, 4, 3 },
        // Nothing scored at all: no medal instead of a division by zero.
        { R"("sc": 0.25)", R"("sc": -0.25)", 0, 0, 0 },
        // A negative total may not give a negative or fourth medal.
        { R"("sc": 3)", R"("sc": -5)", 3, -2, 0 },
        { R"("sc": 10)", R"("sc": -9)", 10, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side0);
        EndedGame game;
        // Replacing the strings drops the victory points as well, so "sc" is all that these sides
        // have.
        game.side0 = c.side0;
        game.side1 = c.side1;
        // The report is a temporary that is gone after this line, so the record has to stand on
        // its own.
        const auto score = load(game).createScenarioScore();
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->getScore(), c.score);
        EXPECT_EQ(score->getMaxScore(), c.maxScore);
        EXPECT_EQ(score->getMedalCount(), c.medals);
    }
}

TEST_F(BattleReportTest, WithoutALocalSideThereIsNoRecord)
{
    EndedGame game;
    // With both sides run by the computer no side is left for the local user: the index is -1, and
    // the side and the record are null.
    game.aiSides = "[0, 1]";
    const scores::BattleReport report = load(game);
    EXPECT_EQ(report.getLocalUserIndex(), -1);
    EXPECT_EQ(report.getLocalUserSide(), nullptr);
    EXPECT_EQ(report.createScenarioScore(), nullptr);
    // The highest computer side decides the difficulty.
    EXPECT_EQ(report.getDifficulty(), components::AIDifficulty::Hard);
}

TEST_F(BattleReportTest, TheTextFormListsEverySideWhateverTheStreamsLocale)
{
    EndedGame game;
    // The added members are counts and a surrender flag, not points, so the scores stay at 125 and
    // 70.
    game.side0 += R"(, "iuc": 4, "lc": 2, "s": true)";
    game.side1 += R"(, "suc": 1)";
    const scores::BattleReport report = load(game);
    const std::string expected
        = "Battle Report\n"
          "Scoring type=Standard, AI=1, localUserOutcome=Victory, totalScore=195, "
          "difficulty=Hard, localUserIndex=0\n"
          " Side index 0:\n"
          "  initialUnitCount=4\n  initialUnitVictoryPoints=100\n  lossesCount=2\n"
          "  lossesVictoryPoints=30\n  spawnedUnitCount=0\n  spawnedUnitVictoryPoints=0\n"
          "  adHocVictoryPoints=5\n  surrendered=yes\n  score=125\n"
          " Side index 1:\n"
          "  initialUnitCount=0\n  initialUnitVictoryPoints=80\n  lossesCount=0\n"
          "  lossesVictoryPoints=50\n  spawnedUnitCount=1\n  spawnedUnitVictoryPoints=10\n"
          "  adHocVictoryPoints=0\n  surrendered=no\n  score=70\n";
    EXPECT_EQ(report.toText(), expected);
    // A stream that groups thousands keeps its own locale afterwards and the report its digits.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        // A group size of one, which repeats for the rest of the number, separates all digits. A
        // score of 125 would come out as "1.2.5" if the report used the stream's locale.
        std::string do_grouping() const override { return "\1"; }
    };
    std::ostringstream out;
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    const std::locale grouped(std::locale::classic(), new Grouping);
    out.imbue(grouped);
    out << report;
    EXPECT_EQ(out.str(), expected);
    // Empties the text but leaves the locale in place, so the next number shows whether writing
    // the report changed it.
    out.str("");
    out << 1234;
    EXPECT_EQ(out.str(), "1.2.3.4");
}
