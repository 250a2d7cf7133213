// The statistics heard from destructions in the sample's crossroads scenario: who
// destroyed whom decides the per-kind counts and the no-loss run; and the saved
// counts they start from.
#include "scores/PlayerStats.h"

#include "events/EventData.h"
#include "events/EventManager.h"
#include "scores/ScoresTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

const std::string kStatsCrossroads = "data/scenarios/crossroads/state.json";

// Crossroads' entities: blue (side 0) rifle squads 10 and 11 and tank 14; red (side 1)
// rifle squad 20 and tank 23.
constexpr unsigned kBlueSquad = 10, kBlueSquad2 = 11, kBlueTank = 14, kRedSquad = 20, kRedTank = 23;

enum class StatsPlayers { RedComputer, RedRemoteHuman };

// Can be called again on the same objects: the first test sets a computer red side for the opening
// kill and then switches to the case's own players. Side 0 is the local one in both setups.
void setStatsPlayers(app::SimulationObjects& objects, StatsPlayers players)
{
    if (players == StatsPlayers::RedComputer) {
        objects.playerManager.setPlayers({ { 1u, 2u } }, {}, "");
        return;
    }
    objects.playerManager.setPlayers({}, { { 0u, "me" }, { 1u, "far-away" } }, "instance");
    objects.playerManager.setLocalPlayerId(0);
}

// Raises only the event, with no fighting behind it. The victim comes first: (20, 10) is a win for
// blue, while (10, 20) is a loss.
void destroyEntity(app::SimulationObjects& objects, unsigned victim, unsigned attacker)
{
    objects.eventManager.raise(
        scripting::EventArgsUU(scripting::EventId::EntityWillBeDestroyed, victim, attacker));
}

} // namespace

// Each case begins with one counted kill, so the run stands at 1 before the destruction under
// test. The run afterwards tells three outcomes apart: 2 means the kill counted, 1 that the event
// was ignored, 0 that a loss ended the run.
TEST(PlayerStats, DestructionsCountByWhoDestroyedWhom)
{
    struct Case {
        const char* what;
        StatsPlayers players;
        unsigned victim;
        unsigned attacker;
        // Expected count for medium-tank; a value above 0 also means one entry in the counts and
        // unsaved changes.
        int tanks;
        // The run after one computer unit destroyed before.
        int streak;
        // Fragments of the log lines that contain "destroyed", in order; empty means that no such
        // line may appear.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "the local side destroys a computer tank", StatsPlayers::RedComputer, kRedTank, kBlueSquad, 1, 2,
            { "PlayerStats: 1 medium-tank have been destroyed.",
                "2 AI units have been destroyed with no loss" } },
        // Rifle squads have no entry in the sample's achievements.
        { "a computer unit of a kind without an entry", StatsPlayers::RedComputer, kRedSquad, kBlueTank, 0, 2,
            { "2 AI units have been destroyed with no loss" } },
        { "the computer destroys its own unit", StatsPlayers::RedComputer, kRedSquad, kRedTank, 0, 1, {} },
        { "the local side destroys one of its own", StatsPlayers::RedComputer, kBlueSquad2, kBlueSquad, 0, 1,
            {} },
        { "the computer destroys a local unit", StatsPlayers::RedComputer, kBlueSquad, kRedTank, 0, 0, {} },
        { "a remote human destroys a local unit", StatsPlayers::RedRemoteHuman, kBlueSquad, kRedTank, 0, 1,
            {} },
        { "the local side destroys a remote human's tank", StatsPlayers::RedRemoteHuman, kRedTank, kBlueSquad,
            0, 1, {} },
        // The bridge (33) has no side.
        { "a unit without a side", StatsPlayers::RedComputer, 33, kBlueSquad, 0, 1, {} },
    };
    for (const Case& c : cases) {
        scorestest::ScoresSetup setup;
        ASSERT_TRUE(setup.sim().loadFile(
            testsupport::binaryDir().string() + "/" + kStatsCrossroads, kStatsCrossroads, true));
        setStatsPlayers(setup.objects(), StatsPlayers::RedComputer);
        scores::PlayerStats& stats = setup.create().getStats();
        // A rifle squad is used since its kind has no achievement entry: the run grows to 1 while
        // the counts stay empty and nothing is left to save.
        destroyEntity(setup.objects(), kRedSquad, kBlueSquad);
        ASSERT_EQ(stats.getNoLossStreak(), 1) << c.what;

        setStatsPlayers(setup.objects(), c.players);
        // Opened after the first kill so that only lines from the case's own destruction are
        // captured.
        testsupport::LogCapture log;
        destroyEntity(setup.objects(), c.victim, c.attacker);
        EXPECT_EQ(stats.getDestroyedCount("medium-tank"), c.tanks) << c.what;
        EXPECT_EQ(stats.getDestroyedCounts().size(), c.tanks > 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(stats.getNoLossStreak(), c.streak) << c.what;
        // The run alone is not something to save: the second case raises it to 2 and still expects
        // no unsaved changes.
        EXPECT_EQ(stats.hasUnsavedChanges(), c.tanks > 0) << c.what;
        std::vector<std::string> lines;
        for (const std::string& line : log.lines())
            if (line.find("destroyed") != std::string::npos)
                lines.push_back(line);
        // Must stop here on a mismatch, because the loop below indexes c.lines by the position in
        // lines.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << c.what << ": " << lines[i];
    }
}

TEST(PlayerStats, CountsGoOnFromTheSavedOnesAndAwardAtTheirThresholds)
{
    scorestest::ScoresSetup setup;
    // Has to be in place before create(), which reads the saved scores. The 4 here plus one tank
    // below gives 5.
    setup.putScores("{\"collection\": {}, \"stats\": {\"aiUnitsDestroyed\": {\"medium-tank\": 4}}}");
    ASSERT_TRUE(setup.sim().loadFile(
        testsupport::binaryDir().string() + "/" + kStatsCrossroads, kStatsCrossroads, true));
    setStatsPlayers(setup.objects(), StatsPlayers::RedComputer);
    scores::PlayerStats& stats = setup.create().getStats();
    EXPECT_FALSE(stats.hasUnsavedChanges());
    EXPECT_FALSE(setup.achievements().isAwarded("TANKS_DESTROYED_5"));
    destroyEntity(setup.objects(), kRedTank, kBlueSquad);
    EXPECT_EQ(stats.getDestroyedCount("medium-tank"), 5);
    // The sample's tank entry starts at 5.
    EXPECT_TRUE(setup.achievements().isAwarded("TANKS_DESTROYED_5"));
    EXPECT_FALSE(setup.achievements().isAwarded("TANKS_DESTROYED_25"));
}

// No scenario is loaded, and the saved counts still come through: a count of 0 is kept and the
// names come out sorted, apc before medium-tank before truck.
TEST(PlayerStats, WritesTheCountsByName)
{
    scorestest::ScoresSetup setup;
    setup.putScores("{\"collection\": {}, \"stats\": {\"aiUnitsDestroyed\": {\"truck\": 2, \"medium-tank\": "
                    "11, \"apc\": 0}}}");
    rapidjson::StringBuffer buffer;
    scores::CompactJsonWriter writer(buffer);
    setup.create().getStats().write(writer);
    EXPECT_STREQ(buffer.GetString(), R"({"aiUnitsDestroyed":{"apc":0,"medium-tank":11,"truck":2}})");
}
