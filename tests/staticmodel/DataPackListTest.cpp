// The data packs and their scenario lists: the sample pack, folders that are no
// packs or no playable scenarios, broken descriptions, and sorted listings.
#include "staticmodel/DataPackList.h"

#include "engine/FileUtils.h"
#include "staticmodel/DataPackScenarioList.h"
#include "staticmodel/ScenarioDetails.h"
#include "support/LogCapture.h"
#include "support/WorldTestMod.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace core;
using testsupport::LogCapture;

namespace
{

// A data-packs folder in a fresh resource root.
class PackFolder
{
public:
    PackFolder()
        : files_(dir_.str() + "/")
    {
    }
    // The path is relative to data/data-packs. Without a text the file is created empty, which is
    // enough where only its presence counts.
    void write(const std::string& path, const std::string& text = "")
    {
        testsupport::writeFile(dir_.path() / "data" / "data-packs" / path, text);
    }
    // Writes the three files a folder needs to count as a playable scenario. They stay empty, so
    // the listing can't depend on their contents.
    void playable(const std::string& scenarioFolder)
    {
        for (const char* name : { "main.script", "state.json", "world.json" })
            write(scenarioFolder + "/" + name);
    }
    const engine::FileUtils& files() const { return files_; }
    std::string packsDir() const { return dir_.str() + "/data/data-packs/"; }

private:
    // Must stay above files_: members are initialised in the order they are declared, and files_
    // is built from this folder's path.
    testsupport::TempDir dir_;
    engine::FileUtils files_;
};

} // namespace

TEST(DataPackList, SamplePack)
{
    testsupport::WorldTestMod sample;
    DataPackList packs(sample.files());
    // "basic", and "core", whose force-builder catalogue the content information reads.
    ASSERT_EQ(packs.size(), 2u);
    ASSERT_NE(packs.find("core"), nullptr);
    ASSERT_NE(packs.find("basic"), nullptr);
    const DataPack& basic = *packs.find("basic");
    EXPECT_EQ(basic.name, "basic");
    EXPECT_EQ(basic.directory, packs.getDirectory() + "basic/");
    // A preview is keyed by scenario type and scenario name, joined by a slash.
    EXPECT_EQ(basic.previews,
        (std::map<std::string, std::string> {
            { "meeting-engagement/farmland", "data-pack-basic/farmland.png" } }));
    EXPECT_EQ(packs.at(2), nullptr);
    // Pack names are case-sensitive.
    EXPECT_EQ(packs.find("Basic"), nullptr);

    DataPackScenarioList scenarios(packs);
    std::vector<std::string> found;
    // Each result is "pack/scenario" without the type, so the type has to be given again when the
    // folder is asked for.
    scenarios.findScenarios(found, "meeting-engagement");
    ASSERT_EQ(found, (std::vector<std::string> { "basic/farmland", "core/hilltop" }));
    const std::string folder = scenarios.getScenarioDirectory(found[0], "meeting-engagement");
    EXPECT_EQ(folder, basic.directory + "scenarios/meeting-engagement/farmland/");
    // The map choice shows the scenario's details from its folder.
    staticmodel::ScenarioDetails details(
        sample.files(), folder + "state.json", sample.mod().getCampaignList());
    EXPECT_EQ(details.getTitle(), "Farmland");
    EXPECT_EQ(details.getHexCount(), 120);
    EXPECT_EQ(details.getSides().size(), 2u);
}

