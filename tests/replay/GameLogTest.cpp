// The game log: its records of orders and fire-team attacks (what each order kind keeps, what
// orders from another device or a replay leave out, the overwatch mark that lasts until the next
// order); its file (name, first and last records, clashing names, a Library that cannot be
// written), finishing and gzip, and the upload with its attempts, over a scripted transport and
// over the loopback test server.
#include "replay/GameLog.h"

#include "orders/AttackHexOrder.h"
#include "orders/FakeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "platform/CurlTransport.h"
#include "support/GameLogRig.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "support/ModernMod.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"
#include "support/TextPatterns.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/VersionNumber.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{

using Entry = replay::GameLog::Entry;

struct GameLogBench {
    testsupport::ModernMod mod;
    replay::GameLog& log = mod.graph().gameLog;
    const staticmodel::RangedWeaponSpec* mortar = mod.graph().weaponSpecs.getRangedWeaponSpec("mortar");

    const Entry& last() const { return log.getEntries().back(); }
};

TEST(GameLog, EachOrderKindKeepsItsOwnMembers)
{
    GameLogBench bench;
    ASSERT_NE(bench.mortar, nullptr);
    bench.log.logOrder(orders::RangedAttackOrder(10, 11, 20, 1, bench.mortar), 2, false);
    ASSERT_EQ(bench.log.getEntries().size(), 1u);
    EXPECT_EQ(bench.last().orderType, "RangedAttack");
    EXPECT_TRUE(bench.last().eventType.empty());
    EXPECT_FALSE(bench.last().dateTime.empty());
    EXPECT_EQ(bench.last().orderSide, 2u);
    EXPECT_EQ(bench.last().entityId, 10u);
    EXPECT_EQ(bench.last().targetEntityId, 20u);
    EXPECT_EQ(bench.last().weapon, "mortar");
    EXPECT_TRUE(bench.last().orderDescription.empty());

    bench.log.logOrder(orders::AttackHexOrder(12, 120, bench.mortar, true), 3, false);
    EXPECT_EQ(bench.last().orderType, "AttackHex");
    EXPECT_EQ(bench.last().orderSide, 3u);
    EXPECT_EQ(bench.last().entityId, 12u);
    EXPECT_EQ(bench.last().targetHexIndex, 120);
    EXPECT_EQ(bench.last().targetEntityId, Entry::kNone);
    EXPECT_EQ(bench.last().weapon, "mortar");

    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Rally, 13), 2, false);
    EXPECT_EQ(bench.last().orderType, "Rally");
    EXPECT_EQ(bench.last().entityId, 13u);
    EXPECT_EQ(bench.last().orderDescription, "Fake Rally");
    EXPECT_TRUE(bench.last().weapon.empty());
}

TEST(GameLog, RemoteAndReplayedOrdersAndTheirAttacksAreNotWrittenAgain)
{
    GameLogBench bench;
    const replay::RangedAttackRecord attack { 10, 20, "mortar", 1.5f, 0.25f, "Mortar" };
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    bench.log.logRangedAttack(attack);
    EXPECT_TRUE(bench.log.getEntries().empty());
    // The first order given here ends the replayed stretch.
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, false);
    bench.log.logRangedAttack(attack);
    ASSERT_EQ(bench.log.getEntries().size(), 2u);
    EXPECT_EQ(bench.last().eventType, "RangedAttack");
    EXPECT_EQ(bench.last().entityId, 10u);
    EXPECT_EQ(bench.last().defenderId, 20u);
    EXPECT_EQ(bench.last().weapon, "mortar");
    EXPECT_FLOAT_EQ(bench.last().expectedNumberOfLosses, 1.5f);
    EXPECT_FLOAT_EQ(bench.last().probabilityAtLeastOneLoss, 0.75f);
}

