// The hub of the map screen on crossroads, started through the session: its commands and
// subscriptions, notifications into the views and the game log, the next-unit commands and
// the camera that follows them, and the settings it switches for a run.
#include "gameui/InGameUI.h"

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Text.h"
#include "events/EventData.h"
#include "gameui/EventLogView.h"
#include "gameui/NotificationView.h"
#include "gameui/StatusLine.h"
#include "logic/EnemyDistanceCache.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace
{

using scripting::EventId;

// Drives the map screen's hub from outside: tests send command strings through the command manager
// or raise events, then read the selection, the notification and log queues, the game log, the
// camera or the open windows. SetUp brings the session to side 0's first playing turn with side 0
// viewing, and the expected values are built on that state. The two plain tests at the end build
// their own harness, because they need another root or must act before the session starts.
class InGameUITest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The local player is set before the start, so that the viewing player checked below is
        // side 0's.
        h.sim.playerManager.setLocalPlayerId(0);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use the
        // world and the viewing player without checking them again.
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        // The first steps start the game: side 0's first turn.
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            sim().speedController.update(true);
        // The loop gives up after ten steps, so a game that never reaches Playing fails here
        // instead of hanging.
        ASSERT_EQ(h.turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_EQ(h.turnCounter().phasingSide, 0u);
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        ASSERT_EQ(ui().getViewingPlayer()->getPlayer(), 0u);
    }
    gameui::InGameUI& ui() { return h.ui; }
    app::SimulationObjects& sim() { return h.sim; }
    bool run(const std::string& command) { return sim().commandManager.run(command); }
    // Signed, because -1 means that nothing is selected; entity ids are unsigned, which is why the
    // tests cast them before comparing.
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
    // The viewing side's units that can still act, in id order.
    std::vector<uint32_t> active()
    {
        // The set sorts by id, so front() of the returned vector is the lowest id and back() the
        // highest; the sequential test depends on that.
        std::set<uint32_t> found;
        ui().getViewingPlayer()->collectActiveEntities(found, false, true);
        return { found.begin(), found.end() };
    }
    // Finds a side's camera by walking the entities that carry a Camera component and matching
    // their allegiance. Returns null when no camera matches or the match has no position; with
    // several matches the last one visited wins.
    const components::PositionComponent* cameraOf(uint32_t side)
    {
        const components::PositionComponent* found = nullptr;
        for (const auto& [id, c] : sim().entityManager.getComponents(components::ComponentType::Camera)) {
            (void)c;
            const auto* allegiance = sim().entityManager.peek<components::AllegianceComponent>(id);
            if (allegiance && allegiance->side == side)
                found = sim().entityManager.peek<components::PositionComponent>(id);
        }
        return found;
    }

    // GoogleTest builds a new fixture for each test, so the selection, the queues and the logs of
    // one test do not reach the next.
    sessiontest::SessionHarness h;
};

} // namespace

TEST_F(InGameUITest, RegistersItsCommandsAndSubscriptionsInOrder)
{
    // Vector equality checks order and count as well as names, so adding, removing or moving a
    // registration means editing this list too.
    const std::vector<std::string> commands = { "notify", "notifyTimed", "notifyMobile", "notifyDesktop",
        "notifyNoLog", "notifySide", "selectOffMapEntity", "combatConfirm", "combatCancel", "cancel",
        "selectNextEntity", "selectNextEntitySequential", "selectWeapon", "mergeLeader", "selectLeader",
        "loadIntoTransport", "showFriendlyForces", "showEnemyForces", "selectEntity", "joinUnit", "unitTab",
        "rallyUnit", "forceMarch", "endDeployment", "addReinforcement", "showFullWeaponsView",
        "hideFullWeaponsView", "showMainMenu", "confirmResign" };
    EXPECT_EQ(sim().commandManager.getCommandNamesOf(&ui()), commands);
    for (const std::string& name : commands) {
        // Looking each name up again shows that it resolves to the hub's own command and not to
        // one registered by another owner.
        const scripting::CommandManager::Command* command = sim().commandManager.findCommand(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->owner, &ui()) << name;
        EXPECT_TRUE(command->helpText.empty()) << name;
    }
    // Compared in order like the commands: moving a subscription fails the test even if the set of
    // events stays the same.
    const std::vector<EventId> events
        = { EventId::ActionStarted, EventId::ActionCompleted, EventId::StartTurn, EventId::StartGame,
              EventId::GameOver, EventId::FogOfWarChange, EventId::EntityDestroyed, EventId::EntityRemoved,
              EventId::EntityWillBeDestroyed, EventId::Join, EventId::Unjoin, EventId::EntitySpawned };
    EXPECT_EQ(sim().eventManager.getSubscriptionsOf(&ui()), events);
}

