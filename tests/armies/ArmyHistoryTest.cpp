// Army histories: files that read, do not read or hold entries to drop; the map and
// its file, the same bytes on every save; a failed save that keeps the old file;
// save names that would lead out of the campaigns folder; the survivors of a game.
#include "armies/ArmyHistory.h"

#include "components/Blueprint.h"
#include "components/HitPointsComponent.h"
#include "core/SavedGamePaths.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{

const std::string kHistoryDay1 = "data/campaigns/breakout/day1/state.json";
const std::string kHistoryDay2 = "data/campaigns/breakout/day2/state.json";

struct ArmyHistoryRig {
    armies::RosterEntry unit(const char* blueprint, int32_t hitPoints, const char* place = nullptr)
    {
        const components::Blueprint* found = sample.blueprints.get(blueprint, true);
        return armies::RosterEntry { found, hitPoints,
            place ? t2d::utils::internString(place) : t2d::utils::InternedString() };
    }
    armies::UnitRoster roster(std::initializer_list<armies::RosterEntry> entries)
    {
        armies::UnitRoster out;
        for (const armies::RosterEntry& entry : entries)
            out.append(entry);
        return out;
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir folder;
};

// "blueprint hp @place" per unit, for messages that show the whole roster.
std::vector<std::string> describeRoster(const armies::UnitRoster* roster)
{
    std::vector<std::string> out;
    if (!roster)
        return { "(no roster)" };
    for (const armies::RosterEntry& entry : roster->getEntries())
        out.push_back(entry.blueprint->getName() + " " + std::to_string(entry.hitPoints)
            + (entry.place ? std::string(" @") + t2d::utils::internedCString(entry.place) : std::string()));
    return out;
}

} // namespace

TEST(ArmyHistory, FilesReadAsTheirUsableEntries)
{
    ArmyHistoryRig rig;
    struct Case {
        const char* fixture;
        // Day 1's roster; empty and no roster at all are told apart by count.
        std::vector<std::string> day1;
        size_t scenarios;
        // A warning that must appear; empty: no "ArmyHistory" line at all.
        std::string warning;
    };
    const std::vector<Case> cases = {
        { "history-empty-object.json", {}, 0, "" },
        { "history-empty-file.json", {}, 0, "ArmyHistory: Error parsing '{}': 1" },
        { "history-hp-zero.json", { "truck 1 @core-centre" }, 1, "" },
        // Units of blueprints that left the mod go without a word.
        { "history-unknown-blueprint.json", { "medium-tank 2" }, 1, "" },
        { "history-duplicate-key.json", { "rifle-squad 2" }, 1, "" },
        // Of the wrong type: passed over with one warning; day 2 is no object with "e".
        { "history-wrong-types.json", { "truck 1" }, 2, "ArmyHistory: '{}': passed over 5 entries" },
    };
    for (const Case& c : cases) {
        const std::string path = testsupport::fixturePath(std::string("armies/") + c.fixture).string();
        testsupport::LogCapture log;
        armies::ArmyHistory history(path, rig.sample.blueprints);
        EXPECT_EQ(history.getScenarioCount(), c.scenarios) << c.fixture;
        if (c.scenarios > 0) {
            EXPECT_EQ(describeRoster(history.find(kHistoryDay1)), c.day1) << c.fixture;
        }
        if (c.warning.empty()) {
            EXPECT_FALSE(log.contains("ArmyHistory")) << c.fixture << testing::PrintToString(log.lines());
        } else {
            std::string warning = c.warning;
            warning.replace(warning.find("{}"), 2, path);
            EXPECT_TRUE(log.contains(warning)) << c.fixture << testing::PrintToString(log.lines());
        }
        EXPECT_FALSE(log.contains("Missing blueprint")) << c.fixture;
    }
    // An absent file is reported as one that does not parse; a root of another kind reads as empty.
    testsupport::LogCapture log;
    const std::string absent = rig.folder.str() + "/absent.json";
    EXPECT_TRUE(armies::ArmyHistory(absent, rig.sample.blueprints).isEmpty());
    EXPECT_TRUE(log.contains("ArmyHistory: Error parsing '" + absent + "': 1"));
    testsupport::writeFile(rig.folder.path() / "list.json", R"([{"h": {}}])");
    EXPECT_TRUE(armies::ArmyHistory(rig.folder.str() + "/list.json", rig.sample.blueprints).isEmpty());
    testsupport::writeFile(rig.folder.path() / "h-list.json", R"({"h": []})");
    EXPECT_TRUE(armies::ArmyHistory(rig.folder.str() + "/h-list.json", rig.sample.blueprints).isEmpty());
}

TEST(ArmyHistory, SetReplacesAndTheFileIsTheSameBytesEveryTime)
{
    ArmyHistoryRig rig;
    armies::ArmyHistory history;
    EXPECT_EQ(history.getFirstScenario(), "");
    EXPECT_EQ(history.find(kHistoryDay1), nullptr);
    history.set(kHistoryDay2, rig.roster({ rig.unit("truck", 1) }));
    history.set(kHistoryDay1, rig.roster({ rig.unit("medium-tank", 5) }));
    // Recording a scenario again replaces its roster.
    history.set(kHistoryDay1,
        rig.roster({ rig.unit("rifle-squad", 3, "core-north"), rig.unit("truck", 1, "core-centre") }));
    EXPECT_EQ(describeRoster(history.find(kHistoryDay1)),
        (std::vector<std::string> { "rifle-squad 3 @core-north", "truck 1 @core-centre" }));
    // Key order, not the order of recording.
    EXPECT_EQ(history.getFirstScenario(), kHistoryDay1);

    const std::string first = rig.folder.str() + "/first.json";
    const std::string second = rig.folder.str() + "/second.json";
    ASSERT_TRUE(history.save(first));
    // Compact, "p" only where there is a place.
    EXPECT_EQ(testsupport::readFile(first),
        R"({"h":{"data/campaigns/breakout/day1/state.json":{"e":[{"b":"rifle-squad","hp":3,"p":"core-north"},)"
        R"({"b":"truck","hp":1,"p":"core-centre"}]},"data/campaigns/breakout/day2/state.json":{"e":[{"b":"truck","hp":1}]}}})");
    testsupport::LogCapture log;
    armies::ArmyHistory reread(first, rig.sample.blueprints);
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log.lines());
    ASSERT_TRUE(reread.save(second));
    EXPECT_EQ(testsupport::readFile(second), testsupport::readFile(first));
    EXPECT_EQ(describeRoster(reread.find(kHistoryDay2)), (std::vector<std::string> { "truck 1" }));
}