TEST(GameLog, TheOverwatchMarkLastsUntilTheNextOrder)
{
    GameLogBench bench;
    const replay::RangedAttackRecord attack { 10, 20, "rifle", 0.5f, 0.5f, "Rifle" };
    EXPECT_FALSE(bench.log.isOverwatch());
    bench.log.setOverwatch();
    bench.log.logRangedAttack(attack);
    bench.log.logRangedAttack(attack);
    EXPECT_TRUE(bench.log.isOverwatch());
    // Replayed orders clear it as well.
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    EXPECT_FALSE(bench.log.isOverwatch());
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, false);
    bench.log.logRangedAttack(attack);
    std::vector<std::string> kinds;
    for (const Entry& entry : bench.log.getEntries())
        kinds.push_back(entry.eventType.empty() ? entry.orderType : entry.eventType);
    EXPECT_EQ(
        kinds, (std::vector<std::string> { "OverwatchAttack", "OverwatchAttack", "Move", "RangedAttack" }));
}

} // namespace

TEST(GameLog, AGameThatGoesOnForEverKeepsOnlyTheNewestRecords)
{
    // Nothing in the game reads the kept records back: memory must not grow with the length
    // of a game. A few more than whole rounds, so the oldest kept does not sit in the first slot.
    testsupport::ModernMod mod;
    replay::GameLog& log = mod.graph().gameLog;
    const size_t kept = replay::GameLog::kKeptRecords;
    const uint32_t logged = static_cast<uint32_t>(5 * kept + 3);
    for (uint32_t i = 0; i < logged; ++i) {
        log.logOrder(orders::MoveOrder(i, 7), 0, false);
        replay::RandomValuesRecord record;
        record.weapon = std::to_string(i);
        log.logRandomValues(record);
        log.logSendingTurn(0, static_cast<int>(i), -1, false, 0, {}, {});
        const size_t expected = std::min<size_t>(i + 1, kept);
        ASSERT_EQ(log.getEntries().size(), expected) << i;
        ASSERT_EQ(log.getRandomValues().size(), expected) << i;
        ASSERT_EQ(log.getTurnsSent().size(), expected) << i;
    }
    // The newest stay, oldest first and without a gap, read by index and by walking them.
    const uint32_t first = logged - static_cast<uint32_t>(kept);
    for (size_t i = 0; i < kept; ++i) {
        EXPECT_EQ(log.getEntries()[i].entityId, first + i) << i;
        EXPECT_EQ(log.getRandomValues()[i].weapon, std::to_string(first + i)) << i;
        EXPECT_EQ(log.getTurnsSent()[i].turn, static_cast<int>(first + i)) << i;
    }
    std::vector<uint32_t> walked;
    for (const replay::GameLog::Entry& entry : log.getEntries())
        walked.push_back(entry.entityId);
    ASSERT_EQ(walked.size(), kept);
    EXPECT_EQ(walked.front(), first);
    EXPECT_EQ(walked.back(), logged - 1);
    EXPECT_EQ(log.getEntries().back().entityId, logged - 1);
    EXPECT_EQ(log.getEntries().end() - log.getEntries().begin(), static_cast<std::ptrdiff_t>(kept));

    // A test that reads back a longer game asks for larger rings, which start empty.
    log.setKeptRecords(3 * kept);
    EXPECT_TRUE(log.getEntries().empty());
    for (uint32_t i = 0; i < 2 * kept; ++i)
        log.logOrder(orders::MoveOrder(i, 7), 0, false);
    ASSERT_EQ(log.getEntries().size(), 2 * kept);
    EXPECT_EQ(log.getEntries().front().entityId, 0u);
}

// ---------------------------------------------------------------- the file, finishing and the upload

