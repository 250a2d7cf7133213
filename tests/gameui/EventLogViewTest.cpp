// The event log of the shipped HUD on crossroads: the turn line, combat reports with their
// dice rows and colours, notifications, lines queued before the HUD, growth past the view,
// only the newest lines once a long game fills it, the wheel and the click that folds the
// log, the rolls the rules tell it of, and the rules' results, which do not change whether a
// log listens or not.
#include "gameui/EventLogView.h"

#include "app/AIPlayerFactory.h"
#include "app/HeadlessGameReport.h"
#include "app/SessionTestSupport.h"
#include "core/LaunchOptionsParser.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gamerules/EventReport.h"
#include "gameui/InGameUI.h"
#include "gameui/TerrainView.h"
#include "gameui/ScenarioInfoPanel.h"
#include "orders/EventLogSink.h"
#include "orders/EndTurnOrder.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

// Crossroads with side 0 at this device and the shipped HUD, playing.
class EventLogViewTest : public testing::Test
{
protected:
    // The local player is set before the scenario starts. A fatal failure here makes googletest
    // skip the test body, so the tests can use the scroll view without checking it again.
    void SetUp() override
    {
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        // Ten updates at most, so a game that never reaches Playing cannot hang the fixture.
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        ASSERT_NE(log().getScrollView(), nullptr);
    }
    // A reference to the HUD's own log, the same object that reports through the event manager and
    // calls through h.ui end up in.
    gameui::EventLogView& log() { return h.hud.eventLog; }
    // Null when no map overlay window is open. The tests that set up a log by hand pass this node
    // to setup().
    engine::Node* root()
    {
        auto* overlay = h.windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay ? overlay->getRootNode() : nullptr;
    }
    // The pool also holds hidden nodes, so only the visible ones count. Pool order is kept,
    // because the colour test matches dice to outcome words by index.
    std::vector<engine::ui::ImageView*> shownDice()
    {
        std::vector<engine::ui::ImageView*> shown;
        for (const auto& node : log().getDicePool())
            if (node->isVisible())
                shown.push_back(node.get());
        return shown;
    }
    // There can be more of these than dice: a roll without a picture still shows its word.
    std::vector<engine::ui::Text*> shownOutcomes()
    {
        std::vector<engine::ui::Text*> shown;
        for (const auto& node : log().getOutcomePool())
            if (node->isVisible())
                shown.push_back(node.get());
        return shown;
    }

    sessiontest::SessionHarness h { testsupport::binaryDir().string() + "/",
        { (testsupport::binaryDir() / "cs").string() + "/" } };
};

