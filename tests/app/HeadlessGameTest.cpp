// The computer against itself without a window: what the run prints at every
// turn start and at the end (the result, then the game's summary), that two runs with one seed print the
// same, that a run saved and reloaded at every turn start prints the same again, and the exit statuses of the
// executable.
#include "app/AIPlayerFactory.h"
#include "app/HeadlessGameReport.h"
#include "app/SessionTestSupport.h"
#include "core/LaunchOptionsParser.h"
#include "core/SettingsKeys.h"
#include "events/EventManager.h"
#include "replay/GameLog.h"
#include "support/ExecutableGame.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using sessiontest::SessionHarness;

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

bool isNumber(const std::string& word)
{
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

bool isHex16(const std::string& word)
{
    return word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool singleSpaced(const std::string& line, const std::vector<std::string>& w)
{
    std::string joined;
    for (const std::string& word : w)
        joined += (joined.empty() ? "" : " ") + word;
    return joined == line;
}

// "turn <gt> side <ps> hash <16 hex digits> <16 hex digits>", single spaces.
bool isTurnLine(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    return w.size() == 7 && w[0] == "turn" && isNumber(w[1]) && w[2] == "side" && isNumber(w[3])
        && w[4] == "hash" && isHex16(w[5]) && isHex16(w[6]) && singleSpaced(line, w);
}

// "result: winner <side> <code> turns <gt>" or "result: draw turns <gt>".
bool isResultLine(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    if (w.size() == 6)
        return w[0] == "result:" && w[1] == "winner" && isNumber(w[2]) && w[4] == "turns" && isNumber(w[5])
            && singleSpaced(line, w);
    return w.size() == 4 && w[0] == "result:" && w[1] == "draw" && w[2] == "turns" && isNumber(w[3])
        && singleSpaced(line, w);
}

// "summary: side <n> <code> orders ...": the game's summary line.
bool isSummaryLine(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    return w.size() >= 4 && w[0] == "summary:" && w[1] == "side" && isNumber(w[2]) && singleSpaced(line, w);
}

struct PlayedGame {
    std::vector<std::string> lines;
    bool over = false;
    int reloads = 0;
};

// Crossroads with both sides the computer's at the difficulty, the dice and the players
// seeded with 7, stepped frame by frame as the game's step update does. With
// reloadAtTurnStart every turn is saved and loaded again as it starts, once the
// game is at rest: the last turn's end has been announced and the new side has
// not decided yet. At game speed 1 a frame is one step while nothing is hurried,
// so the save lands on the very step of that announcement.
PlayedGame play(bool reloadAtTurnStart, uint32_t difficulty = 2, int mostFrames = 40000)
{
    PlayedGame game;
    SessionHarness h;
    h.sample.config.setInt(core::SETTING_GAME_SPEED, 1);
    h.sim.die.setFixedSeed(7);
    h.sim.playerManager.setAIPlayerFactory(app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, 7));
    app::HeadlessGameReport report(
        h.sim, [&game](const std::string& line) { game.lines.push_back(line); }, false);
    state::NewGameSetup setup;
    setup.difficulties = { { 0, difficulty }, { 1, difficulty } };
    setup.aiSides = { 0, 1 };
    bool started = false;
    h.session.startGame(sessiontest::kCrossroads, "", setup, [&started](bool ok) { started = ok; });
    h.runFrames();
    EXPECT_TRUE(started);
    size_t reported = game.lines.size();
    bool atRest = false;
    const int listener = 0;
    h.sim.eventManager.subscribe(
        scripting::EventId::ActionCompleted, &listener, [&] { atRest = game.lines.size() > reported; });
    for (int frame = 0; started && frame < mostFrames && !report.isGameOver(); ++frame) {
        if (h.session.getLoadMode() == app::LoadMode::None)
            h.sim.speedController.update(true);
        h.endFrame();
        if (reloadAtTurnStart && atRest && !report.isGameOver()) {
            reported = game.lines.size();
            atRest = false;
            EXPECT_TRUE(h.session.save("turn.json")) << game.lines.back();
            bool loaded = false;
            h.session.loadSavedGame("turn.json", [&loaded](bool ok) { loaded = ok; });
            h.runFrames();
            EXPECT_TRUE(loaded) << game.lines.back();
            ++game.reloads;
        }
    }
    h.sim.eventManager.unsubscribe(scripting::EventId::ActionCompleted, &listener);
    game.over = report.isGameOver();
    h.sim.playerManager.setAIPlayerFactory(nullptr);
    return game;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(HeadlessGame, ASavedAndReloadedGamePlaysOnAsTheOneNeverSaved)
{
    const PlayedGame straight = play(false);
    ASSERT_TRUE(straight.over) << joined(straight.lines);
    ASSERT_GE(straight.lines.size(), 4u);
    for (size_t i = 0; i + 2 < straight.lines.size(); ++i)
        EXPECT_TRUE(isTurnLine(straight.lines[i])) << straight.lines[i];
    EXPECT_TRUE(isResultLine(straight.lines[straight.lines.size() - 2])) << joined(straight.lines);
    EXPECT_TRUE(isSummaryLine(straight.lines.back())) << straight.lines.back();

    const PlayedGame again = play(false);
    EXPECT_EQ(joined(again.lines), joined(straight.lines));

    // Every turn is saved and loaded again as it starts: the same turns, state
    // hashes, written states and result follow. Casual play draws the units'
    // luck each turn, so there the computer's random source must come back too.
    for (const uint32_t difficulty : { 2u, 0u }) {
        SCOPED_TRACE(difficulty);
        const PlayedGame unsaved = difficulty == 2u ? straight : play(false, difficulty);
        const PlayedGame reloaded = play(true, difficulty);
        EXPECT_GE(reloaded.reloads, 2);
        EXPECT_EQ(joined(reloaded.lines), joined(unsaved.lines));
    }
}

TEST(HeadlessGame, TheReportNamesTheWinnerOrTheDraw)
{
    struct Case {
        uint32_t winner;
        const char* line;
    };
    for (const Case& c : {
             Case { 0, "result: winner 0 blue turns 1" },
             Case { 1, "result: winner 1 red turns 1" },
             Case { 0xFFFFFFFFu, "result: draw turns 1" },
         }) {
        SessionHarness h;
        std::vector<std::string> lines;
        app::HeadlessGameReport report(
            h.sim, [&lines](const std::string& line) { lines.push_back(line); }, false);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        lines.clear();
        h.turnCounter().winner = c.winner;
        h.turnCounter().stage = components::TurnCounterStage::Over;
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::GameOver));
        // A second end is not reported again.
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::GameOver));
        // The summary follows the result and ends with the same words.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.line);
        EXPECT_TRUE(isSummaryLine(lines[1])) << lines[1];
        EXPECT_TRUE(lines[1].ends_with("; " + std::string(c.line).substr(std::string("result: ").size())))
            << lines[1];
        EXPECT_TRUE(report.isGameOver());
        // Each turn start is a line with the state hash and the written state's digest.
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(isTurnLine(lines[2])) << lines[2];
        std::ostringstream hash;
        hash << std::hex;
        hash.width(16);
        hash.fill('0');
        hash << h.hash();
        EXPECT_NE(lines[2].find("hash " + hash.str() + " "), std::string::npos) << lines[2];
        // The game's beginning starts the first side's first turn: it has its line too.
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartGame));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3], lines[2]);
    }
}

