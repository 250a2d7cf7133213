// A saved game resumes the same game: the computer plays a scenario against itself as
// `tessel --headless --startlocal` does, and saves are asked for as a player asks for
// them, between frames: at every frame of each turn change of its first three turns
// (from the frame that prints the turn line until the game is at rest again), at the
// frame each action starts and at the frame each action completes. The session takes
// a save asked for while something is under way at the end of the first frame at rest;
// the saves asked for during one such wait must be the same bytes. Each save is loaded
// in a fresh process (this test program run again for ResumedGameChild's case), with no
// seed given, and played to the end: nothing the first game left in the process
// (statics, caches, the logger, the die) can stand in for what the save lacks. Every
// turn line it prints after the save (state hash and digest of the whole written
// state) and its result must be the uninterrupted game's. The sample's crossroads and
// a scenario of each era test mod are played.
// ResumedGames and the suites after it sample the games and the save points;
// ResumedGamesFull takes every save of the sample's games, ResumedErasFull every fifth
// of each era's.
#include "app/GameSummary.h"
#include "app/HeadlessGameReport.h"
#include "app/Session.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "events/EventManager.h"
#include "support/ChildTestRun.h"
#include "support/ExecutableGame.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A named namespace: the folder's test files are compiled together in batches.
namespace resumedgamestest
{

// Crossroads ends well within this.
constexpr int kMostFrames = 60000;
// Saves are taken while the game turn is at most this.
constexpr int32_t kLastSavedTurn = 3;

// A scenario folder under "data/" of the program, or of an era test mod (from the
// source tree's root) played in its place.
struct ResumedScenario {
    const char* folder;
    const char* modRoot = "";
};
const ResumedScenario kResumedScenarios[] = {
    { "scenarios/crossroads" },
    { "scenarios/two-villages", "tests/fixtures/mods/napoleonic" },
    { "scenarios/the-ford", "tests/fixtures/mods/ancient" },
    { "scenarios/outpost", "tests/fixtures/mods/space" },
    { "scenarios/river-crossing", "tests/fixtures/mods/modern" },
    { "scenarios/airlift", "tests/fixtures/mods/ww2-transport-air" },
};

// A copy of an era test mod's folder with the program's art and fonts linked beside
// its data, as the game finds them beside the executable; none for the sample.
class ResumedModFolder
{
public:
    explicit ResumedModFolder(const ResumedScenario& scenario)
    {
        if (*scenario.modRoot == 0)
            return;
        folder_ = std::make_unique<testsupport::TempDir>();
        std::filesystem::copy(testsupport::sourceDir() / scenario.modRoot, folder_->path(),
            std::filesystem::copy_options::recursive);
        for (const char* linked : { "art", "fonts" })
            std::filesystem::create_directory_symlink(
                testsupport::binaryDir() / linked, folder_->path() / linked);
    }
    // With a closing slash; empty for the program's own folder.
    std::string root() const { return folder_ ? folder_->str() + "/" : std::string(); }

private:
    std::unique_ptr<testsupport::TempDir> folder_;
};

struct SavePoint {
    std::string file;
    // Report lines printed before the save was written.
    size_t linesBefore = 0;
    // The saves asked for during the wait that this one ended, itself included.
    std::vector<std::string> sameWait;
    // One of them was asked for during a turn change.
    bool turnChange = false;
};

struct StraightGame {
    std::vector<std::string> lines;
    std::vector<SavePoint> saves;
    // Saves asked for in the middle of something: a turn change or an action.
    int askedUnderWay = 0;
    bool over = false;
};

// The report's lines without the summary: a resumed game's summary counts only what
// it played itself.
std::vector<std::string> withoutSummary(std::vector<std::string> lines)
{
    if (!lines.empty() && lines.back().rfind("summary:", 0) == 0)
        lines.pop_back();
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void writeGameSpeed(int speed)
{
    const std::filesystem::path config
        = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "tessel" / "config.json";
    testsupport::writeFile(config, fmt::format("{{\"game-speed\": \"{}\"}}", speed));
}

int32_t gameTurn(const app::SimulationObjects& sim)
{
    const components::TurnCounterComponent* counter = app::GameSummary::turnCounter(sim.entityManager);
    return counter ? counter->gameTurn : 0;
}

bool startsTurn(const std::string& line)
{
    return line.rfind("turn ", 0) == 0;
}

// The game as the program plays it, saves asked for at the turn changes and actions of
// its first turns when saving is asked for.
StraightGame playStraight(const char* folder, const std::string& modRoot, int seed, int speed, bool saving)
{
    writeGameSpeed(speed);
    StraightGame game;
    // Saves written, by the frame and the report line they were written at; a save asked
    // for at rest is written at once. Declared before the game: a save still waiting when
    // it closes hears so.
    int frame = 0;
    int lastWrittenFrame = -1;
    int failed = 0;
    std::vector<std::string>* lines = nullptr;
    testsupport::ExecutableGame run(
        { "--headless", "--startlocal", folder, "--ai-sides", "0,1", "--seed", std::to_string(seed) },
        modRoot);
    EXPECT_TRUE(run.isStarted());
    if (!run.isStarted())
        return game;
    bool completed = false;
    bool started = false;
    const int listener = 0;
    scripting::EventManager& events = run.sim().eventManager;
    events.subscribe(scripting::EventId::ActionCompleted, &listener, [&] { completed = true; });
    events.subscribe(scripting::EventId::ActionStarted, &listener, [&] { started = true; });
    app::Session& session = run.sim().session;
    lines = &run.reportLines;
    size_t linesSeen = 0;
    bool turnChanging = false;
    const auto ask = [&](bool underWay, bool inTurnChange) {
        const std::string file = fmt::format("resume-{}-{}.json", game.saves.size(), frame);
        if (underWay)
            ++game.askedUnderWay;
        session.saveAtRest(
            file, [&game, &frame, &lastWrittenFrame, &failed, &lines, file, inTurnChange](bool written) {
                if (!written) {
                    ++failed;
                    return;
                }
                if (lastWrittenFrame != frame || game.saves.empty()
                    || game.saves.back().linesBefore != lines->size()) {
                    lastWrittenFrame = frame;
                    game.saves.push_back({ file, lines->size(), {}, false });
                }
                game.saves.back().sameWait.push_back(file);
                game.saves.back().turnChange = game.saves.back().turnChange || inTurnChange;
            });
    };
    for (; frame < kMostFrames && run.frame(); ++frame) {
        const bool completedNow = std::exchange(completed, false);
        const bool startedNow = std::exchange(started, false);
        const bool newTurn = run.reportLines.size() > linesSeen && startsTurn(run.reportLines.back());
        linesSeen = run.reportLines.size();
        if (!saving || !run.sim().getWorld() || gameTurn(run.sim()) > kLastSavedTurn)
            continue;
        turnChanging = turnChanging || newTurn;
        const bool atRest = session.isAtRest();
        if (turnChanging || completedNow || startedNow)
            ask(!atRest, turnChanging);
        if (atRest)
            turnChanging = false;
    }
    events.unsubscribe(scripting::EventId::ActionCompleted, &listener);
    events.unsubscribe(scripting::EventId::ActionStarted, &listener);
    // Every save asked for was written: the game came to rest after each, before its end.
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(session.hasWaitingSave());
    game.lines = run.reportLines;
    game.over = run.application().getDirector().isEnded();
    return game;
}

// The saved game loaded into a new graph and played to its end: its report lines. Run
// by the child process.
std::vector<std::string> resume(const std::string& file, const std::string& modRoot)
{
    std::vector<std::string> lines;
    testsupport::ExecutableGame run({ "--headless" }, modRoot);
    EXPECT_TRUE(run.isStarted());
    if (!run.isStarted())
        return lines;
    app::HeadlessGameReport report(
        run.sim(), [&lines](const std::string& line) { lines.push_back(line); }, false);
    bool loaded = false;
    run.sim().session.loadSavedGame(file, [&loaded](bool ok) { loaded = ok; });
    for (int frame = 0; frame < 100 && !loaded && run.frame(); ++frame) { }
    EXPECT_TRUE(loaded) << file << " not loaded";
    // Nothing to save again or play.
    if (!loaded)
        return lines;
    // Saved again at once, the game writes the very bytes it was loaded from.
    EXPECT_TRUE(run.sim().session.save("again-" + file));
    const std::string saved = testsupport::readFile(core::getSavedGamePath(file));
    const std::string again = testsupport::readFile(core::getSavedGamePath("again-" + file));
    if (saved != again) {
        size_t at = 0;
        while (at < saved.size() && at < again.size() && saved[at] == again[at])
            ++at;
        const size_t from = at < 120 ? 0 : at - 120;
        ADD_FAILURE() << file << " saved again differs at byte " << at
                      << ":\nsaved: " << saved.substr(from, 240) << "\nagain: " << again.substr(from, 240);
    }
    for (int frame = 0; frame < kMostFrames && !report.isGameOver() && run.frame(); ++frame) { }
    EXPECT_TRUE(report.isGameOver()) << file;
    return lines;
}

// What the child process is asked through its environment: the save, the mod root
// (empty for the program's own), the parent's XDG_DATA_HOME (the child's own start-up
// points it at a fresh folder) and the file its report goes to.
constexpr const char* kChildSave = "TESSEL_RESUME_SAVE";
constexpr const char* kChildModRoot = "TESSEL_RESUME_MOD_ROOT";
constexpr const char* kChildLibrary = "TESSEL_RESUME_LIBRARY";
constexpr const char* kChildOutput = "TESSEL_RESUME_OUTPUT";
constexpr const char* kChildCase = "ResumedGameChild.PlaysTheNamedSaveToItsEnd";
// A resume of the sanitized build takes seconds; only a frozen one comes near this.
constexpr std::chrono::seconds kChildTime { 300 };

// The child's report, a record a line: "line <text>", "failure <text>", then "end"
// once all is written; backslashes and line breaks escaped.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

struct ChildResume {
    std::vector<std::string> lines;
    // What went wrong in the child or with it, a message each.
    std::vector<std::string> failures;
    // The child wrote its whole report: its lines are worth comparing.
    bool reported = false;
};

// The saved game resumed by a fresh process of this program; the test it runs, the
// time it has and the save may be changed to see a child's failure reach its parent.
ChildResume resumeInChild(const std::string& file, const std::string& modRoot,
    const char* childCase = kChildCase, std::chrono::seconds time = kChildTime)
{
    ChildResume resumed;
    const testsupport::TempDir scratch;
    const std::filesystem::path output = scratch.path() / "report.txt";
    // The child's own scratch folders, its Library among them, go inside this one: one
    // killed leaves none behind.
    const std::filesystem::path temporary = scratch.path() / "tmp";
    std::filesystem::create_directory(temporary);
    const testsupport::ChildTestRun run = testsupport::runTestInChild(childCase,
        { { kChildSave, file }, { kChildModRoot, modRoot },
            { kChildLibrary, testsupport::dataHome().string() }, { kChildOutput, output.string() },
            { "TMPDIR", temporary.string() } },
        time, scratch.path() / "log.txt");
    std::ifstream in(output, std::ios::binary);
    std::string record;
    while (std::getline(in, record)) {
        if (record.rfind("line ", 0) == 0)
            resumed.lines.push_back(unescaped(record.substr(5)));
        else if (record.rfind("failure ", 0) == 0)
            resumed.failures.push_back(file + " resumed in a fresh process: " + unescaped(record.substr(8)));
        else if (record == "end")
            resumed.reported = true;
    }
    const std::string how = file + ": the resuming process " + run.describe(time);
    if (!resumed.reported)
        resumed.failures.push_back(how + " without writing its whole report. Its output:\n" + run.log);
    // Its own failures make it exit with 1; anything else (a leak found at its exit, say)
    // is the log's to tell.
    else if (!run.exitedCleanly() && resumed.failures.empty())
        resumed.failures.push_back(how + ". Its output:\n" + run.log);
    return resumed;
}

// The child's side: resumes the save its parent names and writes the report lines and
// every failure of the resume to the file named. Run alone, it has nothing to do.
TEST(ResumedGameChild, PlaysTheNamedSaveToItsEnd)
{
    const char* file = std::getenv(kChildSave);
    const char* modRoot = std::getenv(kChildModRoot);
    const char* library = std::getenv(kChildLibrary);
    const char* output = std::getenv(kChildOutput);
    if (!file)
        GTEST_SKIP() << "run by the resume tests in a process of its own";
    ASSERT_TRUE(modRoot && library && output) << "the parent names the mod root, the Library and the output";
    std::vector<std::string> lines;
    {
        const testsupport::ScopedEnv home("XDG_DATA_HOME", library);
        try {
            lines = resume(file, modRoot);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the resume threw: " << error.what();
        }
    }
    std::string report;
    for (const std::string& line : lines)
        report += "line " + escaped(line) + "\n";
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            report += "failure " + escaped(part.message()) + "\n";
    }
    testsupport::writeFile(output, report + "end\n");
}

// A child that fails, freezes or runs no resume fails its parent with a message that
// says so, instead of an empty game that matched nothing.
TEST(ResumedGameChild, AChildThatFailsFailsTheResume)
{
    struct Case {
        const char* what;
        const char* file;
        const char* childCase;
        std::chrono::seconds time;
        const char* expected;
    };
    const Case cases[] = {
        { "a save that does not exist", "no-such-save.json", kChildCase, kChildTime,
            "no-such-save.json resumed in a fresh process: Value of: loaded" },
        { "a case that is not there", "no-such-save.json", "ResumedGameChild.NoSuchCase", kChildTime,
            "exited with status 0 without writing its whole report" },
        { "no time to do it", "no-such-save.json", kChildCase, std::chrono::seconds(0),
            "did not end within 0 s and was killed without writing its whole report" },
    };
    for (const Case& c : cases) {
        const ChildResume resumed = resumeInChild(c.file, "", c.childCase, c.time);
        EXPECT_TRUE(resumed.lines.empty()) << c.what;
        const std::string failures = joined(resumed.failures);
        EXPECT_NE(failures.find(c.expected), std::string::npos) << c.what << ":\n" << failures;
    }
}

struct Sweep {
    int seed;
    int speed;
};

// Plays the sweep's games and resumes every save point whose index the filter takes;
// answers how many resumed games were compared.
template <typename Filter> int checkResumes(const ResumedScenario& scenario, const Sweep& sweep, Filter take)
{
    SCOPED_TRACE(fmt::format("{} seed {} speed {}", scenario.folder, sweep.seed, sweep.speed));
    const ResumedModFolder mod(scenario);
    const StraightGame straight = playStraight(scenario.folder, mod.root(), sweep.seed, sweep.speed, true);
    EXPECT_TRUE(straight.over) << joined(straight.lines);
    EXPECT_FALSE(straight.saves.empty());
    EXPECT_GT(straight.askedUnderWay, 0);
    // Saving changes nothing in the game that is saved.
    const StraightGame unsaved = playStraight(scenario.folder, mod.root(), sweep.seed, sweep.speed, false);
    EXPECT_EQ(joined(unsaved.lines), joined(straight.lines));
    const std::vector<std::string> expectedAll = withoutSummary(straight.lines);
    int compared = 0;
    // The first save asked for during a turn change is always resumed: the saves the game
    // froze after once.
    size_t firstTurnChange = straight.saves.size();
    for (size_t i = 0; i < straight.saves.size() && firstTurnChange == straight.saves.size(); ++i)
        if (straight.saves[i].turnChange)
            firstTurnChange = i;
    EXPECT_LT(firstTurnChange, straight.saves.size()) << "no save asked for at a turn change";
    for (size_t i = 0; i < straight.saves.size(); ++i) {
        if (!take(i, straight.saves.size()) && i != firstTurnChange)
            continue;
        const SavePoint& point = straight.saves[i];
        // Asked for at different frames of one wait, written at its end: one game.
        const std::string first = testsupport::readFile(core::getSavedGamePath(point.file));
        for (const std::string& other : point.sameWait)
            EXPECT_EQ(testsupport::readFile(core::getSavedGamePath(other)), first) << other;
        const std::vector<std::string> expected(expectedAll.begin()
                + static_cast<std::ptrdiff_t>(std::min(point.linesBefore, expectedAll.size())),
            expectedAll.end());
        const ChildResume resumed = resumeInChild(point.file, mod.root());
        for (const std::string& failure : resumed.failures)
            ADD_FAILURE() << failure;
        if (resumed.reported) {
            EXPECT_EQ(joined(withoutSummary(resumed.lines)), joined(expected))
                << point.file << " (save " << i + 1 << " of " << straight.saves.size() << ")";
        }
        ++compared;
    }
    return compared;
}

// Four save points spread over the first turns, the first and the last among them.
bool sampled(size_t index, size_t count)
{
    if (count <= 4)
        return true;
    return index == 0 || index + 1 == count || index == count / 3 || index == (2 * count) / 3;
}

// Two save points of an era's game: the first and one past the middle.
bool sampledEra(size_t index, size_t count)
{
    return index == 0 || index == (2 * count) / 3;
}

// The sample's game at both speeds with four save points each; every era's game at
// one seed and speed, the seeds and speeds taking turns, with two. Four suites, so
// that CTest runs them as four processes: with a process started for every resume,
// one suite for all would run too long on a busy machine.
TEST(ResumedGames, ASampleOfSavesResumeAsTheGameNeverSaved)
{
    EXPECT_GT(checkResumes(kResumedScenarios[0], Sweep { 1, 2 }, sampled), 0);
}

TEST(ResumedGamesAtTheOtherSpeed, ASampleOfSavesResumeAsTheGameNeverSaved)
{
    EXPECT_GT(checkResumes(kResumedScenarios[0], Sweep { 2, 1 }, sampled), 0);
}

void checkSampledEras(size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        const Sweep sweep { static_cast<int>(i % 3) + 1, static_cast<int>(i % 2) + 1 };
        EXPECT_GT(checkResumes(kResumedScenarios[i], sweep, sampledEra), 0);
    }
}

