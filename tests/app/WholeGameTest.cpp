// Crossroads against the computer played only through input events, as a player plays it:
// the input script tests/fixtures/play/crossroads.input fed to the headless game at
// 1280 x 800 through the engine's platform input. The orders that reach the dispatcher,
// the status line of the player's turn and of the computer's, a log free of warnings
// outside a short list, and the same state over two runs. Also the script language
// itself: what each line means, and the line number of one that does not parse.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/HeadlessGameReport.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/Blueprint.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/InputHandler.h"
#include "orders/OrderDispatcher.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "support/InputScriptHeadless.h"
#include "support/InputScriptRunner.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using testsupport::InputCondition;
using testsupport::InputScript;
using testsupport::InputStep;
using testsupport::InputTarget;

// Warnings a played game of crossroads may log; anything else fails the test.
const std::vector<std::string> kAllowedWarnings = {};

struct OrderSeen {
    uint32_t side;
    orders::OrderType type;
    std::string blueprint;
    std::string text;
};

// What a step of the view did: the map camera's move in screen pixels and the zoom's change.
struct ViewStep {
    InputStep::Op op;
    std::string detail;
    float dx;
    float dy;
    float zoomBefore;
    float zoomAfter;
};

struct WholeGamePlayed {
    bool started = false;
    bool scriptRan = false;
    std::string failure;
    std::vector<std::string> transcript;
    std::vector<OrderSeen> orders;
    // The status line each time it changed between steps.
    std::vector<std::string> statusLines;
    std::vector<std::string> warnings;
    std::vector<ViewStep> viewSteps;
    // The game turn, phasing side, state hash and digest at the end.
    std::string finalState;
};

// One game, started as the program starts it (headless, 1280 x 800, the die seeded with 7),
// crossroads begun through the session with side 1 the computer's, as "--startlocal
// scenarios/crossroads --ai-sides 1" begins it in a window, and the script played on it.
WholeGamePlayed play(const InputScript& script)
{
    WholeGamePlayed result;
    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome("XDG_DATA_HOME", home.str().c_str());
    std::vector<const char*> args { "tessel", "--headless", "--screen-res", "1280x800", "--seed", "7",
        "--log-file", "whole-game.txt" };
    core::LaunchOptionsParser parser;
    if (parser.parse(static_cast<int>(args.size()), args.data()) != core::LaunchOptionsParser::Outcome::Run) {
        result.failure = "the options do not parse";
        return result;
    }
    engine::Application application(engine::createHeadlessBackend());
    {
        app::AppDelegate delegate(parser.options());
        if (!delegate.applicationDidFinishLaunching(application) || !delegate.getGame()) {
            result.failure = "the game did not start";
            logger_closeFileLogger();
            logger_initConsoleLogger(stderr);
            return result;
        }
        app::GameObjects& game = *delegate.getGame();
        app::SimulationObjects& sim = *game.simulation;
        application.getDirector().startAnimation();
        for (int i = 0; i < 2; ++i)
            application.runFrame();
        sim.orderDispatcher.addListener(&result, [&](const orders::Order& order, uint32_t side, int) {
            const auto* blueprint = sim.entityManager.getBlueprint(order.entity());
            result.orders.push_back(
                { side, order.type(), blueprint ? blueprint->getName() : std::string(), order.describe() });
        });
        // What the launcher gives a scenario started from the command line.
        state::NewGameSetup setup;
        setup.difficulties = { { 0u, 2u }, { 1u, 2u } };
        setup.aiSides = { 1u };
        sim.session.startGame(
            "data/scenarios/crossroads/state.json", "", setup, [&result](bool ok) { result.started = ok; });

        testsupport::HeadlessInputDriver driver(application, game);
        testsupport::InputScriptRunner runner(driver);
        const auto cameraPixels = [&game] {
            const engine::Vec3 at = game.mapCamera->getPosition3D();
            return engine::Vec2(at.x / game.mapCamera->getScaleX(), at.y / game.mapCamera->getScaleY());
        };
        engine::Vec2 viewBefore = cameraPixels();
        float zoomBefore = game.inputHandler->getZoom();
        runner.setAfterStep([&](const InputStep& step) {
            const std::string status = runner.statusText();
            if (result.statusLines.empty() || result.statusLines.back() != status)
                result.statusLines.push_back(status);
            const engine::Vec2 view = cameraPixels();
            const float zoom = game.inputHandler->getZoom();
            if (step.op == InputStep::Op::Drag || step.op == InputStep::Op::Hold
                || step.op == InputStep::Op::Wheel)
                result.viewSteps.push_back(
                    { step.op, step.op == InputStep::Op::Wheel ? std::to_string(step.count) : step.keyName,
                        view.x - viewBefore.x, view.y - viewBefore.y, zoomBefore, zoom });
            viewBefore = view;
            zoomBefore = zoom;
        });
        result.scriptRan = runner.run(script);
        result.failure = runner.failure();
        result.transcript = runner.transcript();
        result.finalState = app::HeadlessGameReport::turnLine(sim);
        sim.orderDispatcher.removeListener(&result);
    }
    logger_closeFileLogger();
    logger_initConsoleLogger(stderr);
    // The whole run's log, the start-up's lines included.
    std::istringstream log(testsupport::readFile(home.path() / "tessel" / "whole-game.txt"));
    for (std::string line; std::getline(log, line);)
        if (line.find(" warning : ") != std::string::npos || line.find(" error : ") != std::string::npos
            || line.find(" fatal : ") != std::string::npos)
            result.warnings.push_back(line);
    if (log.str().empty())
        result.warnings.push_back("the run kept no log");
    return result;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

size_t countOrders(
    const WholeGamePlayed& game, uint32_t side, orders::OrderType type, const std::string& blueprint = {})
{
    size_t n = 0;
    for (const OrderSeen& o : game.orders)
        if (o.side == side && o.type == type && (blueprint.empty() || o.blueprint == blueprint))
            ++n;
    return n;
}

} // namespace

