// The game session: starting scenarios and their refusals, saved games loaded over a
// running game (or in its place, for another scenario) or refused without harm to it, the ".bin" container's limits, saving
// and the autosave, the outgoing turn of a network game, resume, restart, close,
// pruning of old files and the exit.
#include "app/SessionTestSupport.h"

#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "core/Config.h"
#include "core/LaunchOptionsParser.h"
#include "core/SettingsKeys.h"
#include "events/EventData.h"
#include "net/Challenge.h"
#include "orders/EndTurnOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/Script.h"
#include "scripting/ScriptState.h"
#include "state/RemovalReason.h"
#include "state/SavedGameContainer.h"
#include "state/UnitLookups.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/CombinedNewGameController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace fs = std::filesystem;
// The harness's names are this file's own.
namespace sessiontest
{

namespace
{

// The test first looks while the load is still under way, then runs it to its end. h.calls gathers
// calls to the army session, the in-game UI, the load screen and a system in one list, so a single
// comparison fixes the order between them.
TEST(Session, CrossroadsStartsThroughTheLoadScreenAndTellsEveryoneInOrder)
{
    SessionHarness h;
    int preGameStarts = 0;
    // The lambda holds a reference to preGameStarts, which is destroyed before h. That is why the
    // subscription is taken back under the same key, &h, as soon as the frames have run.
    h.sim.eventManager.subscribe(
        scripting::EventId::PreGameStart, &h, [&preGameStarts]() { ++preGameStarts; });
    int completions = 0;
    bool completed = false;
    // The callback counts its calls as well as keeping the answer: a completion reported twice
    // would leave the flag right but the count at 2.
    h.session.startGame(kCrossroads, "", state::NewGameSetup {}, [&](bool ok) {
        ++completions;
        completed = ok;
    });
    // The sheets load in later frames; until then the game is not there and user commands wait.
    EXPECT_EQ(h.session.getLoadMode(), app::LoadMode::StartScenario);
    EXPECT_FALSE(h.session.isGameLoaded());
    EXPECT_FALSE(h.sim.commandManager.areUserCommandsAccepted());
    EXPECT_EQ(completions, 0);
    h.runFrames();
    h.sim.eventManager.unsubscribe(scripting::EventId::PreGameStart, &h);

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(preGameStarts, 1);
    EXPECT_EQ(h.session.getLoadMode(), app::LoadMode::None);
    EXPECT_TRUE(h.sim.commandManager.areUserCommandsAccepted());
    ASSERT_TRUE(h.session.isGameLoaded());
    EXPECT_NE(h.session.getScript(), nullptr);
    EXPECT_EQ(h.session.getScenarioPath(), kCrossroads);
    // Crossroads belongs to no campaign, so the uid stays empty; the next test starts a scenario
    // that has one.
    EXPECT_EQ(h.session.getCampaignUid(), "");
    // The HUD opens the objectives at the start of play.
    EXPECT_EQ(h.windows.getOpenWindows(), (std::vector<std::string> { "map-overlay", "objectives" }));
    EXPECT_EQ(h.sim.playerManager.getWorld(), h.sim.getWorld());
    EXPECT_EQ(h.sim.gameLog.getScenarioName(), kCrossroads);
    EXPECT_EQ(h.sim.settings().getString(core::SETTING_LAST_LOADED_SCENARIO), kCrossroads);
    const std::vector<std::string> expected = {
        "ArmySession::scenarioStarting " + kCrossroads,
        "InGameUI::collectSpriteSheets",
        "LoadScreen::start",
        // The store holds the world before the systems hear of it; the players only after.
        "System::scenarioLoaded store-has-world",
        "InGameUI::scenarioLoaded",
        "ArmySession::scenarioLoaded",
        "ArmySession::deployArmies",
        "InGameUI::setupHud",
    };
    // The whole lists are compared, so an extra call fails the test just as a missing or swapped
    // one does. The army session hears of the scenario before its armies are deployed, and the HUD
    // is set up last.
    EXPECT_EQ(h.calls, expected);
}

TEST(Session, AScenarioOfACampaignStartsWithThatCampaign)
{
    SessionHarness h;
    // The command names only the path. The uid checked below therefore has to be found from the
    // scenario, while the test above hands startGame an empty uid and gets an empty one back.
    h.sim.commandManager.run("startGame(\"" + kBreakoutDay1 + "\");");
    // A command takes effect at the end of the frame.
    EXPECT_FALSE(h.session.isGameLoaded());
    h.endFrame();
    ASSERT_TRUE(h.session.isGameLoaded());
    EXPECT_EQ(h.session.getCampaignUid(), "breakout");
}

// Each row puts a new harness in one of three situations and then asks for a start that must be
// refused. The refusal has to answer its callback once, log its reason and leave whatever was
// there before as it was.
TEST(Session, StartsAreRefusedWithTheirMessages)
{
    struct Case {
        const char* name;
        std::string path;
        // 0: nothing runs; 1: a load is under way; 2: a game runs.
        int before;
        // Looked for inside the captured log, so a row may give only a part of the line, as the
        // rows for the climbing and the missing path do.
        const char* message;
    };
    const Case cases[] = {
        { "no slash", "state.json", 0, "Invalid path 'state.json'" },
        { "outside data", "scenarios/crossroads/state.json", 0,
            "Invalid path 'scenarios/crossroads/state.json'" },
        { "climbs out", "data/../data/scenarios/crossroads/state.json", 0, "Invalid path" },
        { "absolute", "/etc/passwd", 0, "Invalid path '/etc/passwd'" },
        { "missing", "data/scenarios/nowhere/state.json", 0, "Invalid path" },
        { "during a load", kCrossroads, 1, "Load already in progress." },
        { "over a game", kHill, 2, "Game already loaded." },
    };
    for (const Case& c : cases) {
        SessionHarness h;
        // No frame is run after this start, so the load is still waiting when the second start
        // arrives. Crossroads is a good path in that row, which leaves the load under way as the
        // only ground for refusal.
        if (c.before == 1)
            h.session.startGame(kCrossroads, "", state::NewGameSetup {}, nullptr);
        if (c.before == 2) {
            ASSERT_TRUE(h.start(kCrossroads)) << c.name;
        }
        // Taken after the row's set-up and compared after the refusal, so it covers a running game
        // in the last row and an empty session in the others.
        const uint64_t hash = h.hash();
        // Opened after the set-up, so a message logged by the first start cannot be taken for the
        // refusal's.
        testsupport::LogCapture log;
        int completions = 0;
        // Starts as true, the opposite of what is expected, so that only a callback that really
        // answers false gets past the check.
        bool result = true;
        h.session.startGame(c.path, "", state::NewGameSetup {}, [&](bool ok) {
            ++completions;
            result = ok;
        });
        // Refused at once, before any frame.
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_FALSE(result) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        // The refused start must not reset the mode of the load it ran into: that row still reads
        // StartScenario, the others None.
        EXPECT_EQ(h.session.getLoadMode(), c.before == 1 ? app::LoadMode::StartScenario : app::LoadMode::None)
            << c.name;
        EXPECT_EQ(h.session.isGameLoaded(), c.before == 2) << c.name;
        EXPECT_EQ(h.hash(), hash) << c.name;
        // The load under way still ends well.
        h.runFrames();
        // With before at 1 the first load has now finished, with 2 the game was there all along,
        // and with 0 the extra frames must not bring up a game from a refused path.
        EXPECT_EQ(h.session.isGameLoaded(), c.before != 0) << c.name;
    }
}

TEST(Session, TheAutosaveLoadsBackStateOnlyWithTheSameHash)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    h.sim.commandManager.run("autosave();");
    // The file is there with no frame run in between: autosave() acts within the command, whereas
    // loadGame further down waits for the end of the frame.
    ASSERT_TRUE(fs::is_regular_file(savedGamePath("autosave.json")));
    const uint64_t saved = h.hash();
    const staticmodel::World* world = h.sim.getWorld();
    const scripting::Script* script = h.session.getScript();
    // Moves the state away from the saved one. The assertion after it proves that the hash notices
    // gameTurn; without that, equal hashes after the load would show nothing.
    h.turnCounter().gameTurn += 3;
    ASSERT_NE(h.hash(), saved);
    h.calls.clear();

