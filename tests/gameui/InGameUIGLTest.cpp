// The map screen in a real window on the offscreen driver: crossroads started through the
// application delegate with the test "map-overlay" layout, three notifications sent
// while it runs, and the frame compared with the checked-in picture. Then, started as the
// player starts it, a click on crossroads' tank and a click on one of its moves, pushed as
// SDL button events: the tank's moves, targets, ring and reach after the first click, and
// the tank on its new hex after the second.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "engine/Image.h"
#include "engine/backend/window/WindowBackend.h"
#include "engine/ui/Text.h"
#include "gameui/CameraHandler.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/NotificationView.h"
#include "gameui/PulseValue.h"
#include "gameui/SelectionRing.h"
#include "gameui/StatusLine.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "support/WindowPictureTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/PresentationRandom.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

class InGameUIGLTest : public testsupport::StartupTest
{
protected:
    InGameUIGLTest()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Which chimneys smoke is drawn from the presentation's own source, which the
        // tests run before this one have moved on.
        t2d::utils::presentationRandom().setSeed(1);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            application.getDirector().mainLoop();
    }

    // Writes <name>-actual.png into the build folder and compares it with tests/fixtures/gameui/<name>.png.
    void capture(const std::string& name)
    {
        engine::Image frame;
        ASSERT_TRUE(application.getDirector().captureFrame(frame));
        const std::string actualPath = (testsupport::binaryDir() / (name + "-actual.png")).string();
        ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(testsupport::fixturePath("gameui/" + name + ".png").string()))
            << "compare " << actualPath << " by eye before checking it in as tests/fixtures/gameui/" << name
            << ".png";
        const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::Application application { engine::createWindowBackend(engine::FrameTime::Stepped) };
};

} // namespace

TEST_F(InGameUIGLTest, NotificationsShowInTheHudWhileCrossroadsRuns)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800", "--ai-sides", "1" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    // The test layout of "map-overlay" comes before the game's own.
    std::vector<std::string> paths = delegate.getFiles().getSearchPaths();
    paths.insert(paths.begin(), testsupport::fixturePath("layouts").string() + "/");
    delegate.getFiles().setSearchPaths(paths);
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    application.getDirector().startAnimation();
    frames(2);

    bool started = false;
    game->simulation->session.startGame("data/scenarios/crossroads/state.json", "", state::NewGameSetup {},
        [&started](bool ok) { started = ok; });
    for (int i = 0; i < 300 && !started; ++i)
        frames(1);
    ASSERT_TRUE(started);
    // The player closes the objectives the HUD opens at the start.
    game->windowManager->closeWindow("objectives");
    frames(5);
    scripting::CommandManager& commands = game->simulation->commandManager;
    ASSERT_TRUE(commands.run("notify(\"Hold the bridge\")"));
    ASSERT_TRUE(commands.run("notify(\"Reinforcements arrive at dawn\")"));
    ASSERT_TRUE(commands.run("notifyTimed(\"Rain\", 30)"));
    frames(2);
    ASSERT_NE(game->notificationView->getTextControl(), nullptr);
    EXPECT_EQ(game->notificationView->getLines().size(), 4u);
    capture("notifications");
}

namespace
{

class SelectionGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        // A fixed seed: the side's action points, rolled at the turn's start, are in the picture.
        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800", "--seed", "7" }));
        ASSERT_TRUE(delegate->applicationDidFinishLaunching(application));
        application.getDirector().startAnimation();
        ASSERT_TRUE(application.runFrame());
        game = delegate->getGame();
        ASSERT_NE(game, nullptr);
        game->simulation->playerManager.setLocalPlayerId(0);
        bool started = false;
        state::NewGameSetup setup;
        setup.aiSides = { 1 };
        game->simulation->session.startGame(
            "data/scenarios/crossroads/state.json", "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        ASSERT_TRUE(started);
        frames(5);
        windows().closeWindow("objectives");
        frames(2);
        ui = game->inGameUI.get();
        ASSERT_NE(ui->getViewingPlayer(), nullptr);
        game->simulation->orderDispatcher.addListener(this, [this](const orders::Order& order, uint32_t, int) {
            received.push_back(order.type());
        });
    }
    void TearDown() override
    {
        if (game)
            game->simulation->orderDispatcher.removeListener(this);
    }