TEST_F(InGameUITest, NotificationsReachTheViewsAndTheGameLog)
{
    gameui::NotificationView& view = h.hud.notifications;
    gameui::EventLogView& log = h.hud.eventLog;
    // A reference, not a copy, so the lambda below sees entries that are added after this line.
    const auto& entries = sim().gameLog.getEntries();
    // Keeps the entries whose type starts with "Notification" and flattens each to type, side and
    // text, leaving the side out when it is kNone. An entry for side 1 becomes
    // "NotificationToPlayer 1 For the enemy". Other game log entries are passed over, so they
    // cannot upset the comparison.
    auto notifications = [&entries] {
        std::vector<std::string> found;
        for (const auto& e : entries)
            if (e.eventType.rfind("Notification", 0) == 0)
                found.push_back(
                    e.eventType + " " + (e.side == e.kNone ? "" : std::to_string(e.side) + " ") + e.text);
        return found;
    };
    struct Case {
        const char* command;
        // What the notification view holds afterwards (queued: no text control yet).
        size_t queued;
        // Lines added to the event log since the test began, counted on top of what the start had
        // queued.
        size_t logLines;
        std::vector<std::string> gameLog;
    };
    // The game's start already queued its turn line.
    const size_t before = log.getPendingLines().size();
    // The cases share one session and build on each other, so the numbers are running totals and
    // the order matters. The timed message adds one queued notification but two log lines, as its
    // text is split at the newline: 2 and 2 become 3 and 4. The text "clearLog" still queues a
    // notification, 4 to 5, but adds nothing to either log.
    for (const Case& c : {
             Case { "notify(\"Hold the bridge\")", 1, 1, { "NotificationToAllPlayers Hold the bridge" } },
             // Another side's: only the game log hears of it.
             Case { "notifySide(1, \"For the enemy\")", 1, 1,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy" } },
             Case { "notifySide(0, \"For us\")", 2, 2,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy",
                     "NotificationToPlayer 0 For us" } },
             Case { "notifyDesktop(\"Nothing\")", 2, 2,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy",
                     "NotificationToPlayer 0 For us" } },
             Case { "notifyTimed(\"Two lines\\nhere\", 3)", 3, 4,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy",
                     "NotificationToPlayer 0 For us" } },
             Case { "notifyNoLog(\"Quiet\")", 4, 4,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy",
                     "NotificationToPlayer 0 For us" } },
             Case { "notify(\"clearLog\")", 5, 4,
                 { "NotificationToAllPlayers Hold the bridge", "NotificationToPlayer 1 For the enemy",
                     "NotificationToPlayer 0 For us" } },
         }) {
        ASSERT_TRUE(run(c.command)) << c.command;
        EXPECT_EQ(view.getQueued().size(), c.queued) << c.command;
        // No HUD here: the log queues its lines until one is drawn.
        EXPECT_EQ(log.getPendingLines().size(), before + c.logLines) << c.command;
        EXPECT_EQ(notifications(), c.gameLog) << c.command;
    }
    // Skips the lines queued before the first case; the four left come from three messages, since
    // the timed one was split.
    EXPECT_EQ(std::vector<std::string>(log.getPendingLines().begin() + static_cast<long>(before),
                  log.getPendingLines().end()),
        (std::vector<std::string> { "Hold the bridge", "For us", "Two lines", "here" }));
    EXPECT_EQ(view.getQueued()[0].message, "Hold the bridge");
    // Index 2 is the timed message: the one for side 1 and the desktop one never entered the
    // queue, so only "Hold the bridge" and "For us" stand before it.
    EXPECT_NEAR(view.getQueued()[2].seconds, 3.0f, 1e-6f);
}

