// Each side's view of the map in the headless game at 1280 x 800: the smooth moves of orders
// and scripts, key panning, the borders, what is on screen, the views kept in the sides'
// camera entities through turns, the audio listener, and states and maps that lack something.
#include "gameui/CameraHandler.h"

#include "app/Session.h"
#include "components/HitPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/KeyCode.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gameui/EventLogView.h"
#include "gameui/InGameUI.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "orders/OrderDispatcher.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/GameInputBed.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

class CameraHandlerTest : public testsupport::GameInputBed
{
protected:
    void begin(std::set<uint32_t> computerSides, const std::string& scenario = kCrossroads)
    {
        ASSERT_NE(startGame(), nullptr);
        ASSERT_TRUE(startScenario(scenario, std::move(computerSides)));
    }
    const components::TurnCounterComponent& turnCounter() const
    {
        const auto& counters = entities().getComponents(components::ComponentType::TurnCounter);
        return static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    }
    engine::Vec2 spacing() const { return game->simulation->mod.getHexSpacing(); }
    // A centre in hex units as the map camera's pixels, on whole pixels.
    engine::Vec2 pixelsOf(engine::Vec2 centre) const
    {
        const float zoom = handler().getZoom();
        return engine::Vec2(std::rint(centre.x * (spacing().x * zoom)), std::rint(centre.y * (spacing().y * zoom)));
    }
    engine::Vec2 halfView() const { return camera().pixelsToHexUnits(engine::Vec2(1280, 800)) * 0.5f; }
    // Where the side's units (what has hit points) stand on the map, in hex units.
    std::vector<engine::Vec2> sideUnits(uint32_t side) const
    {
        std::vector<engine::Vec2> out;
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Position)) {
            (void)c;
            const auto* allegiance = entities().peek<components::AllegianceComponent>(id);
            const staticmodel::Hex* hex = game->simulation->positionInfo.getHex(id);
            if (allegiance && allegiance->side == side && hex
                && entities().peek<components::HitPointsComponent>(id))
                out.push_back(hex->getPosition());
        }
        return out;
    }
    void setSideCentre(uint32_t side, engine::Vec2 centre) const
    {
        for (const auto& [id, c] : entities().getComponents(components::ComponentType::Camera)) {
            (void)c;
            const auto* allegiance = entities().peek<components::AllegianceComponent>(id);
            auto* position = entities().get<components::PositionComponent>(id);
            if (allegiance && position && allegiance->side == side) {
                position->x = centre.x;
                position->y = centre.y;
            }
        }
    }
};

} // namespace

TEST_F(CameraHandlerTest, RegistersTheFourZoomCommands)
{
    begin({ 1 });
    const std::vector<std::string> commands = { "setZoom", "changeZoom", "zoomIn", "zoomOut" };
    EXPECT_EQ(game->simulation->commandManager.getCommandNamesOf(&camera()), commands);
}

TEST_F(CameraHandlerTest, AMoveLastsFortyOneFramesAndEndsOnItsClampedTarget)
{
    begin({ 1 });
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    struct Case {
        engine::Vec2 target;
    };
    // Inside the map, and far outside it (clamped).
    for (const Case& c : { Case { engine::Vec2(10.0f, 7.0f) }, Case { engine::Vec2(3.0f, 11.5f) },
             Case { engine::Vec2(-50.0f, 80.0f) } }) {
        engine::Vec2 expected = c.target;
        engine::Vec2 pixels(
            expected.x * spacing().x * handler().getZoom(), expected.y * spacing().y * handler().getZoom());
        camera().clampPixelPosition(pixels, handler().getViewportSize());
        expected = camera().pixelsToHexUnits(pixels);
        run("moveCamera(0, " + std::to_string(c.target.x) + ", " + std::to_string(c.target.y) + ")");
        ASSERT_TRUE(camera().hasTarget());
        frames(40);
        // Still under way after forty frames, though all but there.
        EXPECT_TRUE(camera().hasTarget());
        EXPECT_NEAR(sideCentre(0).x, expected.x, 0.01f);
        EXPECT_NEAR(sideCentre(0).y, expected.y, 0.01f);
        frames(1);
        EXPECT_FALSE(camera().hasTarget());
        EXPECT_NEAR(sideCentre(0).x, expected.x, 1e-4f) << c.target.x;
        EXPECT_NEAR(sideCentre(0).y, expected.y, 1e-4f) << c.target.y;
        expectSamePixels(cameraPixels(), pixelsOf(sideCentre(0)));
    }
    // Another side's view is written at once, as it is.
    run("moveCamera(1, 5.0, 4.5)");
    frames(1);
    EXPECT_FALSE(camera().hasTarget());
    EXPECT_EQ(sideCentre(1), engine::Vec2(5.0f, 4.5f));
    // moveCameraToUnit takes the unit's place.
    run("moveCameraToUnit(1, 12)");
    frames(1);
    EXPECT_EQ(sideCentre(1), engine::Vec2(3.4641f, 10.0f));
}

