// The player's folder: its name for each user name, where it lies, the one-time move
// of the armies saved before per-user folders, switching and clearing the user, and
// that the folder alone (no server client) does not sync.
#include "net/PlayerContent.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

// A Library of its own, with the settings read from it.
class PlayerContentTest : public testing::Test
{
protected:
    fs::path library() const { return home.path() / "tessel"; }
    std::unique_ptr<net::PlayerContent> start(const std::string& userName)
    {
        core::LaunchOptions options;
        core::Config settings(options);
        settings.setString("username", userName);
        return std::make_unique<net::PlayerContent>(settings);
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
};

} // namespace

TEST(PlayerContent, FolderNames)
{
    struct Case {
        std::string userName;
        std::string folder;
    };
    for (const Case& c : {
             Case { "abc", "player-abc-YWJj" },
             // The blank is dropped from the name; the padded encoding gets a blank and "_".
             Case { "ab cd", "player-abcd-YWIgY2Q _" },
             // Only dropped characters: the name part is empty.
             Case { "!!", "player--ISE _" },
             // "+" and "/" of the encoding become "_" and "-"; "_" and "-" of the name stay.
             Case { "\xfb\xff", "player--_-8 _" },
             Case { "a_b-c", "player-a_b-c-YV9iLWM _" },
             Case { "../x", "player-x-Li4veA  _" },
         })
        EXPECT_EQ(net::PlayerContent::getPlayerFolderName(c.userName), c.folder) << c.userName;
}

TEST_F(PlayerContentTest, WithoutAUserThePlayerDirectoryIsTheLibrary)
{
    auto content = start("");
    EXPECT_EQ(content->getUserName(), "");
    EXPECT_EQ(content->getFolderName(), "");
    EXPECT_EQ(content->getPlayerDirectory(), t2d::utils::getLibraryDirectory());
    EXPECT_EQ(content->getPlayerDirectory(), library().string() + "/");
}

TEST_F(PlayerContentTest, OldArmiesMoveAtTheFirstStartWithAUserOnly)
{
    const fs::path old = library() / "armies";
    testsupport::writeFile(old / "Army 1.json", "{}");
    testsupport::writeFile(old / "Army 2.json", "{\"two\": 2}");
    testsupport::writeFile(old / ".hidden.json", "{}");
    testsupport::writeFile(old / "notes.txt", "keep");
    fs::create_directories(old / "folder.json");

    auto content = start("abc");
    const fs::path player = library() / "player-abc-YWJj";
    EXPECT_EQ(content->getPlayerDirectory(), player.string() + "/");
    EXPECT_EQ(testsupport::readFile(player / "armies" / "Army 2.json"), "{\"two\": 2}");
    EXPECT_TRUE(fs::exists(player / "armies" / "Army 1.json"));
    EXPECT_FALSE(fs::exists(old / "Army 1.json"));
    // Hidden files, other files and folders stay where they were.
    for (const char* kept : { ".hidden.json", "notes.txt", "folder.json" }) {
        EXPECT_TRUE(fs::exists(old / kept)) << kept;
        EXPECT_FALSE(fs::exists(player / "armies" / kept)) << kept;
    }

    // The folder exists now: a later start moves nothing.
    testsupport::writeFile(old / "Army 3.json", "{}");
    content = start("abc");
    EXPECT_TRUE(fs::exists(old / "Army 3.json"));
    EXPECT_FALSE(fs::exists(player / "armies" / "Army 3.json"));
}

TEST_F(PlayerContentTest, SwitchingTheUserMakesTheFoldersAndMovesNothing)
{
    testsupport::writeFile(library() / "armies" / "Old.json", "{}");
    auto content = start("");
    testsupport::LogCapture log;
    content->setUserName("ab cd");
    EXPECT_TRUE(log.contains("PlayerContent: the local username has changed to 'ab cd'"));
    EXPECT_EQ(content->getUserName(), "ab cd");
    EXPECT_EQ(content->getFolderName(), "player-abcd-YWIgY2Q _/");
    EXPECT_TRUE(fs::is_directory(library() / "player-abcd-YWIgY2Q _" / "armies"));
    EXPECT_TRUE(fs::exists(library() / "armies" / "Old.json"));

    content->setUserName("");
    EXPECT_TRUE(log.contains("PlayerContent: there is now no local username."));
    EXPECT_EQ(content->getUserName(), "");
    EXPECT_EQ(content->getPlayerDirectory(), library().string() + "/");
}

TEST_F(PlayerContentTest, TheFolderAloneDoesNotSync)
{
    auto content = start("abc");
    testsupport::LogCapture log;
    content->listSyncedFiles();
    content->deleteSyncedFile("armies/a.json");
    EXPECT_FALSE(content->isAwaitingList());
    EXPECT_TRUE(content->getDeleteQueue().empty());
    EXPECT_TRUE(log.contains("PlayerContent: no server client to sync with"));
}