namespace
{

std::string sampleRoot()
{
    return testsupport::binaryDir().string() + "/";
}

// The sample mod's graph and a log of its own in a fresh folder.
struct SampleGameLog {
    explicit SampleGameLog(const std::vector<std::string>& launch = {},
        std::unique_ptr<wrappers::HttpTransport> transport = nullptr)
        : rig(sim.objects(), folder.str() + "/", launch, std::move(transport))
    {
    }
    app::HeadlessSimulation sim { sampleRoot() };
    testsupport::TempDir folder;
    testsupport::GameLogRig rig;
};

std::vector<std::string> recordTypes(const rapidjson::Value& records)
{
    std::vector<std::string> types;
    for (const rapidjson::Value& record : records.GetArray())
        types.push_back(record.HasMember("eventType") ? record["eventType"].GetString() : "?");
    return types;
}

} // namespace

TEST(GameLog, TheFileNameCarriesTheLocalSecondAndThreeDigitsOfMilliseconds)
{
    const std::string shape = "/library/gamelog-####-##-##_##-##-##-###.json";
    const auto second = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    struct Case {
        int micros;
        const char* millis;
    };
    for (const Case& c :
        { Case { 12000, "012" }, Case { 12999, "012" }, Case { 0, "000" }, Case { 999999, "999" } }) {
        const std::string name
            = replay::GameLog::makeFileName("/library/", second + std::chrono::microseconds(c.micros));
        ASSERT_TRUE(testsupport::fitsDigitShape(name, shape)) << name;
        EXPECT_EQ(name.substr(name.size() - 8, 3), c.millis) << name;
    }
}

TEST(GameLog, ARunWithoutAGameWritesItsFirstAndLastRecordsAndGzipsThem)
{
    SampleGameLog f;
    testsupport::LogCapture captured;
    replay::GameLog& log = f.rig.start();
    ASSERT_TRUE(log.isWriting());
    const std::string json = log.getFileName();
    log.logOpenMenu("start-menu");
    log.logOpenMenu("options");
    EXPECT_TRUE(log.finish());
    EXPECT_TRUE(captured.contains("Not sending AAR log as do not have AAR API endpoint parameter."));
    EXPECT_FALSE(std::filesystem::exists(json));
    EXPECT_EQ(log.getCompressedFileName(), json.substr(0, json.size() - 5) + ".json.gz");
    const std::string text = testsupport::GameLogRig::gunzip(log.getCompressedFileName());
    const rapidjson::Document records = testsupport::parseJson(text);
    ASSERT_TRUE(records.IsArray());
    EXPECT_EQ(recordTypes(records),
        (std::vector<std::string> { "EngineStart", "TerrainLoaded", "openMenu", "openMenu", "EngineExit" }));
    EXPECT_EQ(records[0]["engineVersion"].GetString(), t2d::utils::VersionNumber::appVersionString());
    // The members, their order, the layout and the fixed names, with the times masked.
    // The mod's version carries the build number as its third part.
    const std::string version = f.sim.objects().mod.getMultiplayerVersion().toString();
    EXPECT_EQ(testsupport::GameLogRig::masked(text),
        t2d::utils::replaceAll(
            testsupport::readFile(testsupport::fixturePath("gamelog/run-without-a-game.json")),
            "\"multiplayerVersion\": \"1.2.0\"", "\"multiplayerVersion\": \"" + version + "\""));

    // Finished once: a second call ends the run at once and writes nothing.
    const std::string before = testsupport::readFile(log.getCompressedFileName());
    EXPECT_TRUE(log.finish());
    log.logOpenMenu("late");
    EXPECT_EQ(testsupport::readFile(log.getCompressedFileName()), before);
    EXPECT_EQ(log.getUploadState(), replay::GameLog::UploadState::Idle);
}

