// The units a scenario misplaces, found after a load and logged once by the game with the
// state file, the unit's blueprint, id and side: from the fixtures of tests/fixtures/modcheck/
// laid over a folder holding the sample's data, started as the game starts a scenario.
#include "app/SessionTestSupport.h"
#include "logic/PlacementAudit.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The sample's data through links, with the "outpost" fixture and one of its variants as
// scenarios of their own.
class PlacementAuditRoot
{
public:
    explicit PlacementAuditRoot(const std::string& variant)
    {
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data / "scenarios");
        for (const auto& entry : fs::directory_iterator(testsupport::binaryDir() / "data"))
            if (entry.path().filename() != "scenarios")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(testsupport::binaryDir() / "data" / "scenarios"))
            fs::create_directory_symlink(entry.path(), data / "scenarios" / entry.path().filename());
        fs::create_directory_symlink(testsupport::binaryDir() / "art", folder_.path() / "art");
        const fs::path scenario = data / "scenarios" / variant;
        fs::create_directories(scenario);
        for (const std::string& layer : { std::string("outpost"), variant })
            fs::copy(testsupport::fixturePath("modcheck/" + layer), scenario,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::string root() const { return folder_.str() + "/"; }

private:
    testsupport::TempDir folder_;
};

size_t countLinesWith(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(PlacementAudit, TheGameLogsEachMisplacedUnitOnceWithTheFileAndGoesOn)
{
    struct Case {
        const char* variant;
        // The one finding, as the audit words it; empty for none.
        uint32_t entity;
        const char* finding;
    };
    for (const Case& c : {
             Case { "outpost", 0, "" },
             Case { "unit-off-the-map", 21,
                 "rifle-squad 21 of side 1 stands off the map at (12, 2) and is no off-map kind" },
             Case { "unit-of-a-missing-side", 22,
                 "rifle-squad 22 of side 7 belongs to side 7, which the scenario does not have" },
             // Not only units: an objective of a missing side is no player's.
             Case { "objective-of-a-missing-side", 40,
                 "objective 40 of side 4 belongs to side 4, which the scenario does not have" },
         }) {
        PlacementAuditRoot folder(c.variant);
        sessiontest::SessionHarness h(folder.root());
        testsupport::LogCapture log;
        bool started = false;
        const std::string file = std::string("data/scenarios/") + c.variant + "/state.json";
        h.session.startGame(file, "", state::NewGameSetup {}, [&](bool ok) { started = ok; });
        h.runFrames();
        ASSERT_TRUE(started) << c.variant;

        const std::vector<logic::PlacementAudit::Finding> findings
            = logic::PlacementAudit(h.sim.entityManager, h.sim.positionInfo, h.sim.combatInfo).find();
        const std::vector<std::string> lines = log.lines();
        if (*c.finding == '\0') {
            EXPECT_TRUE(findings.empty()) << c.variant << ": " << findings.front().text;
            EXPECT_EQ(countLinesWith(lines, file + ": "), 0u) << c.variant;
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.variant;
        EXPECT_EQ(findings.front().entity, c.entity) << c.variant;
        EXPECT_EQ(findings.front().text.find(c.finding), 0u) << findings.front().text;
        // Logged once, as a warning naming the file, though the unit stays in the game.
        EXPECT_EQ(countLinesWith(lines, "warning: " + file + ": " + c.finding), 1u) << c.variant;
        EXPECT_TRUE(h.sim.entityManager.exists(c.entity)) << c.variant;
    }
}

// The sample's own scenarios place every unit soundly, the off-map kinds included
// (crossroads has off-map artillery, air support, units that enter later and a carried squad).
TEST(PlacementAudit, FindsNothingInTheSampleScenarios)
{
    for (const std::string& file : { sessiontest::kCrossroads, sessiontest::kHill, sessiontest::kBreakoutDay1 }) {
        sessiontest::SessionHarness h;
        bool started = false;
        h.session.startGame(file, "", state::NewGameSetup {}, [&](bool ok) { started = ok; });
        h.runFrames();
        ASSERT_TRUE(started) << file;
        for (const logic::PlacementAudit::Finding& finding :
            logic::PlacementAudit(h.sim.entityManager, h.sim.positionInfo, h.sim.combatInfo).find())
            ADD_FAILURE() << file << ": " << finding.text;
    }
}

} // namespace