    // A bare name gets ".json".
    h.sim.commandManager.run("loadGame(\"autosave\");");
    h.endFrame();
    EXPECT_EQ(h.hash(), saved);
    // The same pointers as before the load: a save of the running scenario puts back only the
    // state and keeps the world and the script already in memory. Pointers taken from them earlier
    // therefore stay good.
    EXPECT_EQ(h.sim.getWorld(), world);
    EXPECT_EQ(h.session.getScript(), script);
    EXPECT_EQ(h.session.getScenarioPath(), kCrossroads);
    const std::vector<std::string> expected = {
        "ArmySession::setHistorySaveName autosave.json",
        "System::stateOnlyLoaded",
        "InGameUI::gameStarted",
        "ArmySession::savedGameLoaded 1 " + kCrossroads,
    };
    // The list has no LoadScreen::start and no System::scenarioLoaded, which sets this short way
    // apart from a full load. Systems are told through stateOnlyLoaded instead.
    EXPECT_EQ(h.calls, expected);
}

// One running game faces a row of files that must not load, from unreadable bytes to states that
// fail only when they are built. After each the same world, state, path and controls must be
// there.
TEST(Session, BadSavedGamesAreRefusedAndTheRunningGameStays)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    // A good state of the running game. The rows made from it change it in one respect or two, so
    // that it is known which check turns them away.
    const std::string text = h.stateText();
    // Entities the builder cannot make: found only after the running state was cleared.
    const std::string unbuildable = withMember(text, "entities", "[{\"NoSuchComponent\": {}}]");
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
    };
    // container() takes the length to be stored apart from the text, so a row can store a wrong
    // one. Here the two agree, and cut.bin and short.bin are beginnings of this good container.
    const std::string packed = container(static_cast<uint32_t>(text.size()), text);
    // The wrong lengths come from both sides. 0 and 4194305 are refused by the number itself,
    // which the message names; one more and one less than the real size pass that check and fail
    // only when the inflated text is measured against them.
    const Case cases[] = {
        // A network game's state belongs to its own game only: it never closes a local one.
        { "other-network.json",
            withMember(withMember(text, "originalstate", "\"" + kHill + "\""), "netInstanceID", "\"n-1\""),
            "a game of another scenario" },
        { "other-network-sides.json",
            withMember(withMember(text, "originalstate", "\"" + kHill + "\""), "netSides", "{\"1\": \"ann\"}"),
            "a game of another scenario" },
        { "corrupt.json", "{\"entities\": [1, {", "it is not a saved game" },
        { "empty.json", "", "Can't read saved game" },
        { "cut.bin", packed.substr(0, packed.size() / 2), "SavedGame: The stream does not inflate" },
        { "short.bin", packed.substr(0, 3), "SavedGame: The file is too short" },
        { "zero.bin", container(0, text), "SavedGame: Refused a stored length of 0 bytes" },
        { "huge.bin", container(4194305, text), "SavedGame: Refused a stored length of 4194305 bytes" },
        { "more.bin", container(static_cast<uint32_t>(text.size() + 1), text),
            "SavedGame: The stream does not inflate to the stored" },
        { "less.bin", container(static_cast<uint32_t>(text.size() - 1), text),
            "SavedGame: The stream does not inflate to the stored" },
        { "unbuildable.json", unbuildable, "Saved game load failed; the running game goes on." },
        // Refused in the middle of the document, after the running state was cleared.
        { "stray.json", withMember(text, "stray", "[1]"),
            "Saved game load failed; the running game goes on." },
    };
    // Taken once, before the loop. The rows share one harness, so damage left by a row would also
    // show in those after it.
    const uint64_t hash = h.hash();
    const staticmodel::World* world = h.sim.getWorld();
    for (const Case& c : cases) {
        writeSavedGame(c.file, c.bytes);
        testsupport::LogCapture log;
        int completions = 0;
        bool result = true;
        // Some refusals may answer at once and others later. The checks wait until the frames have
        // run and so hold for both, with the count guarding against a second answer.
        h.session.loadSavedGame(c.file, [&](bool ok) {
            ++completions;
            result = ok;
        });
        h.runFrames();
        EXPECT_EQ(completions, 1) << c.file;
        EXPECT_FALSE(result) << c.file;
        EXPECT_TRUE(log.contains(c.message)) << c.file;
        // Whatever the particular reason was, this general line has to be logged as well.
        EXPECT_TRUE(log.contains("Saved game load failed")) << c.file;
        // The pointer shows that the world was not loaded anew, and the hash that the state is
        // back. The last two rows need both, as their files are turned down after the running
        // state has been cleared.
        EXPECT_EQ(h.sim.getWorld(), world) << c.file;
        EXPECT_EQ(h.hash(), hash) << c.file;
        EXPECT_EQ(h.session.getScenarioPath(), kCrossroads) << c.file;
        EXPECT_EQ(h.session.getLoadMode(), app::LoadMode::None) << c.file;
        // User commands wait while a load is under way, as the first test shows, so a refusal has
        // to let them through again or the running game could not be played on.
        EXPECT_TRUE(h.sim.commandManager.areUserCommandsAccepted()) << c.file;
    }
}

// The hill save is loaded twice, once with nothing running and once over crossroads. Both must
// give the same state text, so nothing of the closed game may leak into the loaded one.
TEST(Session, ALocalGameOfAnotherScenarioClosesTheRunningOneAndLoadsWhole)
{
    std::string hillText;
    std::string loadedAlone;
    {
        SessionHarness h;
        ASSERT_TRUE(h.start(kHill));
        // Changed by hand, so that the saved state is marked with a turn of its own and loading it
        // can be told from merely starting the scenario.
        h.turnCounter().gameTurn = 4;
        hillText = h.stateText();
        // Closed first, so that this load finds nothing running and its result can serve as the
        // yardstick for the load over another game.
        h.session.closeGame();
        ASSERT_FALSE(h.session.isGameLoaded());
        writeSavedGame("hill.json", hillText);
        bool ok = false;
        h.session.loadSavedGame("hill.json", [&](bool result) { ok = result; });
        h.runFrames();
        ASSERT_TRUE(ok);
        loadedAlone = h.stateText();
    }
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    const staticmodel::World* crossroads = h.sim.getWorld();
    // Copied out now, because the load closes this game and its world should not be read through
    // the old pointer afterwards. Comparing counts also avoids comparing addresses, which a new
    // world might happen to share.
    const int32_t crossroadsHexes = crossroads->getHexCount();
    writeSavedGame("hill.json", hillText);
    int completions = 0;
    bool ok = false;
    h.session.loadSavedGame("hill.json", [&](bool result) {
        ++completions;
        ok = result;
    });
    h.runFrames();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(h.session.isGameLoaded());
    EXPECT_EQ(h.session.getScenarioPath(), kHill);
    EXPECT_NE(h.sim.getWorld()->getHexCount(), crossroadsHexes);
    // Comparing the text rather than a hash means that a failure prints what differs.
    EXPECT_EQ(h.stateText(), loadedAlone);
    EXPECT_EQ(h.windows.getOpenWindows().front(), "map-overlay");

    // When the whole load then fails, the game closed for it is gone: the start menu shows.
    writeSavedGame("broken-crossroads.json",
        withMember(withMember(hillText, "originalstate", "\"" + kCrossroads + "\""), "entities",
            "[{\"NoSuchComponent\": {}}]"));
    testsupport::LogCapture log;
    ok = true;
    // The hill game runs now and the file names crossroads, so the session closes the hill game
    // before it tries the entities. The same bad entities in a save of the running scenario, as in
    // unbuildable.json above, leave that game in place.
    h.session.loadSavedGame("broken-crossroads.json", [&](bool result) { ok = result; });
    h.runFrames();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("closing the running game to load it whole"));
    EXPECT_FALSE(h.session.isGameLoaded());
    EXPECT_EQ(h.session.getLoadMode(), app::LoadMode::None);
    // The start menu is the only window, so the windows of the closed game are gone too and the
    // player is not left on an empty map.
    EXPECT_EQ(h.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    EXPECT_TRUE(h.sim.commandManager.areUserCommandsAccepted());
}

TEST(Session, TheLargestContainerLoadsAndAGoodOneReplacesTheState)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    const uint64_t before = h.hash();
    // The text and the hash are taken at turn 5, then the turn goes back to 1. The hash then
    // equals the one from the start, so turn 5 is the only difference the load has to bring back.
    h.turnCounter().gameTurn = 5;
    std::string text = h.stateText();
    const uint64_t saved = h.hash();
    h.turnCounter().gameTurn = 1;
    ASSERT_EQ(h.hash(), before);
    // Makes sure that resize lengthens the text. Had the text been longer than the limit, resize
    // would have cut it and spoiled the JSON.
    ASSERT_LT(text.size(), state::kMaxSavedGameTextSize);
    // JSON allows white space after the document, so the padding brings the text to exactly the
    // largest size and leaves its meaning alone.
    text.resize(state::kMaxSavedGameTextSize, ' ');
    writeSavedGame("largest.bin", container(static_cast<uint32_t>(text.size()), text));
    bool result = false;
    h.session.loadSavedGame("largest.bin", [&](bool ok) { result = ok; });
    // No frame has been run: a save of the running scenario is loaded within the call itself.
    EXPECT_TRUE(result);
    EXPECT_EQ(h.hash(), saved);
}

