// The challenge cache: one record per id, sorted by stage in the log-in form, filtered by the
// requested stage in the list form, refreshed in place with its force-builder settings kept,
// and records that outlive a log-out for whoever still holds them.
#include "net/ChallengeCache.h"

#include "armies/ForceBuilderChallenge.h"
#include "net/Challenge.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{

// The fixtures named, as one JSON array.
rapidjson::Document cacheFixtureArray(const std::vector<std::string>& names)
{
    // The bracket alone has length 1, so the size test adds no comma before the first file: two
    // fixtures give "[A,B]" and an empty list of names gives "[]".
    std::string text = "[";
    for (const std::string& name : names)
        text += (text.size() > 1 ? "," : "")
            + testsupport::readFile(testsupport::fixturePath("net/challenges/" + name + ".json"));
    rapidjson::Document doc;
    doc.Parse((text + "]").c_str());
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a document.
    EXPECT_FALSE(doc.HasParseError());
    return doc;
}

// Keeps the order of the list, so comparing the result with a literal checks the order of the
// records as well as which ones are there.
std::vector<std::string> cacheIds(const ChallengeCache::ChallengeList& list)
{
    std::vector<std::string> ids;
    for (const auto& challenge : list)
        ids.push_back(challenge->id());
    return ids;
}

// The sample mod is built once for the suite and its cache is shared by these tests, so the cache
// is emptied before and after each of them. Without that, a record left by one test would be found
// and refreshed by the next, and the size checks would count it.
class ChallengeCacheTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sample_ = new testsupport::SampleModFactories(testsupport::binaryDir().string() + "/");
    }
    static void TearDownTestSuite()
    {
        delete sample_;
        sample_ = nullptr;
    }
    void SetUp() override { cache().clear(); }
    void TearDown() override { cache().clear(); }
    ChallengeCache& cache() { return sample_->challenges; }

    static inline testsupport::SampleModFactories* sample_ = nullptr;
};

} // namespace

// Six fixtures go in and three come out: "pre" as pre-game, "stage7" and "nowin" as playing. The
// other three (duplicate-slot, id-dots, huge-side-count) are refused and must reach neither a list
// nor the cache.
TEST_F(ChallengeCacheTest, TheLogInFormSortsReadableChallengesByStage)
{
    const rapidjson::Document doc = cacheFixtureArray(
        { "pregame", "stage-seven", "duplicate-slot", "id-dots", "no-winner", "huge-side-count" });
    ChallengeCache::ChallengeList pregame, playing, complete;
    cache().readChallenges(doc, pregame, playing, complete);
    EXPECT_EQ(cacheIds(pregame), (std::vector<std::string> { "pre" }));
    // Any stage but pre-game and complete counts as playing.
    EXPECT_EQ(cacheIds(playing), (std::vector<std::string> { "stage7", "nowin" }));
    EXPECT_TRUE(complete.empty());
    EXPECT_EQ(cache().size(), 3u) << "unreadable challenges are not stored";
    // Not an array: nothing happens.
    rapidjson::Document object;
    object.Parse("{}");
    cache().readChallenges(object, pregame, playing, complete);
    // The lists still hold the 1 + 2 records of the first read, so a sum of 3 shows that the
    // second call neither cleared nor extended them.
    EXPECT_EQ(pregame.size() + playing.size(), 3u);
}

// A record whose stage differs from the requested one is logged and left out of the list, and the
// copy already cached must not take over part of the new data.
TEST_F(ChallengeCacheTest, AListOfAnotherStageLeavesTheRecordAsItWas)
{
    const rapidjson::Document first = cacheFixtureArray({ "no-winner" });
    ChallengeCache::ChallengeList playing;
    cache().readChallengeList(first, net::ServerChallengeStage::Playing, playing);
    ASSERT_EQ(playing.size(), 1u);
    // The same id, now pre-game, in a list of playing challenges.
    rapidjson::Document changed = cacheFixtureArray({ "no-winner" });
    // Two fields are changed so that a partial refresh would show: the cached record must keep
    // stage Playing and turn 3, not take stage 0 and turn 8.
    changed[0]["stage"] = 0;
    changed[0]["turnNumber"] = 8;
    ChallengeCache::ChallengeList second;
    testsupport::LogCapture log;
    cache().readChallengeList(changed, net::ServerChallengeStage::Playing, second);
    EXPECT_TRUE(log.contains("Received a challenge at stage 'Pregame' after requesting stage 'Playing'"));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(playing[0]->stage(), net::ServerChallengeStage::Playing);
    EXPECT_EQ(playing[0]->turnNumber(), 3);
}