TEST_F(InGameUITest, BadArgumentsChangeNothing)
{
    const std::vector<uint32_t> units = active();
    ASSERT_FALSE(units.empty());
    // A real selection is made first, so that a command which wrongly clears or changes it shows
    // up.
    ASSERT_TRUE(run("selectEntity(" + std::to_string(units[0]) + ")"));
    ASSERT_EQ(selected(), static_cast<int32_t>(units[0]));
    // Taken after the selection, so that only lines added by the bad commands would change the
    // count.
    const size_t logged = h.hud.eventLog.getPendingLines().size();
    testsupport::LogCapture capture;
    // Too few arguments: the command manager's warning, and the hub is not called.
    for (const char* command : { "selectWeapon()", "selectNextEntitySequential()", "selectEntity()",
             "notifySide(1)", "notifyTimed(\"late\")" }) {
        // Counted anew for each command, so each one has to log something itself and cannot pass
        // on an earlier warning.
        const size_t warnings = capture.lines().size();
        // The result is dropped on purpose: the test fixes the warning and the unchanged
        // selection, not what run returns for a rejected call.
        run(command);
        EXPECT_EQ(selected(), static_cast<int32_t>(units[0])) << command;
        EXPECT_GT(capture.lines().size(), warnings) << command;
    }
    // An id that names no entity selects nothing; a weapon without weapon buttons neither.
    for (const char* command : { "selectEntity(99999)", "selectWeapon(\"heavy\")", "selectWeapon(7)" }) {
        // These calls have enough arguments, so run succeeds and it is the hub that has to leave
        // the selection alone.
        ASSERT_TRUE(run(command)) << command;
        EXPECT_EQ(selected(), static_cast<int32_t>(units[0])) << command;
    }
    // Two of the rejected commands were notifications; neither may have left a message behind.
    EXPECT_TRUE(h.hud.notifications.getQueued().empty());
    EXPECT_EQ(h.hud.eventLog.getPendingLines().size(), logged);
}

TEST_F(InGameUITest, SelectNextEntityGoesNearestToASeenEnemyFirstAndWraps)
{
    const std::vector<uint32_t> units = active();
    ASSERT_GE(units.size(), 2u);
    // The order the command must follow: distance to the nearest seen enemy, then hex index.
    ai::EnemyDistanceCache distances(sim().entityManager, *sim().getWorld(), 0, false);
    // Distance, hex index and unit, in the order in which they decide.
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> expected;
    for (uint32_t unit : units) {
        const int32_t hex = sim().positionInfo.getHexIndex(unit);
        // A negative index means the unit is on no hex, so it has no distance and no place in the
        // order.
        if (hex >= 0)
            expected.emplace_back(distances.getDistance(hex), hex, unit);
    }
    // Smaller distance first, then smaller hex: (2, 40), (2, 35), (1, 90) sorts to hexes 90, 35,
    // 40. The unit id is left out of the comparison; the stable sort keeps units on one hex in the
    // id order in which active() gave them.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) < std::get<0>(b)
            || (std::get<0>(a) == std::get<0>(b) && std::get<1>(a) < std::get<1>(b));
    });
    ASSERT_FALSE(expected.empty());
    // One round more than there are units: with three, round 3 expects entry 3 % 3 = 0, which
    // proves the wrap.
    for (size_t round = 0; round < expected.size() + 1; ++round) {
        ASSERT_TRUE(run("selectNextEntity()"));
        const uint32_t unit = std::get<2>(expected[round % expected.size()]);
        // Fatal, because each command goes on from the current selection and one wrong step would
        // make the later rounds meaningless.
        ASSERT_EQ(selected(), static_cast<int32_t>(unit)) << round;
        // The viewing side's camera entity stands on the unit.
        const auto* position = sim().entityManager.peek<components::PositionComponent>(unit);
        const auto* camera = cameraOf(0);
        ASSERT_NE(camera, nullptr);
        // Exact equality is meant: the camera has to take the unit's coordinates themselves, not a
        // nearby point.
        EXPECT_EQ(camera->x, position->x);
        EXPECT_EQ(camera->y, position->y);
    }
}

