// The server client's synced-file calls: what the list reply keeps, the URLs, methods and tags
// of the calls (scripted transport), and against the loopback test server an upload, the
// store's limit of 50 files, a download checked against the list and a deletion.
#include "net/Client.h"

#include "net/OutboundFile.h"
#include "platform/ScriptedTransport.h"
#include "platform/WHttpClient.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/VersionNumber.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <xxhash.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace
{

// Hands out one sample whose command, configuration, challenge, blueprint, timer and player
// objects go into each client built here. It is made on the first call and lives until the program
// ends, so anything a test changes in it is still there for later tests. SyncedFileCalls puts a
// client over queued replies and checks the requests it records; SyncedFileLoopback puts one over
// a real connection to the test server and checks what that server stored. In both, a call's
// outcome comes back through a callback into a SyncedSeen or a local flag, once the scheduler or
// the rig has been pumped.
testsupport::SampleModFactories& syncedCallSample()
{
    static testsupport::SampleModFactories sample(testsupport::binaryDir().string() + "/");
    return sample;
}

std::unique_ptr<net::Client> makeSyncedCallClient(wrappers::WHttpClient& http, const std::string& baseUrl)
{
    testsupport::SampleModFactories& s = syncedCallSample();
    return std::make_unique<net::Client>(s.commands, s.config, s.challenges, s.blueprints,
        s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer,
        s.players, http, baseUrl);
}

// What one synced-file callback saw.
struct SyncedSeen {
    // A count rather than a flag, so that a callback that runs twice is told apart from one that
    // runs once. The loopback tests also wait on it to become positive.
    int calls = 0;
    bool ok = false;
    std::string path;
    net::SyncedFileMap files;
};

// The callback keeps a reference to seen, so seen must stay alive until the call has been
// answered. A later answer overwrites ok and path and raises the count; files is left alone.
net::Client::SyncedFileCallback syncedRecorder(SyncedSeen& seen)
{
    return [&seen](bool ok, const std::string& path) {
        ++seen.calls;
        seen.ok = ok;
        seen.path = path;
    };
}

// A client over the scripted transport, in a Library of its own.
class SyncedFileCalls : public testing::Test
{
protected:
    SyncedFileCalls()
    {
        auto made = std::make_unique<wrappers::ScriptedTransport>();
        // The pointer is taken before the move, because made is empty once the HTTP client owns
        // the transport.
        transport = made.get();
        http = std::make_unique<wrappers::WHttpClient>(scheduler, std::move(made));
        client = makeSyncedCallClient(*http, "https://games.example/api/");
        // By now the members are initialised, so XDG_DATA_HOME already points into the temporary
        // folder and the Library is its "tessel" folder.
        fs::create_directories(home.path() / "tessel" / "player-x" / "armies");
    }

    // Lists with the reply body; what the callback saw.
    SyncedSeen list(const std::string& body)
    {
        // The reply is queued before the call, so that it is waiting when the request goes out.
        transport->queueReply({ 200, body, "" });
        SyncedSeen seen;
        client->listSyncedFiles([&seen](bool ok, const net::SyncedFileMap& files) {
            ++seen.calls;
            seen.ok = ok;
            seen.files = files;
        });
        // One update of zero seconds has to be enough for the answer. The callback writes to the
        // local seen, so it must have run before this method returns.
        scheduler.update(0.0f);
        return seen;
    }
    fs::path library() const { return home.path() / "tessel"; }

    // The order of the members matters. home comes before the variable that is set from its path,
    // and scheduler and http come before what is built on them. Destruction runs the other way:
    // the client goes first and the folder last.
    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    engine::Scheduler scheduler;
    // Not owned: it points into http and is valid only as long as http is.
    wrappers::ScriptedTransport* transport = nullptr;
    std::unique_ptr<wrappers::WHttpClient> http;
    std::unique_ptr<net::Client> client;
};

// The transfer form of text.
std::string syncedCallBody(const std::string& text, uint64_t& checksum)
{
    std::vector<char> out;
    // The checksum comes back through the reference parameter, ready to be put into a list reply.
    // The body is copied by range, so a zero byte in it would not cut it short.
    EXPECT_TRUE(net::OutboundFile::encode(text.data(), text.size(), out, checksum));
    return std::string(out.begin(), out.end());
}

} // namespace

