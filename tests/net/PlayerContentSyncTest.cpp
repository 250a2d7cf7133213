// Sync passes of the player's folder: what a listing queues and in which order (scripted
// transport), hostile server paths, deletions that wait for the pass and survive its listing, a
// failed listing that does not stop later passes, unreadable armies that are not sent, and the
// folder following the logged-in user. Against the loopback test server: two installs of one
// user (two Library folders) trade an army back and forth until a pass has nothing to do.
#include "net/PlayerContent.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "support/NetSessionParts.h"
#include "net/OutboundFile.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/DateUtils.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// Built on the first call and then shared by all tests of this program that ask for it, so a test
// that changes it would affect the later ones.
testsupport::SampleModFactories& contentSyncSample()
{
    static testsupport::SampleModFactories sample(testsupport::binaryDir().string() + "/");
    return sample;
}

std::unique_ptr<net::Client> makeContentSyncClient(wrappers::WHttpClient& http, const std::string& baseUrl)
{
    testsupport::SampleModFactories& s = contentSyncSample();
    return std::make_unique<net::Client>(s.commands, s.config, s.challenges, s.blueprints,
        s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer,
        s.players, http, baseUrl);
}

// Sets both times to a whole second, with no nanoseconds, to match the list's times, which are
// written from whole seconds. A failed assertion ends only this helper; the calling test goes on.
void setFileTime(const fs::path& path, int64_t time)
{
    struct timespec times[2] = { { static_cast<time_t>(time), 0 }, { static_cast<time_t>(time), 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The lines of the log that begin with prefix, without it.
std::vector<std::string> contentSyncLines(const testsupport::LogCapture& log, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : log.lines()) {
        // The prefix is looked for anywhere in the line, since a log line can start with its
        // level, as in "warning: ". Everything up to the end of the prefix is cut off, which
        // leaves the path.
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            found.push_back(line.substr(at + prefix.size()));
    }
    return found;
}

constexpr int64_t kContentSyncTime = 1709647629; // 2024-03-05T14:07:09Z

// One install over the scripted transport: the user "ann" in a Library of its own. The
// responder plays the server: the list is what the test sets, uploads answer uploadResult,
// downloads 404, deletions 0.
class PlayerContentSync : public testing::Test
{
protected:
    // The user name is in the settings before PlayerContent is built on them, and the session is
    // attached once both client and content exist. From then on the session's notice of a login
    // reaches the content.
    PlayerContentSync()
    {
        auto made = std::make_unique<wrappers::ScriptedTransport>();
        // The plain pointer is kept before ownership moves into the HTTP client. It can be used
        // for as long as http holds the transport.
        transport = made.get();
        // The responder reads the fixture's fields at each request, so a test can change listReply
        // or uploadResult between two passes.
        transport->setResponder(
            [this](const wrappers::ScriptedTransport::Sent& sent) { return respond(sent); });
        http = std::make_unique<wrappers::WHttpClient>(scheduler, std::move(made));
        client = makeContentSyncClient(*http, "https://games.example/api/");
        settings.setString("username", "ann");
        content = std::make_unique<net::PlayerContent>(*client, settings);
        parts = std::make_unique<testsupport::NetSessionParts>(contentSyncSample().graph, *client, settings);
        content->setNetSession(session());
        client->setUserName("ann");
    }

    // The order of the tests matters: listing and upload are known by their address, deletion by
    // its type, and whatever is left is a download.
    wrappers::ScriptedTransport::Reply respond(const wrappers::ScriptedTransport::Sent& sent)
    {
        if (sent.url.find("/SyncedFiles/list/") != std::string::npos)
            return listReply;
        if (sent.url.ends_with("/SyncedFiles/upload"))
            return { 200, "{\"result\":" + std::to_string(uploadResult) + "}", "" };
        if (sent.type == wrappers::WHttpRequest::Type::Delete)
            return { 200, "{\"result\":0}", "" };
        return { 404, "", "" };
    }

    // Asked from the content each time, because the player's folder changes with the user.
    fs::path armies() const { return fs::path(content->getPlayerDirectory()) / "armies"; }
    void army(const std::string& name, int64_t time)
    {
        // Written first and dated afterwards, as writing the file would set its time to now.
        testsupport::writeFile(armies() / name, "{\"army\":\"" + name + "\"}");
        setFileTime(armies() / name, time);
    }
    // The list reply: each path with the time given.
    void serverHas(const std::vector<std::pair<std::string, int64_t>>& files)
    {
        // Paths go into the JSON as they are, so escapes in them are decoded by whoever parses the
        // reply. The checksums are just 1, 2, 3 and so on, unrelated to the local files.
        std::string body = "{\"result\":0,\"files\":[";
        for (size_t i = 0; i < files.size(); ++i)
            body += std::string(i ? "," : "") + "{\"relativePath\":\"" + files[i].first
                + "\",\"lastChangedTime\":\"" + t2d::utils::formatIsoDateTime(files[i].second)
                + "\",\"checksum\":" + std::to_string(i + 1) + "}";
        listReply = { 200, body + "]}", "" };
    }
    // Runs the scheduler until the pass ended (the listener) or nothing moves any more.
    bool pass()
    {
        bool ended = false;
        content->setSyncListener([&ended] { ended = true; });
        content->listSyncedFiles();
        // The limit keeps a pass that never ends from hanging the test; the caller then gets
        // false.
        for (int i = 0; i < 500 && !ended; ++i)
            scheduler.update(0.0f);
        // The listener refers to the local variable ended, so it must not stay set after this
        // function returns.
        content->setSyncListener(nullptr);
        return ended;
    }
    // The requests sent of a kind: "list", "upload", "get" or "delete" (with the path).
    std::vector<std::string> sentOf(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const auto& sent : transport->getSent()) {
            const bool list = sent.url.find("/SyncedFiles/list/") != std::string::npos;
            const bool upload = sent.url.ends_with("/SyncedFiles/upload");
            // The slash inside a synced path is sent as %2F, so the part after the last slash is
            // the whole path: "armies%2Fa.json", not "a.json".
            const std::string tail = sent.url.substr(sent.url.rfind('/') + 1);
            if (kind == "list" && list)
                found.push_back("list");
            else if (kind == "upload" && upload)
                found.push_back("upload");
            else if (kind == "get" && !list && !upload && sent.type == wrappers::WHttpRequest::Type::Get)
                found.push_back(tail);
            else if (kind == "delete" && sent.type == wrappers::WHttpRequest::Type::Delete)
                found.push_back(tail);
        }
        return found;
    }

    testsupport::TempDir home;
    // Must follow home, whose path it reads, and it stands before the settings and the content so
    // that they are built with the temporary Library in place.
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptions options;
    core::Config settings { options };
    engine::Scheduler scheduler;
    // Owned by http, not by the fixture.
    wrappers::ScriptedTransport* transport = nullptr;
    std::unique_ptr<wrappers::WHttpClient> http;
    std::unique_ptr<net::Client> client;
    std::unique_ptr<testsupport::NetSessionParts> parts;
    net::NetSession& session() { return parts->session; }
    // Declared last of the connected objects, so it is destroyed first, while the session parts,
    // client, HTTP client and scheduler it works with still exist.
    std::unique_ptr<net::PlayerContent> content;
    wrappers::ScriptedTransport::Reply listReply { 200, "{\"result\":0,\"files\":[]}", "" };
    // A result other than 0 makes each upload fail, and the failure line names its path. That is
    // how the tests can read the order of the uploads from the log.
    int uploadResult = 17;
};

} // namespace

