// The HUD window of the started game on the headless backend at 1280 x 800 with the shipped
// layouts: its controller and key map, the keys the player presses with the HUD on top, the
// menu's buttons and the objectives' close button clicked as a player clicks them.
#include "wincontrollers/MapOverlayController.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "gameui/InGameUI.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "support/GameInputBed.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>

namespace
{

class MapOverlayController : public testsupport::GameInputBed
{
protected:
    void SetUp() override
    {
        ASSERT_NE(startShipped(), nullptr);
        game->simulation->playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(startScenario());
        frames(2);
    }
    // The game with the layouts it ships (no test "map-overlay" before them).
    app::GameObjects* startShipped()
    {
        std::vector<const char*> args { "--headless", "--screen-res", "1280x800" };
        delegate = std::make_unique<app::AppDelegate>(options(args));
        if (!delegate->applicationDidFinishLaunching(application))
            return nullptr;
        application.getDirector().startAnimation();
        game = delegate->getGame();
        frames(2);
        return game;
    }
    menuui::WindowManager& windows() const { return *game->windowManager; }
    wincontrollers::MapOverlayController* overlay() const
    {
        return windows().getWindowController<wincontrollers::MapOverlayController>("map-overlay");
    }
    void key(engine::KeyCode code)
    {
        input().handleKeyDown(code);
        frames(1);
        input().handleKeyUp(code);
        frames(1);
    }
    // A click on the centre of the named button of an open window.
    void clickButton(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<menuui::WindowController>(window);
        ASSERT_NE(controller, nullptr) << window;
        auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(controller->getRootNode(), name);
        ASSERT_NE(button, nullptr) << name;
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre
            = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        press(centre);
        frames(1);
        release(centre);
        frames(2);
    }
};

} // namespace

TEST_F(MapOverlayController, TheHudOpensWithItsControllerAndTheInGameKeyMap)
{
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getKeyMap(), game->inGameKeyMap.get());
    EXPECT_EQ(&overlay()->getHud(), game->inGameUI.get());
    EXPECT_FALSE(overlay()->isPhoneLayout());
    EXPECT_FALSE(overlay()->isTabletLayout());
    EXPECT_NE(game->inGameUI->getEndTurnButton(), nullptr);
    // The wheel over the HUD reaches the hub, whose log has nothing to scroll yet.
    EXPECT_FALSE(overlay()->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, 1)));

    // The objectives (closed by the start above, as a player does) close from their own button.
    windows().showWindow("objectives");
    frames(1);
    ASSERT_TRUE(windows().isWindowOpen("objectives"));
    clickButton("objectives", "backButton");
    EXPECT_FALSE(windows().isWindowOpen("objectives"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
}

TEST_F(MapOverlayController, KeysOverTheHudSelectToggleAndOpenTheMenu)
{
    windows().closeWindow("objectives");
    frames(1);
    orders::PossibleOrders* player = game->inGameUI->getViewingPlayer();
    ASSERT_NE(player, nullptr);
    const int32_t before = player->getSelected();
    key(engine::KeyCode::KEY_SPACE);
    EXPECT_NE(player->getSelected(), before) << "Space selects the next unit";
    EXPECT_GE(player->getSelected(), 0);

    core::Config& settings = game->settings;
    const bool analysis = settings.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED);
    key(engine::KeyCode::KEY_C);
    EXPECT_NE(settings.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED), analysis);
    key(engine::KeyCode::KEY_C);
    EXPECT_EQ(settings.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED), analysis);

    key(engine::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(windows().isWindowOpen("main-menu"));
    clickButton("main-menu", "continueButton");
    EXPECT_FALSE(windows().isWindowOpen("main-menu"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
}
