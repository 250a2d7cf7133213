// The start menu opened headless by the window manager over the game's layout: what an
// opening does, resuming, the news marker, the change log once after an update and the
// links. The clicks on its buttons are in the window test.
#include "wincontrollers/StartMenuController.h"

#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/WindowRig.h"
#include "t2d/utils/VersionNumber.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/StartMenuTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using startmenutest::StartMenuWindows;
using wincontrollers::StartMenuController;

TEST(StartMenuController, OpeningSetsTheButtonsMusicRequestAndVersion)
{
    struct Case {
        const char* what;
        bool autosave;
        bool musicAlreadyPlays;
    };
    // The two cases flip both conditions together: the first expects a disabled button and one new
    // track, the second an enabled button and no new track.
    for (const Case& c : std::vector<Case> {
             { "no autosave, no music", false, false }, { "an autosave, music plays", true, true } }) {
        SCOPED_TRACE(c.what);
        // Each case gets its own windows, home folder and settings, so an autosave or a stored
        // value from one case cannot reach the next.
        StartMenuWindows w;
        if (c.autosave)
            w.putAutosave("{}");
        if (c.musicAlreadyPlays)
            w.music.playTrack("art/music/other.ogg");
        // The count is taken after the other track was asked for, so the comparison below sees
        // only what the opening itself starts: one more track in silence, none when music already
        // plays.
        const size_t tracksBefore = w.output.started.size();
        w.open();
        ASSERT_NE(w.menu(), nullptr);
        auto* resume = w.node<engine::ui::Button>("start-menu", "resumeGameButton");
        ASSERT_NE(resume, nullptr);
        EXPECT_EQ(resume->isEnabled(), c.autosave);
        // A track played on its own belongs to no playlist, so an empty name shows that the menu
        // left the running music alone instead of switching to its own list.
        EXPECT_EQ(w.music.getPlaylistName(), c.musicAlreadyPlays ? "" : "ingame");
        EXPECT_EQ(w.output.started.size(), tracksBefore + (c.musicAlreadyPlays ? 0u : 1u));
        // One request per opening, to the feed, tagged.
        w.frame();
        ASSERT_EQ(w.sentRequests().getSent().size(), 1u);
        EXPECT_EQ(w.sentRequests().getSent()[0].url, startmenutest::kNewsAddress);
        EXPECT_EQ(w.sentRequests().getSent()[0].type, wrappers::WHttpRequest::Type::Get);
        EXPECT_TRUE(w.visible("newsfeedButton"));
        EXPECT_FALSE(w.visible("newsfeedButtonNotify"));
        auto* version = w.node<engine::ui::Text>("start-menu", "versionLabel");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->getString(), "v1.0.0+1");
        // The commands belong to the open menu: they are registered while it is shown and, as
        // checked below, at least the resume command is gone once it has closed.
        for (const char* command :
            { "startMenuResume", "startMenuMoreGames", "startMenuMoreGamesURL", "startMenuNewsfeed" })
            EXPECT_TRUE((w.h.sim.commandManager.findCommand(command) != nullptr)) << command;
        w.h.windows.closeAllWindows();
        w.frame();
        EXPECT_FALSE((w.h.sim.commandManager.findCommand("startMenuResume") != nullptr));
    }
}

TEST(StartMenuController, WithoutTheResumeButtonTheMenuStaysInert)
{
    // The extra folder is handed to the layout search, so the start menu comes from a fixture
    // layout that has no resume button.
    StartMenuWindows w({ testsupport::fixturePath("windows/start-menu-no-resume").string() + "/" });
    testsupport::LogCapture log;
    // An older version is stored on purpose. A working menu would show the change log and store
    // 1.0.0 on its first frame, so finding 0.9.0 afterwards proves that the check was never set
    // up.
    w.h.rig.config.setString(core::SETTING_LAST_RUN_VERSION, "0.9.0");
    w.open();
    ASSERT_NE(w.menu(), nullptr);
    EXPECT_TRUE(log.contains("In StartMenuController, missing control 'resumeGameButton'"));
    EXPECT_FALSE((w.h.sim.commandManager.findCommand("startMenuResume") != nullptr));
    // Two frames leave time for a request, a track or a delayed change-log check to show up, had
    // the menu started one.
    w.frame();
    w.frame();
    EXPECT_TRUE(w.sentRequests().getSent().empty());
    EXPECT_TRUE(w.output.started.empty());
    EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LAST_RUN_VERSION), "0.9.0");
}