TEST_F(PlayerContentSync, APassQueuesByTimeAndNameOnly)
{
    // Newer here: up; older here: down; the same second: nothing, whatever the checksum.
    army("newer.json", kContentSyncTime + 10);
    // Ten seconds older than the copy the server lists, so this one is to be replaced from the
    // server.
    army("older.json", kContentSyncTime - 10);
    army("same.json", kContentSyncTime);
    army("local.json", kContentSyncTime);
    // Never sent: no name before ".json", another ending, a folder, a hidden file.
    army(".json", kContentSyncTime);
    army("x.jso", kContentSyncTime);
    army(".hidden.json", kContentSyncTime);
    // A folder with the name of an army, which shows that the ending alone does not make an entry
    // one to send.
    fs::create_directories(armies() / "sub.json");
    // server-b is listed before server-a, so the order of the downloads below cannot come from the
    // order of the listing.
    serverHas({ { "armies/newer.json", kContentSyncTime }, { "armies/older.json", kContentSyncTime },
        { "armies/same.json", kContentSyncTime }, { "armies/server-b.json", kContentSyncTime },
        { "armies/server-a.json", kContentSyncTime } });
    testsupport::LogCapture log;
    EXPECT_TRUE(pass());
    // Uploads answered 17 are logged, in the order they went: the last queued first.
    EXPECT_EQ(contentSyncLines(log, "PlayerContent: Upload failed, serverRelativePath="),
        (std::vector<std::string> { "armies/newer.json", "armies/local.json" }));
    // Downloads: the older local file first in the queue, then the server's own in name order;
    // taken from the back.
    EXPECT_EQ(sentOf("get"),
        (std::vector<std::string> {
            "armies%2Fserver-b.json", "armies%2Fserver-a.json", "armies%2Folder.json" }));
    // The scripted server answers each download with 404. A failed download is logged and the pass
    // goes on to the next.
    EXPECT_EQ(contentSyncLines(log, "PlayerContent: Download failed, serverRelativePath=").size(), 3u);
    EXPECT_EQ(sentOf("list").size(), 1u);
    // A file missing on one side is copied there and never taken as deleted; deletions come only
    // from deleteSyncedFile.
    EXPECT_TRUE(sentOf("delete").empty());
    EXPECT_FALSE(content->isSyncing());
}