// The same file is loaded over a running game, which keeps the world, and into an empty session,
// which loads everything. Who is played by the computer must come from the file both ways.
TEST(Session, ASavedGameBringsItsOwnPlayersOverARunningGame)
{
    uint64_t overRunning = 0;
    std::string overRunningText;
    std::string text;
    {
        SessionHarness h;
        ASSERT_TRUE(h.start(kCrossroads));
        // The scenario itself gives side 1 to the computer. Without this the change of sides below
        // could not be told from the players that were already there.
        ASSERT_TRUE(h.sim.playerManager.isAIPlayer(1));
        // In this saved game the computer plays blue, not red.
        text = withMember(h.stateText(), "aiSides", "[0]");
        writeSavedGame("swapped.json", text);
        bool ok = false;
        h.session.loadSavedGame("swapped.json", [&](bool result) { ok = result; });
        h.runFrames();
        ASSERT_TRUE(ok);
        EXPECT_TRUE(h.sim.playerManager.isAIPlayer(0));
        EXPECT_FALSE(h.sim.playerManager.isAIPlayer(1));
        overRunning = h.hash();
        overRunningText = h.stateText();
        // A load refused after it gives back exactly this game.
        writeSavedGame("broken.json", withMember(text, "stray", "[1]"));
        // The callback does nothing, as the outcome is judged by the hash. The file is the swapped
        // game with a stray member, so it fails after the running state was cleared and the
        // swapped players must be put back.
        h.session.loadSavedGame("broken.json", [](bool) {});
        h.runFrames();
        EXPECT_EQ(h.hash(), overRunning);
    }
    // A new harness with no game running, so this time the file brings up the world, the state and
    // the players together.
    SessionHarness fresh;
    writeSavedGame("swapped.json", text);
    bool ok = false;
    fresh.session.loadSavedGame("swapped.json", [&](bool result) { ok = result; });
    fresh.runFrames();
    ASSERT_TRUE(ok);
    EXPECT_EQ(fresh.stateText(), overRunningText);
    EXPECT_TRUE(fresh.sim.playerManager.isAIPlayer(0));
}

TEST(Session, SavedGameNamesAreCheckedAndCompleted)
{
    SessionHarness h;
    struct Case {
        const char* name;
        const char* message;
    };
    // loadGame completes a name before looking for it: \"nothere\" becomes nothere.json, while
    // turn.bin keeps its ending. The messages quote the completed name for a missing file and the
    // name as given for a path.
    for (const Case& c : {
             Case { "nothere", "Cannot load: saved file 'nothere.json' does not exist." },
             Case { "turn.bin", "Cannot load: saved file 'turn.bin' does not exist." },
             // A path is refused as a path, not reported missing.
             Case { "../settings", "Cannot load '../settings': a saved game is named by a plain file name" },
             Case { "a/b.json", "Cannot load 'a/b.json': a saved game is named by a plain file name" },
             Case { "/etc/passwd", "Cannot load '/etc/passwd': a saved game is named by a plain file name" },
         }) {
        testsupport::LogCapture log;
        h.session.loadGame(c.name);
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        EXPECT_FALSE(h.session.isGameLoaded()) << c.name;
    }
    // A name that leads out of the folder never reaches it, even when the file is there.
    testsupport::writeFile(core::getSavedGamesDirectory() + "../outside.json", "{}");
    // loadSavedGame is called directly here, past the completion in loadGame, and has to turn the
    // names down by itself. The empty name is refused in the same way.
    for (const char* name : { "../outside.json", "", "/etc/passwd" }) {
        testsupport::LogCapture log;
        bool result = true;
        h.session.loadSavedGame(name, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result) << name;
        EXPECT_TRUE(log.contains("Cannot load: refused saved game name")) << name;
    }
    // Saving needs a game to save, so one is started first; the refusal can then be put down to
    // the name alone.
    ASSERT_TRUE(h.start(kCrossroads));
    EXPECT_FALSE(h.session.save("../escaped.json"));
    EXPECT_FALSE(fs::exists(core::getSavedGamesDirectory() + "../escaped.json"));
}

TEST(Session, AFinishedLocalGameDeletesItsAutosaveAndSavesNothing)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    h.session.autosave();
    ASSERT_TRUE(fs::exists(savedGamePath("autosave.json")));
    // Shows that a manual save works while the game is being played. The file is then removed, so
    // that its absence at the end can only come from the refused save.
    ASSERT_TRUE(h.session.save("manual.json"));
    fs::remove(savedGamePath("manual.json"));
    // The end is set straight on the counter, without a victory command, so the two saves below
    // are decided by the stage alone.
    h.turnCounter().stage = components::TurnCounterStage::Over;
    // On a finished local game this call writes nothing and removes the autosave written above, so
    // that there is no finished game to resume.
    h.session.autosave();
    EXPECT_FALSE(fs::exists(savedGamePath("autosave.json")));
    EXPECT_FALSE(h.session.save("manual.json"));
    EXPECT_FALSE(fs::exists(savedGamePath("manual.json")));
}

// A save asked for while something is under way is taken at the end of the first frame
// at which nothing is: an action (or the end of one the players have yet to hear of), an
// order waiting for the camera, a projectile in flight. Asked for again under one name it
// is taken once; a game unloaded first drops it, saying so.
TEST(Session, ASaveAskedForWhileSomethingIsUnderWayWaitsForRest)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    ASSERT_TRUE(h.session.isAtRest());
    // The reference is used through the loop and after it, which works because the game is not
    // unloaded until the end of the test. It must not be touched after that unload.
    components::TurnCounterComponent& counter = h.turnCounter();
    struct Case {
        const char* what;
        // begin makes one thing busy and end sets the same thing back, so each row shows that its
        // condition holds up a save on its own.
        std::function<void()> begin;
        std::function<void()> end;
    };
    // Which unit this is does not matter. The test needs the id of an entity that exists to put
    // among the active ones.
    const uint32_t unit
        = h.sim.entityManager.getComponents(components::ComponentType::HitPoints).begin()->first;
    for (const Case& c : {
             Case { "an action", [&] { counter.activeEntities.insert(unit); },
                 [&] { counter.activeEntities.clear(); } },
             Case { "the end of an action", [&] { counter.completionCountdown = 1; },
                 [&] { counter.completionCountdown = 0; } },
             Case { "an action's clock", [&] { counter.actionTime = 1.0f / 6.0f; },
                 [&] { counter.actionTime = 0.0f; } },
         }) {
        SCOPED_TRACE(c.what);
        // The rows share one file name, so the file of the row before has to go, or the check that
        // nothing was written yet would find it.
        fs::remove(savedGamePath("rest.json"));
        c.begin();
        EXPECT_FALSE(h.session.isAtRest());
        std::vector<bool> answers;
        h.session.saveAtRest("rest.json", [&answers](bool written) { answers.push_back(written); });
        h.session.saveAtRest("rest.json", [&answers](bool written) { answers.push_back(written); });
        // The first ask is replaced by the second, which waits.
        EXPECT_EQ(answers, std::vector<bool> { false });
        EXPECT_TRUE(h.session.hasWaitingSave());
        // A frame ends while the row's condition still holds, and the save has to stay waiting;
        // only the frame after end() may write it.
        h.endFrame();
        EXPECT_FALSE(fs::exists(savedGamePath("rest.json")));
        c.end();
        h.endFrame();
        EXPECT_EQ(answers, (std::vector<bool> { false, true }));
        EXPECT_FALSE(h.session.hasWaitingSave());
        ASSERT_TRUE(fs::exists(savedGamePath("rest.json")));
        // What a save at rest writes at once.
        ASSERT_TRUE(h.session.save("now.json"));
        // The save that waited must match, byte for byte, one written directly. This works because
        // end() has put the counter back and nothing else ran between the two writes.
        EXPECT_EQ(testsupport::readFile(savedGamePath("rest.json")),
            testsupport::readFile(savedGamePath("now.json")));
    }
    // At rest it is written at once.
    bool written = false;
    h.session.saveAtRest("at-once.json", [&written](bool ok) { written = ok; });
    // No frame is run between the call and this check, so the answer comes from within saveAtRest.
    EXPECT_TRUE(written);
    // The game goes before it comes to rest: the save is dropped, and the caller hears so.
    counter.activeEntities.insert(unit);
    int answered = 0;
    // A refusal adds 1 and a success 10, so a single number tells how often and what was answered:
    // 1 is exactly one refusal, 2 would be two and 10 a written file.
    h.session.saveAtRest("never.json", [&answered](bool ok) { answered += ok ? 10 : 1; });
    h.session.unload();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(h.session.hasWaitingSave());
    EXPECT_FALSE(fs::exists(savedGamePath("never.json")));
}

