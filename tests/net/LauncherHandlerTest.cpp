// The launcher's job at the end of start-up: which launch mode takes over the
// first screen and what it logs, the computer's side list, the local start with
// its set-up and a campaign's forces, the answers the windows ask for, and the
// close time a challenge run leaves for the launcher.
#include "net/LauncherHandler.h"
#include "app/SessionTestSupport.h"
#include "armies/UnitRoster.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CoreForceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/LaunchOptionsParser.h"
#include "net/ArmySession.h"
#include "net/ScenarioStarter.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/World.h"
#include "support/ExecutableGame.h"
#include "support/LogCapture.h"
#include "support/TextPatterns.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/LogHistory.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using sessiontest::SessionHarness;

// Runs the launcher's handler through tables of command lines and checks what follows: opened
// windows, log lines, exit requests, started games and written files. Some tests use the session
// graph's own handler through LauncherHarness, so a local start really loads a game; others build
// a handler of their own, some with a stub starter, to look at the hand-over alone. In both cases
// the options are set first and handleLaunchOptions or the close-time call comes after. Exits and
// real starts are deferred, so their effects are read only after frames or deferred commands have
// run. Two tests drive the whole executable frame by frame.
core::LaunchOptions parseOptions(std::vector<const char*> args)
{
    args.insert(args.begin(), "tessel");
    core::LaunchOptionsParser parser;
    EXPECT_EQ(
        parser.parse(static_cast<int>(args.size()), args.data()), core::LaunchOptionsParser::Outcome::Run)
        << parser.error();
    return parser.options();
}

// The graph's launcher opening its windows through the harness's window manager.
struct LauncherHarness : SessionHarness {
    LauncherHarness()
    {
        // The reference member below is already bound here, because default member initialisers
        // run before the constructor body. The callback captures this harness, which is why the
        // destructor has to take it back.
        launcher.setShowWindow([this](const std::string& name) { windows.showWindow(name); });
    }
    // The launcher belongs to the graph in the base class, which is destroyed after this part of
    // the object. Clearing the callback first keeps the graph's teardown from calling a lambda
    // whose harness is half gone.
    ~LauncherHarness() { launcher.setShowWindow(nullptr); }

    net::LauncherHandler& launcher = sim.launcherHandler;
};

// Every line logged at that level since the running capture began.
std::vector<std::string> loggedAt(int level)
{
    std::vector<std::string> lines;
    const t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    // The null test is part of the loop condition, so without a log history the result is an empty
    // list instead of a crash. In the tests below level 2 holds the informing lines, 3 the
    // warnings and 4 the reasons of failed starts.
    for (size_t i = 0; history && i < history->getLineCount(true); ++i)
        if (history->getLine(i, true).level == level)
            lines.push_back(history->getLine(i, true).text);
    return lines;
}

// Matches a part of a line, so the expected texts need not repeat what the logger or the handler
// puts around them. An empty list gives false, and an empty text would match whatever line comes
// first.
bool anyContains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Pins down how tolerant the side list is: a bad entry is dropped by itself and the entries around
// it still count. "1,,x,-2,3" gives 1 and 3, since the empty, the non-numeric and the negative
// entry fall out one by one.
TEST(LauncherHandler, TheAISideListKeepsTheNonNegativeNumbers)
{
    struct Case {
        const char* text;
        std::set<int32_t> sides;
    };
    // An entry is read from its leading number, so "6abc" counts as 6 and "7.9" as 7, while "x1"
    // has none and goes. Leading blanks and a plus sign are accepted, and "-0" is zero, hence not
    // negative. The last two rows mark the upper limit: 2147483647 is kept, and 2147483648 is
    // dropped, not wrapped or clamped. Repeated sides merge in the set.
    for (const Case& c : {
             Case { "", {} },
             Case { "1,,x,-2,3", { 1, 3 } },
             Case { "0", { 0 } },
             Case { "2,2,0", { 0, 2 } },
             Case { " 4", { 4 } },
             Case { "+5", { 5 } },
             Case { "6abc,7.9", { 6, 7 } },
             Case { "-0", { 0 } },
             Case { ",,,", {} },
             Case { "x1", {} },
             Case { " -1 , 8", { 8 } },
             Case { "2147483647", { 2147483647 } },
             Case { "2147483648,99999999999,1", { 1 } },
         })
        EXPECT_EQ(net::LauncherHandler::parseAISides(c.text), c.sides) << c.text;
}