TEST(DataPackList, PacksAndPlayableScenarios)
{
    PackFolder folder;
    // Only s1 of type "t" yields a preview, and its later entry replaces the earlier one. The
    // others are passed over: an empty name, a missing preview, a number as name, a bare number,
    // and the type "u", whose value is an object and not an array.
    folder.write("pack-a/data-pack.json", R"({"scenarios": {"t": [{"scenario": "s1", "preview": "p1"},
        {"scenario": "s1", "preview": "p1-later"}, {"scenario": "", "preview": "x"}, {"scenario": "s2"},
        {"scenario": 5, "preview": "x"}, 7], "u": {"scenario": "s9", "preview": "x"}}, "other": 1})");
    folder.playable("pack-a/scenarios/t/s1");
    // A description that does not parse still makes the folder a pack. It has no previews, but its
    // scenario folders are listed.
    folder.write("pack-b/data-pack.json", "{ not json");
    folder.playable("pack-b/scenarios/t/s1");
    folder.playable("pack-b/scenarios/t/s0");
    // Same scenario name under another type: the listing for "t" must not gain a second pack-b/s1
    // from it.
    folder.playable("pack-b/scenarios/u/s1");
    // Not playable: a file missing, a file that is a folder, a hidden folder.
    folder.write("pack-b/scenarios/t/no-world/main.script");
    folder.write("pack-b/scenarios/t/no-world/state.json");
    folder.write("pack-b/scenarios/t/world-folder/main.script");
    folder.write("pack-b/scenarios/t/world-folder/state.json");
    // Writing a file below world.json makes world.json itself a folder.
    folder.write("pack-b/scenarios/t/world-folder/world.json/x");
    folder.playable("pack-b/scenarios/t/.hidden");
    // Not a pack: no description.
    folder.playable("pack-c/scenarios/t/s1");
    // Neither a hidden folder with a description nor a plain file beside the packs counts as a
    // pack, so the size below stays 2.
    folder.write(".hidden-pack/data-pack.json", "{}");
    folder.write("scenario-types.json", "{}");

    LogCapture log;
    DataPackList packs(folder.files());
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_TRUE(log.contains("DataPackList: Error parsing"));
    const DataPack* a = packs.find("pack-a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->previews, (std::map<std::string, std::string> { { "t/s1", "p1-later" } }));
    ASSERT_TRUE(packs.find("pack-b"));
    EXPECT_TRUE(packs.find("pack-b")->previews.empty());
    EXPECT_EQ(packs.find("pack-c"), nullptr);

    DataPackScenarioList scenarios(packs);
    // Starts with an entry to show that findScenarios adds to the vector and leaves the whole of
    // it sorted, not just the new part.
    std::vector<std::string> found { "pack-z/old" };
    scenarios.findScenarios(found, "t");
    EXPECT_EQ(found, (std::vector<std::string> { "pack-a/s1", "pack-b/s0", "pack-b/s1", "pack-z/old" }));
    scenarios.findScenarios(found, "t");
    // Duplicates are kept: the four entries from before plus the three found again make seven.
    EXPECT_EQ(found.size(), 7u);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    found.clear();
    scenarios.findScenarios(found, "none");
    EXPECT_TRUE(found.empty());

    EXPECT_EQ(scenarios.getScenarioDirectory("pack-b/s1", "u"), folder.packsDir() + "pack-b/scenarios/u/s1/");
    // Without a slash the text names no scenario, and the result is empty. An unknown pack, as in
    // the next line, gives the same.
    EXPECT_EQ(scenarios.getScenarioDirectory("pack-b", "u"), "");
    EXPECT_EQ(scenarios.getScenarioDirectory("pack-c/s1", "t"), "");
    // Only the part before the slash is looked up, so the scenario need not exist. Without a slash
    // no pack is found, even when the text is a pack's name.
    EXPECT_EQ(scenarios.findPack("pack-a/anything"), a);
    EXPECT_EQ(scenarios.findPack("pack-a"), nullptr);
}

// A missing data-packs folder is an ordinary case: the list is empty and nothing is logged.
TEST(DataPackList, NoPacksFolder)
{
    testsupport::TempDir empty;
    engine::FileUtils files(empty.str() + "/");
    LogCapture log;
    DataPackList packs(files);
    EXPECT_EQ(packs.size(), 0u);
    std::vector<std::string> found;
    DataPackScenarioList(packs).findScenarios(found, "t");
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(log.empty());
}