    int32_t hexOf(uint32_t entity) { return game->simulation->positionInfo.getHexIndex(entity); }
    // A hex's centre on the screen, in design points.
    engine::Vec2 onScreen(int32_t hex)
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        const engine::Vec2 at = game->simulation->getWorld()->getHex(hex)->getPosition();
        engine::Vec2 point(at.x * spacing.x, at.y * spacing.y);
        game->inputHandler->mapToScreen(point);
        return point;
    }
    std::string statusText()
    {
        auto* window = windows().getWindowController<menuui::WindowController>("map-overlay");
        auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(
            window ? window->getRootNode() : nullptr, gameui::StatusLine::kControl);
        return text ? text->getString() : "<no control>";
    }
    // The pulse at rest for the picture, whatever the frames' pace was.
    void settle()
    {
        ui->getPulse().reset();
        // The frame drawn with no time gone: the ring's spin and the blinking as at the reset.
        application.getDirector().startAnimation();
        frames(1);
    }

    app::GameObjects* game = nullptr;
    gameui::InGameUI* ui = nullptr;
    std::vector<orders::OrderType> received;
};

} // namespace

TEST_F(SelectionGL, ClickATankThenOneOfItsMoves)
{
    state::EntityManager& entities = game->simulation->entityManager;
    constexpr uint32_t kTank = 14;
    ASSERT_EQ(entities.getBlueprint(kTank)->getName(), "medium-tank");
    const int32_t home = hexOf(kTank);
    // The enemy tank three hexes east, in the tank's reach: a target for the picture.
    constexpr uint32_t kEnemyTank = 23;
    const staticmodel::Hex* near = game->simulation->getWorld()->getHex(home);
    for (int step = 0; step < 3 && near; ++step)
        near = near->getNeighbour(1);
    ASSERT_NE(near, nullptr);
    auto* enemy = entities.get<components::PositionComponent>(kEnemyTank);
    ASSERT_NE(enemy, nullptr);
    enemy->x = near->getPosition().x;
    enemy->y = near->getPosition().y;
    entities.notifyEntityChanged(kEnemyTank);
    game->simulation->positionInfo.invalidate();
    frames(20);
    centreOn(game->simulation->getWorld()->getHex(home)->getPosition());
    frames(2);
    const engine::Vec2 tankAt = onScreen(home);
    ASSERT_GT(tankAt.x, 300.0f);
    ASSERT_LT(tankAt.x, 1000.0f);
    pushClick(tankAt);
    frames(2);
    ASSERT_EQ(ui->getViewingPlayer()->getSelected(), static_cast<int32_t>(kTank));
    EXPECT_EQ(ui->getRingsA()->getEntity(), static_cast<int32_t>(kTank));
    EXPECT_FALSE(ui->getOrdersByHex().empty());
    EXPECT_FALSE(ui->getHexOutline()->getTiles().empty());
    bool target = false;
    for (const auto& [hex, possible] : ui->getOrdersByHex())
        target = target || (hex == near->getIndex() && possible->order->type() == orders::OrderType::RangedAttack);
    EXPECT_TRUE(target) << "the enemy tank is offered as a target";
    // The status line names the unit, not the hint for a player with nothing selected.
    const auto* selectable = entities.peek<components::SelectableComponent>(kTank);
    ASSERT_NE(selectable, nullptr);
    EXPECT_NE(statusText(), "Click a unit to select it.");
    EXPECT_NE(statusText().find(selectable->name), std::string::npos) << statusText();
    settle();
    expectPicture("select-tank");

    // Two hexes east of the tank, a move with nobody in the way.
    const staticmodel::World& world = *game->simulation->getWorld();
    int32_t destination = -1;
    for (const auto& [hex, possible] : ui->getOrdersByHex())
        if (destination < 0 && possible->order->type() == orders::OrderType::Move
            && world.getHex(hex)->distanceTo(world.getHex(home)) == 2
            && world.getHex(hex)->getPosition().x > world.getHex(home)->getPosition().x)
            destination = hex;
    ASSERT_NE(destination, -1);
    pushClick(onScreen(destination));
    frames(1);
    ASSERT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::Move });
    for (int i = 0; i < 900 && hexOf(kTank) != destination; ++i)
        frames(1);
    for (int i = 0; i < 300
         && behaviours::PathMoveAction::hasPath(entities.peek<components::BehaviourTreeComponent>(kTank));
         ++i)
        frames(1);
    // The floating cost and the dust of the drive gone.
    frames(240);
    ASSERT_EQ(hexOf(kTank), destination);
    EXPECT_EQ(received.size(), 1u);
    settle();
    expectPicture("tank-moved");
}