TEST_F(CameraHandlerTest, UnknownSidesAndPointsThatAreNoPointsMoveNothing)
{
    begin({ 1 });
    testsupport::LogCapture log;
    camera().moveCamera(7, engine::Vec2(1, 1));
    EXPECT_FALSE(camera().hasTarget());
    camera().moveCamera(0, engine::Vec2(std::nanf(""), 3));
    camera().moveCamera(1, engine::Vec2(2, INFINITY));
    EXPECT_FALSE(camera().hasTarget());
    EXPECT_TRUE(log.contains("moveCamera: side 7 has no camera"));
    EXPECT_TRUE(log.contains("moveCamera: side 0's target (nan, 3) is not a map point"));
}

TEST_F(CameraHandlerTest, HeldPanKeysSpeedUpTowardsTheLimitAndReleasedOnesHalve)
{
    begin({ 1 });
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
    frames(41);
    // The in-game bindings, as the map's window will give them.
    game->keyHandler->setWindowKeyMap(game->inGameKeyMap.get());
    input().handleKeyDown(engine::KeyCode::KEY_D);
    std::vector<float> speeds;
    engine::Vec2 before = sideCentre(0);
    for (int i = 0; i < 4; ++i) {
        frames(1);
        speeds.push_back(camera().getKeyVelocity().x);
    }
    const std::vector<float> expected = { 0.15f, 0.225f, 0.2625f, 0.28125f };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(speeds[i], expected[i]) << "frame " << i;
    EXPECT_NEAR(sideCentre(0).x - before.x, 0.15f + 0.225f + 0.2625f + 0.28125f, 1e-4f);
    input().handleKeyUp(engine::KeyCode::KEY_D);
    frames(1);
    EXPECT_FLOAT_EQ(camera().getKeyVelocity().x, 0.140625f);
    frames(1);
    EXPECT_FLOAT_EQ(camera().getKeyVelocity().x, 0.0703125f);

    // "w" wins over "s", the arrows are the second binding, and "a" over "d".
    input().handleKeyDown(engine::KeyCode::KEY_S);
    input().handleKeyDown(engine::KeyCode::KEY_UP_ARROW);
    input().handleKeyDown(engine::KeyCode::KEY_A);
    input().handleKeyDown(engine::KeyCode::KEY_RIGHT_ARROW);
    frames(2);
    EXPECT_FLOAT_EQ(camera().getKeyVelocity().y, 0.225f);
    EXPECT_LT(camera().getKeyVelocity().x, 0.0f);
    for (engine::KeyCode key : { engine::KeyCode::KEY_S, engine::KeyCode::KEY_UP_ARROW,
             engine::KeyCode::KEY_A, engine::KeyCode::KEY_RIGHT_ARROW })
        input().handleKeyUp(key);
    // No window key map (another window on top): no panning.
    game->keyHandler->setWindowKeyMap(nullptr);
    input().handleKeyDown(engine::KeyCode::KEY_D);
    frames(30);
    EXPECT_LT(std::abs(camera().getKeyVelocity().x), 1e-6f);
    input().handleKeyUp(engine::KeyCode::KEY_D);
}

TEST_F(CameraHandlerTest, HalfAViewAwayIsStillOnScreenAndAPointInsideNeedsNoMove)
{
    begin({ 1 });
    // A centre at the origin, so the distances below are exact.
    setSideCentre(0, engine::Vec2(0, 0));
    const engine::Vec2 half = halfView();
    EXPECT_TRUE(camera().isOnScreen(half));
    EXPECT_TRUE(camera().isOnScreen(-half));
    EXPECT_FALSE(camera().isOnScreen(engine::Vec2(std::nextafter(half.x, 1e9f), 0)));
    EXPECT_FALSE(camera().isOnScreen(engine::Vec2(0, -std::nextafter(half.y, 1e9f))));

    setSideCentre(0, engine::Vec2(10, 7));
    EXPECT_EQ(camera().centreToShow({ engine::Vec2(10.5f, 7.25f) }, 0.5f), engine::Vec2(10, 7));
    // A point past the right edge of the band moves the centre until it lies on the edge.
    const staticmodel::CameraMapBorders& borders = game->simulation->mod.getCameraMapBorders();
    const float right = 10 + half.x - 0.5f - borders.east / handler().getZoom();
    const engine::Vec2 moved = camera().centreToShow({ engine::Vec2(right + 2, 7) }, 0.5f);
    EXPECT_NEAR(moved.x, 12.0f, 1e-4f);
    EXPECT_EQ(moved.y, 7.0f);
}