// A weapon that fires its muzzles one after another (the sample rocket truck) holds its
// later rounds in the weapon system until their time; a save waits for them too.
TEST(Session, ASaveWaitsForTheLaterRoundsOfAVolley)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    app::SimulationObjects& sim = h.sim;
    // Takes the first entity with hit points on side 1; the truck spawned below is on side 0 and
    // so has an enemy to fire at.
    uint32_t target = state::kNoEntity;
    for (const auto& [id, component] : sim.entityManager.getComponents(components::ComponentType::HitPoints))
        if (state::sideOf(sim.entityManager, id) == 1) {
            target = id;
            break;
        }
    ASSERT_NE(target, state::kNoEntity);
    const auto* at = sim.entityManager.get<components::PositionComponent>(target);
    ASSERT_NE(at, nullptr);
    // An id chosen by the test. The assertion after it makes sure that the scenario does not use
    // it, and spawn must then return that same id.
    constexpr uint32_t truck = 5000;
    ASSERT_FALSE(sim.entityManager.exists(truck));
    ASSERT_EQ(sim.spawner.spawn(sim.blueprintManager.get("rocket-truck", true), truck,
                  state::SpawnType::ArmyDeployment, t2d::utils::Vec3(at->x, at->y - 200.0f, 0.0f), 0),
        truck);
    const auto* weapons = sim.entityManager.get<components::RangedWeaponComponent>(truck);
    ASSERT_NE(weapons, nullptr);
    // Where it stands (a deployment leaves that to the player) and, by its facing, its muzzles.
    if (!sim.entityManager.get<components::PositionComponent>(truck))
        sim.entityManager.addComponent(std::make_unique<components::PositionComponent>(), truck);
    auto* standing = sim.entityManager.get<components::PositionComponent>(truck);
    standing->x = at->x;
    standing->y = at->y - 200.0f;
    if (!sim.entityManager.get<components::FacingComponent>(truck))
        sim.entityManager.addComponent(std::make_unique<components::FacingComponent>(), truck);
    // The truck stands 200 lower in y than its target at the same x, so a facing along y points it
    // at the target.
    sim.entityManager.get<components::FacingComponent>(truck)->y = 1.0f;
    // The shot goes straight into the fire queue with no order given, so nothing but the weapon
    // system's own work is under way in this test.
    ASSERT_TRUE(sim.behaviourTreeSystem.getRangedFireQueue().push(
        { truck, truck, 0, target, -1, weapons->links.at(0).weaponSpec, 0, 0 }));
    // The first round flies at once; only the later one is left under way.
    const auto clearProjectiles = [&sim, &h] {
        // The ids are collected first and the entities destroyed in a second loop, because
        // destroying a projectile changes the very collection the first loop walks over.
        std::vector<uint32_t> shots;
        for (const auto& entry : sim.entityManager.getComponents(components::ComponentType::Projectile))
            shots.push_back(entry.first);
        for (uint32_t shot : shots)
            sim.entityManager.destroyEntity(shot, state::RemovalReason::RuleRemoved);
        // The end of a shot the players have yet to hear of holds a save on its own.
        h.turnCounter().completionCountdown = 0;
        // The count lets the caller check that exactly one round was in flight at that moment.
        return shots.size();
    };
    // One step of a sixth of a second fires the first round and leaves the second in the weapon
    // system, as the next two assertions confirm.
    sim.rangedWeaponSystem.update(false, 1.0f / 6.0f);
    ASSERT_EQ(clearProjectiles(), 1u);
    ASSERT_EQ(sim.rangedWeaponSystem.getDelayedShotCount(), 1u);
    // The projectile is gone and the countdown is 0, so the delayed shot is all that keeps the
    // session from being at rest.
    EXPECT_FALSE(h.session.isAtRest());
    std::vector<bool> answers;
    h.session.saveAtRest("volley.json", [&answers](bool written) { answers.push_back(written); });
    h.endFrame();
    // Not even a refusal has come: the save is still waiting, unlike one that was replaced or
    // dropped, which is answered with false.
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(fs::exists(savedGamePath("volley.json")));
    int steps = 0;
    // At most 60 steps of a sixth of a second, ten seconds of play, so that a round that never
    // leaves fails the check below instead of hanging the test.
    while (sim.rangedWeaponSystem.getDelayedShotCount() > 0 && steps++ < 60)
        sim.rangedWeaponSystem.update(false, 1.0f / 6.0f);
    EXPECT_EQ(clearProjectiles(), 1u) << "the later round flew";
    // The second projectile has been cleared as well, so this is the first frame to end at rest,
    // and the waiting save is written in it.
    h.endFrame();
    EXPECT_EQ(answers, std::vector<bool> { true });
    EXPECT_TRUE(fs::exists(savedGamePath("volley.json")));
}

TEST(Session, AFailedWriteKeepsThePreviousSave)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    ASSERT_TRUE(h.session.save("keep.json"));
    const std::string before = testsupport::readFile(savedGamePath("keep.json"));
    // Changes the state, so that a second save which did get through would differ from the first
    // file and be noticed.
    h.turnCounter().gameTurn = 9;
    {
        // Caps the size of a file this process may write at 64 bytes, which makes the write break
        // off partway. The block ends the limit before anything else is written.
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(h.session.save("keep.json"));
    }
    // Counted, so that a run without a window can exit with a failure.
    EXPECT_EQ(h.session.getFailedSaveCount(), 1);
    EXPECT_EQ(testsupport::readFile(savedGamePath("keep.json")), before);
    // Nothing of the failed write is left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(core::getSavedGamesDirectory()))
        EXPECT_EQ(entry.path().filename().string().rfind(".tmp-", 0), std::string::npos) << entry.path();
}

// The turn uploads the session's client sent, as the scripted transport saw them.
std::vector<wrappers::ScriptedTransport::Sent> sessionTurnUploads(SessionHarness& h)
{
    // The suffix looked for is 20 characters long. Its length is checked first, because size() -
    // 20 is unsigned and would wrap round to a huge position for a shorter address.
    std::vector<wrappers::ScriptedTransport::Sent> uploads;
    for (const wrappers::ScriptedTransport::Sent& sent : h.sample.headless.httpTransport().getSent())
        if (sent.url.size() >= 20 && sent.url.compare(sent.url.size() - 20, 20, "GameChallenge/upload") == 0)
            uploads.push_back(sent);
    return uploads;
}

// Returns the first field of that name. A missing one gives \"(none)\", which can be told from a
// field sent empty; the test of the packed turn uses this to show that there is no third score.
std::string sessionUploadField(const wrappers::ScriptedTransport::Sent& sent, const std::string& name)
{
    for (const auto& [key, value] : sent.fields)
        if (key == name)
            return value;
    return "(none)";
}

// A network game of crossroads, instance "abc": alice plays side 0, bob side 1.
struct NetworkGame {
    // Builds the network game out of a local one: the state text of a started scenario gets the
    // names of the sides and an instance id, and is then loaded as a saved game. If the start
    // fails, loaded stays false, so a test has to assert it first.
    explicit NetworkGame(SessionHarness& h, const std::string& instance = "abc")
        : h(h)
    {
        if (!h.start(kCrossroads))
            return;
        std::string text = withMember(h.stateText(), "netSides", "{\"0\": \"alice\", \"1\": \"bob\"}");
        text = withMember(text, "netInstanceID", "\"" + instance + "\"");
        text = withMember(text, "aiSides", "[]");
        // The local game has to go before the file is loaded. The edited state is then read into
        // an empty session, with no running game to be compared with.
        h.session.unload();
        writeSavedGame("net.json", text);
        h.session.loadSavedGame("net.json", [this](bool ok) { loaded = ok; });
        h.runFrames();
        // Makes this the device of alice, and so side 0 the local one; the tests build on that
        // when they hand the phase to side 1.
        h.sim.client.setUserName("alice");
        challenge->setId(instance);
        challenge->setStage(net::ServerChallengeStage::Playing);
        challenge->setParticipants({ { "alice", 0, false }, { "bob", 1, false } });
        h.sim.client.setCurrentChallenge(challenge);
        // Set after the load, which would have replaced the counter. Step 12 is where the 12 in
        // the name out-abc-12.bin comes from, and side 0 means that alice is to move.
        h.turnCounter().stepIndex = 12;
        h.turnCounter().phasingSide = 0;
    }
    // Uses the harness through a reference, so a NetworkGame has to be declared after its harness
    // and so be destroyed before it.
    ~NetworkGame() { h.sim.client.setCurrentChallenge(nullptr); }

    SessionHarness& h;
    std::shared_ptr<net::Challenge> challenge = std::make_shared<net::Challenge>();
    bool loaded = false;
};