// A game that goes on for ever: past its limit the log says so once and keeps no more
// records but the exit's, and stays valid JSON whether it is finished or dropped (a run
// stopped by a signal or a frame limit ends without "exit").
TEST(GameLog, ALogPastItsLimitSaysSoOnceAndStaysValidJson)
{
    constexpr size_t kLimit = 16384;
    for (const bool finished : { true, false }) {
        SCOPED_TRACE(finished ? "finished" : "dropped");
        SampleGameLog f;
        std::string json;
        {
            testsupport::LogCapture captured;
            replay::GameLog& log = f.rig.start();
            ASSERT_TRUE(log.isWriting());
            log.setMaxFileBytes(kLimit);
            json = log.getFileName();
            for (int i = 0; i < 2000; ++i)
                log.logOpenMenu("menu-" + std::to_string(i));
            EXPECT_TRUE(log.isFull());
            EXPECT_TRUE(captured.contains("it keeps no more records"));
            if (finished) {
                EXPECT_TRUE(log.finish());
                json = log.getCompressedFileName();
            }
            // Dropped as the teardown of a stopped run drops it.
            f.rig.events.reset();
            f.rig.log.reset();
        }
        const std::string text
            = finished ? testsupport::GameLogRig::gunzip(json) : testsupport::readFile(json);
        // The last record that crossed the limit, the note and the exit: a few hundred bytes more.
        EXPECT_LT(text.size(), kLimit + 1024);
        const rapidjson::Document records = testsupport::parseJson(text);
        ASSERT_TRUE(records.IsArray()) << text.substr(text.size() > 300 ? text.size() - 300 : 0);
        const std::vector<std::string> types = recordTypes(records);
        EXPECT_EQ(std::count(types.begin(), types.end(), "GameLogFull"), 1);
        ASSERT_GE(types.size(), 3u);
        EXPECT_EQ(types[types.size() - (finished ? 2 : 1)], "GameLogFull");
        EXPECT_EQ(types.back() == "EngineExit", finished);
    }
}

TEST(GameLog, ASecondRunInTheSameMillisecondTakesTheNextNameAndLeavesTheFirstIntact)
{
    SampleGameLog f;
    replay::GameLog& log = f.rig.build();
    const std::string first = log.getFileName();
    const std::string stem = first.substr(0, first.size() - 5);
    // The first run's log, and a link under the next name that must not be followed.
    testsupport::writeFile(first, "[\n    {\"eventType\": \"EngineStart\"}");
    const std::string victim = f.folder.str() + "/victim.txt";
    testsupport::writeFile(victim, "keep me");
    std::filesystem::create_symlink(victim, stem + "-2.json");
    f.rig.listen();
    ASSERT_TRUE(log.isWriting());
    EXPECT_EQ(log.getFileName(), stem + "-3.json");
    EXPECT_EQ(testsupport::readFile(first), "[\n    {\"eventType\": \"EngineStart\"}");
    EXPECT_EQ(testsupport::readFile(victim), "keep me");
    EXPECT_TRUE(log.finish());
    EXPECT_TRUE(std::filesystem::exists(stem + "-3.json.gz"));
    EXPECT_EQ(testsupport::readFile(first), "[\n    {\"eventType\": \"EngineStart\"}");
}

TEST(GameLog, ALogThatCannotBeCreatedIsReportedOnceAndTheRunGoesOn)
{
    app::HeadlessSimulation sim { sampleRoot() };
    // A Library that cannot be made: a file stands where its folder should be (even for root).
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "taken", "a file");
    const std::string library = folder.str() + "/taken/";
    testsupport::GameLogRig rig(sim.objects(), library);
    testsupport::LogCapture captured;
    replay::GameLog& log = rig.start();
    EXPECT_FALSE(log.isWriting());
    size_t reports = 0;
    for (const std::string& line : captured.lines())
        reports += line.find("this run keeps no game log") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    replay::RandomValuesRecord record;
    record.addRandomValue("hit", 3.0f);
    log.logRandomValues(record);
    log.logOpenMenu("start-menu");
    log.logAttackSequenceSummary(0);
    EXPECT_TRUE(log.finish());
    EXPECT_EQ(rig.exits, 0);
    EXPECT_EQ(testsupport::readFile(folder.path() / "taken"), "a file");
}