TEST(ResumedGamesOfEras, ASampleOfSavesResumeAsTheGameNeverSaved)
{
    checkSampledEras(1, 3);
}

TEST(ResumedGamesOfMoreEras, ASampleOfSavesResumeAsTheGameNeverSaved)
{
    checkSampledEras(3, std::size(kResumedScenarios));
}

// Every save of the sample's game, at every seed and speed.
TEST(ResumedGamesFull, EverySaveOfTheFirstTurnsResumesAsTheGameNeverSaved)
{
    for (int seed = 1; seed <= 3; ++seed)
        for (int speed = 1; speed <= 2; ++speed)
            EXPECT_GT(checkResumes(
                          kResumedScenarios[0], Sweep { seed, speed }, [](size_t, size_t) { return true; }),
                0);
}

// An era's game at every seed and speed, resumed from every fifth save and the last:
// under the sanitizers every save of all five eras would take hours.
void checkEveryResume(const ResumedScenario& scenario)
{
    for (int seed = 1; seed <= 3; ++seed)
        for (int speed = 1; speed <= 2; ++speed)
            EXPECT_GT(checkResumes(scenario, Sweep { seed, speed },
                          [](size_t index, size_t count) { return index % 5 == 0 || index + 1 == count; }),
                0);
}

TEST(ResumedErasFull, Napoleonic)
{
    checkEveryResume(kResumedScenarios[1]);
}
TEST(ResumedErasFull, Ancient)
{
    checkEveryResume(kResumedScenarios[2]);
}
TEST(ResumedErasFull, Space)
{
    checkEveryResume(kResumedScenarios[3]);
}
TEST(ResumedErasFull, Modern)
{
    checkEveryResume(kResumedScenarios[4]);
}
TEST(ResumedErasFull, TransportAndAir)
{
    checkEveryResume(kResumedScenarios[5]);
}

} // namespace resumedgamestest