// The rows fix the order of precedence: --info-update beats --challenge, which beats
// --forcebuilder, which beats --startlocal. --forcebuilder is special, as it does not lose to the
// first two with a warning but changes what they do, and is reported as information.
TEST(LauncherHandler, TheFirstLaunchModeSetTakesOverTheFirstScreen)
{
    struct Case {
        std::vector<const char*> args;
        bool takesOver;
        std::vector<std::string> windows;
        std::vector<std::string> infos;
        std::vector<std::string> warnings;
        bool external;
        bool challenge;
        bool exits;
    };
    const std::string ignoredStartLocal
        = "Ignoring --startlocal command line parameter, as --info-update was also specified.";
    // Three rows are easy to misread. --info-update alone is no external launch and still exits. A
    // challenge combined with --forcebuilder is external but does not count as a challenge launch.
    // With --forcebuilder the side list picks the window: "1" leads to armies-list, "1,3" to
    // choose-ai-army. The side list by itself takes nothing over.
    for (const Case& c : {
             Case { {}, false, {}, {}, {}, false, false, false },
             Case { { "--ai-sides", "0,1" }, false, {}, {}, {}, false, false, false },
             Case { { "--info-update" }, true, {}, { "Updating Content Info in External Launcher..." }, {},
                 false, false, true },
             Case { { "--info-update", "--challenge", "c7", "--forcebuilder", "--startlocal", "scenarios/x" },
                 true, {},
                 { "Updating Content Info in External Launcher...",
                     "--forcebuilder passed alongside --info-update - sending force-builder-specific content "
                     "info." },
                 { "Ignoring --challenge command line parameter, as --info-update was also specified.",
                     ignoredStartLocal },
                 true, false, true },
             Case { { "--challenge", "c7" }, true, { "multiplayer" }, {}, {}, true, true, true },
             Case { { "--challenge", "c7", "--forcebuilder", "--startlocal", "scenarios/crossroads" }, true,
                 { "multiplayer" },
                 { "--forcebuilder passed alongside --challenge - expecting force builder multiplayer." },
                 { "Ignoring --startlocal command line parameter, as --challenge was also specified." }, true,
                 false, true },
             Case { { "--forcebuilder" }, true, { "armies-list" }, {}, {}, true, false, true },
             Case { { "--forcebuilder", "--ai-sides", "1" }, true, { "armies-list" }, {}, {}, true, false,
                 true },
             Case { { "--forcebuilder", "--ai-sides", "1,3", "--startlocal", "scenarios/crossroads" }, true,
                 { "choose-ai-army" }, {},
                 { "Ignoring --startlocal command line parameter, as --forcebuilder was also specified." },
                 true, false, true },
         }) {
        std::string label;
        for (const char* arg : c.args)
            label += std::string(arg) + " ";
        // Each row gets a harness of its own, since options, open windows and the count of ended
        // runs would otherwise carry over into the next row.
        LauncherHarness h;
        h.launcher.setLaunchOptions(parseOptions(c.args));
        testsupport::LogCapture log;
        EXPECT_EQ(h.launcher.handleLaunchOptions(), c.takesOver) << label;
        EXPECT_EQ(h.windows.getOpenWindows(), c.windows) << label;
        for (const std::string& info : c.infos)
            EXPECT_TRUE(anyContains(loggedAt(2), info)) << label << info;
        for (const std::string& warning : c.warnings)
            EXPECT_TRUE(anyContains(loggedAt(3), warning)) << label << warning;
        // The loop before finds the expected warnings, and this count rules out further ones.
        // Informing lines have no such count, so other code may log at that level without breaking
        // the test.
        EXPECT_EQ(loggedAt(3).size(), c.warnings.size()) << label;
        EXPECT_FALSE(h.session.isGameLoaded()) << label;
        EXPECT_EQ(h.launcher.isExternalLaunch(), c.external) << label;
        EXPECT_EQ(h.launcher.isChallengeLaunch(), c.challenge) << label;
        // The return value only tells that an exit was asked for. The run has not ended yet at
        // this point, so the count of ends is compared after the deferred commands.
        EXPECT_EQ(h.launcher.exitIfLaunchedExternally(), c.exits) << label;
        // The launcher's "exit();" ends the run at the end of the frame.
        h.session.runDeferredCommands();
        EXPECT_EQ(h.ends, c.exits ? 1 : 0) << label;
    }
}