TEST_F(InGameUITest, WithNoEnemySeenTheOrderIsByHexAndAUnitOffTheMapIsNeverChosen)
{
    std::vector<uint32_t> units = active();
    ASSERT_GE(units.size(), 3u);
    // Side 0 sees nothing: every distance is the same and the hex index decides.
    auto* side = sim().entityManager.get<components::SideComponent>(0);
    ASSERT_NE(side, nullptr);
    // One flag per hex, all cleared, so no enemy on the map counts as seen by side 0.
    side->visibility.assign(static_cast<size_t>(sim().getWorld()->getHexCount()), false);
    // One unit that stood on the map leaves it.
    const auto onMap = std::find_if(units.begin(), units.end(),
        [this](uint32_t unit) { return sim().positionInfo.getHexIndex(unit) >= 0; });
    ASSERT_NE(onMap, units.end());
    const uint32_t away = *onMap;
    auto* position = sim().entityManager.get<components::PositionComponent>(away);
    position->x = -1000.0f;
    position->y = -1000.0f;
    // Confirms that the position lookup follows the changed coordinates at once; otherwise the
    // unit would still count as on the map.
    ASSERT_EQ(sim().positionInfo.getHexIndex(away), -1);
    // Collected again after the move, so the expected order is built from the state the command
    // will see.
    units = active();
    std::vector<std::pair<int32_t, uint32_t>> byHex;
    // Crossroads' off-map units have no hex either.
    for (uint32_t unit : units)
        if (sim().positionInfo.getHexIndex(unit) >= 0)
            byHex.emplace_back(sim().positionInfo.getHexIndex(unit), unit);
    // Sorted by hex alone; stable, so units that share a hex stay in id order.
    std::stable_sort(
        byHex.begin(), byHex.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_FALSE(byHex.empty());
    // Built after the visibility was cleared. It proves the premise of the test: every hex in the
    // order gives kNoEnemy, so distances tie and cannot influence the result.
    ai::EnemyDistanceCache blind(sim().entityManager, *sim().getWorld(), 0, false);
    for (const auto& [hex, unit] : byHex)
        ASSERT_EQ(blind.getDistance(hex), ai::EnemyDistanceCache::kNoEnemy) << unit << " hex " << hex;
    // From no selection the first of the order is chosen.
    ui().selectEntity(-1, false, false);
    // Two full laps: with four units, rounds 0 to 7 expect entries 0, 1, 2, 3 and then the same
    // again.
    for (size_t round = 0; round < 2 * byHex.size(); ++round) {
        ASSERT_TRUE(run("selectNextEntity()"));
        EXPECT_EQ(selected(), static_cast<int32_t>(byHex[round % byHex.size()].second)) << round;
        EXPECT_NE(selected(), static_cast<int32_t>(away));
        EXPECT_GE(sim().positionInfo.getHexIndex(static_cast<uint32_t>(selected())), 0);
    }
}

TEST_F(InGameUITest, SelectNextEntitySequentialWrapsBothWays)
{
    const std::vector<uint32_t> units = active();
    ASSERT_GE(units.size(), 2u);
    const int32_t first = static_cast<int32_t>(units.front());
    const int32_t last = static_cast<int32_t>(units.back());
    struct Case {
        int32_t from;
        const char* command;
        int32_t to;
    };
    // Argument 0 steps back and 1 steps forward through the ids. With units 3, 8 and 12, going
    // back from 3 gives 12, forward from 12 gives 3 and forward from 3 gives 8. With nothing
    // selected even a step back gives the first unit.
    for (const Case& c : { Case { first, "selectNextEntitySequential(0)", last },
             Case { last, "selectNextEntitySequential(1)", first },
             Case { first, "selectNextEntitySequential(1)", static_cast<int32_t>(units[1]) },
             Case { -1, "selectNextEntitySequential(0)", first } }) {
        ui().selectEntity(c.from, false, false);
        // The viewing player's selection is cleared directly as well, so this case surely starts
        // from none.
        if (c.from == -1)
            ui().getViewingPlayer()->clearSelection();
        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(selected(), c.to) << c.command << " from " << c.from;
    }
}

// Raising a spawn event only leaves the refresh pending and the next timer frame carries it out
// once for both. The count runs n, n after the events, n + 1 after the first frame, and stays
// there after the second.
TEST_F(InGameUITest, TwoSpawnsInOneFrameRefreshTheStatusOnceTheNextFrame)
{
    const int before = ui().getStatusLine().getUpdateCount();
    sim().eventManager.raise(scripting::EventArgsUU(EventId::EntitySpawned, 1, 0));
    sim().eventManager.raise(scripting::EventArgsUU(EventId::EntitySpawned, 2, 0));
    EXPECT_EQ(ui().getStatusLine().getUpdateCount(), before);
    sim().timer.tickFrame();
    EXPECT_EQ(ui().getStatusLine().getUpdateCount(), before + 1);
    // A further frame without new events shows that the pending refresh was used up and does not
    // repeat.
    sim().timer.tickFrame();
    EXPECT_EQ(ui().getStatusLine().getUpdateCount(), before + 1);
}

TEST_F(InGameUITest, CommandsThatNeedWhatIsNotThereDoNothing)
{
    const std::vector<uint32_t> units = active();
    ASSERT_FALSE(units.empty());
    // A unit is selected so that the commands get past a missing selection and stop at whatever
    // else they need.
    ui().selectEntity(static_cast<int32_t>(units[0]), false, false);
    // The size of the whole game log, which serves as the measure that no command recorded
    // anything.
    const size_t orders = sim().gameLog.getEntries().size();
    // Set explicitly, so the result does not depend on what the sample configuration holds.
    sim().settings().setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    for (const char* command : { "combatConfirm()", "combatCancel()", "selectWeapon(1)", "mergeLeader()",
             "joinUnit(0)", "unitTab(1)", "endDeployment()", "hideFullWeaponsView()" }) {
        // run must still succeed: the commands exist and are accepted, they just find nothing to
        // act on.
        ASSERT_TRUE(run(command)) << command;
        EXPECT_EQ(sim().gameLog.getEntries().size(), orders) << command;
    }
}

TEST_F(InGameUITest, ShowMainMenuOpensTheModsMenu)
{
    ASSERT_TRUE(run("showMainMenu()"));
    EXPECT_TRUE(h.windows.isWindowOpen("main-menu"));
    EXPECT_FALSE(h.windows.isWindowOpen("main-menu-multiplayer"));

    // In a network game the multiplayer menu; resigning closes it.
    sim().playerManager.setPlayers({}, { { 1, "opponent" } }, "game-1");
    ui().scenarioLoaded(*sim().getWorld(), nullptr);
    ASSERT_TRUE(sim().playerManager.isNetworkGame());
    ASSERT_TRUE(run("showMainMenu()"));
    EXPECT_TRUE(h.windows.isWindowOpen("main-menu-multiplayer"));
    ASSERT_TRUE(run("confirmResign()"));
    EXPECT_FALSE(h.windows.isWindowOpen("main-menu-multiplayer"));
}

TEST_F(InGameUITest, EventsRefreshThePanelsOnlyWhenTheyConcernTheView)
{
    const std::vector<uint32_t> units = active();
    ASSERT_GE(units.size(), 2u);
    const uint32_t chosen = units[0];
    const uint32_t other = units[1];
    struct Case {
        const char* name;
        // The lambdas capture locals by reference; that holds because they are called in this same
        // test body, while those locals still exist.
        std::function<void()> raise;
        // A refresh clears the selection.
        bool refreshes;
        // Whether the event leaves a fog refresh waiting for the next update instead of acting at
        // once.
        bool fogPending;
    };
    scripting::EventManager& events = sim().eventManager;
    // The same event appears with different ids to show what counts: destruction matters for the
    // chosen unit but not for the other, and fog matters for side 0 but not for side 1. The
    // viewing side's fog keeps the selection and only marks a refresh as pending.
    const std::vector<Case> cases = {
        { "another unit removed", [&] { events.raise(scripting::EventArgsU(EventId::EntityRemoved, other)); },
            false, false },
        { "another unit will be destroyed",
            [&] { events.raise(scripting::EventArgsUU(EventId::EntityWillBeDestroyed, other, 0)); }, false,
            false },
        { "the selected unit will be destroyed",
            [&] { events.raise(scripting::EventArgsUU(EventId::EntityWillBeDestroyed, chosen, 0)); }, true,
            false },
        { "the selected unit destroyed",
            [&] { events.raise(scripting::EventArgsUU(EventId::EntityDestroyed, chosen, 0)); }, true, false },
        { "a join", [&] { events.raise(scripting::EventArgsUU(EventId::Join, chosen, other)); }, true,
            false },
        { "an unjoin", [&] { events.raise(scripting::EventArgsUU(EventId::Unjoin, chosen, other)); }, true,
            false },
        { "the other side's fog", [&] { events.raise(scripting::EventArgsU(EventId::FogOfWarChange, 1)); },
            false, false },
        { "the viewing side's fog", [&] { events.raise(scripting::EventArgsU(EventId::FogOfWarChange, 0)); },
            false, true },
    };
    for (const Case& c : cases) {
        // Selected again for each case, since a refresh in the case before may have cleared it.
        ui().selectEntity(static_cast<int32_t>(chosen), false, false);
        ASSERT_EQ(selected(), static_cast<int32_t>(chosen));
        // A frame takes a pending fog change.
        ui().update(0.0f);
        ASSERT_FALSE(ui().isFogRefreshPending());
        c.raise();
        // The selection is the probe: -1 right after the event means the panels were refreshed,
        // with no frame in between.
        EXPECT_EQ(selected() == -1, c.refreshes) << c.name;
        EXPECT_EQ(ui().isFogRefreshPending(), c.fogPending) << c.name;
    }
}

TEST_F(InGameUITest, ATapSelectsTheTopUnitOfTheHex)
{
    const std::vector<uint32_t> units = active();
    ASSERT_FALSE(units.empty());
    const staticmodel::Hex* hex = sim().positionInfo.getHex(units[0]);
    ASSERT_NE(hex, nullptr);
    // Read from the stack view and not assumed to be units[0], because another unit may lie on top
    // of the same hex.
    const int32_t top = h.hud.stacks.getTopEntity(hex);
    // Taps come in map coordinates: hex units times the hex spacing.
    const engine::Vec2 spacing = sim().mod.getHexSpacing();
    // With a spacing of 10 by 12, a hex at (3, 2) would be tapped at (30, 24).
    const engine::Vec2 tapped(hex->getPosition().x * spacing.x, hex->getPosition().y * spacing.y);
    // The same spot is tapped twice and only the second argument differs: with true nothing gets
    // selected, with false the top unit does.
    ui().handleTap(tapped, true, false, 0.1f);
    EXPECT_EQ(selected(), -1);
    ui().handleTap(tapped, false, false, 0.1f);
    EXPECT_EQ(selected(), top);
}

TEST(InGameUIModern, TheCombatAnalysisIsOffForTheRunOnly)
{
    // Declared before the harness, so it is destroyed after it and the files outlive the session
    // that uses them.
    sessiontest::PatchedSampleRoot root("mods/era-modern.json");
    sessiontest::SessionHarness h(root.root());
    core::Config& settings = h.sample.config;
    EXPECT_FALSE(settings.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED));
    // Saving while the setting reads false is the point of the test: the file must keep "1", so
    // the switch applies in memory and is not written back.
    ASSERT_TRUE(settings.save());
    const std::string file = testsupport::readFile(settings.getPath());
    EXPECT_NE(file.find("\"combat-analysis-enabled\": \"1\""), std::string::npos) << file;
}

