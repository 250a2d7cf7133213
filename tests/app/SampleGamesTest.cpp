// Every shipped scenario that can be started from the command line, and the
// scenarios of the era test mods, played by the computer against itself with
// seeds 1 to 5 as "tessel --headless --startlocal" plays it, in one simulation
// object graph without a window. Each game must end by the scenario's own rules,
// nothing may be logged as a warning beyond the few listed below, and a seed
// played twice must give the same turns. The shipped scenarios and the test mods'
// contests must also be fought: both sides give orders in at least two thirds of
// the turns in which they could, both take losses in most games, and the seeds
// do not all play the same game. Each scenario names the actions its era's rules
// are about; summed over its five games, each must have happened. Each game's
// summary line is printed, with the counts of those actions, so a person can see
// what was played.
#include "app/AIPlayerFactory.h"
#include "app/GameObjects.h"
#include "app/GameSummary.h"
#include "app/HeadlessGameReport.h"
#include "app/SessionTestSupport.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "core/LaunchOptionsParser.h"
#include "drawing/ScriptUISystem.h"
#include "events/EventData.h"
#include "simtypes/Order.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// More entries than a sample game logs (a few hundred orders and attacks).
constexpr size_t kLoggedEntriesOfAGame = 4096;

namespace fs = std::filesystem;

using sessiontest::SessionHarness;

// Warnings a sound game on the sample data may log here. Each entry is a part of
// the message, with the reason it is expected. The sample games log none; the
// entries are for the era test mods.
const std::vector<std::string> kExpectedWarnings = {
    // An attacker that recoils after a melee it did not charge into has no charge path
    // of its own to go back along (the last one recorded is another unit's): it stays,
    // and the rule says why.
    "Expected last charged entity to be ",
};

constexpr uint32_t kFirstSeed = 1;
constexpr uint32_t kLastSeed = 5;
// The stall guards: a game still running past the turn, or a side's turn lasting
// past the frames, has not ended by its rules.
constexpr int kMostTurns = 60;
constexpr int kMostFramesPerTurn = 20000;

// A kind of action an era's rules are about, and the counted keys whose sum shows
// it happened: "order <type>" for an order of that type given by either side,
// "event <name>" for an event raised, "log <type>" for an event entry of the game
// log, or one of the keys ActionCounterSampleGames works out ("rout", "advance",
// "recoil", "support shot", "flight" and "air attack" for an aircraft's move or
// attack order, "reinforcement order" for an order to a unit a script spawned).
struct Characteristic {
    std::string name;
    std::vector<std::string> keys;
};

// A scenario as "--startlocal" names it, in a mod, and a name for the test.
struct Scenario {
    // The folder that holds the mod's "data/", from the source tree's root; empty
    // for the sample mod beside the tests.
    std::string modRoot;
    std::string folder;
    std::string name;
    // Its forces are balanced for a contest, so it must be fought (see the test).
    bool contested = false;
    std::vector<Characteristic> characteristic;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << (scenario.modRoot.empty() ? std::string() : scenario.modRoot + ": ") << scenario.folder;
}

