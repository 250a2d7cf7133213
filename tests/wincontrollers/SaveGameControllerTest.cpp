// The save and load windows in the started game on the headless backend at 1280 x 800 with
// the shipped layouts, driven by clicks as a player drives them: the menu saves crossroads
// into slot 2 and the load window brings the saved state back; a save that writes nothing
// says so and keeps the window open.
#include "wincontrollers/SaveGameController.h"

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gameui/NotificationView.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "state/StateHash.h"
#include "support/GameInputBed.h"
#include "support/ResourceLimit.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/LoadGameController.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Makes the saved-games folder refuse new files: its permissions for an ordinary user, and
// a file-size limit below any saved game for a user the permissions do not stop.
class UnwritableSavedGamesFolder
{
public:
    explicit UnwritableSavedGamesFolder(const fs::path& dir)
        : dir_(dir)
        , limit_(RLIMIT_FSIZE, 8)
    {
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~UnwritableSavedGamesFolder() { fs::permissions(dir_, fs::perms::owner_all); }
    UnwritableSavedGamesFolder(const UnwritableSavedGamesFolder&) = delete;
    UnwritableSavedGamesFolder& operator=(const UnwritableSavedGamesFolder&) = delete;

private:
    fs::path dir_;
    testsupport::ResourceLimit limit_;
};

class SaveGameControllerFlow : public testsupport::GameInputBed
{
protected:
    void SetUp() override
    {
        // The shipped layouts only: the menu, the slots and the HUD as the player sees them.
        std::vector<const char*> args { "--headless", "--screen-res", "1280x800" };
        delegate = std::make_unique<app::AppDelegate>(options(args));
        ASSERT_TRUE(delegate->applicationDidFinishLaunching(application));
        application.getDirector().startAnimation();
        game = delegate->getGame();
        frames(2);
        game->simulation->playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(startScenario());
        frames(2);
    }

    menuui::WindowManager& windows() const { return *game->windowManager; }

    template <typename T> T* control(const std::string& window, const std::string& name) const
    {
        auto* open = windows().getWindowController<menuui::WindowController>(window);
        return open ? t2d::utils::findOptionalControl<T>(open->getRootNode(), name) : nullptr;
    }

    std::string textOf(const std::string& window, const std::string& name) const
    {
        auto* text = control<engine::ui::Text>(window, name);
        return text ? text->getString() : "<missing " + name + ">";
    }

    // A click on the centre of the named button of an open window.
    void clickOn(const std::string& window, const std::string& name)
    {
        auto* button = control<engine::ui::Button>(window, name);
        ASSERT_NE(button, nullptr) << window << " / " << name;
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre
            = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        press(centre);
        frames(1);
        release(centre);
        frames(2);
    }

    void openSaveWindow()
    {
        clickOn("map-overlay", "mainMenuButton");
        ASSERT_TRUE(windows().isWindowOpen("main-menu"));
        clickOn("main-menu", "saveButton");
        ASSERT_TRUE(windows().isWindowOpen("save-game"));
        ASSERT_NE(windows().getWindowController<wincontrollers::SaveGameController>("save-game"), nullptr);
    }

    // Whether the map's notifications show the message (or hold it for the HUD).
    bool notified(const std::string& message) const
    {
        const gameui::NotificationView& view = *game->notificationView;
        for (const gameui::NotificationLine& line : view.getLines())
            if (line.message == message)
                return true;
        for (const gameui::QueuedNotification& queued : view.getQueued())
            if (queued.message == message)
                return true;
        return false;
    }

    uint64_t stateHash() const
    {
        app::SimulationObjects& sim = *game->simulation;
        const staticmodel::World* world = sim.getWorld();
        return world ? state::computeStateHash(sim.entityManager, world->getGrid(), sim.die) : 0;
    }

    components::TurnCounterComponent* turnCounter() const
    {
        const auto& counters = entities().getComponents(components::ComponentType::TurnCounter);
        return counters.begin() == counters.end()
            ? nullptr
            : static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
    }
};

} // namespace