TEST(StartMenuController, ResumeLoadsTheAutosaveOrOpensTheCampaignOfItsArmy)
{
    {
        SCOPED_TRACE("an autosave that does not load reopens the menu");
        StartMenuWindows w;
        // The file is there, so the command takes the loading path, and its content makes the real
        // session refuse it.
        w.putAutosave("not a saved game");
        w.open();
        ASSERT_TRUE(w.h.sim.commandManager.run("startMenuResume();"));
        w.h.endFrame();
        w.frame();
        // Exactly one entry is expected: the menu that comes back must not try the same autosave
        // again by itself.
        EXPECT_EQ(w.loads, std::vector<std::string> { "autosave.json" });
        EXPECT_NE(w.menu(), nullptr);
    }
    {
        SCOPED_TRACE("a campaign's army autosave opens its campaign's menu");
        StartMenuWindows w;
        // This save goes into the campaigns folder under the autosave's name, while the saved
        // games folder stays without one. That keeps the two sources of a resume apart.
        w.putCampaignAutosave("history-breakout-day1.json");
        w.open();
        // The button is for the saved game only; the command still resumes the army.
        EXPECT_FALSE(w.node<engine::ui::Button>("start-menu", "resumeGameButton")->isEnabled());
        ASSERT_TRUE(w.h.sim.commandManager.run("startMenuResume();"));
        // The session is not asked to load anything. The army travels to the campaign's menu as a
        // save name instead.
        EXPECT_TRUE(w.loads.empty());
        auto* campaign = w.h.windows.getWindowController<wincontrollers::CampaignMenuController>(
            "campaign-menu-breakout");
        ASSERT_NE(campaign, nullptr);
        // The name is that of the file in the campaigns folder, not of the fixture it was copied
        // from.
        EXPECT_EQ(campaign->getArmySaveName(), "autosave.json");
    }
    {
        SCOPED_TRACE("with neither nothing happens");
        StartMenuWindows w;
        w.open();
        // The command still counts as run when there is nothing to resume, so the checks that
        // follow, not its result, show that nothing happened.
        ASSERT_TRUE(w.h.sim.commandManager.run("startMenuResume();"));
        w.frame();
        EXPECT_TRUE(w.loads.empty());
        EXPECT_EQ(
            w.h.windows.getWindowController<wincontrollers::CampaignMenuController>("campaign-menu-breakout"),
            nullptr);
        EXPECT_NE(w.menu(), nullptr);
    }
}

TEST(StartMenuController, NewsRepliesMarkTheNewsButtonOnlyForANewerItem)
{
    struct Case {
        const char* what;
        // Without a value the setting is left untouched, and an untouched setting reads back as an
        // empty text. That is why the cases that store nothing expect "" afterwards.
        std::optional<int> storedLatest;
        wrappers::ScriptedTransport::Reply reply;
        bool notify;
        const char* latestAfter;
        const char* popupAfter;
        const char* warning;
    };
    // Only an id that differs from the stored one and is newer marks the button. With 3 stored and
    // 3 received there is no marker, yet popup_id 5 is still saved. The two ids are taken
    // together: a latest_id given as text, or a reply without popup_id, leaves both settings empty
    // even though the other value was readable.
    const std::vector<Case> cases {
        { "a newer item", std::nullopt, { 200, R"({"latest_id": 3, "popup_id": 0})", "" }, true, "3", "",
            nullptr },
        { "the stored item again", 3, { 200, R"({"latest_id": 3, "popup_id": 5})", "" }, false, "3", "5",
            nullptr },
        { "latest_id as text", std::nullopt, { 200, R"({"latest_id": "4", "popup_id": 1})", "" }, false, "",
            "", nullptr },
        { "no popup_id", std::nullopt, { 200, R"({"latest_id": 4})", "" }, false, "", "", nullptr },
        { "a body that does not parse", std::nullopt, { 200, "{\"latest_id\": ", "" }, false, "", "",
            "StartMenuController: Error parsing http response: " },
        { "a failed transfer", std::nullopt, { -1, "", "refused" }, false, "", "",
            "StartMenuController: Error parsing http response: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMenuWindows w;
        testsupport::LogCapture log;
        if (c.storedLatest)
            w.h.rig.config.setInt(core::SETTING_LATEST_ID, *c.storedLatest);
        // The reply must be in place before the menu opens, because opening sends the request.
        w.reply = c.reply;
        w.open();
        // The request stays pending from the opening until the frame that delivers its answer. A
        // failed transfer ends it as well, so the menu does not wait for ever.
        EXPECT_TRUE(w.menu()->hasPendingRequest());
        w.frame();
        EXPECT_FALSE(w.menu()->hasPendingRequest());
        EXPECT_EQ(w.visible("newsfeedButtonNotify"), c.notify);
        // The plain button and the one with the marker take each other's place, so exactly one of
        // them is visible after each reply.
        EXPECT_EQ(w.visible("newsfeedButton"), !c.notify);
        EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LATEST_ID), c.latestAfter);
        EXPECT_EQ(w.h.rig.config.getString(core::SETTING_POPUP_ID), c.popupAfter);
        // A case without a warning only skips this check; it does not demand an empty log.
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
        }
    }
}