// Follows a local start through to a loaded game and compares both sides of the scenario with the
// list. For "0,7" side 0 is the computer's, side 1 stays with the human, and 7 has no side to go
// to.
TEST(LauncherHandler, ALocalStartGivesTheListedSidesToTheComputerAtHard)
{
    struct Case {
        const char* aiSides;
        std::set<uint32_t> computer;
    };
    for (const Case& c : {
             Case { "0,1", { 0, 1 } },
             Case { "1", { 1 } },
             Case { "0", { 0 } },
             // Sides the scenario does not have are not played.
             Case { "0,7", { 0 } },
         }) {
        LauncherHarness h;
        h.launcher.setLaunchOptions(
            parseOptions({ "--startlocal", "scenarios/crossroads", "--ai-sides", c.aiSides }));
        testsupport::LogCapture log;
        ASSERT_TRUE(h.launcher.handleLaunchOptions()) << c.aiSides;
        // handleLaunchOptions only sets the start going here. The frames carry it out, so nothing
        // about the game may be checked before them.
        h.runFrames();
        ASSERT_TRUE(h.session.isGameLoaded()) << c.aiSides;
        EXPECT_TRUE(log.contains("Starting game: data/scenarios/crossroads/state.json")) << c.aiSides;
        EXPECT_EQ(h.session.getScenarioPath(), sessiontest::kCrossroads);
        EXPECT_FALSE(h.windows.isWindowOpen("start-menu")) << c.aiSides;
        // Both sides are looked at in each row, not just the listed ones, so a side wrongly handed
        // to the computer is noticed too. For the list "1" that means side 0 must come out as not
        // played by the computer.
        for (uint32_t side : { 0u, 1u }) {
            EXPECT_EQ(h.sim.playerManager.isAIPlayer(side), c.computer.count(side) != 0) << c.aiSides << side;
            const auto* component = h.sim.entityManager.peek<components::SideComponent>(side);
            ASSERT_NE(component, nullptr);
            // Every side with a code plays at Hard, the human's included.
            EXPECT_EQ(component->aiDifficulty, components::AIDifficulty::Hard) << c.aiSides << side;
        }
        EXPECT_TRUE(h.launcher.isAISide(static_cast<int32_t>(*c.computer.begin()))) << c.aiSides;
        // Side 5 is in none of the lists above, so the answer has to be no whichever row is
        // running.
        EXPECT_FALSE(h.launcher.isAISide(5));
    }
}