// A computer-against-computer game of crossroads as the program plays it, each turn's line
// with its state hash; with the log linked, the rules tell it of every order and roll.
std::vector<std::string> playWithLog(bool linked)
{
    std::vector<std::string> lines;
    sessiontest::SessionHarness h;
    // Both sides go to the computer, and the same seed is given to the options, the die and the
    // player factory, so two calls of this function can be compared line by line.
    const std::vector<const char*> argv { "tessel", "--headless", "--startlocal", "scenarios/crossroads",
        "--ai-sides", "0,1", "--seed", "7" };
    core::LaunchOptionsParser parser;
    // EXPECT rather than ASSERT, since a fatal assertion returns nothing and cannot stand in a
    // function with a return value.
    EXPECT_EQ(parser.parse(static_cast<int>(argv.size()), argv.data()), core::LaunchOptionsParser::Outcome::Run);
    h.sim.launcherHandler.setLaunchOptions(parser.options());
    h.sim.die.setFixedSeed(7);
    h.sim.playerManager.setAIPlayerFactory(app::makeAIPlayerFactory(h.sim, { app::stepClock(h.sim), {} }, 7));
    // Two places hold a plain pointer to the log: the order dispatcher and the context of the
    // behaviour trees. Both are set here and both have to be cleared again below.
    if (linked) {
        h.sim.orderDispatcher.setEventLog(&h.hud.eventLog);
        h.sim.behaviourTreeSystem.getContext().eventLog = &h.hud.eventLog;
    }
    // The callback writes into the local list by reference, so the report must not outlive this
    // call.
    app::HeadlessGameReport report(h.sim, [&lines](const std::string& line) { lines.push_back(line); }, false);
    EXPECT_TRUE(h.sim.launcherHandler.handleLaunchOptions());
    h.runFrames();
    // Ends when the game is over or its world is gone; the frame limit stops a game that never
    // finishes.
    for (int frame = 0; frame < 100000 && h.sim.getWorld() && !report.isGameOver(); ++frame) {
        // Orders and rules wait while a load is under way, but endFrame() still runs on each pass.
        if (h.session.getLoadMode() == app::LoadMode::None) {
            h.sim.orderDispatcher.update();
            h.sim.speedController.update(true);
        }
        h.endFrame();
    }
    // Lines may be shown or still queued, depending on whether the HUD was set up, so both lists
    // are counted, and before the log is unlinked.
    const size_t logged = h.hud.eventLog.getLines().size() + h.hud.eventLog.getPendingLines().size();
    h.sim.orderDispatcher.setEventLog(nullptr);
    h.sim.behaviourTreeSystem.getContext().eventLog = nullptr;
    h.sim.playerManager.setAIPlayerFactory(nullptr);
    // This line is compared between the two runs as well. It says only whether anything was
    // logged, not how much, because a linked log is also told of rolls that an unlinked one does
    // not hear about.
    lines.push_back("logged " + std::string(logged > 0 ? "some" : "none"));
    return lines;
}

bool sameColour(const engine::Color3B& a, const engine::Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

// The turn line is looked for anywhere in the log, not at a fixed index. The empty queue shows
// that nothing is still waiting once the HUD is up.
TEST_F(EventLogViewTest, OpensWithTheFirstTurnOfThePhasingSide)
{
    const auto& lines = log().getLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Turn 1, Blue Army"), lines.end());
    EXPECT_TRUE(log().getPendingLines().empty());
}

TEST_F(EventLogViewTest, AReportGivesABoldHeadDiceRowsAndAStarLine)
{
    // The log already holds its opening lines, so the indices below count from here.
    const size_t before = log().getLines().size();
    gamerules::EventReport report;
    report.addLine("Blue fires at Red");
    report.addLine("To hit: 4+");
    report.attachRoll(6, 3, "miss");
    report.addLine("No effect");
    h.sim.eventManager.report(report);

    const auto& lines = log().getLines();
    // Three text lines, one blank line that makes room for the roll, and the closing separator:
    // five in all.
    ASSERT_EQ(lines.size(), before + 5);
    const std::vector<std::string> expected { "Blue fires at Red", "To hit: 4+", "", "No effect",
        gameui::EventLogView::kSeparator };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), expected);
    EXPECT_EQ(log().getBoldLines().count(before), 1u);
    // Only the head is bold; the separator, like the lines between, is not.
    for (size_t i = before + 1; i < lines.size(); ++i)
        EXPECT_EQ(log().getBoldLines().count(i), 0u) << i;
    // Dice rows are keyed by the index of their blank line, here the third line of the report.
    ASSERT_EQ(log().getDiceRows().count(before + 2), 1u);
    // A row alternates picture and word. The picture's name is built from the die's sides and the
    // face: 6 and 3 give d6r3.
    EXPECT_EQ(log().getDiceRows().at(before + 2), (std::vector<std::string> { "help/d6r3.png", "miss" }));

    // A report without lines adds nothing, not even the stars.
    h.sim.eventManager.report(gamerules::EventReport {});
    EXPECT_EQ(log().getLines().size(), before + 5);
}

