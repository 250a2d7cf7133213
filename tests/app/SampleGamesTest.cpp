// Every shipped scenario that can be started from the command line, played by the
// computer against itself with seeds 1 to 5 as "tessel --headless --startlocal"
// plays it, in one simulation object graph without a window. Each game must end
// by the scenario's own rules, nothing may be logged as a warning beyond the few
// listed below, and a seed played twice must give the same turns. The scenarios
// tuned as contests (kContested) must also be fought: both sides give orders in
// most turns in which they could, both take losses in most games, and the seeds
// do not all play the same game. Each game's summary line is printed, so a person
// can see what was played.
#include "app/AIPlayerFactory.h"
#include "app/GameObjects.h"
#include "app/GameSummary.h"
#include "app/HeadlessGameReport.h"
#include "components/SideComponent.h"
#include "core/LaunchOptionsParser.h"
#include "core/SessionTestSupport.h"
#include "systems/ScriptUISystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

using sessiontest::SessionHarness;

// Warnings a sound game on the sample data may log here. Each entry is a part of
// the message, with the reason it is expected: none, the sample games log no warning.
const std::vector<std::string> kExpectedWarnings = {};

constexpr uint32_t kFirstSeed = 1;
constexpr uint32_t kLastSeed = 5;
// The stall guards: a game still running past the turn, or a side's turn lasting
// past the frames, has not ended by its rules.
constexpr int kMostTurns = 60;
constexpr int kMostFramesPerTurn = 20000;

// A scenario as "--startlocal" names it, and a name for the test.
struct Scenario {
    std::string folder;
    std::string name;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.folder;
}

// Every folder with a "state.json" under "data/scenarios" and one level down under
// "data/campaigns", in name order.
std::vector<Scenario> shippedScenarios()
{
    const fs::path data = testsupport::binaryDir() / "data";
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "scenarios", error))
        folders.push_back(entry.path());
    for (const auto& campaign : fs::directory_iterator(data / "campaigns", error))
        for (const auto& entry : fs::directory_iterator(campaign.path(), error))
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    std::vector<Scenario> scenarios;
    for (const fs::path& folder : folders) {
        if (!fs::is_regular_file(folder / "state.json"))
            continue;
        const std::string relative = fs::relative(folder, data).generic_string();
        std::string name = relative;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        scenarios.push_back({ relative, name });
    }
    return scenarios;
}

struct PlayedGameSampleGames {
    uint32_t seed = 0;
    // The turn lines, then the result and summary lines.
    std::vector<std::string> lines;
    bool over = false;
    int turns = 0;
    int frames = 0;
    uint32_t winner = components::kNoSide;
    // The trigger whose command ended the game, or "resign".
    std::string endedBy;
    std::map<uint32_t, app::GameSummary::SideCounts> sides;
    std::map<uint32_t, int> losses;
    std::string summary;
    // Warnings and worse, as logged.
    std::vector<std::string> warnings;
};

// Lines logged at warning level or above in the file.
std::vector<std::string> warningLines(const fs::path& log)
{
    std::vector<std::string> found;
    const std::string text = testsupport::readFile(log);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        for (const char* level : { " warning : ", " error : ", " fatal : " })
            if (line.find(level) != std::string::npos)
                found.push_back(line);
        start = end + 1;
    }
    return found;
}

// While it lives, warnings and worse (and nothing else) go to a file as well as the console.
class WarningLog
{
public:
    WarningLog()
        : level_(logger_getLevel())
    {
        logger_setLevel(3);
        logger_initFileLogger(path().c_str(), 1L << 30, 0);
    }
    ~WarningLog()
    {
        logger_closeFileLogger();
        logger_setLevel(level_);
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    std::vector<std::string> lines() const
    {
        logger_closeFileLogger();
        return warningLines(path());
    }

private:
    fs::path path() const { return folder_.path() / "warnings.txt"; }

    testsupport::TempDir folder_;
    unsigned level_;
};

bool hasTurnCounter(const SessionHarness& h)
{
    return h.sim.getWorld()
        && !h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).empty();
}