TEST(StartMenuController, AReplyWithAnotherTagOrAfterTheMenuClosedIsIgnored)
{
    {
        StartMenuWindows w;
        w.open();
        // Everything but the tag would be accepted: the body parses, both ids are numbers and 9 is
        // newer than nothing. An unchanged setting therefore comes from the tag alone.
        auto response = std::make_unique<wrappers::WHttpResponse>(std::make_shared<wrappers::WHttpRequest>());
        response->getRequest()->setTag("other");
        const std::string body = R"({"latest_id": 9, "popup_id": 9})";
        response->data().assign(body.begin(), body.end());
        w.menu()->onNewsfeedResponse(&w.http, response.get());
        EXPECT_FALSE(w.visible("newsfeedButtonNotify"));
        EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LATEST_ID), "");
    }
    {
        // The reply is queued for the main thread when the menu closes; it arrives later.
        StartMenuWindows w;
        w.reply = { 200, R"({"latest_id": 9, "popup_id": 9})", "" };
        w.open();
        // The menu goes away before any frame has run, so the answer has no receiver when the
        // scheduler gets to it. Were it still handled, 9 would be stored or a destroyed controller
        // would be called.
        w.h.windows.closeAllWindows();
        w.frame();
        w.frame();
        EXPECT_EQ(w.menu(), nullptr);
        EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LATEST_ID), "");
    }
}

TEST(StartMenuController, TheChangeLogShowsOnceAfterAnUpdate)
{
    // The running version is 1.0.0 throughout; only the stored one, the change log found and the
    // layout vary. A null folder means the change log the game normally finds.
    struct Case {
        const char* what;
        const char* stored;
        const char* changeLogFolder;
        bool withLayout;
        bool shown;
        const char* storedAfter;
    };
    // Showing and storing are separate results. From 0.9.0 the log opens and 1.0.0 is stored. From
    // 0.8.0 with a log that ends at 0.9.0 nothing opens, but 1.0.0 is stored all the same. A
    // stored 2.0.0 is not lowered, and without the layout 0.9.0 is kept, so the update still
    // counts as unseen at the next start.
    const std::vector<Case> cases {
        { "first run", "-1", nullptr, true, false, "1.0.0" },
        { "same version", "1.0.0", nullptr, true, false, "1.0.0" },
        { "an update", "0.9.0", nullptr, true, true, "1.0.0" },
        { "a log that does not reach the version", "0.8.0", "changelog/up-to-0.9.0", true, false, "1.0.0" },
        { "a newer version ran before", "2.0.0", nullptr, true, false, "2.0.0" },
        { "no changelog layout", "0.9.0", nullptr, false, false, "0.9.0" },
        // Too large for a number: read as 0.0.0, so an update from an unknown version.
        { "a version that does not parse", "99999999999", nullptr, true, true, "1.0.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMenuWindows w;
        if (c.changeLogFolder) {
            std::vector<std::string> paths = w.h.sim.files().getSearchPaths();
            // Search paths are tried in order, so the fixture's folder has to come first to be
            // found before the game's own change log.
            paths.insert(paths.begin(), testsupport::fixturePath(c.changeLogFolder).string() + "/");
            w.h.sim.files().setSearchPaths(paths);
        }
        // The whole path list is replaced rather than extended, because the game's layout folder
        // would otherwise still supply the change-log window.
        if (!c.withLayout)
            w.h.rig.files.setSearchPaths({ testsupport::fixturePath("windows/start-menu-only").string() + "/",
                testsupport::fixturePath("windows").string() + "/", "art/sd/", "art/" });
        w.h.rig.config.setString(core::SETTING_LAST_RUN_VERSION, c.stored);
        w.open();
        ASSERT_NE(w.menu(), nullptr);
        // Nothing may be open straight after the opening, since the check is put off to the next
        // frame. The same expectation after that frame tells whether it ran.
        EXPECT_FALSE(w.h.windows.isWindowOpen("changelog"));
        w.frame();
        EXPECT_EQ(w.h.windows.isWindowOpen("changelog"), c.shown);
        if (c.shown) {
            auto* title = w.node<engine::ui::Text>("changelog", "txtTitle");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getString(), "Updated to v1.0.0");
        }
        EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LAST_RUN_VERSION), c.storedAfter);
        // Once: the next frame does not check again.
        w.h.windows.closeWindow("changelog");
        w.frame();
        EXPECT_FALSE(w.h.windows.isWindowOpen("changelog"));
    }
}