// One row per scenario with actions of its own to show: the sample's crossroads,
// and a scenario for each era test mod. The sample's other scenarios are found in
// its folders and played as contests with no row of their own.
const std::vector<Scenario> kScenarioRows = {
    { "", "scenarios/crossroads", "scenarios_crossroads", true,
        { { "move", { "order Move", "order PathMove" } }, { "ranged fire", { "order RangedAttack" } },
            { "flight", { "flight" } }, { "air attack", { "air attack" } },
            { "reinforcements in action", { "reinforcement order" } } } },
    // Not yet a contest: red is soon down to the squad that holds its point, which
    // the blue tank shoots at from out of its reach, so red rightly waits in most
    // of its last turns.
    { "", "campaigns/breakout/day2", "campaigns_breakout_day2", false, {} },
    // Not a contest by design: the first scenario a new player meets, where red's
    // column cannot reach the outpost before the garrison is relieved at turn 3.
    { "", "scenarios/border/001", "scenarios_border_001", false, {} },
    { "tests/fixtures/mods/ww2-transport-air", "scenarios/airlift", "transport_air_airlift", true,
        { { "load", { "event LoadUnit" } }, { "unload", { "event UnloadUnit" } }, { "flight", { "flight" } },
            { "air attack", { "air attack" } } } },
    { "tests/fixtures/mods/napoleonic", "scenarios/two-villages", "napoleonic_two_villages", true,
        { { "ranged fire", { "order RangedAttack" } }, { "melee or charge", { "order Melee", "order Charge" } },
            { "morph", { "event Morph" } }, { "rout or rally", { "rout", "event Rally" } } } },
    { "tests/fixtures/mods/ancient", "scenarios/the-ford", "ancient_the_ford", true,
        { { "close attack with impact", { "order Charge" } }, { "support shooting", { "support shot" } },
            { "advance or recoil", { "advance", "recoil" } } } },
    { "tests/fixtures/mods/space", "scenarios/outpost", "space_outpost", true,
        { { "squad fire", { "order RangedAttack" } }, { "close combat", { "order Melee", "order Charge" } } } },
    { "tests/fixtures/mods/modern", "scenarios/river-crossing", "modern_river_crossing", true,
        { { "fire-team fire", { "order RangedAttack" } }, { "overwatch fire", { "log OverwatchAttack" } },
            { "attack on a hex", { "order AttackHex" } } } },
};

// The sample's folders with a "state.json" under "data/scenarios" (and in its
// packs, one level down) and one level down under "data/campaigns", in name order, each with its row or as a plain
// scenario; then the rows of other mods.
std::vector<Scenario> allScenarios()
{
    const fs::path data = testsupport::binaryDir() / "data";
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "scenarios", error)) {
        folders.push_back(entry.path());
        // A scenario pack holds its scenarios one level further down.
        if (!fs::is_regular_file(entry.path() / "state.json"))
            for (const auto& inPack : fs::directory_iterator(entry.path(), error))
                folders.push_back(inPack.path());
    }
    for (const auto& campaign : fs::directory_iterator(data / "campaigns", error))
        for (const auto& entry : fs::directory_iterator(campaign.path(), error))
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    std::vector<Scenario> scenarios;
    for (const fs::path& folder : folders) {
        if (!fs::is_regular_file(folder / "state.json"))
            continue;
        const std::string relative = fs::relative(folder, data).generic_string();
        const auto row = std::find_if(kScenarioRows.begin(), kScenarioRows.end(),
            [&relative](const Scenario& s) { return s.modRoot.empty() && s.folder == relative; });
        if (row != kScenarioRows.end()) {
            scenarios.push_back(*row);
            continue;
        }
        std::string name = relative;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        // Every shipped scenario is a contest.
        scenarios.push_back({ "", relative, name, true, {} });
    }
    for (const Scenario& row : kScenarioRows)
        if (!row.modRoot.empty())
            scenarios.push_back(row);
    return scenarios;
}

// The counts of one game by key (see Characteristic).
using ActionCountsSampleGames = std::map<std::string, int>;

// While it lives, counts every order dispatched and every event raised by its
// type, and the actions the behaviour trees take without an order: a unit that
// starts to rout, an attacker that advances into the hex it fought or recoils
// after a close combat, a unit that fires at its charger as it closes in.
class ActionCounterSampleGames
{
public:
    explicit ActionCounterSampleGames(app::SimulationObjects& sim)
        : sim_(sim)
    {
        sim_.orderDispatcher.addListener(this, [this](const orders::Order& order, uint32_t, int) {
            ++counts_["order " + orders::orderTypeName(order.type())];
            countAirOrder(order);
            if (spawned_.count(order.entity()))
                ++counts_["reinforcement order"];
            // A new order ends what the unit's last close combat made it do.
            afterCloseCombat_.erase(order.entity());
        });
        sim_.eventManager.addListener([this](const scripting::EventData& event) { onEvent(event); }, this);
    }
    ~ActionCounterSampleGames()
    {
        sim_.orderDispatcher.removeListener(this);
        sim_.eventManager.removeListener(this);
    }
    ActionCounterSampleGames(const ActionCounterSampleGames&) = delete;
    ActionCounterSampleGames& operator=(const ActionCounterSampleGames&) = delete;