// Covers a folder that does not exist, a folder that is no scenario itself, and a start refused
// because a game is already running. In each case the option still counts as taken over, the start
// menu stays shut, and the reason names the path with "data/" put before the folder given on the
// command line.
TEST(LauncherHandler, AFailedLocalStartEndsTheRunWithItsReason)
{
    // The launcher asked for this scenario alone: a run left in the start menu
    // (or, without a window, in nothing) would never tell it.
    struct Case {
        const char* folder;
        bool running;
        const char* reason;
    };
    for (const Case& c : {
             Case { "scenarios/nowhere", false, "there is no such scenario" },
             Case { "scenarios", false, "there is no such scenario" },
             // Refused over a running game.
             Case { "scenarios/crossroads", true, "the game did not start" },
         }) {
        LauncherHarness h;
        // The running game has to be there before the options are handled, because it is what
        // makes the start refused. The folder of this row is a good one, as the test before this
        // shows.
        if (c.running) {
            ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        }
        h.launcher.setLaunchOptions(parseOptions({ "--startlocal", c.folder, "--ai-sides", "0,1" }));
        testsupport::LogCapture log;
        EXPECT_TRUE(h.launcher.handleLaunchOptions()) << c.folder;
        h.runFrames();
        EXPECT_NE(h.launcher.getStartFailure().find(c.reason), std::string::npos)
            << c.folder << ": " << h.launcher.getStartFailure();
        EXPECT_NE(h.launcher.getStartFailure().find(std::string("data/") + c.folder), std::string::npos)
            << h.launcher.getStartFailure();
        EXPECT_TRUE(anyContains(loggedAt(4), h.launcher.getStartFailure())) << c.folder;
        EXPECT_FALSE(h.windows.isWindowOpen("start-menu")) << c.folder;
        // The failure is known and logged by now, but the end of the run waits for the end of the
        // frame. The two counts, 0 here and 1 after endFrame, hold that order.
        EXPECT_EQ(h.ends, 0) << c.folder;
        h.endFrame();
        EXPECT_EQ(h.ends, 1) << c.folder;
    }
    // A start that works leaves no reason.
    LauncherHarness h;
    h.launcher.setLaunchOptions(parseOptions({ "--startlocal", "scenarios/crossroads" }));
    EXPECT_TRUE(h.launcher.handleLaunchOptions());
    h.runFrames();
    EXPECT_TRUE(h.session.isGameLoaded());
    EXPECT_EQ(h.launcher.getStartFailure(), "");
}

// The handler needs no session: it hands a local start to whatever starts scenarios, with the
// path, the campaign and the set-up it built; with nothing to start them the start fails with
// its reason, and a start that is refused later fails too.
TEST(LauncherHandler, ALocalStartIsHandedToTheScenarioStarter)
{
    // Stands in for the session: it notes the arguments and then answers at once, inside
    // startGame. The handler therefore has its result, good or bad, by the time
    // handleLaunchOptions returns, and no frames are needed. The arguments are stored before the
    // completion runs, so they are there for a refused start as well.
    struct RecordingStarter : net::ScenarioStarter {
        void startGame(const std::string& path, const std::string& campaignUid, const state::NewGameSetup& setup,
            Completion completion) override
        {
            paths.push_back(path);
            campaigns.push_back(campaignUid);
            setups.push_back(setup);
            completion(succeeds);
        }
        bool succeeds = true;
        std::vector<std::string> paths;
        std::vector<std::string> campaigns;
        std::vector<state::NewGameSetup> setups;
    };
    struct Case {
        bool hasStarter;
        bool succeeds;
        const char* reason;
    };
    for (const Case& c : {
             Case { true, true, "" },
             Case { true, false, "the game did not start" },
             Case { false, true, "no game session" },
         }) {
        SessionHarness h;
        net::LauncherHandler handler(h.sim.commandManager, h.sim.mod, h.sim.files());
        RecordingStarter starter;
        starter.succeeds = c.succeeds;
        if (c.hasStarter)
            handler.setSession(starter);
        handler.setLaunchOptions(parseOptions({ "--startlocal", "scenarios/crossroads", "--ai-sides", "1" }));
        testsupport::LogCapture log;
        EXPECT_TRUE(handler.handleLaunchOptions());
        EXPECT_FALSE(h.session.isGameLoaded());
        if (*c.reason)
            EXPECT_NE(handler.getStartFailure().find(c.reason), std::string::npos) << handler.getStartFailure();
        else
            EXPECT_EQ(handler.getStartFailure(), "");
        // Without a starter nothing was recorded, so the row ends here; the checks below index the
        // first set-up and would reach past the end of an empty vector.
        if (!c.hasStarter) {
            EXPECT_TRUE(starter.paths.empty());
            continue;
        }
        ASSERT_EQ(starter.paths, std::vector<std::string> { sessiontest::kCrossroads }) << c.reason;
        EXPECT_EQ(starter.campaigns, std::vector<std::string> { "" });
        ASSERT_EQ(starter.setups.size(), 1u);
        EXPECT_EQ(starter.setups[0].aiSides, std::set<uint32_t> { 1 });
        // The loop after this passes by itself when there are no difficulties at all, so the map
        // must first be shown to hold something.
        EXPECT_FALSE(starter.setups[0].difficulties.empty());
        for (const auto& [side, difficulty] : starter.setups[0].difficulties)
            EXPECT_EQ(difficulty, static_cast<uint32_t>(staticmodel::ScenarioDetails::Hard)) << side;
    }
}