TEST(StartMenuController, AMenuClosedInItsFirstFrameNeverChecksTheChangeLog)
{
    StartMenuWindows w;
    w.h.rig.config.setString(core::SETTING_LAST_RUN_VERSION, "0.9.0");
    // Closing before the first frame cancels the delayed check. The stored version must stay at
    // 0.9.0, or the player would never see the change log for this update.
    w.open();
    w.h.windows.closeAllWindows();
    w.frame();
    w.frame();
    EXPECT_FALSE(w.h.windows.isWindowOpen("changelog"));
    EXPECT_EQ(w.h.rig.config.getString(core::SETTING_LAST_RUN_VERSION), "0.9.0");
}

TEST(StartMenuController, LinksOpenOnlyHttpsAddressesAsOneArgument)
{
    StartMenuWindows w;
    testsupport::LogCapture log;
    w.open();
    ASSERT_TRUE(w.h.sim.commandManager.run("startMenuMoreGames();"));
    ASSERT_TRUE(w.h.sim.commandManager.run("startMenuNewsfeed();"));
    // The address with a space is refused although it begins with https, so it does not appear in
    // the expected launches. The next one has a query and is accepted.
    ASSERT_TRUE(w.h.sim.commandManager.run("startMenuMoreGamesURL(\"https://other.test/a b\");"));
    ASSERT_TRUE(w.h.sim.commandManager.run("startMenuMoreGamesURL(\"https://other.test/games?x=1\");"));
    // The command succeeds even when the address is refused, so a refusal shows only in the log
    // and in the list of launches. The set covers other schemes, a text that looks like an option,
    // https without a host, and an empty address.
    for (const char* refused : { "http://x", "file:///etc/passwd", "-x", "https://", "https:///etc", "" })
        EXPECT_TRUE(w.h.sim.commandManager.run(std::string("startMenuMoreGamesURL(\"") + refused + "\");"))
            << refused;
    // Each launch is a program and exactly one argument, kept as separate strings, so an address
    // is not split into words on its way to the launcher.
    const std::vector<std::vector<std::string>> expected { { "xdg-open", startmenutest::kStoreAddress },
        { "xdg-open", startmenutest::kWebsiteAddress }, { "xdg-open", "https://other.test/games?x=1" } };
    EXPECT_EQ(w.launched, expected);
    EXPECT_TRUE(log.contains("refused to open 'file:///etc/passwd'"));
}

TEST(StartMenuController, ARealStartAfterAnUpdateStoresTheVersionOnce)
{
    testsupport::TempDir home;
    std::filesystem::create_directories(home.path() / "tessel");
    const std::filesystem::path config = home.path() / "tessel" / "config.json";
    // The stored id has nothing to do with the version. It is there to show that writing the
    // version keeps the rest of the settings.
    testsupport::writeFile(config, R"({"last-run-version": "0.9.0", "latest_id": "7"})");
    // The data folder is redirected for this one process, so the player's real settings are not
    // touched. Ten frames are enough for the check that runs one frame after the menu opens, and
    // the program then ends by itself.
    const std::string command = "XDG_DATA_HOME='" + home.str() + "' '"
        + (testsupport::binaryDir() / "tessel").string() + "' --headless --frames 10 >/dev/null 2>&1";
    ASSERT_EQ(testsupport::runCommand(command), 0);
    const std::string first = testsupport::readFile(config);
    EXPECT_NE(first.find(R"("last-run-version": "1.0.0")"), std::string::npos) << first;
    // What else was stored stays.
    EXPECT_NE(first.find(R"("latest_id": "7")"), std::string::npos) << first;
    // In the second run the stored version equals the running one, so the settings file must come
    // out the same to the last character.
    ASSERT_EQ(testsupport::runCommand(command), 0);
    EXPECT_EQ(testsupport::readFile(config), first);
}