TEST(Session, ANetworkTurnIsWrittenPackedAndSentUnderItsName)
{
    struct Case {
        const char* name;
        components::TurnCounterStage stage;
        uint32_t winner;
        // What the upload must carry, which is not always the counter's own value: a winner of 0
        // in a game still being played is sent as -1, 1 in a finished game as 1, and 0xFFFFFFFF as
        // -1 together with the draw flag.
        int winnerIndex;
        bool draw;
    };
    for (const Case& c : {
             Case { "playing", components::TurnCounterStage::Playing, 0, -1, false },
             Case { "won by bob", components::TurnCounterStage::Over, 1, 1, false },
             Case { "draw", components::TurnCounterStage::Over, 0xFFFFFFFFu, -1, true },
         }) {
        SessionHarness h;
        NetworkGame game(h);
        ASSERT_TRUE(game.loaded) << c.name;
        ASSERT_TRUE(h.sim.playerManager.isNetworkGame()) << c.name;
        h.turnCounter().stage = c.stage;
        h.turnCounter().winner = c.winner;
        h.turnCounter().gameTurn = 4;
        // Entity 1 holds a side's score, and the value comes out as Scores[1] with six decimals,
        // 7.500000. Side 0 is left alone and sends 0.000000.
        h.sim.entityManager.get<components::SideComponent>(1)->score = 7.5f;
        // Queued before the autosave, because the upload goes out from within it. The reply itself
        // is taken only when the scheduler is updated further down.
        h.sample.headless.httpTransport().queueReply({ 200, R"({"result":0})", "" });
        h.session.autosave();
        EXPECT_TRUE(fs::is_regular_file(savedGamePath("out-abc-12.bin"))) << c.name;
        EXPECT_FALSE(fs::exists(savedGamePath("out-abc-12.json"))) << c.name;
        const auto uploads = sessionTurnUploads(h);
        ASSERT_EQ(uploads.size(), 1u) << c.name;
        const wrappers::ScriptedTransport::Sent& upload = uploads[0];
        EXPECT_EQ(upload.filePath, savedGamePath("out-abc-12.bin")) << c.name;
        EXPECT_EQ(sessionUploadField(upload, "ChallengeID"), "abc") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "PhasingSideIndex"), "0") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "TurnNumber"), "4") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "StepIndex"), "12") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "WinnerSideIndex"), std::to_string(c.winnerIndex)) << c.name;
        EXPECT_EQ(sessionUploadField(upload, "Draw"), c.draw ? "1" : "0") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "Scores[0]"), "0.000000") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "Scores[1]"), "7.500000") << c.name;
        EXPECT_EQ(sessionUploadField(upload, "Scores[2]"), "(none)") << c.name;
        ASSERT_EQ(h.sim.gameLog.getTurnsSent().size(), 1u) << c.name;
        EXPECT_EQ(h.sim.gameLog.getTurnsSent()[0].draw, c.draw) << c.name;
        // The written turn loads back.
        std::string text;
        EXPECT_TRUE(state::readSavedGame(savedGamePath("out-abc-12.bin"), text)) << c.name;

        // Only the server's acceptance for this game sets the flag; an upload while the local
        // side still phases (the first state of a game the server had none of) ends no turn.
        EXPECT_FALSE(h.session.isTurnSent());
        // The acceptance names another game and must be ignored, even though this game has an
        // upload of its own on the way.
        h.session.onTurnSent("another");
        EXPECT_FALSE(h.session.isTurnSent()) << c.name;
        // Delivers the queued reply. A finished game counts as sent at once; in the game still
        // played side 0 is phasing, so the same reply leaves the flag down.
        h.sample.headless.scheduler().update(0.0f);
        const bool over = c.stage == components::TurnCounterStage::Over;
        EXPECT_EQ(h.session.isTurnSent(), over) << c.name;
        if (over) {
            EXPECT_EQ(h.ui.getCalls().back(), "InGameUI::turnSent 1") << c.name;
        } else {
            // The UI must not have been told either, or the player would see the turn as gone
            // while it is still being played.
            EXPECT_NE(h.ui.getCalls().back(), "InGameUI::turnSent 0") << c.name;
        }
        if (!over) {
            // Once the turn has passed to the opponent, the same acceptance ends the local turn.
            h.turnCounter().phasingSide = 1;
            h.session.onTurnSent("abc");
            EXPECT_TRUE(h.session.isTurnSent()) << c.name;
            EXPECT_EQ(h.ui.getCalls().back(), "InGameUI::turnSent 0") << c.name;
        }
        h.session.closeGame();
        EXPECT_FALSE(h.session.isTurnSent()) << c.name;
        // Closing a network game leads back to the multiplayer window, while the local games in
        // the other tests end at the start menu.
        EXPECT_EQ(h.windows.getOpenWindows(), std::vector<std::string> { "multiplayer" }) << c.name;
    }
}

// The challenge of a network game ends with its unload: whatever is played next, a new
// scenario or a local saved game, is out of replay, takes orders and is autosaved.
TEST(Session, ALocalGameAfterANetworkGamesUnloadAcceptsOrdersAndIsAutosaved)
{
    for (const bool fromSave : { false, true }) {
        const std::string name = fromSave ? "a local saved game" : "a new scenario";
        SessionHarness h;
        if (fromSave) {
            // The local save is written before the network game exists and loaded after it was
            // closed, all in one harness, so anything the network game left behind would show.
            ASSERT_TRUE(h.start(kCrossroads)) << name;
            ASSERT_TRUE(h.session.save("local.json")) << name;
            h.session.unload();
        }
        NetworkGame game(h);
        ASSERT_TRUE(game.loaded) << name;
        // The network game really is in replay here. Only because of that does the 0 found later
        // show that the mode was changed back.
        ASSERT_EQ(h.sim.replaySystem.getReplayMode(), 1) << name;
        h.session.closeGame();
        // Checked straight after the close, while the NetworkGame still lives, so it is the
        // session and not that object's destructor that has cleared the challenge.
        EXPECT_EQ(h.sim.client.getCurrentChallenge(), nullptr) << name;
        if (fromSave) {
            bool loaded = false;
            h.session.loadSavedGame("local.json", [&loaded](bool ok) { loaded = ok; });
            h.runFrames();
            ASSERT_TRUE(loaded) << name;
        } else {
            ASSERT_TRUE(h.start(kCrossroads)) << name;
        }
        ASSERT_FALSE(h.sim.playerManager.isNetworkGame()) << name;
        EXPECT_EQ(h.sim.replaySystem.getReplayMode(), 0) << name;
        orders::PossibleOrders* player = h.sim.playerManager.getPlayer(h.turnCounter().phasingSide);
        ASSERT_NE(player, nullptr) << name;
        // An end-of-turn order is made for the entity that holds the turn counter, so its id is
        // looked up in the game now loaded.
        const uint32_t counter
            = h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).begin()->first;
        EXPECT_TRUE(player->issueOrder(std::make_shared<orders::EndTurnOrder>(counter), nullptr)) << name;
        // An autosave may already lie there from earlier steps. It is removed, so that the file
        // found below was written by the call in between.
        fs::remove(savedGamePath("autosave.json"));
        h.session.autosave();
        EXPECT_TRUE(fs::is_regular_file(savedGamePath("autosave.json"))) << name;
    }
}

TEST(Session, ARefusedTurnUploadLeavesTheTurnUnsent)
{
    SessionHarness h;
    NetworkGame game(h);
    ASSERT_TRUE(game.loaded);
    std::vector<std::string> shown;
    h.sim.client.setShowMessage([&shown](const std::string& text) { shown.push_back(text); });
    // The HTTP status is a success and the refusal stands in the body, so a client that looked
    // only at the status would take the turn for sent.
    h.sample.headless.httpTransport().queueReply({ 200, R"({"result":5})", "" });
    h.session.autosave();
    ASSERT_EQ(sessionTurnUploads(h).size(), 1u);
    h.sample.headless.scheduler().update(0.0f);
    EXPECT_FALSE(h.session.isTurnSent());
    EXPECT_EQ(shown,
        std::vector<std::string> { "Your turn could not be sent to the server (5 ChallengeHasEnded)." });
    // The handler refers to shown, which is destroyed before the harness, so it is taken out again
    // first.
    h.sim.client.setShowMessage(nullptr);
}

// Three games, each with its own harness: two whose file cannot be written, and so nothing may be
// sent, and one whose file is written but not yet due to be sent.
TEST(Session, ANetworkTurnThatIsNotWrittenIsNotSent)
{
    {
        SessionHarness h;
        NetworkGame game(h);
        ASSERT_TRUE(game.loaded);
        // A folder in the file's place makes the rename fail.
        fs::create_directories(savedGamePath("out-abc-12.bin"));
        h.session.autosave();
        // The upload would carry the path of the written file, so a failed write has to stop it,
        // and the game log must not list a turn as sent.
        EXPECT_TRUE(sessionTurnUploads(h).empty());
        EXPECT_TRUE(h.sim.gameLog.getTurnsSent().empty());
    }
    {
        // An instance id that would lead out of the folder writes and sends nothing.
        SessionHarness h;
        NetworkGame game(h, "../x");
        ASSERT_TRUE(game.loaded);
        h.session.autosave();
        EXPECT_TRUE(sessionTurnUploads(h).empty());
        EXPECT_FALSE(fs::exists(core::getSavedGamesDirectory() + "../x-12.bin"));
    }
    {
        // In the middle of the local player's turn the turn is only written.
        SessionHarness h;
        NetworkGame game(h);
        ASSERT_TRUE(game.loaded);
        // With the upload marked as started and the replay caught up, the autosave keeps the file
        // and sends nothing. The test of the packed turn sets neither, and there the same autosave
        // uploads.
        h.sim.client.setTurnUploadStarted(true);
        h.sim.replaySystem.setCaughtUp(true);
        h.session.autosave();
        EXPECT_TRUE(fs::is_regular_file(savedGamePath("out-abc-12.bin")));
        EXPECT_TRUE(sessionTurnUploads(h).empty());
        h.sim.client.setTurnUploadStarted(false);
    }
}