TEST_F(EventLogViewTest, DiceAreColouredByTheirOutcomeWord)
{
    gamerules::EventReport report;
    report.addLine("Volley");
    // A group shares one blank line, so its three rolls make one row of six strings.
    gamerules::DiceRollGroup group(6);
    group.addRoll(5, "hit");
    group.addRoll(1, "miss");
    group.addRoll(2, "save");
    report.attachGroup(group);
    report.addLine("Second volley");
    // The picture shows the 4, and the modifier goes in front of the word: "+1 hit".
    report.attachModifiedRoll(6, 1, 4, "hit");
    report.addLine("Third volley");
    // A face the die does not have gets no picture, only its word.
    report.attachRoll(6, 9, "miss");
    h.sim.eventManager.report(report);

    const auto& rows = log().getDiceRows();
    // One row for each attached roll or group, walked below in the order of their lines.
    ASSERT_EQ(rows.size(), 3u);
    auto row = rows.begin();
    EXPECT_EQ(row->second, (std::vector<std::string> { "help/d6r5.png", "hit", "help/d6r1.png", "miss",
                               "help/d6r2.png", "save" }));
    ++row;
    EXPECT_EQ(row->second, (std::vector<std::string> { "help/d6r4.png", "+1 hit" }));
    ++row;
    EXPECT_EQ(row->second, (std::vector<std::string> { "", "miss" }));

    const std::vector<engine::ui::ImageView*> dice = shownDice();
    const std::vector<engine::ui::Text*> outcomes = shownOutcomes();
    // The group gives three pictures, the modified roll one and the face 9 none, so four dice
    // stand against 3 + 1 + 1 = 5 words.
    ASSERT_EQ(dice.size(), 4u);
    ASSERT_EQ(outcomes.size(), 5u);
    const engine::Color3B green(0, 255, 0), red(255, 0, 0), white(255, 255, 255);
    // The index serves both lists. That works only because the roll without a picture comes last,
    // so the earlier dice and words still line up.
    struct Case {
        size_t index;
        const char* text;
        engine::Color3B colour;
    };
    // The colour follows the outcome word even with a modifier in front: "+1 hit" is as green as
    // "hit". A word that is neither hit nor miss, such as "save", is white.
    for (const Case& c : { Case { 0, "hit", green }, Case { 1, "miss", red }, Case { 2, "save", white },
             Case { 3, "+1 hit", green }, Case { 4, "miss", red } }) {
        EXPECT_EQ(outcomes[c.index]->getString(), c.text);
        EXPECT_TRUE(sameColour(outcomes[c.index]->getColor(), c.colour)) << c.text;
        // Index 4 has a word but no die.
        if (c.index < dice.size()) {
            EXPECT_TRUE(sameColour(dice[c.index]->getColor(), c.colour)) << c.text;
        }
    }
    EXPECT_EQ(dice[0]->getRenderer().getName(), "help/d6r5.png");
    // The pictures of a row stand side by side on their line.
    EXPECT_LT(dice[0]->getPositionX(), dice[1]->getPositionX());
    EXPECT_FLOAT_EQ(dice[0]->getPositionY(), dice[1]->getPositionY());
}

TEST_F(EventLogViewTest, NotificationsAreBoldLinesOfTheirText)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // "clearLog" adds no line, and the log does not get shorter either. A newline at the end
    // leaves an empty line after the text, and percent signs come through unchanged, so the text
    // is not used as a format.
    for (const Case& c : { Case { "clearLog", {} }, Case { "Reinforcements\narrive", { "Reinforcements", "arrive" } },
             Case { "Night falls\n", { "Night falls", "" } }, Case { "100% %s %n", { "100% %s %n" } } }) {
        const size_t before = log().getLines().size();
        h.ui.notify(c.text);
        const auto& lines = log().getLines();
        ASSERT_EQ(lines.size(), before + c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lines[before + i], c.lines[i]) << c.text;
            // Each line of a notification is bold, unlike a report, where only the head is.
            EXPECT_EQ(log().getBoldLines().count(before + i), 1u) << c.text;
        }
    }
}

