// The start menu as the player sees it when the game starts, reached by clicks: every
// button opens its window, the campaigns lead into a campaign's menu, resuming an autosave
// that does not load brings the menu back, and the pictures of the menu with its news
// marker and of the change log.
#include "core/SavedGamePaths.h"
#include "platform/WHttpRequest.h"
#include "platform/WHttpResponse.h"
#include "support/TestSupport.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"
#include "wincontrollers/StartMenuController.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// The fixture base starts the game and drives it by widget names and frames. This class only adds
// a way back to a lone start menu, which the tests below use between clicks.
class StartMenuControllerWindow : public newgamegl::NewGameWindowTest
{
protected:
    void reopenStartMenu()
    {
        // Everything is closed first, so a window that an earlier click opened cannot satisfy the
        // check for the next button. A frame runs before the menu is shown again, and two more
        // before anything clicks on it.
        windows().closeAllWindows();
        frames(1);
        windows().showWindow("start-menu");
        frames(2);
    }
};

} // namespace

TEST_F(StartMenuControllerWindow, EveryButtonOpensItsWindow)
{
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(windows().isWindowOpen("start-menu"));
    const std::vector<std::pair<std::string, std::string>> buttons { { "btnNewGame", "choose-scenario" },
        { "btnSkirmishes", "scenario-menu-skirmishes" }, { "btnCampaigns", "choose-campaign-menu-1" },
        { "btnArmies", "armies-list" }, { "btnQuit", "confirm-exit" }, { "btnLoadGame", "load-game" },
        { "btnSettings", "settings" },
        { "btnDocumentation", "documentation" }, { "btnWeapons", "chart-ranged-weapons" },
        { "btnAbout", "about" } };
    for (const auto& [button, window] : buttons) {
        SCOPED_TRACE(button);
        reopenStartMenu();
        click("start-menu", button);
        frames(1);
        EXPECT_TRUE(windows().isWindowOpen(window)) << window;
    }

    // The loop ended with the window of its last button open, so the menu is brought back before
    // going one step deeper. The campaign button is clicked in the window that the first click
    // opened.
    reopenStartMenu();
    click("start-menu", "btnCampaigns");
    frames(1);
    click("choose-campaign-menu-1", "btnBreakout");
    frames(1);
    EXPECT_NE(windows().getWindowController<wincontrollers::CampaignMenuController>("campaign-menu-breakout"),
        nullptr);
}

TEST_F(StartMenuControllerWindow, ResumingAnAutosaveThatDoesNotLoadBringsTheMenuBack)
{
    ASSERT_TRUE(startGame());
    std::filesystem::create_directories(core::getSavedGamesDirectory());
    // The file has to exist for the resume button to be enabled, and its text is not JSON, so the
    // load itself must fail.
    testsupport::writeFile(
        std::filesystem::path(core::getSavedGamesDirectory()) / "autosave.json", "not a game");
    reopenStartMenu();
    auto* resume = node<engine::ui::Widget>("start-menu", "resumeGameButton");
    ASSERT_NE(resume, nullptr);
    // Without this check a click on a disabled button would do nothing, the menu would simply stay
    // open and the last expectation would hold without any load having been tried.
    ASSERT_TRUE(resume->isEnabled());
    click("start-menu", "resumeGameButton");
    frames(3);
    EXPECT_TRUE(windows().isWindowOpen("start-menu"));
}

TEST_F(StartMenuControllerWindow, PicturesOfTheMenuWithNewsAndOfTheChangeLog)
{
    ASSERT_TRUE(startGame());
    auto* menu = windows().getWindowController<wincontrollers::StartMenuController>("start-menu");
    ASSERT_NE(menu, nullptr);
    // The reply is built by hand and passed straight to the menu, so the picture does not depend
    // on the network. It needs the menu's own tag, because a reply with another tag is ignored.
    auto request = std::make_shared<wrappers::WHttpRequest>();
    request->setTag(wincontrollers::StartMenuController::kNewsTag);
    wrappers::WHttpResponse response(request);
    // With no news item stored yet, id 1 counts as newer, and that is what shows the marker.
    const std::string body = R"({"latest_id": 1, "popup_id": 0})";
    response.data().assign(body.begin(), body.end());
    menu->onNewsfeedResponse(nullptr, &response);
    frames(2);
    parkPointer();
    checkPicture("start-menu-notify");

    windows().showWindow("changelog");
    auto* log = windows().getWindowController<wincontrollers::ChangeLogController>("changelog");
    ASSERT_NE(log, nullptr);
    // The version is given as a literal, so the heading in the picture does not change with the
    // build.
    log->setUpdatedVersion("v1.0.0");
    frames(2);
    parkPointer();
    checkPicture("changelog");
}
