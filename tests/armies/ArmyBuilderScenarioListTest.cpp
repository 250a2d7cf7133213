// The force builder's scenario types and the type folders of every data pack.
#include "armies/ArmyBuilderScenarioList.h"

#include "engine/FileUtils.h"
#include "staticmodel/DataPackList.h"
#include "support/LogCapture.h"
#include "support/WorldTestMod.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace armies;
using testsupport::LogCapture;

namespace
{

// Flattens the records to their folder names in list order, so one comparison checks both which
// types were kept and their sequence. Each pointer is dereferenced, so none may be null.
std::vector<std::string> dirs(const std::vector<const ArmyBuilderScenarioType*>& types)
{
    std::vector<std::string> result;
    for (const ArmyBuilderScenarioType* type : types)
        result.push_back(type->dir);
    return result;
}

} // namespace

TEST(ArmyBuilderScenarioList, SampleTypesAndFolders)
{
    testsupport::WorldTestMod sample;
    core::DataPackList packs(sample.files());
    ArmyBuilderScenarioList list(packs, sample.files());
    std::vector<const ArmyBuilderScenarioType*> types;
    list.getScenarioTypes(types);
    // An ASSERT, because types[0] and types[1] are indexed below and a shorter list would be read
    // out of bounds.
    ASSERT_EQ(dirs(types), (std::vector<std::string> { "meeting-engagement", "attack-defence" }));
    EXPECT_EQ(types[0]->title, "Meeting engagement");
    EXPECT_FALSE(types[1]->description.empty());
    // Read once: a second call hands out the same records.
    std::vector<const ArmyBuilderScenarioType*> again;
    list.getScenarioTypes(again);
    // This compares pointers, not text: freshly built records with equal contents would still
    // fail.
    EXPECT_EQ(again, types);

    // The entry put in beforehand shows that findAllScenarios appends and does not clear the
    // vector.
    std::vector<std::string> folders { "kept" };
    list.findAllScenarios(folders);
    // Listing order: only the appended part is compared, sorted.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], "kept");
    // Sorting starts after the first element; a full sort would move "kept" behind the "basic/"
    // and "core/" entries.
    std::sort(folders.begin() + 1, folders.end());
    EXPECT_EQ(folders,
        (std::vector<std::string> {
            "kept", "basic/attack-defence", "basic/meeting-engagement", "core/meeting-engagement" }));
    EXPECT_EQ(list.getScenarioPath("basic/meeting-engagement"), "basic/scenarios/meeting-engagement/");
    // A path with no type part and one with an unknown pack both give an empty string.
    EXPECT_EQ(list.getScenarioPath("basic"), "");
    EXPECT_EQ(list.getScenarioPath("none/meeting-engagement"), "");
}

TEST(ArmyBuilderScenarioList, KeptTypesAndAFileThatComesLater)
{
    testsupport::TempDir dir;
    engine::FileUtils files(dir.str() + "/");
    const auto typesFile = dir.path() / "data" / "data-packs" / "scenario-types.json";
    testsupport::writeFile(dir.path() / "data" / "data-packs" / "p" / "data-pack.json", "{}");
    core::DataPackList packs(files);
    ArmyBuilderScenarioList list(packs, files);

    // The types file does not exist yet, which gives an empty list and not an error.
    std::vector<const ArmyBuilderScenarioType*> types;
    list.getScenarioTypes(types);
    EXPECT_TRUE(types.empty());

    // Three of the six entries survive: an empty dir, a missing title and a bare number each drop
    // the entry, while a description that is not a string only leaves that field empty.
    testsupport::writeFile(typesFile, R"({"scenario-types": [{"dir": "", "title": "no dir"},
        {"dir": "d1", "title": "T1"}, {"dir": "d2"}, 3, {"dir": "d3", "title": "T3", "description": 4},
        {"dir": "d4", "title": "T4", "description": "four"}]})");
    // The earlier empty result must not stick: the same list object has to pick up the file
    // written since.
    list.getScenarioTypes(types);
    ASSERT_EQ(dirs(types), (std::vector<std::string> { "d1", "d3", "d4" }));
    EXPECT_EQ(types[1]->description, "");
    EXPECT_EQ(types[2]->description, "four");

    // No "scenarios/" folder in the pack: no type folders.
    std::vector<std::string> folders;
    list.findAllScenarios(folders);
    EXPECT_TRUE(folders.empty());
}