TEST_F(EventLogViewTest, AGameThatGoesOnKeepsTheNewestLinesWithTheirDiceAndBoldMarks)
{
    using gameui::EventLogView;
    // The HUD's log, and one whose lines wait for a HUD that never comes (a run without one),
    // which keeps fewer.
    EventLogView waiting(h.sample.config, h.hud.spaceRanged, h.hud.spaceClose, h.sim.entityManager, h.sim.mod,
        h.sim.combatInfo, h.sim.positionInfo, h.sim.entityInfo, h.sim.replaySystem, h.sim.eventManager);
    // Both logs go through the same steps; only the list that is read and its limit differ.
    for (EventLogView* view : { &log(), &waiting }) {
        const bool shown = view == &log();
        // A reference, so the fill loop and the checks after it see the list as it grows and is
        // cut.
        const std::vector<std::string>& lines = shown ? view->getLines() : view->getPendingLines();
        // The HUD's log has its opening lines by now, while the waiting one is empty.
        const size_t before = lines.size();
        const size_t most = shown ? EventLogView::kMostLines : EventLogView::kMostQueuedLines;
        // An early report whose dice row is dropped with its lines.
        gamerules::EventReport early;
        early.addLine("Early shots");
        early.attachRoll(6, 5, "hit");
        view->logEventReport(early);
        // Stops with the list exactly full, so nothing has been dropped yet and the next line is
        // the one that forces the cut.
        for (size_t i = 0; lines.size() < most; ++i)
            view->addLine("filler " + std::to_string(i), false);
        gamerules::EventReport newest;
        newest.addLine("Newest shots");
        newest.attachRoll(6, 2, "miss");
        view->logEventReport(newest);

        // The cut happens once, and then the report's head, dice line and separator stand in full.
        // With a limit of 400, 100 lines would go and 400 - 100 + 3 = 303 remain.
        ASSERT_EQ(lines.size(), most - most / 4 + 3) << shown;
        // The oldest quarter went: the kept lines start with the filler that followed them.
        const size_t dropped = most / 4;
        // The fillers began after the lines already there and the three of the early report. With
        // 100 dropped and none there before, the first line kept is filler 100 - 0 - 3 = 97.
        EXPECT_EQ(lines.front(), "filler " + std::to_string(dropped - before - 3)) << shown;
        const size_t head = lines.size() - 3;
        EXPECT_EQ(lines[head], "Newest shots") << shown;
        EXPECT_EQ(lines.back(), EventLogView::kSeparator) << shown;
        // Dice rows stay on their blank lines; the early one is gone.
        ASSERT_EQ(view->getDiceRows().size(), 1u) << shown;
        // The row's key moved down by the number of lines dropped, otherwise the dice would be
        // drawn on the wrong line.
        EXPECT_EQ(view->getDiceRows().begin()->first, head + 1) << shown;
        EXPECT_EQ(view->getDiceRows().begin()->second.front(), "help/d6r2.png") << shown;
        // A log without a HUD has no scroll view, so the checks of bold marks and heights are for
        // the shown one only.
        if (!shown)
            continue;
        EXPECT_EQ(view->getBoldLines(), (std::set<size_t> { head })) << "the early head went with its lines";
        // The heights start again at the first kept line.
        const std::vector<float>& bottoms = view->getLineBottoms();
        // Bottoms are running totals from the top of the log. The first equals one line's height
        // only if the totals were worked out afresh after the cut.
        ASSERT_EQ(bottoms.size(), lines.size());
        EXPECT_GT(bottoms.front(), 0.0f);
        EXPECT_FLOAT_EQ(bottoms[1] - bottoms[0], bottoms.front()) << "two filler lines, one height";
        EXPECT_FLOAT_EQ(view->getScrollView()->getInnerContainerSize().height, bottoms.back());
    }
}