// The executable as a launcher runs it; its standard output and exit status.
int runTessel(const std::string& arguments, std::string& output)
{
    testsupport::TempDir home;
    const std::string command = "XDG_DATA_HOME='" + home.str() + "' '"
        + (testsupport::binaryDir() / "tessel").string() + "' " + arguments + " 2>/dev/null";
    return testsupport::runCommand(command, &output);
}

// A copy of the program in a folder of its own, beside the given folders of the build's
// (the data, the fonts, the art); the caller adds what it leaves out.
void placeProgram(const std::filesystem::path& folder, std::initializer_list<const char*> beside)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_hard_link(testsupport::binaryDir() / "tessel", folder / "tessel", error);
    if (error)
        fs::copy_file(testsupport::binaryDir() / "tessel", folder / "tessel");
    for (const char* name : beside)
        fs::create_directory_symlink(fs::canonical(testsupport::binaryDir() / name), folder / name);
}

// That copy run as runTessel runs the program.
int runTesselIn(const std::filesystem::path& folder, const std::string& arguments, std::string& output)
{
    testsupport::TempDir home;
    const std::string command = "XDG_DATA_HOME='" + home.str() + "' '" + (folder / "tessel").string() + "' "
        + arguments + " 2>/dev/null";
    return testsupport::runCommand(command, &output);
}