TEST_F(CameraHandlerTest, EachSideFindsItsOwnViewAtItsTurnAndAPanSurvivesTheTurnStart)
{
    // Computer against computer: the view is the phasing side's.
    begin({ 0, 1 });
    std::vector<std::string> mismatches;
    int turnStarts = 0;
    scripting::EventManager& events = game->simulation->eventManager;
    events.subscribe(scripting::EventId::StartTurn, this, [&] {
        ++turnStarts;
        const uint32_t side = turnCounter().phasingSide;
        const engine::Vec2 expected = pixelsOf(sideCentre(side));
        if (std::abs(cameraPixels().x - expected.x) > 1e-2f
            || std::abs(cameraPixels().y - expected.y) > 1e-2f)
            mismatches.push_back("turn start of side " + std::to_string(side));
    });
    // A pan with the wheel (left shift held) lands in the phasing side's camera.
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    const uint32_t panned = turnCounter().phasingSide;
    const engine::Vec2 before = sideCentre(panned);
    input().handleKeyDown(engine::KeyCode::KEY_LEFT_SHIFT);
    wheelAt(engine::Vec2(640, 400), -3.0f);
    input().handleKeyUp(engine::KeyCode::KEY_LEFT_SHIFT);
    const engine::Vec2 after = sideCentre(panned);
    EXPECT_NE(after, before);
    expectSamePixels(cameraPixels(), pixelsOf(after));
    // What a turn start does keeps the pan.
    camera().applyViewingSideCamera();
    expectSamePixels(cameraPixels(), pixelsOf(after));
    for (int i = 0; i < 3000 && turnStarts < 4; ++i)
        frames(1);
    events.unsubscribe(scripting::EventId::StartTurn, this);
    EXPECT_GE(turnStarts, 4);
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

TEST_F(CameraHandlerTest, AnOwnTurnBeginsWithTheSidesUnitsInSightButKeepsAViewThatShowsOne)
{
    // Blue plays against the computer, zoomed in so that the view holds a part of the map.
    begin({ 1 });
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    auto& counter = const_cast<components::TurnCounterComponent&>(turnCounter());
    ASSERT_EQ(counter.phasingSide, 0u);
    const std::vector<engine::Vec2> blue = sideUnits(0);
    ASSERT_FALSE(blue.empty());
    const engine::Vec2 far = game->simulation->getWorld()->getGrid().getMaxCorner();
    struct Case {
        const char* what;
        uint32_t phasing;
        engine::Vec2 start;
        bool moves;
    };
    const Case cases[] = {
        { "own turn, the view at the map's far corner", 0, far, true },
        { "own turn, the view over a unit of the side", 0, blue.back(), false },
        { "the enemy's turn, the view at the map's far corner", 1, far, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSideCentre(0, c.start);
        camera().applyViewingSideCamera();
        const bool shownBefore
            = std::any_of(blue.begin(), blue.end(), [&](engine::Vec2 p) { return camera().isOnScreen(p); });
        ASSERT_EQ(shownBefore, !c.moves && c.phasing == 0);
        counter.phasingSide = c.phasing;
        game->simulation->eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
        counter.phasingSide = 0;
        EXPECT_EQ(sideCentre(0) != c.start, c.moves);
        // The map camera shows the side's stored view.
        expectSamePixels(cameraPixels(), pixelsOf(sideCentre(0)));
        if (c.phasing == 0) {
            EXPECT_TRUE(std::any_of(
                blue.begin(), blue.end(), [&](engine::Vec2 p) { return camera().isOnScreen(p); }));
        }
    }
}

TEST_F(CameraHandlerTest, TheListenerFollowsTheViewSixHexesUp)
{
    begin({ 1 });
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    camera().moveCamera(0, engine::Vec2(10.0f, 7.0f));
    frames(41);
    drag(engine::Vec2(640, 400), engine::Vec2(-50, 30));
    const engine::Vec2 centre = sideCentre(0);
    const engine::Vec3 listener = game->soundManager->getListenerPosition();
    EXPECT_EQ(listener.x, centre.x);
    EXPECT_EQ(listener.y, centre.y);
    EXPECT_EQ(listener.z, 6.0f);
}

TEST_F(CameraHandlerTest, AComputerMoveWaitsForTheCameraAndThenGoesOn)
{
    begin({ 0, 1 });
    // A watched game: the dispatcher shows each move before it happens.
    orders::OrderDispatcher& dispatcher = game->simulation->orderDispatcher;
    dispatcher.setPlayerManager(&camera(), &game->simulation->playerManager);
    // Start far from every unit.
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    setSideCentre(turnCounter().phasingSide, engine::Vec2(19, 0));
    camera().applyViewingSideCamera();
    int framesMoving = 0;
    const int32_t firstTurn = turnCounter().gameTurn;
    for (int i = 0; i < 6000 && turnCounter().gameTurn < firstTurn + 2; ++i) {
        frames(1);
        framesMoving += camera().hasTarget() ? 1 : 0;
    }
    dispatcher.setPlayerManager(nullptr, &game->simulation->playerManager);
    EXPECT_GE(turnCounter().gameTurn, firstTurn + 2);
    // Every move lasts 41 frames; at least one was shown.
    EXPECT_GE(framesMoving, 40);
}

TEST_F(CameraHandlerTest, AStateWithoutASidesCameraStartsThatViewAtTheMapCentreWithOneWarning)
{
    ASSERT_NE(startGame(), nullptr);
    testsupport::LogCapture log;
    // Side 1 plays here, and has no camera entity.
    ASSERT_TRUE(startScenario("data/scenarios/no-camera/state.json", { 0 }));
    const staticmodel::HexGrid& grid = game->inGameUI->getWorld()->getGrid();
    const engine::Vec2 middle = (grid.getMinCorner() + grid.getMaxCorner()) * 0.5f;
    int warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.find("Side 1 has no camera entity") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(camera().getCentre(), middle);
    expectSamePixels(cameraPixels(), pixelsOf(middle));
    // The view still pans; the state gains no entity.
    const size_t cameras = entities().getComponents(components::ComponentType::Camera).size();
    run("setZoom(" + std::to_string(handler().getZoomLevels().back()) + ")");
    drag(engine::Vec2(640, 400), engine::Vec2(40, 0));
    EXPECT_NE(camera().getCentre(), middle);
    expectSamePixels(cameraPixels(), pixelsOf(camera().getCentre()));
    EXPECT_EQ(entities().getComponents(components::ComponentType::Camera).size(), cameras);
}

TEST_F(CameraHandlerTest, AOneColumnMapHasAMinimumZoomAndKeepsItsCentreBetweenTheSwappedBounds)
{
    begin({ 1 }, "data/scenarios/one-column/state.json");
    const float minimum = camera().getMinimumZoom(handler().getViewportSize());
    EXPECT_TRUE(std::isfinite(minimum));
    EXPECT_GT(minimum, 0.0f);
    for (float steps : { -40.0f, 40.0f, -1.0f, 3.5f }) {
        wheelAt(engine::Vec2(640, 400), steps);
        EXPECT_TRUE(std::isfinite(handler().getZoom())) << steps;
        EXPECT_TRUE(std::isfinite(cameraPixels().x) && std::isfinite(cameraPixels().y)) << steps;
        EXPECT_TRUE(std::isfinite(sideCentre(0).x) && std::isfinite(sideCentre(0).y)) << steps;
    }
    // The view is wider than the one column: a centre between the bounds stays where it is.
    const staticmodel::CameraMapBorders& borders = game->simulation->mod.getCameraMapBorders();
    const float zoom = handler().getZoom();
    const staticmodel::HexGrid& grid = game->inGameUI->getWorld()->getGrid();
    // The west bound also lets the map's edge out from under the HUD's column.
    const float column = game->eventLogView->getPanelRight() / (spacing().x * zoom);
    const float lowX = halfView().x + std::min(0.0f, grid.getMinCorner().x) - borders.west / zoom - column;
    const float highX = std::max(grid.getMaxCorner().x, 0.0f) - halfView().x + borders.east / zoom;
    ASSERT_GT(lowX, highX);
    for (float x : { highX, (lowX + highX) * 0.5f, lowX, lowX + 5.0f, highX - 5.0f }) {
        setSideCentre(0, engine::Vec2(x, 3.0f));
        camera().requestReclamp();
        camera().applyViewingSideCamera();
        // The view is clamped; the side's camera entity keeps what the state holds.
        EXPECT_NEAR(cameraPixels().x, pixelsOf(engine::Vec2(std::clamp(x, highX, lowX), 3.0f)).x, 1e-2f) << x;
        EXPECT_EQ(sideCentre(0).x, x);
    }
}