TEST_F(EventLogViewTest, LinesSentBeforeTheHudArePlainAndInOrder)
{
    gameui::EventLogView detached(h.sample.config, h.hud.spaceRanged, h.hud.spaceClose, h.sim.entityManager,
        h.sim.mod, h.sim.combatInfo, h.sim.positionInfo, h.sim.entityInfo, h.sim.replaySystem, h.sim.eventManager);
    // On a shown log this would be a bold line; the queue keeps the text without the mark.
    detached.logNotification("First");
    gamerules::EventReport report;
    report.addLine("Shots");
    report.attachRoll(6, 6, "hit");
    detached.logEventReport(report);
    EXPECT_TRUE(detached.getLines().empty());
    ASSERT_EQ(detached.getPendingLines(),
        (std::vector<std::string> { "First", "Shots", "", gameui::EventLogView::kSeparator }));

    // Setup moves the queue into the log in order. The log was empty, so the dice row keeps its
    // index 2.
    detached.setup(root(), h.sim.getWorld());
    EXPECT_TRUE(detached.getPendingLines().empty());
    EXPECT_EQ(detached.getLines(), (std::vector<std::string> { "First", "Shots", "", gameui::EventLogView::kSeparator }));
    EXPECT_TRUE(detached.getBoldLines().empty());
    ASSERT_EQ(detached.getDiceRows().count(2), 1u);
    EXPECT_EQ(detached.getDiceRows().at(2).front(), "help/d6r6.png");
    // Unloaded while the HUD still exists. An unloaded log takes up no room, so its bottom reads
    // 0.
    detached.unload();
    EXPECT_EQ(detached.getPanelBottom(), 0.0f);
}

TEST_F(EventLogViewTest, ALoadIntoTheSameHudShowsNoneOfTheLastGamesLines)
{
    gamerules::EventReport report;
    report.addLine("Old game's shot");
    report.attachRoll(6, 6, "hit");
    h.sim.eventManager.report(report);
    log().logNotification("Old game's news");
    // Taken once and used on both sides of the reload, which relies on the HUD's nodes staying in
    // place when the log is unloaded.
    engine::Node* inner = log().getScrollView()->getInnerContainer();
    // Looks at the children of the container instead of the log's pools, so nodes left behind by
    // the first setup would be found too.
    const auto shownTexts = [&inner] {
        std::vector<std::string> shown;
        for (const auto& child : inner->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()); text && text->isVisible())
                shown.push_back(text->getString());
        return shown;
    };
    // Hides the fixture's helper of the same name on purpose here: that one sees only the log's
    // current pool.
    const auto shownDice = [&inner] {
        size_t shown = 0;
        for (const auto& child : inner->getChildren())
            shown += dynamic_cast<engine::ui::ImageView*>(child.get()) && child->isVisible() ? 1 : 0;
        return shown;
    };
    const std::vector<std::string> before = shownTexts();
    // Shows that the two lambdas do find the old text and dice; without this the zero counts after
    // the reload would prove nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "Old game's news"), before.end());
    ASSERT_GT(shownDice(), 0u);

    // The in-game load unloads the log and sets it up again over the same HUD.
    log().unload();
    log().setup(root(), h.sim.getWorld());
    log().logNotification("New game");
    const std::vector<std::string> after = shownTexts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Old game's news"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Old game's shot"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "New game"), 1);
    EXPECT_EQ(shownDice(), 0u);
    // The opening turn line is gone as well, so the log starts from nothing.
    EXPECT_EQ(log().getLines(), std::vector<std::string> { "New game" });
}