TEST(HeadlessGame, TwoRunsWithOneSeedPrintTheSameGame)
{
    const std::string arguments
        = "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 7 --frames 100000";
    std::string first, second;
    ASSERT_EQ(runTessel(arguments, first), 0) << first;
    ASSERT_EQ(runTessel(arguments, second), 0) << second;
    EXPECT_EQ(first, second);
    std::istringstream in(first);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 4u) << first;
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        EXPECT_TRUE(isTurnLine(lines[i])) << lines[i];
    EXPECT_TRUE(isResultLine(lines[lines.size() - 2])) << first;
    EXPECT_TRUE(isSummaryLine(lines.back())) << first;
}

TEST(HeadlessGame, AGameWhoseSavesFailedEndsWithStatusFour)
{
    // A full disk, as a file-size limit of 0 gives it (standard output and error stay pipes): the
    // game plays to its end, but the settings it changed could not be saved, and whoever started
    // it learns so from the exit status.
    testsupport::TempDir home;
    std::string err;
    const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str()
            + "' sh -c 'ulimit -f 0 && exec \"$0\" --headless --startlocal scenarios/crossroads --ai-sides "
              "0,1 "
              "--seed 7 --frames 100000 2>&1 >/dev/null' '"
            + (testsupport::binaryDir() / "tessel").string() + "'",
        &err);
    EXPECT_EQ(status, 4) << err;
    EXPECT_NE(err.find("saves (of the game or the settings) failed; see the log"), std::string::npos) << err;
    EXPECT_NE(err.find("Config: can't save the settings"), std::string::npos) << err;
}

// The lines of a game driven in the test's process: as the program's composition root
// builds it (ExecutableGame), or over the tests' session harness started through the
// launcher with the seeded dice and computer players, as the program starts it.
std::vector<std::string> linesOfProgramGraph(const std::vector<std::string>& args)
{
    testsupport::ExecutableGame game(args);
    EXPECT_TRUE(game.isStarted());
    for (int frame = 0; frame < 100000 && game.frame(); ++frame) { }
    return game.reportLines;
}

std::vector<std::string> linesOfSessionHarness(const std::vector<std::string>& args, uint64_t seed)
{
    std::vector<std::string> lines;
    SessionHarness h;
    std::vector<const char*> argv { "tessel" };
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    core::LaunchOptionsParser parser;
    EXPECT_EQ(
        parser.parse(static_cast<int>(argv.size()), argv.data()), core::LaunchOptionsParser::Outcome::Run);
    h.sim.launcherHandler.setLaunchOptions(parser.options());
    h.sim.die.setFixedSeed(seed);
    h.sim.playerManager.setAIPlayerFactory(
        app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, seed));
    app::HeadlessGameReport report(
        h.sim, [&lines](const std::string& line) { lines.push_back(line); }, false);
    EXPECT_TRUE(h.sim.launcherHandler.handleLaunchOptions());
    h.runFrames();
    for (int frame = 0; frame < 100000 && h.sim.getWorld() && !report.isGameOver(); ++frame) {
        if (h.session.getLoadMode() == app::LoadMode::None) {
            h.sim.orderDispatcher.update();
            h.sim.speedController.update(true);
        }
        h.endFrame();
    }
    h.sim.playerManager.setAIPlayerFactory(nullptr);
    return lines;
}

const std::vector<std::string> kHarnessArgs
    = { "--headless", "--startlocal", "scenarios/crossroads", "--ai-sides", "0,1", "--seed", "5" };

std::string programOutput()
{
    std::string output;
    EXPECT_EQ(
        runTessel(
            "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 5 --frames 100000", output),
        0)
        << output;
    return output;
}

TEST(HeadlessGame, TheProgramsGraphInTheTestsProcessPrintsAsTheProgram)
{
    // Every line must agree, hash and digest of the written state included.
    EXPECT_EQ(joined(linesOfProgramGraph(kHarnessArgs)), programOutput());
}

// The lighter harness the session tests use plays the same game and writes the same
// state text: the scripts' window texts included.
TEST(HeadlessGame, TheSessionHarnessPrintsAsTheProgram)
{
    EXPECT_EQ(joined(linesOfSessionHarness(kHarnessArgs, 5)), programOutput());
}