TEST_F(SyncedFileCalls, TheListReplyIsKeptByPath)
{
    struct Case {
        const char* body;
        bool ok;
        // Path to last change time and checksum, in the form the kept entries are converted to for
        // comparison.
        std::map<std::string, std::pair<std::string, uint64_t>> files;
    };
    // One client takes these replies in turn, and the only reply with entries comes last, so each
    // failing one is measured against a list that was still empty. Success needs a "files" array.
    // In the last reply six entries leave three files: the one without a path and the bare 7 drop
    // out, and the second b.json replaces the first, whose checksum is the largest 64-bit value.
    const Case cases[] = {
        { R"({"result":0,"files":[]})", true, {} },
        { R"({"result":0})", false, {} },
        { R"({"result":0,"files":{}})", false, {} },
        { "not json", false, {} },
        { R"([1,2])", false, {} },
        // Without a path: skipped; without a checksum (or not a whole number): 0; a later entry
        // of one path replaces the earlier.
        { R"({"result":0,"files":[{"lastChangedTime":"t0","checksum":1},7,
              {"relativePath":"armies/a.json","lastChangedTime":"2026-01-02T03:04:05Z"},
              {"relativePath":"armies/b.json","lastChangedTime":"t1","checksum":18446744073709551615},
              {"relativePath":"armies/c.json","checksum":-3},
              {"relativePath":"armies/b.json","lastChangedTime":"t2","checksum":5}]})",
            true,
            { { "armies/a.json", { "2026-01-02T03:04:05Z", 0 } }, { "armies/b.json", { "t2", 5 } },
                { "armies/c.json", { "", 0 } } } },
    };
    for (const Case& c : cases) {
        const SyncedSeen seen = list(c.body);
        EXPECT_EQ(seen.calls, 1) << c.body;
        EXPECT_EQ(seen.ok, c.ok) << c.body;
        std::map<std::string, std::pair<std::string, uint64_t>> files;
        for (const auto& [path, info] : seen.files)
            files[path] = { info.lastChangedTime, info.checksum };
        EXPECT_EQ(files, c.files) << c.body;
        // The client keeps a list of its own besides the map it gives the callback; downloads are
        // later checked against that one.
        EXPECT_EQ(client->getSyncedFiles().size(), c.files.size()) << c.body;
    }
    const std::string product = syncedCallSample().mod.getMultiplayerProduct();
    ASSERT_FALSE(transport->getSent().empty());
    // Nobody has logged in on this client, and the segment between the two slashes is empty. Index
    // 0 is the first case's request, as each test starts with a fresh transport.
    EXPECT_EQ(transport->getSent()[0].url, "https://games.example/api/SyncedFiles/list//" + product);
    EXPECT_EQ(transport->getSent()[0].type, wrappers::WHttpRequest::Type::Get);
}

TEST_F(SyncedFileCalls, DownloadsAreEncodedCheckedAgainstTheListAndWritten)
{
    const std::string text = "{\"name\":\"North\"}";
    uint64_t checksum = 0;
    const std::string body = syncedCallBody(text, checksum);
    // The list has to be fetched before the download, which is refused for a path the client has
    // not seen listed. The checksum is the one encode gave for the same text, so body and list
    // agree.
    list(R"({"result":0,"files":[{"relativePath":"armies/a b.json","lastChangedTime":"2024-03-05T14:07:09Z",)"
         R"("checksum":)"
        + std::to_string(checksum) + "}]}");
    const std::string product = syncedCallSample().mod.getMultiplayerProduct();

    // The listed file arrives under the player's folder; the callback gets the server path.
    transport->queueReply({ 200, body, "" });
    SyncedSeen seen;
    // The first path names the file on the server, the second the place in the Library where it is
    // written.
    client->downloadFile("armies/a b.json", "player-x/armies/a b.json", syncedRecorder(seen));
    scheduler.update(0.0f);
    // The slash inside the path is escaped as %2F and the space as %20, so the whole path stays
    // one segment of the URL.
    EXPECT_EQ(transport->getSent().back().url,
        "https://games.example/api/SyncedFiles//" + product + "/armies%2Fa%20b.json");
    EXPECT_EQ(transport->getSent().back().type, wrappers::WHttpRequest::Type::Get);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.path, "armies/a b.json");
    EXPECT_EQ(testsupport::readFile(library() / "player-x" / "armies" / "a b.json"), text);

    // Without a player folder in front, the server path is still the one called for.
    transport->queueReply({ 200, body, "" });
    // The fixture makes only player-x/armies, so the folder for this target is made here.
    fs::create_directories(library() / "armies");
    seen = {};
    client->downloadFile("armies/a b.json", "armies/a b.json", syncedRecorder(seen));
    scheduler.update(0.0f);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(testsupport::readFile(library() / "armies" / "a b.json"), text);

    struct Case {
        const char* why;
        std::string path;
        wrappers::ScriptedTransport::Reply reply;
        std::string message;
    };
    // The first three fail on the reply itself: a code other than 200, an empty body despite 200,
    // and a transfer that ended with -1. "not listed" brings an intact body but has no list entry
    // to be checked against. "broken" keeps just the first 6 bytes of the body and fails while
    // being decoded.
    const Case cases[] = {
        { "missing", "armies/a b.json", { 404, "", "" },
            "Failed on download-file for armies/a b.json (code=404)" },
        { "no body", "armies/a b.json", { 200, "", "" },
            "Failed on download-file for armies/a b.json (code=200)" },
        { "transfer failed", "armies/a b.json", { -1, "", "refused" },
            "Failed on download-file for armies/a b.json (code=-1)" },
        { "not listed", "armies/other.json", { 200, body, "" },
            "Got download-file response for unexpected serverRelativePath armies/other.json" },
        { "broken", "armies/a b.json", { 200, body.substr(0, 6), "" },
            "InboundFile: Expected uncompressed length" },
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message logged by an earlier case cannot satisfy
        // this one.
        testsupport::LogCapture log;
        transport->queueReply(c.reply);
        seen = {};
        client->downloadFile(c.path, "player-x/" + c.path, syncedRecorder(seen));
        scheduler.update(0.0f);
        EXPECT_EQ(seen.calls, 1) << c.why;
        EXPECT_FALSE(seen.ok) << c.why;
        // A failed call still names the server path, without the player folder, so a caller can
        // tell which file it was.
        EXPECT_EQ(seen.path, c.path) << c.why;
        EXPECT_TRUE(log.contains(c.message)) << c.why;
    }
}