TEST_F(PlayerContentSync, UploadsGoLastQueuedFirst)
{
    // Made in the order b, c, a, so the result c, b, a shows that the queue is in name order and
    // not in order of creation.
    for (const char* name : { "b.json", "c.json", "a.json" })
        army(name, kContentSyncTime);
    testsupport::LogCapture log;
    EXPECT_TRUE(pass());
    EXPECT_EQ(contentSyncLines(log, "PlayerContent: Upload failed, serverRelativePath="),
        (std::vector<std::string> { "armies/c.json", "armies/b.json", "armies/a.json" }));
    EXPECT_EQ(sentOf("upload").size(), 3u);
}

TEST_F(PlayerContentSync, HostileServerPathsAreRefused)
{
    // One case for each rule: no climbing or absolute path, no subfolder, no hidden or nameless
    // file, no backslash or control character, only the .json ending, only the armies folder, and
    // a limit on the length. The doubled backslashes leave JSON escapes, which become the real
    // characters when the list is parsed.
    const std::vector<std::string> hostile = { "../config.json", "armies/../x.json", "armies/a/b.json",
        "/etc/x", "armies/.x.json", "armies/.json", "armies/a\\\\b.json", "armies/a\\u0000.json",
        "armies/a\\n.json", "armies/x.jso", "saves/x.json", "armies/" + std::string(201, 'n') + ".json" };
    std::vector<std::pair<std::string, int64_t>> files;
    for (const std::string& path : hostile)
        files.push_back({ path, kContentSyncTime });
    // The longest name that passes: 200 bytes before the ending, against the 201 of the last
    // refused one.
    files.push_back({ "armies/" + std::string(200, 'n') + ".json", kContentSyncTime });
    serverHas(files);
    testsupport::LogCapture log;
    EXPECT_TRUE(pass());
    // Each path is refused exactly once, and a refusal does not end the pass: the plain name that
    // stands last in the list is still fetched.
    EXPECT_EQ(contentSyncLines(log, "PlayerContent: refused server path '").size(), hostile.size());
    // Only the plain name of 200 bytes is fetched.
    EXPECT_EQ(sentOf("get"), (std::vector<std::string> { "armies%2F" + std::string(200, 'n') + ".json" }));
    EXPECT_TRUE(sentOf("upload").empty());

    // Nor is a deletion of such a path sent.
    for (const char* path : { "../config.json", "armies/../x.json", "armies/a/b.json" })
        content->deleteSyncedFile(path);
    // Gives a request that was wrongly started the chance to go out before the check.
    scheduler.update(0.0f);
    EXPECT_TRUE(sentOf("delete").empty());
}