// "blueprint@place" for each entry; "-" for no roster.
std::vector<std::string> launcherRosterEntries(const armies::UnitRoster* roster)
{
    // A missing roster gives one "-", while a roster without entries gives an empty list. The
    // campaign table needs that difference: day1 expects an empty support roster, basics expects
    // none. An entry without a place ends in a bare "@", for example "truck@".
    if (!roster)
        return { "-" };
    std::vector<std::string> entries;
    for (const armies::RosterEntry& entry : roster->getEntries())
        entries.push_back(entry.blueprint->getName() + "@"
            + (entry.place ? t2d::utils::internedCString(entry.place) : std::string()));
    return entries;
}

// Looks at what the handler leaves pending in the army session when a campaign scenario is
// started: the core roster, the support roster and the name of a history save. Nothing here loads
// a game, so the rosters are seen before any deployment.
TEST(LauncherHandlerCampaign, ACampaignStartHandsOnItsCoreAndFirstOptionalForce)
{
    // Reports success without starting anything. The pending rosters are then left just as the
    // handler prepared them, with no game to use them up.
    struct NoStart : net::ScenarioStarter {
        void startGame(const std::string&, const std::string& campaignUid, const state::NewGameSetup&,
            Completion completion) override
        {
            campaign = campaignUid;
            completion(true);
        }
        std::string campaign;
    };
    // The vectors are compared entry by entry, so the order of the army counts as well as its
    // content. Two entries share core-centre, and the truck is listed here although the deployment
    // in the next test leaves it out.
    const std::vector<std::string> taskForce { "rifle-squad@core-north", "medium-tank@core-centre",
        "rifle-squad@core-south", "truck@core-centre" };
    struct Case {
        const char* folder;
        std::vector<std::string> core;
        std::vector<std::string> support;
        const char* campaign;
    };
    for (const Case& c : {
             Case { "campaigns/breakout/day2", taskForce, { "rifle-section@recon-flank", "rifle-section@recon-screen" },
                 "breakout" },
             // A scenario without optional forces of such a campaign: the core force alone.
             Case { "campaigns/breakout/day1", taskForce, {}, "breakout" },
             // A campaign without optional forces, and no campaign: nothing is handed on.
             Case { "campaigns/training/basics", { "-" }, { "-" }, "training" },
             Case { "scenarios/crossroads", { "-" }, { "-" }, "" },
         }) {
        SessionHarness h;
        net::LauncherHandler handler(h.sim.commandManager, h.sim.mod, h.sim.files(), h.sim.armySession, h.sim.fixedArmies);
        NoStart starter;
        handler.setSession(starter);
        handler.setLaunchOptions(parseOptions({ "--startlocal", c.folder, "--ai-sides", "0,1" }));
        EXPECT_TRUE(handler.handleLaunchOptions()) << c.folder;
        EXPECT_EQ(starter.campaign, c.campaign) << c.folder;
        EXPECT_EQ(launcherRosterEntries(h.sim.armySession.getPendingCoreRoster()), c.core) << c.folder;
        EXPECT_EQ(launcherRosterEntries(h.sim.armySession.getPendingSupportRoster()), c.support) << c.folder;
        EXPECT_EQ(h.sim.armySession.getPendingHistorySaveName(), "") << c.folder;
    }
}