TEST(HeadlessGame, TheLinesAreTheSameWithoutTheGeneratedArt)
{
    // The program beside its data and fonts but with no art folder: the rules read
    // animation times and frame counts from the data, never from the pictures.
    namespace fs = std::filesystem;
    testsupport::TempDir bare;
    placeProgram(bare.path(), { "data", "fonts" });
    ASSERT_FALSE(fs::exists(bare.path() / "art"));
    ASSERT_TRUE(fs::exists(testsupport::binaryDir() / "art"));
    const std::string arguments
        = "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 7 --frames 100000";
    std::string withArt, withoutArt;
    ASSERT_EQ(runTessel(arguments, withArt), 0) << withArt;
    ASSERT_EQ(runTesselIn(bare.path(), arguments, withoutArt), 0) << withoutArt;
    EXPECT_EQ(withoutArt, withArt);
}

// The lines with each turn's digest of the written state left out: the state
// writes how units are drawn, which the rules never read; the state hash stays.
std::string rulesLines(const std::string& output)
{
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (isTurnLine(line))
            line = line.substr(0, line.rfind(' '));
        kept += line + "\n";
    }
    return kept;
}

// Sets or removes (null) the draw components of blueprint files of a copied mod.
void redraw(const std::filesystem::path& blueprint, const char* modelDraw, const char* symbolDraw)
{
    rapidjson::Document document;
    document.Parse(testsupport::readFile(blueprint).c_str());
    ASSERT_FALSE(document.HasParseError()) << blueprint;
    rapidjson::Value& components = document["components"];
    auto set = [&](const char* type, const char* value) {
        components.RemoveMember(type);
        if (!value)
            return;
        rapidjson::Value draw(rapidjson::kObjectType);
        draw.AddMember("s", rapidjson::Value(value, document.GetAllocator()), document.GetAllocator());
        components.AddMember(rapidjson::StringRef(type), draw, document.GetAllocator());
    };
    set("ModelDraw", modelDraw);
    set("SymbolDraw", symbolDraw);
    testsupport::writeFile(blueprint, testsupport::jsonText(document));
}

TEST(HeadlessGame, HowUnitsAreDrawnChangesNoGame)
{
    // Crossroads played by the computer on both sides, as shipped and with the
    // units drawn otherwise: the same turns, state hashes and result. The rules
    // take turn rates, muzzles, blow times and the like from the blueprints'
    // figures, never from the models or symbols that draw the units.
    namespace fs = std::filesystem;
    const std::string arguments
        = "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 7 --frames 100000";
    std::string shipped;
    ASSERT_EQ(runTessel(arguments, shipped), 0) << shipped;
    struct Case {
        const char* name;
        // Blueprint files changed, null for every one.
        std::vector<const char*> blueprints;
        const char* modelDraw;
        const char* symbolDraw;
    };
    for (const Case& c : {
             Case { "no unit drawn at all", {}, nullptr, nullptr },
             Case { "the rifle squads drawn as tanks", { "rifle-squad", "rifle-section", "observer" },
                 "medium-tank", "armour" },
         }) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir mod;
        placeProgram(mod.path(), { "fonts", "art" });
        fs::copy(testsupport::sourceDir() / "data", mod.path() / "data", fs::copy_options::recursive);
        const fs::path folder = mod.path() / "data" / "blueprints";
        if (c.blueprints.empty()) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
                if (entry.path().extension() == ".json")
                    redraw(entry.path(), nullptr, nullptr);
        } else {
            for (const char* name : c.blueprints)
                redraw(folder / (std::string(name) + ".json"), c.modelDraw, c.symbolDraw);
        }
        std::string drawn;
        ASSERT_EQ(runTesselIn(mod.path(), arguments, drawn), 0) << drawn;
        EXPECT_EQ(rulesLines(drawn), rulesLines(shipped));
    }
}

TEST(HeadlessGame, AFrameLimitReachedFirstEndsWithStatusThree)
{
    struct Case {
        const char* arguments;
        int status;
    };
    for (const Case& c : {
             Case { "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --seed 7 --frames 3", 3 },
             // Without the computer's sides nobody plays: the limit ends it.
             Case { "--headless --startlocal scenarios/crossroads --frames 30", 3 },
             // A run that starts no scenario is not a game: the limit is its ordinary end.
             Case { "--headless --frames 3", 0 },
         }) {
        std::string output;
        EXPECT_EQ(runTessel(c.arguments, output), c.status) << c.arguments << "\n" << output;
        EXPECT_EQ(output.find("result:"), std::string::npos) << c.arguments << "\n" << output;
    }
}