TEST_F(PlayerContentSync, OneListingAtATimeAndAFailedOneDoesNotStopTheNext)
{
    content->listSyncedFiles();
    // Asked again while the first list is still awaited, so it sends nothing of its own.
    content->listSyncedFiles();
    EXPECT_TRUE(content->isAwaitingList());
    EXPECT_EQ(sentOf("list").size(), 1u);
    scheduler.update(0.0f);
    EXPECT_FALSE(content->isSyncing());

    // A listing can fail in three ways: by its HTTP status, by a transfer that gets no reply (-1),
    // and by a result other than 0 inside a good reply.
    for (const wrappers::ScriptedTransport::Reply& failed :
        { wrappers::ScriptedTransport::Reply { 500, "", "" },
            wrappers::ScriptedTransport::Reply { -1, "", "refused" },
            wrappers::ScriptedTransport::Reply { 200, "{\"result\":13}", "" } }) {
        listReply = failed;
        const size_t before = sentOf("list").size();
        // A failed listing still ends the pass and calls the listener. Otherwise whoever waits for
        // the end would wait forever, and the content would go on awaiting a list.
        EXPECT_TRUE(pass()) << failed.code << " " << failed.body;
        EXPECT_FALSE(content->isAwaitingList());
        serverHas({});
        EXPECT_TRUE(pass());
        EXPECT_EQ(sentOf("list").size(), before + 2) << "the next pass lists again";
    }
}

TEST_F(PlayerContentSync, AnUnreadableArmyIsNotSent)
{
    army("good.json", kContentSyncTime);
    // A link to nothing: the folder shows an entry with a fitting name, but opening it fails.
    fs::create_symlink(home.path() / "nowhere.json", armies() / "broken.json");
    uploadResult = 0;
    testsupport::LogCapture log;
    EXPECT_TRUE(pass());
    // getFolderName is joined to the path with no slash between them, unlike getPlayerFolderName,
    // which needs one added.
    EXPECT_TRUE(log.contains(
        "PlayerContent: Could not compress '" + content->getFolderName() + "armies/broken.json'"));
    EXPECT_EQ(sentOf("upload").size(), 1u) << "only the good one";
}