TEST_F(EventLogViewTest, ASavedGameLoadedOverTheRunningOneStartsAnEmptyLog)
{
    // The running game's own state serves as the save, written before the old news is logged.
    testsupport::writeFile(core::getSavedGamePath("event-log.json"), h.stateText());
    log().logNotification("Old game's news");
    // Stays -1 if the callback is never called, which tells that case apart from a load that
    // failed (0).
    int loaded = -1;
    h.session.loadSavedGame("event-log.json", [&loaded](bool ok) { loaded = ok ? 1 : 0; });
    h.runFrames();
    ASSERT_EQ(loaded, 1);
    const std::vector<std::string>& lines = log().getLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Old game's news"), 0) << testing::PrintToString(lines);
    // Notifications are drawn from the bold pool, so a leftover one would show up here.
    for (const auto& node : log().getBoldPool())
        EXPECT_FALSE(node->isVisible() && node->getString() == "Old game's news");
    // Lines of the loaded game are added as before.
    log().logNotification("Loaded game's news");
    EXPECT_EQ(log().getLines().back(), "Loaded game's news");
}

TEST_F(EventLogViewTest, GrowsPastTheViewAndShowsTheBottom)
{
    engine::ui::ScrollView& view = *log().getScrollView();
    const float viewHeight = view.getContentSize().height;
    // Reading the last bottom needs at least one line, which the opening turn line provides. The
    // loop stops at the first line past the limit, where the container must already match the text
    // height.
    while (log().getLineBottoms().back() <= gameui::EventLogView::kGrowHeight)
        log().addLine("A line of the log", false);
    EXPECT_FLOAT_EQ(view.getInnerContainerSize().height, log().getLineBottoms().back());
    for (int i = 0; i < 40; ++i)
        log().addLine("A line of the log", false);
    const float total = log().getLineBottoms().back();
    EXPECT_GT(total, viewHeight);
    EXPECT_FLOAT_EQ(view.getInnerContainerSize().height, total);
    // The container is placed by its lower edge, so 0 means the end of the log is in view.
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, 0.0f);
    // Only the lines in the view have nodes; the newest is at the bottom.
    size_t shown = 0;
    // Starts above any real position, so the first visible node replaces it.
    float lowest = 1e9f;
    std::string lowestText;
    for (const auto& node : log().getPlainPool())
        if (node->isVisible()) {
            ++shown;
            if (node->getPositionY() < lowest) {
                lowest = node->getPositionY();
                lowestText = node->getString();
            }
        }
    EXPECT_LT(shown, log().getLines().size());
    EXPECT_EQ(lowestText, "A line of the log");
    EXPECT_FLOAT_EQ(lowest, 0.0f);
}

TEST_F(EventLogViewTest, TheWheelScrollsOnlyOverTheLog)
{
    for (int i = 0; i < 60; ++i)
        log().addLine("Line " + std::to_string(i), false);
    engine::ui::ScrollView& view = *log().getScrollView();
    // 20 units in from the lower left corner; the other point lies 50 units to the left of the
    // view.
    const engine::Vec2 inside = view.convertToWorldSpace(engine::Vec2(20, 20));
    const engine::Vec2 outside = view.convertToWorldSpace(engine::Vec2(-50, 20));
    const float start = view.getInnerContainerPosition().y;

    // A sideways turn is not taken even over the log, and neither is a turn outside it. False
    // leaves the event to others.
    EXPECT_FALSE(log().handleMouseScroll(inside, engine::Vec2(5, 0)));
    EXPECT_FALSE(log().handleMouseScroll(outside, engine::Vec2(0, -40)));
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, start);
    EXPECT_FALSE(h.ui.onMouseScroll(outside, engine::Vec2(0, -40)));

    // A negative step moves the container down, which brings older lines into view.
    EXPECT_TRUE(h.ui.onMouseScroll(inside, engine::Vec2(0, -40)));
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, start - 40);
    // Never past the top of the log.
    EXPECT_TRUE(log().handleMouseScroll(inside, engine::Vec2(0, -100000)));
    // The lower limit is the view's height less the container's: a view of 100 over a log of 900
    // stops at -800.
    EXPECT_FLOAT_EQ(view.getInnerContainerPosition().y, view.getContentSize().height - view.getInnerContainerSize().height);
    // The first line is drawn once the view is at the top.
    bool firstShown = false;
    // Only lines in view have nodes, so finding the first line shows that the nodes were filled
    // again after the scroll.
    for (const auto& node : log().getPlainPool())
        firstShown |= node->isVisible() && node->getString() == "Line 0";
    EXPECT_TRUE(firstShown);
}