// Follows one end of turn from the order to the upload. The replay system remembers the step at
// which the local player ended the turn, and the autosave sends the turn only when the counter has
// reached that step.
TEST(Session, TheDeviceThatEndedItsTurnSendsItWhenTheGameReachesThatStep)
{
    SessionHarness h;
    NetworkGame game(h);
    ASSERT_TRUE(game.loaded);
    systems::ReplaySystem& replay = h.sim.replaySystem;
    const uint32_t holder
        = h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).begin()->first;
    // -1 stands for no end of turn given on this device.
    EXPECT_EQ(replay.getLastEndTurnStep(), -1);
    // Bob's turn on alice's device: not hers to send.
    h.turnCounter().phasingSide = 1;
    h.session.autosave();
    EXPECT_TRUE(sessionTurnUploads(h).empty());

    // Only alice's own end of turn, given here and not replayed, marks its step.
    h.turnCounter().stepIndex = 11;
    // Neither of these may set the step: the first order comes from side 1, which is not the local
    // one, and the second is from side 0 but marked as replayed.
    replay.recordOrder(orders::EndTurnOrder(holder), 1, false);
    replay.recordOrder(orders::EndTurnOrder(holder), 0, true);
    EXPECT_EQ(replay.getLastEndTurnStep(), -1);
    // Her end of turn goes out as step 12; the turn waits until the server took it.
    h.sample.headless.httpTransport().queueReply({ 200, R"({"result":0})", "" });
    // The counter stands at 11 and the order becomes the step after it, 11 + 1 = 12. It counts as
    // unsent until the scheduler delivers the reply queued above.
    replay.recordOrder(orders::EndTurnOrder(holder), 0, false);
    EXPECT_EQ(replay.getLastEndTurnStep(), 12);
    EXPECT_TRUE(h.sim.client.hasUnsentSteps());
    h.sample.headless.scheduler().update(0.0f);
    EXPECT_FALSE(h.sim.client.hasUnsentSteps());
    // The server has the order, but the counter is still at 11 and not 12, so this state is from
    // before the end of the turn and must not be uploaded.
    h.session.autosave();
    EXPECT_TRUE(sessionTurnUploads(h).empty());

    // Once her end of turn has been taken as step 12 the turn goes to the server.
    h.turnCounter().stepIndex = 12;
    h.session.autosave();
    EXPECT_TRUE(fs::is_regular_file(savedGamePath("out-abc-12.bin")));
    const auto uploads = sessionTurnUploads(h);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].filePath, savedGamePath("out-abc-12.bin"));
    // Side 1 is phasing in the uploaded state: the turn is sent by the player who ended it, with
    // the opponent already to move.
    EXPECT_EQ(sessionUploadField(uploads[0], "PhasingSideIndex"), "1");
    EXPECT_EQ(sessionUploadField(uploads[0], "StepIndex"), "12");

    // Closing the game forgets the step.
    h.session.closeGame();
    EXPECT_EQ(replay.getLastEndTurnStep(), -1);
}

TEST(Session, ResumeLoadsTheAutosaveOrSaysThereIsNone)
{
    SessionHarness h;
    {
        testsupport::LogCapture log;
        // The new harness has no autosave yet, so the command has to end with a message and no
        // game instead of a failed load.
        h.sim.commandManager.run("resumeGame();");
        h.endFrame();
        EXPECT_TRUE(log.contains("Cannot resume: no autosave file."));
        EXPECT_FALSE(h.session.isGameLoaded());
    }
    ASSERT_TRUE(h.start(kCrossroads));
    h.turnCounter().gameTurn = 6;
    h.session.autosave();
    const uint64_t saved = h.hash();
    // The state of the die is compared on its own: after a resume the same rolls must follow as
    // would have followed the save.
    const uint32_t dieAtSave = h.sim.die.getState();
    h.session.closeGame();
    ASSERT_FALSE(h.session.isGameLoaded());
    // As in a new run of the program: the die stands elsewhere until the game is read.
    h.sim.die.next();
    ASSERT_NE(h.sim.die.getState(), dieAtSave);
    h.calls.clear();
    h.sim.commandManager.run("resumeGame();");
    h.endFrame();
    ASSERT_TRUE(h.session.isGameLoaded());
    EXPECT_EQ(h.sim.die.getState(), dieAtSave);
    EXPECT_EQ(h.hash(), saved);
    EXPECT_EQ(h.session.getScenarioPath(), kCrossroads);
    EXPECT_EQ(h.windows.getOpenWindows(), (std::vector<std::string> { "map-overlay", "objectives" }));
    // A full load: through the load screen, without deploying armies again.
    EXPECT_NE(std::find(h.calls.begin(), h.calls.end(), "LoadScreen::start"), h.calls.end());
    EXPECT_EQ(std::find(h.calls.begin(), h.calls.end(), "ArmySession::deployArmies"), h.calls.end());
}

TEST(Session, RestartOpensTheScenariosSetUpWindows)
{
    struct Case {
        std::string path;
        // In the order they were opened, the lowest first. It is compared as a whole, so a window
        // too many fails the row.
        std::vector<std::string> windows;
    };
    for (const Case& c : {
             Case { kCrossroads, { "start-menu", "choose-difficulty-level" } },
             Case { kBreakoutDay1, { "start-menu", "campaign-menu-breakout", "choose-campaign-force" } },
         }) {
        SessionHarness h;
        ASSERT_TRUE(h.start(c.path)) << c.path;
        h.sim.commandManager.run("restartGame();");
        // The command only asks for the restart; the game is still there until the end of the
        // frame.
        EXPECT_TRUE(h.session.isGameLoaded()) << c.path;
        h.endFrame();
        EXPECT_FALSE(h.session.isGameLoaded()) << c.path;
        EXPECT_EQ(h.windows.getOpenWindows(), c.windows) << c.path;
    }
}