TEST_F(SaveGameControllerFlow, TheMenuSavesIntoSlotTwoAndTheLoadWindowBringsTheGameBack)
{
    openSaveWindow();
    EXPECT_EQ(textOf("save-game", "textLocal2"), "Local 2\nempty");
    auto* emptyPanel = control<engine::ui::ImageView>("save-game", "panelSave2");
    ASSERT_NE(emptyPanel, nullptr);
    EXPECT_FALSE(emptyPanel->isVisible()) << "no game in the slot yet";
    EXPECT_FALSE(control<engine::Node>("save-game", "buttonCloud2")->isVisible());
    EXPECT_FALSE(control<engine::Node>("save-game", "textCloud2")->isVisible());

    const uint64_t saved = stateHash();
    ASSERT_NE(saved, 0u);
    clickOn("save-game", "buttonLocal2");
    EXPECT_TRUE(fs::is_regular_file(core::getSavedGamePath("save_local_2.json")));
    EXPECT_FALSE(fs::exists(core::getSavedGamePath("save_local_1.json")));
    EXPECT_FALSE(windows().isWindowOpen("save-game"));
    EXPECT_FALSE(windows().isWindowOpen("main-menu"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
    EXPECT_TRUE(notified("Game saved."));

    // The game goes on and changes; the load window shows the slot as it was saved.
    components::TurnCounterComponent* counter = turnCounter();
    ASSERT_NE(counter, nullptr);
    counter->gameTurn += 3;
    ASSERT_NE(stateHash(), saved);
    clickOn("map-overlay", "mainMenuButton");
    clickOn("main-menu", "loadButton");
    ASSERT_NE(windows().getWindowController<wincontrollers::LoadGameController>("load-game"), nullptr);
    EXPECT_EQ(textOf("load-game", "textLocal2"), "Local 2");
    EXPECT_EQ(textOf("load-game", "textScenarioTitle2"), "Crossroads");
    EXPECT_EQ(textOf("load-game", "textTurn2"), "Turn 1");
    EXPECT_EQ(textOf("load-game", "textSide2"), "Blue Army");
    EXPECT_EQ(textOf("load-game", "textDifficulty2"), "Standard");
    EXPECT_EQ(textOf("load-game", "textCampaign2"), "");
    EXPECT_TRUE(control<engine::ui::Button>("load-game", "buttonLocal2")->isEnabled());
    EXPECT_FALSE(control<engine::ui::Button>("load-game", "buttonLocal1")->isEnabled());

    clickOn("load-game", "buttonLocal2");
    for (int i = 0; i < 600 && game->simulation->session.getLoadMode() != app::LoadMode::None; ++i)
        frames(1);
    EXPECT_EQ(stateHash(), saved);
    EXPECT_EQ(turnCounter()->gameTurn, 1);
    // Back on the map, with the pages closed and the player told.
    EXPECT_FALSE(windows().isWindowOpen("load-game"));
    EXPECT_FALSE(windows().isWindowOpen("main-menu"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
    EXPECT_TRUE(notified("Game loaded."));
}

TEST_F(SaveGameControllerFlow, ASaveThatWritesNothingSaysSoAndKeepsTheWindowOpen)
{
    openSaveWindow();
    const fs::path folder = core::getSavedGamesDirectory();
    ASSERT_TRUE(fs::is_directory(folder));
    {
        UnwritableSavedGamesFolder readOnly(folder);
        clickOn("save-game", "buttonLocal2");
    }
    EXPECT_FALSE(fs::exists(core::getSavedGamePath("save_local_2.json")));
    EXPECT_TRUE(windows().isWindowOpen("save-game")) << "closing it would look like a save";
    EXPECT_TRUE(windows().isWindowOpen("main-menu"));
    ASSERT_TRUE(windows().isWindowOpen("message"));
    EXPECT_EQ(textOf("message", "titleLabel"), "The game could not be saved.");

    // Once the folder takes files again the same slot saves.
    clickOn("message", "btnOk");
    clickOn("save-game", "buttonLocal2");
    EXPECT_TRUE(fs::is_regular_file(core::getSavedGamePath("save_local_2.json")));
    EXPECT_FALSE(windows().isWindowOpen("save-game"));
}

// Saved while an action is under way, the game would resume another game: the save waits
// for the action's end. The game stands still under the windows, so they give way to the map,
// which says the save waits; the save is written, and told, once the action has ended.
TEST_F(SaveGameControllerFlow, ASaveAskedForDuringAnActionWaitsForItsEndSayingSo)
{
    openSaveWindow();
    components::TurnCounterComponent* counter = turnCounter();
    ASSERT_NE(counter, nullptr);
    // The end of an action the players have yet to hear of, a hundred steps away.
    counter->completionCountdown = 100;
    clickOn("save-game", "buttonLocal2");
    EXPECT_FALSE(fs::exists(core::getSavedGamePath("save_local_2.json")));
    EXPECT_FALSE(game->simulation->session.isAtRest());
    EXPECT_FALSE(windows().isWindowOpen("save-game"));
    EXPECT_FALSE(windows().isWindowOpen("main-menu"));
    EXPECT_FALSE(windows().isWindowOpen("message"));
    EXPECT_TRUE(notified("The game will be saved once the action under way has ended."));
    EXPECT_FALSE(notified("Game saved."));
    for (int i = 0; i < 200 && !fs::exists(core::getSavedGamePath("save_local_2.json")); ++i)
        frames(1);
    frames(2);
    EXPECT_TRUE(fs::is_regular_file(core::getSavedGamePath("save_local_2.json")));
    EXPECT_TRUE(game->simulation->session.isAtRest());
    EXPECT_TRUE(notified("Game saved."));
    EXPECT_FALSE(windows().isWindowOpen("save-game"));
}