TEST_F(EventLogViewTest, AClickOnTheLogFoldsAndUnfoldsIt)
{
    ASSERT_NE(log().getPanel(), nullptr);
    ASSERT_NE(log().getHiddenPanel(), nullptr);
    // Read from the settings, so the test holds whichever way the log starts.
    const bool shown = h.sample.config.getBool(core::SETTING_SHOW_EVENT_LOG);
    EXPECT_EQ(log().getPanel()->isVisible(), shown);
    EXPECT_EQ(log().getHiddenPanel()->isVisible(), !shown);
    // The press alone changes nothing; the fold happens on release, so one click cannot toggle
    // twice.
    log().onLogTouched(nullptr, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(log().getPanel()->isVisible(), shown);
    log().onLogTouched(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    // The state is kept in the settings, and one of the two panels is visible at a time.
    EXPECT_EQ(h.sample.config.getBool(core::SETTING_SHOW_EVENT_LOG), !shown);
    EXPECT_EQ(log().getPanel()->isVisible(), !shown);
    EXPECT_EQ(log().getHiddenPanel()->isVisible(), shown);
    log().onLogTouched(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(log().getPanel()->isVisible(), shown);
}

TEST_F(EventLogViewTest, SitsUnderTheScenarioPanelWithTheTerrainPanelBelow)
{
    gameui::ScenarioInfoPanel* info = h.ui.getScenarioInfo();
    ASSERT_NE(info, nullptr);
    const float infoBottom = info->getBottom();
    EXPECT_GT(infoBottom, 0.0f);
    // The open and the folded panel share one top edge, so folding does not move the log's place
    // in the column. The terrain panel hangs from the log's bottom edge.
    EXPECT_FLOAT_EQ(log().getPanel()->getPositionY(), infoBottom);
    EXPECT_FLOAT_EQ(log().getHiddenPanel()->getPositionY(), infoBottom);
    EXPECT_LT(log().getPanelBottom(), infoBottom);
    EXPECT_FLOAT_EQ(h.ui.getTerrainView().getPanelY(), log().getPanelBottom());
    // Moved by hand, the column is stacked again after the deployment ends.
    log().setPanelsY(10);
    h.ui.endDeployment();
    EXPECT_FLOAT_EQ(log().getPanel()->getPositionY(), infoBottom);
    EXPECT_FLOAT_EQ(h.ui.getTerrainView().getPanelY(), log().getPanelBottom());
}

TEST_F(EventLogViewTest, FatigueRollsNameTheUnitWhenTheyCan)
{
    // 0 stands for no unit found, which the check after the loop catches.
    uint32_t unit = 0;
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::Selectable)) {
        if (auto* allegiance = h.sim.entityManager.get<components::AllegianceComponent>(id)) {
            // The nation is set by hand because the line can name the unit only through its
            // nation's display name.
            allegiance->nation = h.sim.mod.getSideSpecList().get("french");
            unit = id;
            break;
        }
    }
    ASSERT_NE(unit, 0u);
    ASSERT_NE(h.sim.entityManager.peek<components::AllegianceComponent>(unit)->nation, nullptr);
    const auto* allegiance = h.sim.entityManager.peek<components::AllegianceComponent>(unit);
    const auto* selectable = h.sim.entityManager.peek<components::SelectableComponent>(unit);
    const std::string named = allegiance->nation->getDisplayName() + " " + selectable->name + " (Unit "
        + std::to_string(unit) + ") rolls ";
    struct Case {
        uint32_t entity;
        int32_t roll;
        std::string text;
    };
    // Rolls 3 and 4 lie on either side of the limit for depletion. An id without a unit falls back
    // to its bare number, and the wording changes to "will be".
    for (const Case& c : {
             Case { unit, 4, named + "4 for Post March Fatigue.  Unit depleted." },
             Case { unit, 3, named + "3 for Post March Fatigue.  Unit not depleted." },
             Case { 999999, 6, "Unit 999999 rolls 6 for Post March Fatigue.  Unit will be depleted." },
             Case { 999999, 1, "Unit 999999 rolls 1 for Post March Fatigue.  Unit will not be depleted." },
         }) {
        log().logPostMarchFatigue(c.entity, c.roll);
        const auto& lines = log().getLines();
        // Keeps size() - 2 from wrapping round. The text is second from the end because a line of
        // one space follows it.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.text);
        EXPECT_EQ(lines.back(), " ");
    }
}

TEST_F(EventLogViewTest, TheRollForTheTurnNamesTheSideByItsCollective)
{
    // Side 1's units fight for the French.
    const staticmodel::SideSpec* french = h.sim.mod.getSideSpecList().get("french");
    ASSERT_NE(french, nullptr);
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::Allegiance)) {
        auto* allegiance = h.sim.entityManager.get<components::AllegianceComponent>(id);
        if (allegiance->side == 1)
            allegiance->nation = french;
    }
    // Checked first, since the pointer is dereferenced just below.
    ASSERT_NE(h.sim.entityManager.getSideActionPoints(1), nullptr);
    // The rules tell this log, as in a game on screen.
    h.sim.behaviourTreeSystem.getContext().eventLog = &log();
    h.sim.orderDispatcher.setEventLog(&log());
    components::ActionPointsComponent& points = *h.sim.entityManager.getSideActionPoints(1);
    // A known base and no deduction let the test work the roll back out of the total afterwards.
    points.basePoints = 2;
    points.basePointsDeduction = 0;
    const uint32_t counter
        = h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).begin()->first;
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::EndTurnOrder>(counter), 0, 0));
    // The turn passes over several updates; the limit stops the wait if side 1 never comes up.
    for (int i = 0; i < 40 && h.turnCounter().phasingSide != 1; ++i)
        h.sim.speedController.update(true);
    // Unlinked before the next assertion, so a failure there does not leave the pointers set.
    h.sim.behaviourTreeSystem.getContext().eventLog = nullptr;
    h.sim.orderDispatcher.setEventLog(nullptr);
    ASSERT_EQ(h.turnCounter().phasingSide, 1u);

    // The die is not fixed here, so the text is built from the result: a total of 5 means a roll
    // of 3, "The French roll 3 AP for a total 5AP".
    const int rolled = points.points - 2;
    const std::string expected = "The French roll " + std::to_string(rolled) + " AP for a total "
        + std::to_string(points.points) + "AP for turn " + std::to_string(h.turnCounter().gameTurn) + ".";
    const auto& lines = log().getLines();
    const auto found = std::find(lines.begin(), lines.end(), expected);
    ASSERT_NE(found, lines.end()) << expected;
    // The neighbours are read next, so the line may be neither the first nor the last.
    ASSERT_NE(found, lines.begin());
    EXPECT_EQ(*(found - 1), gameui::EventLogView::kSeparator);
    ASSERT_NE(found + 1, lines.end());
    EXPECT_EQ(*(found + 1), " ");
}

// Not a fixture test, because each run needs a fresh harness of its own.
TEST(EventLogViewRules, AGameListenedToPlaysAsTheGameNoOneReads)
{
    const std::vector<std::string> quiet = playWithLog(false);
    const std::vector<std::string> listened = playWithLog(true);
    // Guards against two runs that both stop early and agree only because they have almost nothing
    // to compare.
    ASSERT_GT(quiet.size(), 3u);
    EXPECT_EQ(quiet, listened);
}