// Goes the whole way from the command line to units on the map. It reads the entities back by
// component, so it would notice a force that was handed on but never deployed, deployed for the
// wrong side or placed off the map.
TEST(LauncherHandlerCampaign, DayTwoStartedFromTheLauncherHasItsForcesOnTheMap)
{
    LauncherHarness h;
    h.launcher.setLaunchOptions(
        parseOptions({ "--startlocal", "campaigns/breakout/day2", "--ai-sides", "0,1", "--seed", "7" }));
    testsupport::LogCapture log;
    ASSERT_TRUE(h.launcher.handleLaunchOptions());
    h.runFrames();
    ASSERT_TRUE(h.session.isGameLoaded());
    const staticmodel::World& world = *h.sim.getWorld();
    // No one plays locally: the campaign's human side gets the forces.
    std::vector<std::string> core;
    std::vector<std::string> recon;
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::Allegiance)) {
        const components::Blueprint* blueprint = h.sim.entityManager.getBlueprint(id);
        const auto* position = h.sim.entityManager.peek<components::PositionComponent>(id);
        const auto* force = h.sim.entityManager.peek<components::CoreForceComponent>(id);
        // Core units are known by their CoreForceComponent; the optional ones are found by
        // blueprint name. A scenario change that puts another rifle-section on this map would
        // therefore land in recon and upset the side check or the count of two.
        if (!blueprint || !position || (!force && blueprint->getName() != "rifle-section"))
            continue;
        EXPECT_EQ(static_cast<const components::AllegianceComponent*>(component.get())->side, 0u) << id;
        EXPECT_NE(world.getHexAt({ position->x, position->y }), nullptr)
            << blueprint->getName() << " at " << position->x << "," << position->y;
        (force ? core : recon).push_back(blueprint->getName());
    }
    // The truck of the fixed army has no hit points and stays away.
    std::sort(core.begin(), core.end());
    EXPECT_EQ(core, (std::vector<std::string> { "medium-tank", "rifle-squad", "rifle-squad" }));
    EXPECT_EQ(recon, (std::vector<std::string> { "rifle-section", "rifle-section" }));
    EXPECT_TRUE(log.contains("Deploying campaign forces, side 0"));
}

// Plays the same headless game twice with one seed and compares the reports line by line. Anything
// that varies between runs, such as an unseeded random choice that reaches the report, makes it
// fail.
TEST(LauncherHandlerCampaign, TheDayTwoRunPrintsTheSameLinesEveryTime)
{
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        testsupport::ExecutableGame game(
            { "--headless", "--startlocal", "campaigns/breakout/day2", "--ai-sides", "0,1", "--seed", "7" });
        ASSERT_TRUE(game.isStarted());
        // The loop ends when frame returns false, that is when the game is over. The limit of
        // 100000 frames keeps a game that never finishes from hanging the test.
        for (int frame = 0; frame < 100000 && game.frame(); ++frame) { }
        runs.push_back(game.reportLines);
    }
    // An empty report would make front below undefined, and two empty reports would compare as
    // equal.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0].front().rfind("turn 1 side 0 ", 0), 0u) << runs[0].front();
    EXPECT_NE(std::find_if(runs[0].begin(), runs[0].end(),
                  [](const std::string& line) { return line.rfind("result: ", 0) == 0; }),
        runs[0].end());
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(LauncherHandlerCloseTime, TheTimeIsWrittenWithDigitsOnly)
{
    struct Case {
        std::tm time;
        const char* text;
    };
    // Converts calendar numbers to the offsets of std::tm: years count from 1900 and months from
    // 0. March 2026 becomes 126 and 2, and the year 987 becomes -913, which the formatter has to
    // turn back into four digits, "0987".
    auto at = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm time {};
        time.tm_year = year - 1900;
        time.tm_mon = month - 1;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_sec = second;
        return time;
    };
    for (const Case& c : {
             Case { at(2026, 3, 4, 5, 6, 7), "2026-03-04T05:06:07" },
             Case { at(1999, 12, 31, 23, 59, 59), "1999-12-31T23:59:59" },
             Case { at(987, 1, 1, 0, 0, 0), "0987-01-01T00:00:00" },
             // A leap second as the C library can give it.
             Case { at(2016, 12, 31, 23, 59, 60), "2016-12-31T23:59:60" },
         })
        EXPECT_EQ(net::LauncherHandler::formatCloseTime(c.time), c.text);
}