TEST_F(SyncedFileCalls, UploadAndDeleteAnswerWithTheirPath)
{
    // Written before the loop, because a file that cannot be read sends no request, and the checks
    // on the last request sent would then look at something else.
    testsupport::writeFile(library() / "player-x" / "armies" / "a.json", "{}");
    struct Case {
        std::string reply;
        bool ok;
    };
    const std::string product = syncedCallSample().mod.getMultiplayerProduct();
    // Only a whole JSON reply with a result of 0 counts as success. 17, text that is not JSON and
    // an object without a result all fail, although the HTTP code is 200 each time.
    for (const Case& c : { Case { R"({"result":0})", true }, Case { R"({"result":17})", false },
             Case { "garbage", false }, Case { R"({"files":[]})", false } }) {
        net::OutboundFile file("armies/a.json", "player-x/armies/a.json", "2024-03-05T14:07:09Z");
        transport->queueReply({ 200, c.reply, "" });
        SyncedSeen uploaded;
        client->uploadFile(file, syncedRecorder(uploaded));
        scheduler.update(0.0f);
        EXPECT_EQ(transport->getSent().back().url, "https://games.example/api/SyncedFiles/upload");
        EXPECT_EQ(transport->getSent().back().type, wrappers::WHttpRequest::Type::MultipartPost);
        EXPECT_EQ(uploaded.calls, 1) << c.reply;
        EXPECT_EQ(uploaded.ok, c.ok) << c.reply;
        EXPECT_EQ(uploaded.path, "armies/a.json");

        // Each request uses up a reply of its own, so the same text is queued again for the
        // deletion.
        transport->queueReply({ 200, c.reply, "" });
        SyncedSeen deleted;
        client->deleteFile("armies/x y.json", syncedRecorder(deleted));
        scheduler.update(0.0f);
        EXPECT_EQ(transport->getSent().back().url,
            "https://games.example/api/SyncedFiles//" + product + "/armies%2Fx%20y.json");
        // Deletion uses the same form of URL as a download, so the request type is what tells the
        // two apart.
        EXPECT_EQ(transport->getSent().back().type, wrappers::WHttpRequest::Type::Delete);
        EXPECT_EQ(deleted.ok, c.ok) << c.reply;
        EXPECT_EQ(deleted.path, "armies/x y.json");
    }
    // A file that could not be read is not sent at all.
    const size_t sent = transport->getSent().size();
    // m.json was never written to the Library. No reply is queued either, as no request is
    // expected.
    net::OutboundFile missing("armies/m.json", "player-x/armies/m.json", "");
    SyncedSeen uploaded;
    client->uploadFile(missing, syncedRecorder(uploaded));
    scheduler.update(0.0f);
    EXPECT_EQ(transport->getSent().size(), sent);
    // The caller still gets its one callback, with a failure, and is not left waiting.
    EXPECT_EQ(uploaded.calls, 1);
    EXPECT_FALSE(uploaded.ok);
}

namespace
{

class SyncedFileLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this method by itself. Without
        // the return it would go on to use a server and client that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        fs::create_directories(home.path() / "tessel" / "player-x" / "armies");
        serverClient = makeSyncedCallClient(*client, server().url("/api/"));
        // One version string is used three times: the client is built with it, the server is told
        // to accept it, and the login sends it.
        version = syncedCallSample().mod.getMultiplayerVersion().toString();
        ASSERT_EQ(
            server()
                .control("/_test/game",
                    R"({"users":[{"userName":"ann","password":"pw"}],"versions":[")" + version + R"("]})")
                .first,
            200);
        bool done = false;
        // The callback's arguments are ignored; it only ends the wait. Whether the login succeeded
        // is asked of the client afterwards.
        serverClient->logIn("ann", "pw", "", t2d::utils::VersionNumber(version), "",
            [&](bool, bool, const std::string&, int32_t) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        ASSERT_TRUE(serverClient->isLoggedIn());
    }
    void TearDown() override
    {
        // Null when SetUp returned early.
        if (serverClient)
            serverClient->logOut();
        serverClient.reset();
    }