    const ActionCountsSampleGames& counts() const { return counts_; }

private:
    // An aircraft ordered to fly somewhere, or to attack (a bombing run).
    void countAirOrder(const orders::Order& order)
    {
        const auto* mobility = sim_.entityManager.peek<components::MobilityComponent>(order.entity());
        if (!mobility || mobility->getMovementAbilityType() != components::MovementAbilityType::Air)
            return;
        using orders::OrderType;
        if (order.type() == OrderType::Move || order.type() == OrderType::PathMove)
            ++counts_["flight"];
        if (order.type() == OrderType::RangedAttack || order.type() == OrderType::AttackHex)
            ++counts_["air attack"];
    }

    void onEvent(const scripting::EventData& event)
    {
        using scripting::EventId;
        ++counts_[std::string("event ") + scripting::getEventIdName(event.type)];
        if (event.type == EventId::CloseCombat) {
            // hex, attacker, defender, attacker's hits, defender's hits, retreat
            const auto& combat = static_cast<const scripting::EventArgsIUUIII&>(event);
            afterCloseCombat_[combat.arg1] = combat.arg0;
        } else if (event.type == EventId::ChangeHexes) {
            // entity, from, to
            const auto& step = static_cast<const scripting::EventArgsUII&>(event);
            const auto pending = afterCloseCombat_.find(step.arg0);
            if (pending != afterCloseCombat_.end()) {
                ++counts_[step.arg2 == pending->second ? "advance" : "recoil"];
                afterCloseCombat_.erase(pending);
            }
            const auto* mobility = sim_.entityManager.peek<components::MobilityComponent>(step.arg0);
            if (mobility && mobility->routedOrEvaded == components::RoutedOrEvaded::InProgress
                && routing_.insert(step.arg0).second)
                ++counts_["rout"];
            if (mobility && mobility->routedOrEvaded != components::RoutedOrEvaded::InProgress)
                routing_.erase(step.arg0);
        } else if (event.type == EventId::EntitySpawned) {
            // entity, spawn type
            spawned_.insert(static_cast<const scripting::EventArgsUU&>(event).arg0);
        } else if (event.type == EventId::AutoRout) {
            // A unit that had to rout and found no way out.
            ++counts_["rout"];
        } else if (event.type == EventId::PreFire) {
            // firer, target, weapon, 0, 8 for the last shot at a charger
            const auto& fire = static_cast<const scripting::EventArgsUUSII&>(event);
            if (fire.arg4 == 8)
                ++counts_["support shot"];
        }
    }

    app::SimulationObjects& sim_;
    ActionCountsSampleGames counts_;
    // Attackers of a close combat not yet moved or ordered since, with the combat's hex.
    std::map<uint32_t, int> afterCloseCombat_;
    // Units counted as routing, until they move while no longer routing.
    std::set<uint32_t> routing_;
    // Units spawned during the game.
    std::set<uint32_t> spawned_;
};

// A copy of a test mod's folder with the sample's art linked beside its data, as
// the game finds them beside the executable.
class ModFolderSampleGames
{
public:
    explicit ModFolderSampleGames(const std::string& modRoot)
    {
        fs::copy(testsupport::sourceDir() / modRoot, folder_.path(), fs::copy_options::recursive);
        fs::create_directory_symlink(testsupport::binaryDir() / "art", folder_.path() / "art");
    }
    // With a closing slash.
    std::string root() const { return folder_.str() + "/"; }

private:
    testsupport::TempDir folder_;
};