TEST(Session, RestartHandsTheScenarioToItsSetUpWindow)
{
    using wincontrollers::ChooseDifficultyController;
    using wincontrollers::ChooseForceController;
    using wincontrollers::ScenarioBriefingController;
    const std::string kTraining = "data/campaigns/training/basics/state.json";
    const std::string kBreakoutDay2 = "data/campaigns/breakout/day2/state.json";
    struct Case {
        std::string name;
        // A fixture whose mod.json keys replace the sample's; empty for the sample itself.
        std::string patch;
        std::string path;
        std::vector<std::string> windows;
        // Looks at the controller of the opened window. The list of windows shows only that the
        // right one opened, this that it was given the restarted scenario.
        std::function<void(SessionHarness&)> check;
    };
    const std::vector<Case> cases = {
        { "outside every campaign", "", kCrossroads, { "start-menu", "choose-difficulty-level" },
            [](SessionHarness& h) {
                // The window gets the path without its leading data/:
                // data/scenarios/crossroads/state.json arrives as scenarios/crossroads/state.json.
                auto* controller = h.windows.getController<ChooseDifficultyController>();
                ASSERT_NE(controller, nullptr);
                EXPECT_EQ(controller->getScenarioPath(), "scenarios/crossroads/state.json");
                EXPECT_EQ(controller->getCampaign(), nullptr);
            } },
        { "campaign with optional forces", "", kBreakoutDay1,
            { "start-menu", "campaign-menu-breakout", "choose-campaign-force" },
            [](SessionHarness& h) {
                auto* controller = h.windows.getController<ChooseForceController>();
                ASSERT_NE(controller, nullptr);
                ASSERT_NE(controller->getCampaign(), nullptr);
                EXPECT_EQ(controller->getCampaign()->getUid(), "breakout");
                // The same object is expected, not an equal one: the window must hold the
                // campaign's own first scenario, which is the day 1 that was restarted.
                EXPECT_EQ(controller->getScenario(), controller->getCampaign()->getScenario(0));
                EXPECT_EQ(controller->getSaveName(), "breakout-army.json");
            } },
        { "tutorial", "", kTraining, { "scenario-briefing" },
            [](SessionHarness& h) {
                // A tutorial skips the choice of a difficulty and goes straight to the briefing,
                // so the values that choice would have given, level 1 with loss smoothing left on,
                // are checked here.
                auto* controller
                    = h.windows.getWindowController<ScenarioBriefingController>("scenario-briefing");
                ASSERT_NE(controller, nullptr);
                EXPECT_EQ(controller->getScenarioPath(), "campaigns/training/basics/state.json");
                ASSERT_NE(controller->getCampaign(), nullptr);
                EXPECT_EQ(controller->getCampaign()->getUid(), "training");
                EXPECT_EQ(controller->getDifficulty(), 1u);
                EXPECT_FALSE(controller->isLossSmoothingDisabled());
            } },
        { "campaign without optional forces", "campaigns/without-optional-forces.json", kBreakoutDay2,
            { "start-menu", "campaign-menu-breakout", "choose-difficulty-level" },
            [](SessionHarness& h) {
                auto* controller = h.windows.getController<ChooseDifficultyController>();
                ASSERT_NE(controller, nullptr);
                EXPECT_EQ(controller->getScenarioPath(), "campaigns/breakout/day2/state.json");
                ASSERT_NE(controller->getCampaign(), nullptr);
                EXPECT_EQ(controller->getCampaign()->getUid(), "breakout");
            } },
        { "combined new-game window", "campaigns/combined-new-game-window.json", kBreakoutDay2,
            { "start-menu", "new-game" },
            [](SessionHarness& h) {
                // The window answers the queued "selectScenario": it opens on the first
                // scenario and takes the restarted scenario's index three frames later.
                auto* window = h.windows.getController<wincontrollers::CombinedNewGameController>();
                ASSERT_NE(window, nullptr);
                const staticmodel::ScenarioPack* pack = h.sim.mod.getScenarioPackList().getPack(0);
                ASSERT_NE(pack, nullptr);
                // Before each of the three frames the window still shows scenario 0, and after the
                // third it shows scenario 1, the restarted day 2. A check made right after the
                // restart would see the wrong scenario.
                for (int frame = 1; frame <= 3; ++frame) {
                    EXPECT_EQ(window->getSelectedScenario(), pack->getScenario(0))
                        << "before frame " << frame;
                    h.sim.timer.tickFrame();
                }
                EXPECT_EQ(window->getSelectedScenario(), pack->getScenario(1));
            } },
    };
    for (const Case& c : cases) {
        // An ASSERT inside a row's check leaves only that lambda, and its message would not say
        // which row it came from; the trace adds the name.
        SCOPED_TRACE(c.name);
        // Declared before the harness, which is given its root folder, so that the patched files
        // outlive the harness that uses them.
        std::optional<PatchedSampleRoot> patched;
        if (!c.patch.empty())
            patched.emplace(c.patch);
        SessionHarness h(patched ? patched->root() : testsupport::binaryDir().string() + "/");
        ASSERT_TRUE(h.start(c.path));
        // The campaign army save the force choice carries on from.
        h.sim.armySession.setHistorySaveName("breakout-army.json");
        h.sim.commandManager.run("restartGame();");
        h.endFrame();
        ASSERT_FALSE(h.session.isGameLoaded());
        EXPECT_EQ(h.windows.getOpenWindows(), c.windows);
        c.check(h);
    }
}

TEST(Session, CloseUnloadsEverythingAndShowsTheStartMenu)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    h.calls.clear();
    h.sim.commandManager.run("closeGame();");
    h.endFrame();
    EXPECT_FALSE(h.session.isGameLoaded());
    // What belonged to the game has to be gone: the script, its event handler, the entities, the
    // path and the player manager's pointer to the world. One left behind would reach into a game
    // that no longer exists.
    EXPECT_EQ(h.session.getScript(), nullptr);
    EXPECT_EQ(h.session.getScenarioPath(), "");
    EXPECT_EQ(h.sim.entityManager.size(), 0u);
    EXPECT_EQ(h.sim.playerManager.getWorld(), nullptr);
    EXPECT_EQ(h.sim.eventManager.getScriptHandler(), nullptr);
    const std::vector<std::string> expected
        = { "InGameUI::unload", "System::unloaded", "ArmySession::unloaded" };
    // The UI lets go first, then the systems, then the army session, and each is told once.
    EXPECT_EQ(h.calls, expected);
    // The game's windows closed, the start menu alone is open, over the window scene.
    EXPECT_EQ(h.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    EXPECT_TRUE(h.windows.isWindowSceneRunning());
    // A second start works on the emptied graph.
    EXPECT_TRUE(h.start(kHill));
}

TEST(Session, ATriggerThatClosesTheGameRunsItsLaterStepsFirst)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "close.script",
        "trigger(\"Close\", EndTurn) { actions = { closeGame(); setVar(\"after\", 1); } }\n"
        "trigger(\"Later\", EndTurn) { actions = { setVar(\"later\", 1); } }");
    scripting::Script script((folder.path() / "close.script").string(), "", h.sim.commandManager,
        h.sim.queryManager, h.sim.entityManager, "close.script", &h.sim.gameLog);
    ASSERT_EQ(script.getParseError(), nullptr);
    // The session's own handler is kept, so that it can be put back before the frame ends and the
    // game is closed with the handler it was loaded with.
    scripting::ScriptEventHandler* installed = h.sim.eventManager.getScriptHandler();
    ASSERT_NE(installed, nullptr);
    h.sim.eventManager.setScriptHandler(&script);
    h.turnCounter().stage = components::TurnCounterStage::Playing;
    h.calls.clear();
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::EndTurn));
    // The close waits for the end of the frame: the trigger and the event's later triggers ran on the
    // game, which is still there.
    EXPECT_TRUE(h.session.isGameLoaded());
    // The variables are kept under the name of the trigger that set them, then under their own, so
    // the two triggers can be checked apart.
    auto& variables = scripting::findScriptComponent(h.sim.entityManager)->variables;
    EXPECT_EQ(variables["Close"].count("after"), 1u);
    EXPECT_EQ(variables["Later"].count("later"), 1u);
    // Not one unload call has been made so far: closeGame() in the first step has only been noted
    // down.
    EXPECT_TRUE(h.calls.empty());
    h.sim.eventManager.setScriptHandler(installed);
    h.endFrame();
    EXPECT_FALSE(h.session.isGameLoaded());
    EXPECT_EQ(h.sim.eventManager.getScriptHandler(), nullptr);
    EXPECT_EQ(h.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
}

// The counterpart of the test above: victory ends the game at once, inside the trigger, so the
// steps after it are dropped, whereas closeGame() waits and lets them run.
TEST(Session, ATriggerThatEndsTheGameLeavesNoAutosaveBehind)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    h.turnCounter().stage = components::TurnCounterStage::Playing;
    // Written while the game is still on, so that there is a file for the end of the game to
    // remove.
    h.session.autosave();
    ASSERT_TRUE(fs::exists(savedGamePath("autosave.json")));
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "win.script",
        "trigger(\"Win\", ActionCompleted) { actions = { victory(1); setVar(\"after\", 1); } }\n"
        "trigger(\"Later\", ActionCompleted) { actions = { setVar(\"later\", 1); } }");
    scripting::Script script((folder.path() / "win.script").string(), "", h.sim.commandManager,
        h.sim.queryManager, h.sim.entityManager, "win.script", &h.sim.gameLog);
    ASSERT_EQ(script.getParseError(), nullptr);
    scripting::ScriptEventHandler* installed = h.sim.eventManager.getScriptHandler();
    h.sim.eventManager.setScriptHandler(&script);
    int gameOvers = 0;
    // The address of the counter serves as the key. It is unsubscribed right after the event,
    // since the lambda refers to a local variable.
    h.sim.eventManager.subscribe(scripting::EventId::GameOver, &gameOvers, [&gameOvers] { ++gameOvers; });
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    h.sim.eventManager.unsubscribe(scripting::EventId::GameOver, &gameOvers);

    EXPECT_EQ(h.turnCounter().stage, components::TurnCounterStage::Over);
    EXPECT_EQ(h.turnCounter().winner, 1u);
    EXPECT_EQ(gameOvers, 1);
    // The game ended inside the first trigger: neither its later step nor the later trigger ran.
    auto& variables = scripting::findScriptComponent(h.sim.entityManager)->variables;
    EXPECT_EQ(variables["Win"].count("after"), 0u);
    EXPECT_EQ(variables["Later"].count("later"), 0u);
    // Adds 1 for each log entry that names the trigger Win as the one that ended the game; a
    // second such entry would make it 2 and fail.
    size_t ended = 0;
    for (const auto& entry : h.sim.gameLog.getEntries())
        ended += entry.eventType == "TriggerEndedGame" && entry.triggerName == "Win";
    EXPECT_EQ(ended, 1u);
    // The completed action's autosave after the end found a finished local game: nothing to resume.
    EXPECT_FALSE(fs::exists(savedGamePath("autosave.json")));
    EXPECT_FALSE(h.session.save("manual.json"));
    // The game stays on screen until the player leaves it.
    h.sim.eventManager.setScriptHandler(installed);
    h.endFrame();
    EXPECT_TRUE(h.session.isGameLoaded());
}