TEST_F(PlayerContentSync, DeletionsWaitForThePassAndSurviveItsListing)
{
    // Idle: at once.
    content->deleteSyncedFile("armies/gone.json");
    scheduler.update(0.0f);
    EXPECT_EQ(sentOf("delete"), (std::vector<std::string> { "armies%2Fgone.json" }));

    // Asked for while the listing is in flight: kept, not downloaded, sent when the pass ends.
    serverHas({ { "armies/deleted.json", kContentSyncTime }, { "armies/kept.json", kContentSyncTime } });
    bool ended = false;
    content->setSyncListener([&ended] { ended = true; });
    content->listSyncedFiles();
    // The listing already requested still names this file. The deletion has to outlast the reply,
    // or the pass would download the file the player has just removed.
    content->deleteSyncedFile("armies/deleted.json");
    EXPECT_EQ(sentOf("delete").size(), 1u) << "waits";
    // Brings the list reply. The deletion is still queued afterwards, and the download of
    // kept.json has begun.
    scheduler.update(0.0f);
    EXPECT_EQ(content->getDeleteQueue(), (std::vector<std::string> { "armies/deleted.json" }));
    // Asked for during the downloads: waits too.
    content->deleteSyncedFile("armies/later.json");
    EXPECT_EQ(sentOf("delete").size(), 1u);
    for (int i = 0; i < 50 && !ended; ++i)
        scheduler.update(0.0f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(sentOf("get"), (std::vector<std::string> { "armies%2Fkept.json" }));
    // The first entry was sent while idle. The queue then held deleted and later, and it is
    // emptied from the back, so later.json goes first.
    EXPECT_EQ(sentOf("delete"),
        (std::vector<std::string> { "armies%2Fgone.json", "armies%2Flater.json", "armies%2Fdeleted.json" }));
    EXPECT_TRUE(content->getDeleteQueue().empty());
}

TEST_F(PlayerContentSync, TheFolderFollowsTheLoggedInUser)
{
    for (const char* name : { "a.json", "b.json" })
        army(name, kContentSyncTime);
    bool heard = false;
    content->setSyncListener([&heard] { heard = true; });
    content->listSyncedFiles();
    scheduler.update(0.0f); // the listing: two uploads queued, one in flight
    // The other upload has been taken from the queue and is in flight, so the change of user below
    // meets both queued work and running work.
    EXPECT_EQ(content->getUploadQueue().size(), 1u);

    // Another user logs in: the work is dropped, the listener too, and the new folder made.
    testsupport::LogCapture log;
    client->setUserName("bob");
    // The name set on the client takes effect for the folder when the session reports the login.
    session().notifyAuthenticated(true, "", 0);
    EXPECT_EQ(content->getUserName(), "bob");
    EXPECT_TRUE(fs::is_directory(fs::path(content->getPlayerDirectory()) / "armies"));
    EXPECT_TRUE(log.contains("PlayerContent: the local username has changed to 'bob'"));
    EXPECT_TRUE(log.contains("PlayerContent: user changed while operations were queued."));
    EXPECT_TRUE(log.contains("PlayerContent: user changed while sync in progress."));
    EXPECT_TRUE(content->getUploadQueue().empty());
    // The earlier user's reply comes and changes nothing.
    const size_t sent = transport->getSent().size();
    for (int i = 0; i < 5; ++i)
        scheduler.update(0.0f);
    EXPECT_EQ(transport->getSent().size(), sent);
    // A dropped pass does not call its listener, so code waiting for the end of a pass must not
    // count on the call when the user changes.
    EXPECT_FALSE(heard);
    EXPECT_FALSE(content->isSyncing());

    // The server names no user but the settings name the current one: only a warning.
    settings.setString("username", "bob");
    client->setUserName("");
    // A fresh capture, so that the exact comparison below covers only the lines of this one login.
    testsupport::LogCapture quiet;
    session().notifyAuthenticated(true, "", 0);
    EXPECT_EQ(content->getUserName(), "bob");
    EXPECT_EQ(quiet.lines(),
        (std::vector<std::string> { "warning: Authenticated but don't have a local username" }));

    // No name anywhere: no user.
    settings.setString("username", "");
    // A failed login with no name in the settings or the client. The content then has no user, and
    // its folder name is empty.
    session().notifyAuthenticated(false, "", 18);
    EXPECT_EQ(content->getUserName(), "");
    EXPECT_EQ(content->getFolderName(), "");
}

namespace
{

// Two installs of "ann" against the loopback server: each its own Library, client and folder.
class PlayerContentSyncLoopback : public testsupport::HttpTestRig
{
protected:
    // Has no ScopedEnv of its own. The environment belongs to the whole process and the two
    // installs need different values, so each action sets XDG_DATA_HOME just for its own duration.
    struct Install {
        testsupport::TempDir home;
        core::LaunchOptions options;
        std::unique_ptr<core::Config> settings;
        std::unique_ptr<net::Client> client;
        std::unique_ptr<testsupport::NetSessionParts> parts;
        std::unique_ptr<net::PlayerContent> content;
    };

    void SetUp() override
    {
        HttpTestRig::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string version = contentSyncSample().mod.getMultiplayerVersion().toString();
        // The server gets the user and the sample's own version first; both are used in the logins
        // below.
        ASSERT_EQ(
            server()
                .control("/_test/game",
                    R"({"users":[{"userName":"ann","password":"pw"}],"versions":[")" + version + R"("]})")
                .first,
            200);
        for (Install* install : { &first, &second }) {
            testsupport::ScopedEnv dataHome("XDG_DATA_HOME", install->home.str().c_str());
            install->settings = std::make_unique<core::Config>(install->options);
            install->settings->setString("username", "ann");
            // Here client is the rig's HTTP client, which both installs share; each install has a
            // net::Client of its own on top of it.
            install->client = makeContentSyncClient(*client, server().url("/api/"));
            install->content = std::make_unique<net::PlayerContent>(*install->client, *install->settings);
            install->parts = std::make_unique<testsupport::NetSessionParts>(
                contentSyncSample().graph, *install->client, *install->settings);
            install->content->setNetSession(install->parts->session);
            bool done = false;
            install->client->logIn("ann", "pw", "", t2d::utils::VersionNumber(version), "",
                [&](bool success, bool, const std::string& message, int32_t result) {
                    // The login is made on the client directly, so its outcome is passed to the
                    // session here; that is how the content learns of the user.
                    install->parts->session.notifyAuthenticated(success, message, result);
                    done = true;
                });
            ASSERT_TRUE(pumpUntil([&] { return done; }));
            ASSERT_TRUE(install->client->isLoggedIn());
        }
    }
    void TearDown() override
    {
        for (Install* install : { &first, &second })
            if (install->client)
                install->client->logOut();
    }

    // One pass of the install, in its own Library.
    bool pass(Install& install)
    {
        // Stays in force through the pumping below, because downloaded files are written while the
        // replies come in.
        testsupport::ScopedEnv dataHome("XDG_DATA_HOME", install.home.str().c_str());
        bool ended = false;
        install.content->setSyncListener([&ended] { ended = true; });
        install.content->listSyncedFiles();
        const bool done = pumpUntil([&] { return ended; });
        install.content->setSyncListener(nullptr);
        return done;
    }
    bool remove(Install& install, const std::string& path)
    {
        testsupport::ScopedEnv dataHome("XDG_DATA_HOME", install.home.str().c_str());
        bool ended = false;
        install.content->setSyncListener([&ended] { ended = true; });
        // The local file goes first. If it stayed, the next pass would find it missing from the
        // server's list and upload it again.
        fs::remove(fs::path(install.content->getPlayerDirectory()) / path);
        install.content->deleteSyncedFile(path);
        // The listener is called at the end of a deletion made while idle too, not only after a
        // full pass.
        const bool done = pumpUntil([&] { return ended; });
        install.content->setSyncListener(nullptr);
        return done;
    }
    fs::path armies(Install& install)
    {
        testsupport::ScopedEnv dataHome("XDG_DATA_HOME", install.home.str().c_str());
        return fs::path(install.content->getPlayerDirectory()) / "armies";
    }
    // The store's transfers so far: uploads, downloads, deletions.
    std::vector<int> transfers()
    {
        rapidjson::Document document;
        document.Parse(server().control("/_test/synced", "{}").second.c_str());
        return { document["uploads"].GetInt(), document["downloads"].GetInt(), document["deletes"].GetInt() };
    }
    // The server's record for this one user and product, used to see which files it still holds.
    rapidjson::Document store()
    {
        rapidjson::Document document;
        document.Parse(server()
                           .control("/_test/synced",
                               R"({"userName":"ann","product":")"
                                   + contentSyncSample().mod.getMultiplayerProduct() + R"("})")
                           .second.c_str());
        return document;
    }

    Install first;
    Install second;
};

} // namespace