// A second listing of the same id writes into the existing record, so pointers handed out earlier
// see the new turn number. Settings that came through the separate force-builder call must survive
// that refresh.
TEST_F(ChallengeCacheTest, ARefreshKeepsTheAddressAndTheForceBuilderSettings)
{
    const rapidjson::Document doc = cacheFixtureArray({ "force-builder-empty" });
    ChallengeCache::ChallengeList playing;
    cache().readChallengeList(doc, net::ServerChallengeStage::Playing, playing);
    ASSERT_EQ(playing.size(), 1u);
    rapidjson::Document settings;
    settings.Parse(
        R"({"challengeId":"fbempty","points":200,"era":"ww2","side0Nation":"blue","side1Nation":"red"})");
    // The settings are matched to a cached record by challengeId, so the listing with "fbempty"
    // has to be read first.
    ASSERT_TRUE(cache().readForceBuilderChallenge(settings));
    ASSERT_NE(playing[0]->forceBuilderChallenge(), nullptr);
    EXPECT_EQ(playing[0]->forceBuilderChallenge()->getPoints(), 200);

    rapidjson::Document refreshed = cacheFixtureArray({ "force-builder-empty" });
    refreshed[0]["turnNumber"] = 5;
    ChallengeCache::ChallengeList again;
    cache().readChallengeList(refreshed, net::ServerChallengeStage::Playing, again);
    ASSERT_EQ(again.size(), 1u);
    // This compares pointers, not contents: the second list must hold the very object that the
    // first one holds.
    EXPECT_EQ(again[0], playing[0]) << "one record per id";
    EXPECT_EQ(playing[0]->turnNumber(), 5);
    ASSERT_NE(playing[0]->forceBuilderChallenge(), nullptr);
    EXPECT_EQ(playing[0]->forceBuilderChallenge()->getPoints(), 200);

    // The two refusals: settings without an id, and settings whose id matches no cached record.
    // Both return false and log their own message.
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {
             Case { R"({"points":200})", "ChallengeCache: Have Force Builder challenge with no challengeId" },
             Case { R"({"challengeId":"nobody","points":200})",
                 "ChallengeCache: Have Force Builder challenge with challengeId that does not match a known "
                 "Challenge" },
         }) {
        rapidjson::Document value;
        value.Parse(c.json);
        testsupport::LogCapture log;
        EXPECT_FALSE(cache().readForceBuilderChallenge(value)) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
    }
}

TEST_F(ChallengeCacheTest, VersionUpdatesAndClearingLeaveHeldRecordsValid)
{
    const rapidjson::Document doc = cacheFixtureArray({ "old-state-zero" });
    ChallengeCache::ChallengeList playing;
    cache().readChallengeList(doc, net::ServerChallengeStage::Playing, playing);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_FALSE(cache().updateVersion("nobody", t2d::utils::VersionNumber(2, 0, 0)));
    // The new version differs from the one the record had, so the update also drops its old game
    // state, as checked two lines below through the list's pointer.
    EXPECT_TRUE(cache().updateVersion("old0", t2d::utils::VersionNumber(2, 0, 0)));
    EXPECT_EQ(playing[0]->version()->toString(), "2.0.0");
    EXPECT_FALSE(playing[0]->hasOldGameState());

    // The test's own reference. The list and then the cache let go of theirs, and this one keeps
    // the record alive.
    std::shared_ptr<net::Challenge> held = playing[0];
    playing.clear();
    cache().clear();
    EXPECT_EQ(cache().size(), 0u);
    EXPECT_EQ(cache().find("old0"), nullptr);
    // Whoever still holds the record reads it safely.
    EXPECT_EQ(held->id(), "old0");
    // The id is no longer cached, so the update is refused and the held record stays at 2.0.0
    // instead of moving to 3.0.0.
    EXPECT_FALSE(cache().updateVersion("old0", t2d::utils::VersionNumber(3, 0, 0)));
    EXPECT_EQ(held->version()->toString(), "2.0.0");
}