TEST(GameLog, TheUploadAddressCarriesTheProductWithDashesTheUserAndTheChallenge)
{
    // The product as the mod names it, with dots.
    testsupport::FixtureMod dotted("modern", [](const std::filesystem::path& folder) {
        const std::filesystem::path mod = folder / "data" / "mod.json";
        std::string text = testsupport::readFile(mod);
        text.insert(text.find('{') + 1, "\n    \"multiplayerProduct\": \"a.b.c\",");
        testsupport::writeFile(mod, text);
    });
    testsupport::TempDir folder;
    struct Case {
        std::vector<std::string> launch;
        std::string user;
        std::string url;
    };
    const std::string endpoint = "https://aar.example/api/aar/";
    const Case cases[] = {
        { { "--game-log-url", endpoint }, "", endpoint + "add?UserName=local&MultiplayerProduct=a-b-c" },
        { { "--game-log-url", endpoint, "--challenge", "c-1_2" }, "Ann Lee",
            endpoint + "add?UserName=Ann%20Lee&MultiplayerProduct=a-b-c&ChallengeId=c-1_2" },
    };
    for (const Case& c : cases) {
        testsupport::GameLogRig rig(dotted.graph(), folder.str() + "/", c.launch);
        ASSERT_TRUE(rig.optionsParsed());
        dotted.graph().client.setUserName(c.user);
        replay::GameLog& log = rig.start();
        EXPECT_FALSE(log.finish());
        EXPECT_EQ(log.getUploadState(), replay::GameLog::UploadState::Uploading);
        EXPECT_FALSE(rig.commands.areUserCommandsAccepted());
        // Still uploading: the exit waits.
        EXPECT_FALSE(log.finish());
        ASSERT_EQ(rig.scriptedTransport()->getSent().size(), 1u);
        const wrappers::ScriptedTransport::Sent& sent = rig.scriptedTransport()->getSent()[0];
        EXPECT_EQ(sent.type, wrappers::WHttpRequest::Type::MultipartPost);
        EXPECT_EQ(sent.url, c.url);
        EXPECT_EQ(sent.headerLines, std::vector<std::string> { "Content-Type: multipart/form-data" });
    }
}

TEST(GameLog, OnlyTheReplyToItsOwnUploadMovesTheLog)
{
    SampleGameLog f({ "--game-log-url", "https://aar.example/" });
    replay::GameLog& log = f.rig.start();
    ASSERT_FALSE(log.finish());
    // Another part's request, and no reply at all.
    auto other = std::make_shared<wrappers::WHttpRequest>();
    other->setTag("login");
    wrappers::WHttpResponse reply(other);
    reply.setCode(500);
    log.onUploadResponse(&f.rig.http, &reply);
    log.onUploadResponse(&f.rig.http, nullptr);
    EXPECT_EQ(log.getUploadState(), replay::GameLog::UploadState::Uploading);
    EXPECT_EQ(log.getRetriesRemaining(), 3);
    EXPECT_EQ(f.rig.exits, 0);
}

TEST(GameLog, WithoutAWindowTheLastFailedUploadIsLoggedAndTheRunExits)
{
    SampleGameLog f({ "--game-log-url", "https://aar.example/" });
    for (int i = 0; i < 3; ++i)
        f.rig.scriptedTransport()->queueReply({ -1, "", "Could not resolve host" });
    testsupport::LogCapture captured;
    replay::GameLog& log = f.rig.start();
    ASSERT_FALSE(log.finish());
    for (int frame = 0; frame < 3 * replay::GameLog::kUploadRetryFrames && f.rig.exits == 0; ++frame)
        f.rig.frame();
    EXPECT_EQ(f.rig.scriptedTransport()->getSent().size(), 3u);
    EXPECT_EQ(f.rig.exits, 1);
    EXPECT_EQ(log.getUploadState(), replay::GameLog::UploadState::Done);
    EXPECT_TRUE(f.rig.commands.areUserCommandsAccepted());
    EXPECT_TRUE(captured.contains("Couldn't send GameLog."));
    EXPECT_TRUE(captured.contains("Could not resolve host"));
    EXPECT_TRUE(log.finish());
}