// The sum of the keys' counts.
int countOf(const Characteristic& action, const ActionCountsSampleGames& counts)
{
    int sum = 0;
    for (const std::string& key : action.keys) {
        const auto found = counts.find(key);
        sum += found == counts.end() ? 0 : found->second;
    }
    return sum;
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
    ActionCountsSampleGames actions;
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
        std::unique_ptr<ModFolderSampleGames> mod;
        if (!scenario.modRoot.empty())
            mod = std::make_unique<ModFolderSampleGames>(scenario.modRoot);
        // The HUD the game ships, so that the games run under it as a player's would; a mod
        // with windows of its own shows those first, as the game does.
        std::vector<std::string> layouts { (testsupport::binaryDir() / "cs").string() + "/" };
        if (mod && fs::exists(fs::path(mod->root()) / "cs"))
            layouts.insert(layouts.begin(), mod->root() + "cs/");
        SessionHarness h(mod ? mod->root() : testsupport::binaryDir().string() + "/", layouts);
        ActionCounterSampleGames actions(h.sim);
        // The whole game's log entries are counted below: rings that hold a game.
        h.sim.gameLog.setKeptRecords(kLoggedEntriesOfAGame);
        // The scripts' window commands, wired beside the graph as the game wires them.
        drawing::ScriptUISystem scriptUI(h.sim.entityManager, h.windows, h.sim.commandManager);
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
        EXPECT_NE(h.sim.getWorld(), nullptr) << scenario.name;
        size_t turnLines = 0;
        for (int frame = 0; h.sim.getWorld() && frame < kMostFramesPerTurn && !report.isGameOver(); ++frame) {
            if (h.session.getLoadMode() == app::LoadMode::None) {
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
        game.actions = actions.counts();
        // The game log tells a shot out of turn (overwatch) from one ordered; its rings held the whole game.
        EXPECT_LT(h.sim.gameLog.getEntries().size(), kLoggedEntriesOfAGame) << scenario.name;
        for (const replay::GameLog::Entry& entry : h.sim.gameLog.getEntries())
            if (!entry.eventType.empty())
                ++game.actions["log " + entry.eventType];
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

class SampleGames : public testing::TestWithParam<Scenario>
{
};

TEST_P(SampleGames, PlayToTheirEndByTheirRules)
{
    const Scenario& scenario = GetParam();
    const bool contested = scenario.contested;
    std::vector<PlayedGameSampleGames> games;
    std::vector<int> actionTotals(scenario.characteristic.size(), 0);
    for (uint32_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
        games.push_back(playSampleGames(scenario, seed));
        const PlayedGameSampleGames& game = games.back();
        std::string actionText;
        for (size_t i = 0; i < scenario.characteristic.size(); ++i) {
            const int count = countOf(scenario.characteristic[i], game.actions);
            actionTotals[i] += count;
            actionText += (i ? ", " : "; actions ") + scenario.characteristic[i].name + " " + std::to_string(count);
        }
        std::printf("%s seed %u: %s; ended by %s after %d frames%s\n", scenario.name.c_str(), seed,
            game.summary.c_str(), game.endedBy.empty() ? "nothing" : ("'" + game.endedBy + "'").c_str(),
            game.frames, actionText.c_str());
        std::fflush(stdout);
    }

    int bothSidesLost = 0;
    std::set<std::pair<uint32_t, int>> outcomes;
    for (const PlayedGameSampleGames& game : games) {
        SCOPED_TRACE(scenario.name + " seed " + std::to_string(game.seed) + "\n" + game.summary);
        // The scenario ends itself: a trigger of its script (or a side gives up) before a stall guard.
        EXPECT_TRUE(game.over) << "still running at turn " << game.turns;
        EXPECT_FALSE(game.endedBy.empty()) << "no trigger ended the game";
        // Each side gives its units orders in at least two thirds of the turns in which it
        // could (a side holding its points with everything it has left may rightly wait).
        for (const auto& [side, counts] : game.sides)
            if (contested) {
                EXPECT_GE(counts.turnsActed * 3, counts.turnsAble * 2)
                    << "side " << side << " gave orders in " << counts.turnsActed << " of "
                    << counts.turnsAble << " turns in which it could";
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
    // Each of the era's own actions happened in some game.
    for (size_t i = 0; i < scenario.characteristic.size(); ++i)
        EXPECT_GT(actionTotals[i], 0) << scenario.characteristic[i].name << " never happened in "
                                      << games.size() << " games";

    // A seed played again gives the same turns, hashes, result and summary.
    const PlayedGameSampleGames again = playSampleGames(scenario, kFirstSeed);
    EXPECT_EQ(joinedSampleGames(again.lines), joinedSampleGames(games.front().lines));
}

INSTANTIATE_TEST_SUITE_P(, SampleGames, testing::ValuesIn(allScenarios()),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