TEST_F(PlayerContentSyncLoopback, TwoInstallsOfOneUser)
{
    // Saved on the first install: it appears on the second with the same time.
    testsupport::writeFile(armies(first) / "North.json", "{\"name\":\"North\"}");
    setFileTime(armies(first) / "North.json", kContentSyncTime);
    ASSERT_TRUE(pass(first));
    EXPECT_EQ(transfers(), (std::vector<int> { 1, 0, 0 }));
    ASSERT_TRUE(pass(second));
    EXPECT_EQ(testsupport::readFile(armies(second) / "North.json"), "{\"name\":\"North\"}");
    // The download has to take over the server's time. With the time of writing, the second
    // install's copy would look newer and be uploaded again at its next pass.
    EXPECT_EQ(fs::last_write_time(armies(second) / "North.json"),
        fs::last_write_time(armies(first) / "North.json"));
    std::cout << "save on the first install: uploaded, then downloaded by the second\n";

    // Edited on the second: it travels back.
    testsupport::writeFile(armies(second) / "North.json", "{\"name\":\"North\",\"edited\":true}");
    // A minute later than the copy on the server, which is what makes the second install send its
    // version.
    setFileTime(armies(second) / "North.json", kContentSyncTime + 60);
    ASSERT_TRUE(pass(second));
    ASSERT_TRUE(pass(first));
    EXPECT_EQ(testsupport::readFile(armies(first) / "North.json"), "{\"name\":\"North\",\"edited\":true}");
    // Two uploads and two downloads in all: North.json went over once in each direction.
    EXPECT_EQ(transfers(), (std::vector<int> { 2, 2, 0 }));
    std::cout << "edit on the second install: uploaded, then downloaded by the first\n";

    // Passes on both now find nothing to do.
    ASSERT_TRUE(pass(first));
    ASSERT_TRUE(pass(second));
    EXPECT_EQ(transfers(), (std::vector<int> { 2, 2, 0 }));

    // Deleted on the first: gone from the store, and the first's next pass does not bring it back.
    testsupport::writeFile(armies(first) / "South.json", "{\"name\":\"South\"}");
    // South.json is new and goes up, which makes three uploads. It also stays in the store as a
    // check that the deletion takes only the file it names.
    ASSERT_TRUE(pass(first));
    ASSERT_TRUE(remove(first, "armies/North.json"));
    EXPECT_FALSE(store()["files"].HasMember("armies/North.json"));
    EXPECT_TRUE(store()["files"].HasMember("armies/South.json"));
    ASSERT_TRUE(pass(first));
    EXPECT_FALSE(fs::exists(armies(first) / "North.json"));
    // Still two downloads: the first install did not fetch North.json again, and the second has
    // made no pass since.
    EXPECT_EQ(transfers(), (std::vector<int> { 3, 2, 1 }));
    std::cout << "delete on the first install: deleted on the server, stays deleted\n";
    ASSERT_TRUE(pass(first));
    EXPECT_EQ(transfers(), (std::vector<int> { 3, 2, 1 }));
    std::cout << "last pass: nothing transferred\n";
}