    SyncedSeen upload(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(home.path() / "tessel" / "player-x" / "armies" / name, text);
        net::OutboundFile file("armies/" + name, "player-x/armies/" + name, "2024-03-05T14:07:09Z");
        SyncedSeen seen;
        serverClient->uploadFile(file, syncedRecorder(seen));
        // The wait must end in an answer before the return, because the callback writes to the
        // local seen. EXPECT is used since ASSERT cannot appear in a method that returns a value.
        EXPECT_TRUE(pumpUntil([&] { return seen.calls > 0; }));
        return seen;
    }
    rapidjson::Document store()
    {
        rapidjson::Document document;
        // Parse copies the text it is given, so the document stays valid after the temporary reply
        // string is gone.
        document.Parse(server()
                           .control("/_test/synced",
                               R"({"userName":"ann","product":")"
                                   + syncedCallSample().mod.getMultiplayerProduct() + R"("})")
                           .second.c_str());
        return document;
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    std::unique_ptr<net::Client> serverClient;
    std::string version;
};

} // namespace

TEST_F(SyncedFileLoopback, UploadListDownloadDelete)
{
    const SyncedSeen uploaded = upload("a b.json", "{\"name\":\"North\"}");
    EXPECT_TRUE(uploaded.ok);
    EXPECT_EQ(uploaded.path, "armies/a b.json");
    // This asks the server what it holds, independently of the client's own list.
    rapidjson::Document stored = store();
    ASSERT_TRUE(stored.IsObject() && stored["files"].HasMember("armies/a b.json"));
    const rapidjson::Value& entry = stored["files"]["armies/a b.json"];
    EXPECT_EQ(std::string(entry["lastChangedTime"].GetString()), "2024-03-05T14:07:09Z");
    // The checksum covers the 16 bytes of plain text with seed 0, not the encoded form that was
    // sent.
    EXPECT_EQ(entry["checksum"].GetUint64(), XXH64("{\"name\":\"North\"}", 16, 0));

    // The store takes 50 files; a 51st new path is refused with 17, a known one replaced.
    for (int i = 1; i < 50; ++i)
        ASSERT_TRUE(upload("f" + std::to_string(i) + ".json", "x").ok) << i;
    const SyncedSeen refused = upload("f50.json", "x");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.path, "armies/f50.json");
    EXPECT_TRUE(upload("f1.json", "changed").ok);

    // Empty until the callback runs, which keeps "no answer yet" apart from an answer of false.
    // The listing also gives the client the entries that the download below is checked against.
    std::optional<bool> listed;
    serverClient->listSyncedFiles([&](bool ok, const net::SyncedFileMap&) { listed = ok; });
    ASSERT_TRUE(pumpUntil([&] { return listed.has_value(); }));
    EXPECT_TRUE(*listed);
    EXPECT_EQ(serverClient->getSyncedFiles().size(), 50u);

    // The upload left its source here. With that removed, the text read back below can only come
    // from the download.
    fs::remove(home.path() / "tessel" / "player-x" / "armies" / "a b.json");
    SyncedSeen downloaded;
    serverClient->downloadFile("armies/a b.json", "player-x/armies/a b.json", syncedRecorder(downloaded));
    ASSERT_TRUE(pumpUntil([&] { return downloaded.calls > 0; }));
    EXPECT_TRUE(downloaded.ok);
    EXPECT_EQ(testsupport::readFile(home.path() / "tessel" / "player-x" / "armies" / "a b.json"),
        "{\"name\":\"North\"}");

    SyncedSeen deleted;
    serverClient->deleteFile("armies/a b.json", syncedRecorder(deleted));
    ASSERT_TRUE(pumpUntil([&] { return deleted.calls > 0; }));
    EXPECT_TRUE(deleted.ok);
    // A fresh record for each call: the wait ends when calls is above 0, so a reused one would end
    // it at once with the old result.
    SyncedSeen again;
    serverClient->deleteFile("armies/a b.json", syncedRecorder(again));
    ASSERT_TRUE(pumpUntil([&] { return again.calls > 0; }));
    EXPECT_FALSE(again.ok) << "gone already";
    SyncedSeen missing;
    serverClient->downloadFile("armies/a b.json", "player-x/armies/a b.json", syncedRecorder(missing));
    ASSERT_TRUE(pumpUntil([&] { return missing.calls > 0; }));
    EXPECT_FALSE(missing.ok);
}
