// A scenario played in a real window on the offscreen driver at 1280 x 800: the game
// started from the build folder or from a copy of a test mod, side 1 played by the
// computer, the objectives closed, every hex seen by side 0, and the orders handed to the
// dispatcher kept as they come. Units are moved by hand and reached by clicks or taps.
#pragma once

#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerManager.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/PulseValue.h"
#include "logic/PositionInfo.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{

class MapScreenGLTest : public WindowPictureTest
{
protected:
    void TearDown() override
    {
        if (game)
            game->simulation->orderDispatcher.removeListener(this);
    }

    // The game started from a copy of a test mod beside the program's art, fonts and
    // windows; hudFolder, when given, holds the "map-overlay" that replaces the mod's. The
    // die's seed is fixed: the action points the sides roll are in the event log.
    bool startMod(const std::string& mod, const std::filesystem::path& hudFolder = {})
    {
        namespace fs = std::filesystem;
        folder.emplace();
        const fs::path root = folder->path();
        fs::copy(fixturePath("mods/" + mod), root, fs::copy_options::recursive);
        for (const char* linked : { "art", "fonts" })
            fs::create_directory_symlink(binaryDir() / linked, root / linked);
        fs::create_directories(root / "cs");
        if (!hudFolder.empty()) {
            fs::remove(root / "cs" / "map-overlay.layout.json");
            fs::copy_file(hudFolder / "map-overlay.layout.json", root / "cs" / "map-overlay.layout.json");
        }
        for (const auto& entry : fs::directory_iterator(binaryDir() / "cs"))
            if (!fs::exists(root / "cs" / entry.path().filename()))
                fs::create_symlink(entry.path(), root / "cs" / entry.path().filename());
        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800", "--seed", "7" }), folder->str() + "/");
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        return application.runFrame();
    }

    // The scenario started with side 1 played by the computer, the objectives closed, every
    // hex seen by side 0; the orders handed to the dispatcher kept as they come.
    void play(const std::string& scenario)
    {
        game = delegate->getGame();
        ASSERT_NE(game, nullptr);
        game->simulation->playerManager.setLocalPlayerId(0);
        bool started = false;
        state::NewGameSetup setup;
        setup.aiSides = { 1 };
        game->simulation->session.startGame(scenario, "", setup, [&started](bool ok) { started = ok; });
        for (int i = 0; i < 300 && !started; ++i)
            frames(1);
        ASSERT_TRUE(started);
        frames(5);
        if (windows().isWindowOpen("objectives")) {
            pushClick(centreOf("objectives", "continueButton"));
            frames(3);
        }
        ASSERT_FALSE(windows().isWindowOpen("objectives"));
        auto* side = game->simulation->entityManager.get<components::SideComponent>(0);
        ASSERT_NE(side, nullptr);
        side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
        game->simulation->orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { received.push_back(order.type()); });
    }

    gameui::InGameUI& ui() { return *game->inGameUI; }
    const staticmodel::World& world() { return *game->simulation->getWorld(); }
    int32_t hexOf(uint32_t entity) { return game->simulation->positionInfo.getHexIndex(entity); }
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }

    void place(uint32_t entity, const staticmodel::Hex& hex)
    {
        auto* position = game->simulation->entityManager.get<components::PositionComponent>(entity);
        ASSERT_NE(position, nullptr);
        position->x = hex.getPosition().x;
        position->y = hex.getPosition().y;
        game->simulation->entityManager.notifyEntityChanged(entity);
        game->simulation->positionInfo.invalidate();
        ASSERT_EQ(hexOf(entity), hex.getIndex());
    }
    // The hex steps hexes east (west when negative) of another.
    static const staticmodel::Hex* eastOf(const staticmodel::Hex* from, int steps)
    {
        for (int step = 0; step < std::abs(steps) && from; ++step)
            from = from->getNeighbour(steps > 0 ? 1 : 4);
        return from;
    }
    // A hex's centre on the screen, in design points.
    engine::Vec2 onScreen(int32_t hex)
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        const engine::Vec2 at = world().getHex(hex)->getPosition();
        engine::Vec2 point(at.x * spacing.x, at.y * spacing.y);
        game->inputHandler->mapToScreen(point);
        return point;
    }
    void clickOn(uint32_t entity)
    {
        pushClick(onScreen(hexOf(entity)));
        frames(2);
    }
    // The test mods bring no map art, so their map takes no clicks in a window: the tap
    // goes to the hub at the unit's hex as a click's would.
    void tapOn(uint32_t entity)
    {
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        const engine::Vec2 at = world().getHex(hexOf(entity))->getPosition();
        ui().handleTap(engine::Vec2(at.x * spacing.x, at.y * spacing.y), false, false, 0.1f);
        frames(2);
    }
    // The blinking at rest for the picture.
    void restPulse()
    {
        ui().getPulse().reset();
        frames(1);
    }

    std::optional<TempDir> folder;
    app::GameObjects* game = nullptr;
    std::vector<orders::OrderType> received;
};

} // namespace testsupport