TEST(WholeGame, CrossroadsPlaysThreeTurnsThroughInputAlone)
{
    const InputScript script
        = InputScript::parseFile(testsupport::fixturePath("play/crossroads.input").string());
    ASSERT_EQ(script.error, "") << "crossroads.input line " << script.errorLine;

    const WholeGamePlayed first = play(script);
    ASSERT_TRUE(first.started) << first.failure;
    ASSERT_TRUE(first.scriptRan) << first.failure << "\n" << joinedLines(first.transcript);

    std::string issued;
    for (const OrderSeen& o : first.orders)
        issued += std::to_string(o.side) + " " + o.blueprint + " " + o.text + "\n";
    SCOPED_TRACE(issued);
    // The player's orders: a squad's move, the tank's move or shot each turn (a shot at least
    // once), and the three turns ended; the computer played its three turns.
    EXPECT_EQ(countOrders(first, 0, orders::OrderType::Move, "rifle-squad"), 1u);
    EXPECT_GE(countOrders(first, 0, orders::OrderType::RangedAttack, "medium-tank"), 1u);
    EXPECT_GE(countOrders(first, 0, orders::OrderType::Move, "medium-tank")
            + countOrders(first, 0, orders::OrderType::RangedAttack, "medium-tank"),
        3u);
    EXPECT_EQ(countOrders(first, 0, orders::OrderType::EndTurn), 3u);
    EXPECT_EQ(countOrders(first, 1, orders::OrderType::EndTurn), 3u);
    EXPECT_GT(first.orders.size(), countOrders(first, 0, orders::OrderType::EndTurn) * 2);
    // No order but the player's and the computer's, and none for the other side's units.
    for (const OrderSeen& o : first.orders)
        EXPECT_LE(o.side, 1u) << o.text;

    // The look around: each drag moved the view against the pointer, "d" panned right and "a"
    // back left, the wheel zoomed in a level and out again.
    std::vector<std::string> view;
    for (const ViewStep& v : first.viewSteps) {
        switch (v.op) {
        case InputStep::Op::Drag:
            view.push_back(std::string("drag ") + (v.dx < 0 ? "left" : v.dx > 0 ? "right" : "still"));
            break;
        case InputStep::Op::Hold:
            view.push_back("hold " + v.detail
                + (v.dx < 0        ? " left"
                        : v.dx > 0 ? " right"
                                   : " still")
                + (v.dy == 0 ? "" : " and up or down"));
            break;
        default:
            view.push_back("wheel " + v.detail
                + (v.zoomAfter > v.zoomBefore        ? " in"
                        : v.zoomAfter < v.zoomBefore ? " out"
                                                     : " still"));
            break;
        }
    }
    EXPECT_EQ(view,
        (std::vector<std::string> {
            "drag left", "drag right", "hold d right", "hold a left", "wheel 1 in", "wheel -1 out" }));

    // Both sides' turns show in the status line.
    const auto seen = [&first](const std::string& line) {
        return std::find(first.statusLines.begin(), first.statusLines.end(), line) != first.statusLines.end();
    };
    EXPECT_TRUE(seen("Click a unit to select it.")) << joinedLines(first.statusLines);
    EXPECT_TRUE(seen("Your enemy is playing...")) << joinedLines(first.statusLines);

    std::vector<std::string> unexpected;
    for (const std::string& line : first.warnings) {
        bool allowed = false;
        for (const std::string& known : kAllowedWarnings)
            allowed = allowed || line.find(known) != std::string::npos;
        if (!allowed)
            unexpected.push_back(line);
    }
    EXPECT_TRUE(unexpected.empty()) << joinedLines(unexpected);

    // The same input gives the same game.
    const WholeGamePlayed second = play(script);
    ASSERT_TRUE(second.scriptRan) << second.failure;
    EXPECT_EQ(second.transcript, first.transcript);
    EXPECT_EQ(second.statusLines, first.statusLines);
    ASSERT_EQ(second.orders.size(), first.orders.size());
    for (size_t i = 0; i < first.orders.size(); ++i)
        EXPECT_EQ(second.orders[i].text, first.orders[i].text) << i;
    EXPECT_FALSE(first.finalState.empty());
    EXPECT_EQ(second.finalState, first.finalState);
}