// The upload to the loopback test server: its after-action "add" call takes the multipart "File".
class GameLogUpload : public testsupport::HttpTestRig
{
protected:
    struct Upload {
        explicit Upload(testsupport::LoopbackServer& server)
            : log({ "--game-log-url", server.url("/api/aar/") }, transport(server))
        {
        }
        static std::unique_ptr<wrappers::HttpTransport> transport(testsupport::LoopbackServer&)
        {
            return std::make_unique<wrappers::CurlTransport>();
        }
        SampleGameLog log;
        std::vector<std::pair<std::string, std::string>> shown;
    };

    // Runs frames until the rig's exit ran or the upload gave up.
    bool runUntilDone(Upload& upload)
    {
        upload.log.rig.http.setCaBundlePath(server().caPath());
        replay::GameLog& log = *upload.log.rig.log;
        log.setMessageWindow([&upload](const std::string& text, const std::string& script) {
            upload.shown.emplace_back(text, script);
        });
        if (log.finish())
            return false;
        const auto finished = [&upload] {
            return upload.log.rig.exits > 0
                || (!upload.shown.empty() && upload.shown.back().second == "exit();");
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            upload.log.rig.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(GameLogUpload, TwoFailuresThenSuccessExitsAndTheServerHoldsTheGzippedLog)
{
    ASSERT_TRUE(server().fault(R"({"path": "/api/aar/add", "count": 2, "status": 500, "body": "empty"})"));
    Upload upload(server());
    testsupport::LogCapture captured;
    replay::GameLog& log = upload.log.rig.start();
    log.logOpenMenu("start-menu");
    ASSERT_TRUE(runUntilDone(upload));
    EXPECT_EQ(upload.log.rig.exits, 1);
    EXPECT_EQ(requestsOf("/api/aar/add"), 3);
    EXPECT_TRUE(captured.contains("Failed to send GameLog, retries remaining: 2. Details: \"HTTP 500\""));
    EXPECT_TRUE(captured.contains("Sent GameLog successfully."));
    const std::vector<std::pair<std::string, std::string>> expected {
        { "Sending GameLog, please wait (attempt 2 of 3)", "" },
        { "Sending GameLog, please wait (attempt 3 of 3)", "" }
    };
    EXPECT_EQ(upload.shown, expected);
    // What arrived is the gzipped log, whole, under the part name "File".
    const rapidjson::Document received
        = testsupport::parseJson(server().control("/_test/gamelog", "{}").second);
    ASSERT_TRUE(received.IsObject() && received.HasMember("uploads"));
    ASSERT_EQ(received["uploads"].Size(), 1u);
    const rapidjson::Value& got = received["uploads"][0];
    EXPECT_STREQ(got["part"].GetString(), "File");
    EXPECT_EQ(got["size"].GetUint64(), std::filesystem::file_size(log.getCompressedFileName()));
    EXPECT_EQ(got["records"].GetInt(), 4);
}

TEST_F(GameLogUpload, ThreeFailuresShowTheDetailsAndExitWhenTheWindowCloses)
{
    ASSERT_TRUE(server().fault(R"({"path": "/api/aar/add", "count": 3, "status": 500, "body": "empty"})"));
    Upload upload(server());
    replay::GameLog& log = upload.log.rig.start();
    ASSERT_TRUE(runUntilDone(upload));
    EXPECT_EQ(requestsOf("/api/aar/add"), 3);
    ASSERT_EQ(upload.shown.size(), 3u);
    EXPECT_EQ(upload.shown.back(),
        (std::pair<std::string, std::string>("Couldn't send GameLog.\nHTTP 500", "exit();")));
    // The player's window runs the exit; the log no longer holds it back.
    EXPECT_EQ(upload.log.rig.exits, 0);
    EXPECT_TRUE(upload.log.rig.commands.areUserCommandsAccepted());
    EXPECT_TRUE(log.finish());
}