// A game that never ends, the computer against itself for 10,000 side-turns at the fastest
// speed: its game log stops at its limit, saying so, and reads as JSON once the run is
// dropped (as a run stopped by a signal or a frame limit is). The limit is lowered, so
// that it is reached within the run; the game's own is the README's.
TEST(HeadlessGame, AnEndlessGameKeepsItsGameLogWithinItsLimit)
{
    constexpr int kSideTurns = 10000;
    constexpr size_t kLimit = 256 * 1024;
    static_assert(kLimit < replay::GameLog::kMaxFileBytes);
    // The sample's data with the smallest scenario's script replaced by one that ends nothing.
    testsupport::TempDir mod;
    std::filesystem::copy(testsupport::sourceDir() / "data", mod.path() / "data",
        std::filesystem::copy_options::recursive);
    for (const char* linked : { "art", "fonts" })
        std::filesystem::create_directory_symlink(testsupport::binaryDir() / linked, mod.path() / linked);
    const std::string scenario = "scenarios-test/forces/day1";
    std::filesystem::copy_file(testsupport::fixturePath("endless-game/main.script"),
        mod.path() / "data" / scenario / "main.script", std::filesystem::copy_options::overwrite_existing);
    testsupport::writeFile(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "tessel" / "config.json",
        "{\"game-speed\": \"3\"}");
    std::string file;
    {
        testsupport::ExecutableGame run(
            { "--headless", "--startlocal", scenario, "--ai-sides", "0,1", "--seed", "3" }, mod.str() + "/");
        ASSERT_TRUE(run.isStarted());
        replay::GameLog& log = run.sim().gameLog;
        ASSERT_TRUE(log.isWriting());
        log.setMaxFileBytes(kLimit);
        file = log.getFileName();
        int sideTurns = 0;
        const int listener = 0;
        run.sim().eventManager.subscribe(scripting::EventId::StartTurn, &listener, [&] { ++sideTurns; });
        while (sideTurns < kSideTurns && run.frame()) { }
        run.sim().eventManager.unsubscribe(scripting::EventId::StartTurn, &listener);
        EXPECT_EQ(sideTurns, kSideTurns);
        EXPECT_TRUE(log.isFull());
        EXPECT_FALSE(run.application().getDirector().isEnded());
    }
    const std::string text = testsupport::readFile(file);
    EXPECT_LT(text.size(), kLimit + 4096);
    rapidjson::Document records;
    records.Parse(text.c_str());
    ASSERT_FALSE(records.HasParseError()) << text.substr(text.size() > 300 ? text.size() - 300 : 0);
    ASSERT_TRUE(records.IsArray());
    ASSERT_FALSE(records.Empty());
    const rapidjson::Value& last = records[records.Size() - 1];
    ASSERT_TRUE(last.HasMember("eventType"));
    EXPECT_EQ(std::string(last["eventType"].GetString()), "GameLogFull");
}

// --ai-sides may name only sides of the scenario; a headless run with a side that no
// computer plays says so once, then waits (here until the frame limit).
TEST(HeadlessGame, TheComputerSidesAreSidesOfTheScenario)
{
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    for (const Case& c : {
             Case { "--headless --startlocal scenarios/crossroads --ai-sides 0,7", 2,
                 "tessel: --ai-sides names side 7, which scenarios/crossroads does not have (its sides: 0,1)\n" },
             Case { "--headless --startlocal scenarios/crossroads --ai-sides 1 --frames 30", 3,
                 "tessel: no computer plays side(s) 0 of scenarios/crossroads and a headless run takes no input" },
             Case { "--headless --startlocal scenarios/crossroads --ai-sides 0,1 --frames 3", 3, nullptr },
         }) {
        testsupport::TempDir home;
        std::string output;
        const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str() + "' '"
                + (testsupport::binaryDir() / "tessel").string() + "' " + c.arguments + " 2>&1 >/dev/null",
            &output);
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << output;
        const std::string told = c.message ? c.message : "tessel: ";
        const size_t first = output.find(told);
        EXPECT_EQ(first != std::string::npos, c.message != nullptr) << c.arguments << "\n" << output;
        if (first != std::string::npos) {
            EXPECT_EQ(output.find(told, first + 1), std::string::npos) << c.arguments << "\n" << output;
        }
    }
}

} // namespace