// The game as the headless run plays it: the launcher starts the scenario with
// both sides the computer's, the die and the computer's sources seeded, and the
// step update runs once a frame.
PlayedGameSampleGames playSampleGames(const Scenario& scenario, uint32_t seed)
{
    PlayedGameSampleGames game;
    game.seed = seed;
    WarningLog warnings;
    {
        SessionHarness h;
        // The scripts' window commands, wired beside the graph as the game wires them.
        systems::ScriptUISystem scriptUI(h.sim.entityManager, h.windows, h.sim.commandManager);
        const app::SystemRegistration scriptUIRegistration(
            h.sim.systemManager, scriptUI, systems::SystemSlot::ScriptUI);
        const std::string seedText = std::to_string(seed);
        const char* argv[] = { "tessel", "--headless", "--startlocal", scenario.folder.c_str(), "--ai-sides",
            "0,1", "--seed", seedText.c_str() };
        core::LaunchOptionsParser parser;
        EXPECT_EQ(
            parser.parse(static_cast<int>(std::size(argv)), argv), core::LaunchOptionsParser::Outcome::Run);
        h.sim.launcherHandler.setLaunchOptions(parser.options());
        h.sim.die.setFixedSeed(seed);
        h.sim.playerManager.setAIPlayerFactory(
            app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, seed));
        app::HeadlessGameReport report(
            h.sim, [&game](const std::string& line) { game.lines.push_back(line); }, false);
        EXPECT_TRUE(h.sim.launcherHandler.handleLaunchOptions());
        h.runFrames();
        EXPECT_NE(h.sim.getWorld(), nullptr) << scenario.folder;
        size_t turnLines = 0;
        for (int frame = 0; h.sim.getWorld() && frame < kMostFramesPerTurn && !report.isGameOver(); ++frame) {
            if (h.session.getLoadMode() == core::LoadMode::None) {
                h.sim.orderDispatcher.update();
                h.sim.speedController.update(true);
            }
            h.endFrame();
            ++game.frames;
            if (hasTurnCounter(h) && h.turnCounter().gameTurn > kMostTurns)
                break;
            if (game.lines.size() != turnLines) {
                turnLines = game.lines.size();
                frame = 0;
            }
        }
        game.over = report.isGameOver();
        if (hasTurnCounter(h)) {
            game.turns = h.turnCounter().gameTurn;
            game.winner = h.turnCounter().winner;
            for (const auto& [side, component] :
                h.sim.entityManager.getComponents(components::ComponentType::Side))
                game.losses[side] = static_cast<const components::SideComponent&>(*component).lossesCount;
        }
        game.sides = report.getSummary().getSides();
        game.summary = report.getSummary().line();
        for (const replay::GameLog::Entry& entry : h.sim.gameLog.getEntries())
            if (entry.eventType == "TriggerEndedGame")
                game.endedBy = entry.triggerName;
        for (const auto& [side, counts] : game.sides)
            if (counts.orders.count(orders::OrderType::Resign))
                game.endedBy = "resign";
        h.sim.playerManager.setAIPlayerFactory(nullptr);
    }
    game.warnings = warnings.lines();
    return game;
}

bool isExpectedWarning(const std::string& line)
{
    return std::any_of(kExpectedWarnings.begin(), kExpectedWarnings.end(),
        [&line](const std::string& expected) { return line.find(expected) != std::string::npos; });
}

std::string joinedSampleGames(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The scenarios whose forces are balanced for a contest; the small campaign and
// hill scenarios are still decided the same way by every seed.
const std::set<std::string> kContested = { "scenarios/crossroads" };

class SampleGames : public testing::TestWithParam<Scenario>
{
};

TEST_P(SampleGames, PlayToTheirEndByTheirRules)
{
    const Scenario& scenario = GetParam();
    const bool contested = kContested.count(scenario.folder) > 0;
    std::vector<PlayedGameSampleGames> games;
    for (uint32_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
        games.push_back(playSampleGames(scenario, seed));
        const PlayedGameSampleGames& game = games.back();
        std::printf("%s seed %u: %s; ended by %s after %d frames\n", scenario.folder.c_str(), seed,
            game.summary.c_str(), game.endedBy.empty() ? "nothing" : ("'" + game.endedBy + "'").c_str(),
            game.frames);
        std::fflush(stdout);
    }

    int bothSidesLost = 0;
    std::set<std::pair<uint32_t, int>> outcomes;
    for (const PlayedGameSampleGames& game : games) {
        SCOPED_TRACE(scenario.folder + " seed " + std::to_string(game.seed) + "\n" + game.summary);
        // The scenario ends itself: a trigger of its script (or a side gives up) before a stall guard.
        EXPECT_TRUE(game.over) << "still running at turn " << game.turns;
        EXPECT_FALSE(game.endedBy.empty()) << "no trigger ended the game";
        // Each side gives its units orders in more than half the turns in which it could (a
        // side holding its points with everything it has left may rightly wait).
        for (const auto& [side, counts] : game.sides)
            if (contested) {
                EXPECT_GT(counts.turnsActed * 2, counts.turnsAble)
                    << "side " << side << " gave orders in " << counts.turnsActed << " of " << counts.turnsAble
                    << " turns in which it could";
            }
        bool bothLost = game.losses.size() >= 2;
        for (const auto& [side, losses] : game.losses)
            bothLost = bothLost && losses > 0;
        bothSidesLost += bothLost ? 1 : 0;
        outcomes.insert({ game.winner, game.turns });
        std::vector<std::string> unexpected;
        for (const std::string& line : game.warnings)
            if (!isExpectedWarning(line))
                unexpected.push_back(line);
        EXPECT_TRUE(unexpected.empty()) << joinedSampleGames(unexpected);
    }
    // Both sides take losses in most games, and the seeds do not all play out alike.
    if (contested) {
        EXPECT_GT(bothSidesLost * 2, static_cast<int>(games.size()))
            << "both sides lost units in " << bothSidesLost << " of " << games.size() << " games";
        EXPECT_GT(outcomes.size(), 1u) << "every seed gives the same winner and turn count";
    }

    // A seed played again gives the same turns, hashes, result and summary.
    const PlayedGameSampleGames again = playSampleGames(scenario, kFirstSeed);
    EXPECT_EQ(joinedSampleGames(again.lines), joinedSampleGames(games.front().lines));
}

INSTANTIATE_TEST_SUITE_P(, SampleGames, testing::ValuesIn(shippedScenarios()),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