TEST(ArmyHistory, AFailedSaveIsReportedAndTheOldFileStays)
{
    ArmyHistoryRig rig;
    const fs::path dir = rig.folder.path() / "campaigns";
    fs::create_directories(dir);
    const std::string path = (dir / "history.json").string();
    armies::ArmyHistory history;
    history.set(kHistoryDay1, rig.roster({ rig.unit("truck", 1) }));
    ASSERT_TRUE(history.save(path));
    const std::string before = testsupport::readFile(path);
    history.set(kHistoryDay2, rig.roster({ rig.unit("medium-tank", 4, "core-centre") }));
    testsupport::LogCapture log;
    {
        // The permissions stop an ordinary user; the size limit one they do not stop.
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 8);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(history.save(path));
        fs::permissions(dir, fs::perms::owner_all);
    }
    EXPECT_TRUE(log.contains("ArmyHistory: the history was not saved to '" + path + "'"))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(testsupport::readFile(path), before);
    // Nothing is lost: the next save writes both scenarios.
    ASSERT_TRUE(history.save(path));
    EXPECT_EQ(armies::ArmyHistory(path, rig.sample.blueprints).getScenarioCount(), 2u);
}

TEST(ArmyHistory, OnlyPlainSaveNamesBecomePaths)
{
    ArmyHistoryRig rig;
    EXPECT_EQ(armies::ArmyHistory::getPath("autosave.json"), core::getCampaignSavePath("autosave.json"));
    for (const char* name : { "../x", "/x", "a/b", "", ".." }) {
        testsupport::LogCapture log;
        EXPECT_EQ(armies::ArmyHistory::getPath(name), "") << name;
        EXPECT_TRUE(log.contains(std::string("ArmyHistory: refused the name '") + name + "'")) << name;
    }
    // A refused name reads nothing and saves nothing.
    testsupport::LogCapture log;
    EXPECT_TRUE(armies::ArmyHistory(armies::ArmyHistory::getPath("../x"), rig.sample.blueprints).isEmpty());
    armies::ArmyHistory history;
    history.set(kHistoryDay1, rig.roster({ rig.unit("truck", 1) }));
    EXPECT_FALSE(history.save(armies::ArmyHistory::getPath("a/b")));
}

TEST(ArmyHistory, SurvivorsAreTheSidesLivingCoreForceInIdOrder)
{
    ArmyHistoryRig rig;
    std::string text = testsupport::readFile(
        testsupport::binaryDir() / "data" / "scenarios" / "crossroads" / "state.json");
    // Core-force marks, in an order other than the ids'.
    struct Mark {
        const char* line;
        const char* added;
    };
    for (const Mark& mark : {
             // The truck has no HitPoints: recorded with 1.
             Mark { R"(16, {"blueprint": "truck", )", R"("CoreForce": {"p": "core-centre"}, )" },
             Mark { R"(10, {"blueprint": "rifle-squad", )",
                 R"("CoreForce": {"p": "core-north"}, "HitPoints": {"c": 2, "f": 4}, )" },
             // Destroyed: stays behind.
             Mark { R"(11, {"blueprint": "rifle-squad", )",
                 R"("CoreForce": {"p": "core-south"}, "HitPoints": {"c": 0, "f": 4}, )" },
             // No place.
             Mark { R"(14, {"blueprint": "medium-tank", )", R"("CoreForce": {"p": ""}, )" },
             // The other side's.
             Mark { R"(20, {"blueprint": "rifle-squad", )", R"("CoreForce": {"p": "core-north"}, )" },
         }) {
        const size_t at = text.find(mark.line);
        ASSERT_NE(at, std::string::npos) << mark.line;
        text.insert(at + std::strlen(mark.line), mark.added);
    }
    ASSERT_TRUE(rig.sample.headless.loadText(text, "survivors.json", "data/scenarios/crossroads/state.json",
        rig.sample.root + "data/scenarios/crossroads/", true));
    const armies::UnitRoster survivors = armies::collectSurvivors(rig.sample.entities, 0);
    const auto* tankHitPoints = static_cast<const components::HitPointsComponent*>(
        rig.sample.blueprints.get("medium-tank", true)->getComponent(components::ComponentType::HitPoints));
    ASSERT_NE(tankHitPoints, nullptr);
    EXPECT_EQ(describeRoster(&survivors),
        (std::vector<std::string> { "rifle-squad 2 @core-north",
            "medium-tank " + std::to_string(tankHitPoints->current), "truck 1 @core-centre" }));
    EXPECT_EQ(armies::collectSurvivors(rig.sample.entities, 1).getEntryCount(), 1);
    EXPECT_EQ(armies::collectSurvivors(rig.sample.entities, 2).getEntryCount(), 0);
}