TEST(InGameUIHud, NotificationsSentBeforeTheHudShowInItsTextInOrder)
{
    // Unlike the fixture's harness, this one is given the layout fixtures, so a text control
    // exists once the session has started.
    sessiontest::SessionHarness h(
        testsupport::binaryDir().string() + "/", { testsupport::fixturePath("layouts").string() + "/" });
    h.sim.playerManager.setLocalPlayerId(0);
    // Both messages are sent before the start, when there is no text control yet, so they must
    // wait in the queue until the HUD is built.
    ASSERT_TRUE(h.sim.commandManager.run("notify(\"Hold the bridge\")"));
    ASSERT_TRUE(h.sim.commandManager.run("notifyTimed(\"aaaa bbbb cccc ddddd\", 5)"));
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    const engine::ui::Text* text = h.hud.notifications.getTextControl();
    ASSERT_NE(text, nullptr);
    // The 100 units wide text takes 19 bytes a line.
    EXPECT_EQ(text->getString(), "aaaa bbbb cccc\nddddd\nHold the bridge\n");
    // After four seconds the plain message has run out, while the one sent with 5 seconds is still
    // showing.
    h.ui.update(4.0f);
    EXPECT_EQ(text->getString(), "aaaa bbbb cccc\nddddd\n");
    // Unloading detaches the text; later messages wait for the next HUD.
    h.session.unload();
    EXPECT_EQ(h.hud.notifications.getTextControl(), nullptr);
}