// The time is written to a file named after the challenge, so "c7" gives "c7.txt". The runs
// without a challenge must return false and must not even create the folder. A local start given
// alongside the challenge changes nothing.
TEST(LauncherHandlerCloseTime, OnlyAChallengeRunLeavesItsCloseTime)
{
    const std::filesystem::path folder = t2d::utils::getLibraryDirectory() + "challenge-close-times";
    struct Case {
        std::vector<const char*> args;
        const char* file;
    };
    for (const Case& c : {
             Case { {}, nullptr },
             Case { { "--startlocal", "scenarios/crossroads" }, nullptr },
             Case { { "--forcebuilder" }, nullptr },
             Case { { "--challenge", "c7" }, "c7.txt" },
             Case { { "--challenge", "c-8_x", "--startlocal", "scenarios/crossroads" }, "c-8_x.txt" },
         }) {
        std::filesystem::remove_all(folder);
        SessionHarness h;
        net::LauncherHandler handler(h.sim.commandManager, h.sim.mod, h.sim.files());
        handler.setLaunchOptions(parseOptions(c.args));
        if (!c.file) {
            EXPECT_FALSE(handler.recordChallengeCloseTime());
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        // An earlier close of the same challenge is replaced.
        std::filesystem::create_directories(folder);
        // A close time has 19 characters and this text has more. A write that went over the old
        // bytes without cutting the file would leave a tail behind the time.
        testsupport::writeFile(folder / c.file, "an earlier time, much longer than a new one\n");
        const std::time_t before = std::time(nullptr);
        EXPECT_TRUE(handler.recordChallengeCloseTime()) << c.file;
        const std::string text = testsupport::readFile(folder / c.file);
        EXPECT_TRUE(testsupport::fitsDigitShape(text, "####-##-##T##:##:##")) << "'" << text << "'";
        std::tm local {};
        ASSERT_NE(localtime_r(&before, &local), nullptr);
        // The local date of the call (unless midnight passed in between).
        const std::string day = net::LauncherHandler::formatCloseTime(local).substr(0, 10);
        EXPECT_TRUE(text.rfind(day, 0) == 0 || std::time(nullptr) / 86400 != before / 86400) << text;
    }
}

// Checks the moment of writing with the real program: no folder while the game object lives, and
// the file once it is gone. The failing log-in of the second row shows that the close time does
// not depend on having reached the server.
TEST(LauncherHandlerCloseTime, TheProgramWritesItWhenItEnds)
{
    const std::filesystem::path folder = t2d::utils::getLibraryDirectory() + "challenge-close-times";
    struct Case {
        std::vector<std::string> args;
        bool written;
    };
    for (const Case& c : {
             Case { { "--headless", "--frames", "2", "--startlocal", "scenarios/crossroads", "--ai-sides", "0,1" },
                 false },
             // Nothing answers on the discard port: the log-in fails and the run goes on.
             Case { { "--headless", "--frames", "2", "--challenge", "c9", "--server-url", "https://127.0.0.1:9/" },
                 true },
         }) {
        std::filesystem::remove_all(folder);
        {
            // The inner block is there for its closing brace. The game is destroyed at it, and the
            // last check looks for the file only afterwards.
            testsupport::ExecutableGame game(c.args);
            ASSERT_TRUE(game.isStarted());
            for (int frame = 0; frame < 10 && game.frame(); ++frame) { }
            EXPECT_FALSE(std::filesystem::exists(folder)) << "written at the end, not before";
        }
        EXPECT_EQ(std::filesystem::exists(folder / "c9.txt"), c.written);
    }
}

} // namespace