TEST(Session, AGameStartedByALauncherEndsTheRunWhenClosed)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(kCrossroads));
    // The options come from a real parse of a command line, so the launcher handler gets what a
    // start with --startlocal gives it.
    core::LaunchOptionsParser launch;
    const char* args[] = { "tessel", "--startlocal", "scenarios/crossroads" };
    ASSERT_EQ(launch.parse(3, args), core::LaunchOptionsParser::Outcome::Run);
    h.sim.launcherHandler.setLaunchOptions(launch.options());
    h.session.closeGame();
    // The launcher's "exit();" runs at the end of the frame, the game still loaded until then.
    EXPECT_TRUE(h.session.isGameLoaded());
    EXPECT_EQ(h.ends, 0);
    // Called directly instead of through a whole frame, so the end of the run can be put down to
    // the deferred command.
    h.session.runDeferredCommands();
    EXPECT_EQ(h.ends, 1);
    EXPECT_TRUE(h.sim.gameLog.isFinished());
}

TEST(Session, OldOutgoingTurnsAndGameLogsArePruned)
{
    testsupport::TempDir library;
    const fs::path saved = library.path() / "savedgames";
    // A fixed moment handed to clearOldFiles, so which files are old does not depend on the day
    // the test is run.
    const int64_t now = 2000000000;
    // A minute past the age, so that the sub-second part of a file time cannot carry it over.
    const int64_t old = now - app::Session::kOldFileAgeSeconds - 60;
    // An hour short of the age, so the file has to stay. Together with the old time it brackets
    // the limit from both sides.
    const int64_t young = now - app::Session::kOldFileAgeSeconds + 3600;
    struct File {
        fs::path path;
        int64_t time;
        bool removed;
    };
    // Only the right name in the right folder with the right ending goes: out- files ending in
    // .json or .bin in savedgames, and gamelog- files ending in .json or .gz in the library. The
    // other old files miss by one of these, and the young ones by age.
    const std::vector<File> files = {
        { saved / "out-abc-1.json", old, true },
        { saved / "out-abc-2.bin", old, true },
        { saved / "out-abc-3.bin", young, false },
        { saved / "out-abc-4.txt", old, false },
        { saved / "autosave.json", old, false },
        { saved / "gamelog-1.json", old, false },
        { library.path() / "gamelog-1.json", old, true },
        { library.path() / "gamelog-2.gz", old, true },
        { library.path() / "gamelog-3.json", young, false },
        { library.path() / "gamelog-4.txt", old, false },
        { library.path() / "out-abc-5.json", old, false },
    };
    // One reading of both clocks for every file: each file's time is what it means plus the
    // part of a second (or more, on a busy machine) between the two readings.
    const int64_t wallSecond = static_cast<int64_t>(std::time(nullptr));
    const auto fileClockAtWallSecond = fs::file_time_type::clock::now();
    for (const File& f : files) {
        testsupport::writeFile(f.path, "{}");
        // The file clock may count from another starting point than the wall clock, so the time is
        // carried over as a difference: a file meant for ten seconds after wallSecond gets the
        // file clock's reading plus ten seconds.
        fs::last_write_time(f.path, fileClockAtWallSecond + std::chrono::seconds(f.time - wallSecond));
    }
    // This clock stands still at 0, so the time budget cannot run out and the result depends on
    // the files alone.
    int64_t ms = 0;
    const app::Session::ClearedFiles cleared
        = app::Session::clearOldFiles(library.str() + "/", now, [&ms] { return ms; });
    EXPECT_EQ(cleared.outgoing, 2);
    EXPECT_EQ(cleared.gameLogs, 2);
    for (const File& f : files)
        EXPECT_EQ(fs::exists(f.path), !f.removed) << f.path;

    // A slow folder stops at the budget, saying how far it got: here every look at the clock
    // finds another two seconds gone, so the first file is the last.
    testsupport::TempDir slow;
    for (int i = 0; i < 5; ++i) {
        const fs::path file = slow.path() / "savedgames" / ("out-x-" + std::to_string(i) + ".bin");
        testsupport::writeFile(file, "");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    }
    testsupport::LogCapture log;
    ms = 0;
    // Each look at the clock adds 2000 ms, so the budget is used up after the first file: one
    // removed, and 5 - 1 = 4 left in the folder.
    const app::Session::ClearedFiles stopped = app::Session::clearOldFiles(
        slow.str() + "/", static_cast<int64_t>(std::time(nullptr)), [&ms] { return ms += 2000; });
    EXPECT_EQ(stopped.outgoing, 1);
    EXPECT_TRUE(log.contains("Clearing outbound files is taking too long, stopping after 1"));
    size_t left = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry :
        fs::directory_iterator(slow.path() / "savedgames"))
        ++left;
    EXPECT_EQ(left, 4u);
    // Without a saved-games folder nothing at all happens.
    testsupport::TempDir bare;
    // A game log thirty days old, like the files removed above. It stays because the missing
    // savedgames folder ends the work before the library is looked at.
    testsupport::writeFile(bare.path() / "gamelog-1.json", "{}");
    fs::last_write_time(
        bare.path() / "gamelog-1.json", fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    app::Session::clearOldFiles(bare.str() + "/", static_cast<int64_t>(std::time(nullptr)), [] { return 0; });
    EXPECT_TRUE(fs::exists(bare.path() / "gamelog-1.json"));
}

TEST(Session, SavedGameLocationsAreInTheLibrary)
{
    const std::string library = t2d::utils::getLibraryDirectory();
    EXPECT_EQ(core::getSavedGamesDirectory(), library + "savedgames/");
    EXPECT_TRUE(fs::is_directory(library + "savedgames"));
    EXPECT_EQ(core::getSavedGamePath("a.json"), library + "savedgames/a.json");
    EXPECT_EQ(core::getCampaignSavePath("c.json"), library + "campaigns/c.json");
    EXPECT_EQ(core::getAutosaveFileName(), "autosave.json");
    testsupport::writeFile(library + "campaigns/c.json", "{}");
    // This file really exists one level above savedgames, as c.json does in campaigns. The names
    // with ../ below are therefore refused for their form and not because nothing is there.
    testsupport::writeFile(library + "x.json", "{}");
    struct Case {
        const char* name;
        bool saved;
        bool campaign;
    };
    testsupport::writeFile(library + "savedgames/s.json", "{}");
    // Each question looks only in its own folder: s.json is a saved game and no campaign save,
    // c.json the other way round. The empty name would lead to the folder itself and counts as
    // neither.
    for (const Case& c :
        { Case { "s.json", true, false }, Case { "c.json", false, true }, Case { "", false, false },
            Case { "../x.json", false, false }, Case { "../campaigns/c.json", false, false } }) {
        EXPECT_EQ(core::savedGameExists(c.name), c.saved) << c.name;
        EXPECT_EQ(core::campaignSaveExists(c.name), c.campaign) << c.name;
    }
}

} // namespace

namespace
{

// Each command is run from a timer callback, in the middle of a frame. It must only be noted
// there, so that code still running on the game keeps its world and script, and be carried out
// when the frame ends.
TEST(Session, GameFlowCommandsFromATimerTakeEffectAtTheEndOfTheFrame)
{
    struct Case {
        std::string command;
        bool loadedAfter;
        int ends;
        std::vector<std::string> windows;
    };
    for (const Case& c : {
             Case { "closeGame();", false, 0, { "start-menu" } },
             Case { "restartGame();", false, 0, { "start-menu", "choose-difficulty-level" } },
             Case { "loadGame(\"autosave\");", true, 0, { "map-overlay", "objectives" } },
             Case { "startGame(\"" + kHill + "\");", true, 0, { "map-overlay", "objectives" } },
             Case { "exit();", true, 1, { "map-overlay", "objectives" } },
         }) {
        SessionHarness h;
        ASSERT_TRUE(h.start(kCrossroads)) << c.command;
        // Gives the loadGame row its file; the other rows do not need it.
        h.session.autosave();
        const scripting::Script* script = h.session.getScript();
        bool sawGame = false;
        // The script that asks still has its world and script when its command returns.
        h.sim.timer.addFrameCallback(1, [&] {
            h.sim.commandManager.run(c.command);
            // Looks at the game straight after the command, still inside the callback, which is
            // the moment at which a game closed too early would be missing.
            sawGame = h.session.isGameLoaded() && h.session.getScript() == script;
        });
        // Runs the timer's callbacks but not the end of the frame, so the command is still waiting
        // when it is checked below. endFrame then carries it out and empties the queue.
        h.sim.timer.tickFrame();
        EXPECT_TRUE(sawGame) << c.command;
        EXPECT_TRUE(h.session.hasDeferredCommands()) << c.command;
        h.endFrame();
        EXPECT_FALSE(h.session.hasDeferredCommands()) << c.command;
        EXPECT_EQ(h.session.isGameLoaded(), c.loadedAfter) << c.command;
        // Only exit() ends the run, and it leaves the game loaded and its windows open; closing or
        // restarting must not count as an end.
        EXPECT_EQ(h.ends, c.ends) << c.command;
        EXPECT_EQ(h.windows.getOpenWindows(), c.windows) << c.command;
    }
}

} // namespace

} // namespace sessiontest