TEST_F(PlayerContentSyncLoopback, HostileListingsTouchNothingOutsideTheArmies)
{
    // The store holds files under hostile names, each a valid transfer of "evil".
    std::vector<char> body;
    uint64_t checksum = 0;
    // Makes a real transfer body and its checksum, so a file that is not fetched is kept out
    // because of its path and not because of broken content.
    ASSERT_TRUE(net::OutboundFile::encode("evil", 4, body, checksum));
    std::string hex;
    for (char c : body) {
        static const char* const digits = "0123456789abcdef";
        // High four bits first, then the low four: a byte 0x9C becomes "9c".
        hex += digits[(static_cast<unsigned char>(c) >> 4) & 15];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    std::string files;
    // Seven paths that must be refused and one plain one, armies/ok.json, to show that the same
    // listing still works.
    for (const char* path : { "../config.json", "armies/../x.json", "armies/../../x.json", "armies/a/b.json",
             "/etc/x", "armies/.x.json", "armies/a\\u0000.json", "armies/ok.json" })
        files += std::string(files.empty() ? "" : ",") + R"({"relativePath":")" + path
            + R"(","lastChangedTime":"2024-03-05T14:07:09Z","checksum":)" + std::to_string(checksum)
            + R"(,"contentHex":")" + hex + "\"}";
    ASSERT_EQ(server()
                  .control("/_test/syncedAdd",
                      R"({"userName":"ann","product":")" + contentSyncSample().mod.getMultiplayerProduct()
                          + R"(","files":[)" + files + "]}")
                  .first,
        200);
    // The settings file is what "../config.json" would overwrite.
    const fs::path config = first.home.path() / "tessel" / "config.json";
    // The word "none" stands for a missing file, so the comparison at the end also notices a
    // settings file that the pass has created.
    const std::string settingsText = fs::exists(config) ? testsupport::readFile(config) : std::string("none");
    testsupport::LogCapture log;
    ASSERT_TRUE(pass(first));
    EXPECT_EQ(contentSyncLines(log, "PlayerContent: refused server path '").size(), 7u);
    // Only the plain one arrived; every file of the Library is where it was.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(first.home.path()))
        if (!entry.is_directory())
            found.push_back(fs::relative(entry.path(), first.home.path()).string());
    std::sort(found.begin(), found.end());
    const std::string folder = net::PlayerContent::getPlayerFolderName("ann");
    // Checked first, because a pass that wrote nothing at all would satisfy the loop below.
    EXPECT_NE(std::find(found.begin(), found.end(), "tessel/" + folder + "/armies/ok.json"), found.end());
    // Other files may exist in the Library, such as settings, but inside an armies folder only
    // ok.json is allowed.
    for (const std::string& path : found)
        EXPECT_TRUE(
            path == "tessel/" + folder + "/armies/ok.json" || path.find("/armies/") == std::string::npos)
            << path;
    // Where "armies/../x.json" would land; the next line is the place for "armies/../../x.json",
    // one folder higher.
    EXPECT_FALSE(fs::exists(first.home.path() / "tessel" / folder / "x.json"));
    EXPECT_FALSE(fs::exists(first.home.path() / "tessel" / "x.json"));
    EXPECT_EQ(fs::exists(config) ? testsupport::readFile(config) : std::string("none"), settingsText);
    // One download in all: the refused paths were not even requested.
    EXPECT_EQ(transfers(), (std::vector<int> { 0, 1, 0 }));
}

// Checks the order as the server records it, with uploads that succeed, where the scripted test
// reads it from the log of failed ones.
TEST_F(PlayerContentSyncLoopback, UploadsGoLastQueuedFirst)
{
    for (const char* name : { "a.json", "b.json", "c.json" })
        testsupport::writeFile(armies(first) / name, name);
    ASSERT_TRUE(pass(first));
    rapidjson::Document document;
    document.Parse(server().control("/_test/synced", "{}").second.c_str());
    // Stops the test if the server gave no order, since the loop below reads that member without a
    // check.
    ASSERT_TRUE(document.HasMember("uploadOrder"));
    std::vector<std::string> order;
    for (const rapidjson::Value& path : document["uploadOrder"].GetArray())
        order.push_back(path.GetString());
    EXPECT_EQ(order, (std::vector<std::string> { "armies/c.json", "armies/b.json", "armies/a.json" }));
}
