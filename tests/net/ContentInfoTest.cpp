// The content information: the content-hash list built once and kept; the scenario-details
// document of the sample mod and of a copy with shared scenarios, an upper-case path, a side
// without specification and a base file; the force-builder document and its cases. The
// documents are compared with golden files (TESSEL_RECORD_GOLDEN=1 writes them anew).
#include "net/ContentInfo.h"

#include "app/HeadlessSimulation.h"
#include "engine/FileUtils.h"
#include "net/ContentHash.h"
#include "support/JsonPatch.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A copy of the sample mod's data, changed by the caller before it loads, with its graph and
// an empty Library of its own.
class ContentInfoTree
{
public:
    using Change = std::function<void(const fs::path& data)>;

    // The order of steps matters: the data is copied, then changed, then loaded, so the simulation
    // and the content information both see the changed files. An empty function leaves the copy as
    // it is.
    explicit ContentInfoTree(const Change& change = {})
    {
        fs::copy(testsupport::sourceDir() / "data", folder_.path() / "data", fs::copy_options::recursive);
        // The art is linked, not copied, so it stays shared with the build folder. A change must
        // therefore keep to the data folder it is given.
        fs::create_directory_symlink(testsupport::binaryDir() / "art", folder_.path() / "art");
        if (change)
            change(folder_.path() / "data");
        headless_ = std::make_unique<app::HeadlessSimulation>(folder_.str() + "/");
        // A constructor cannot use the ASSERT macros, which return from the function. The
        // exception ends the test before any member is used half built.
        if (!headless_->isModLoaded())
            throw std::runtime_error("the changed sample mod did not load");
        app::SimulationObjects& graph = headless_->objects();
        // Built from the objects of the loaded graph, so it comes after the load check.
        info_ = std::make_unique<net::ContentInfo>(
            graph.mod, graph.armyBuilderScenarios, graph.dataPackScenarios, graph.files());
    }

    net::ContentInfo& info() { return *info_; }
    const fs::path& library() const { return library_.path(); }

private:
    // Members are built in this order and destroyed in reverse. The two folders come first, so
    // they outlast the environment setting, the simulation and the content information that work
    // in them.
    testsupport::TempDir folder_;
    testsupport::TempDir library_;
    // Needs the path of library_, so it must stay below it. As a member initialiser it takes
    // effect before the constructor body runs, so the simulation already loads with the private
    // Library, and the old environment comes back when the tree goes.
    testsupport::ScopedEnv dataHome_ { "XDG_DATA_HOME", library_.str().c_str() };
    std::unique_ptr<app::HeadlessSimulation> headless_;
    std::unique_ptr<net::ContentInfo> info_;
};

// The Library of the tree is "<XDG_DATA_HOME>/tessel/".
void contentInfoPutBase(const ContentInfoTree& tree, const std::string& text)
{
    // The text is written unchecked, which lets a test put in JSON that does not parse.
    testsupport::writeFile(tree.library() / "tessel" / "content-info-tessel-ww2-base.json", text);
}

void contentInfoGolden(const std::string& document, const std::string& name)
{
    // Being set is enough, whatever the value. A recording run writes the document into the source
    // tree and returns without comparing, so it passes with any content; the new files have to be
    // read through before they are kept.
    if (std::getenv("TESSEL_RECORD_GOLDEN")) {
        testsupport::writeFile(testsupport::sourceDir() / "tests/fixtures/content-info" / name, document);
        return;
    }
    EXPECT_EQ(document, testsupport::readFile(testsupport::fixturePath("content-info/" + name))) << name;
}

rapidjson::Document contentInfoParse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // EXPECT is used because ASSERT cannot return from a function that gives a value. After a
    // parse error the caller still gets a document, so the tests check for an object before they
    // go into it.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Turns a member into text so that whole rows can be compared as strings. "<absent>" keeps a
// missing member apart from one that holds an empty string, and "<other>" marks a type or an
// integer range not handled here.
std::string contentInfoMember(const rapidjson::Value& object, const char* key)
{
    if (!object.HasMember(key))
        return "<absent>";
    const rapidjson::Value& value = object[key];
    if (value.IsString())
        return value.GetString();
    if (value.IsBool())
        return value.GetBool() ? "true" : "false";
    if (value.IsInt())
        return std::to_string(value.GetInt());
    return "<other>";
}

// Appends JSON texts to an array member of the mod's file.
void contentInfoAppend(const fs::path& data, const char* key, size_t index, const std::string& json)
{
    // The file is read anew on each call and written back whole, so several calls in a row build
    // on each other.
    rapidjson::Document mod;
    mod.Parse(testsupport::readFile(data / "mod.json").c_str());
    rapidjson::Value* target = &mod[key];
    // The largest size_t stands for no index and appends to the array under the key itself. Any
    // other index picks an element of that array and appends to its "scenarios": "scenariopacks"
    // with 1 adds a scenario to the second pack.
    if (index != static_cast<size_t>(-1))
        target = &(*target)[static_cast<rapidjson::SizeType>(index)]["scenarios"];
    // Shares the allocator of the mod document, so the parsed values draw on the same memory as
    // the tree they are to join.
    rapidjson::Document added(&mod.GetAllocator());
    added.Parse(json.c_str());
    // Makes a deep copy in the mod's allocator, as PushBack takes over a plain value and not a
    // document.
    target->PushBack(rapidjson::Value(added, mod.GetAllocator()), mod.GetAllocator());
    testsupport::writeFile(data / "mod.json", testsupport::jsonText(mod));
}

// Crossroads in two campaigns (and its pack), and "scenarios/Upper/" in the pack: crossroads
// again with its second side's code unknown and a third side.
void contentInfoSharedScenarios(const fs::path& data)
{
    // Both campaigns name the same "crossroads/state" but give it different ids,
    // "alpha-crossroads" and "beta-crossroads", so the document shows which campaign wins. The
    // index asks for new campaigns, not for scenarios in an existing one.
    for (const char* name : { "alpha", "beta" })
        contentInfoAppend(data, "campaigns", static_cast<size_t>(-1),
            std::string(R"({"dir":"scenarios/","window":"campaign-menu-)") + name
                + R"(","nextWindow":"","victoryWindow":"","uid":")" + name + R"(","title":")"
                + (name[0] == 'a' ? "Alpha" : "Beta")
                + R"(","unordered":true,"scenarios":[{"state":"crossroads/state","humanside":0,"preview":"preview-)"
                + name + R"(","scenarioId":")" + name + R"(-crossroads"}]})");
    // Index 1 is the pack that the expected rows show as "Skirmishes". The state it names is made
    // just below, before the mod is loaded.
    contentInfoAppend(
        data, "scenariopacks", 1, R"({"state":"Upper/state","humanside":0,"scenarioId":"upper"})");
    fs::copy(data / "scenarios/crossroads", data / "scenarios/Upper", fs::copy_options::recursive);
    std::string state = testsupport::readFile(data / "scenarios/Upper/state.json");
    // Matched byte for byte, spaces included, so a change to how the sample's state is written has
    // to be repeated here.
    const std::string second = R"(1, {"Side": {"code": "red", "aid": "Hard", "al": "axis"}},)";
    const size_t at = state.find(second);
    // Stops the change before a replace at an invalid position, which would throw. The failure is
    // recorded, but the return leaves just this function and the tree goes on to load.
    ASSERT_NE(at, std::string::npos);
    // Side 1 gets a code without specification and the former side 1 becomes side 2. That gives
    // the row "Blue Army/<absent>/Red Army": the later side keeps its own number and does not move
    // up into the gap.
    state.replace(at, second.size(),
        R"(1, {"Side": {"code": "nobody", "al": "axis"}}, 2, {"Side": {"code": "red", "al": "axis"}},)");
    testsupport::writeFile(data / "scenarios/Upper/state.json", state);
}

} // namespace

TEST(ContentInfoHashes, TheListIsBuiltOnceAndKept)
{
    // Stands here for its environment: while it lives, the sample loaded next uses an empty
    // Library instead of the one shared by the tests.
    ContentInfoTree tree;
    app::HeadlessSimulation sample(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sample.isModLoaded());
    app::SimulationObjects& graph = sample.objects();
    const std::string root = testsupport::fixturePath("content-hash").string() + "/";
    engine::FileUtils files(root);
    // The mod and scenarios come from the sample, but the file access points at the hash fixture.
    // The 15 entries found therefore show that the list follows the root of the files object and
    // not the mod's own folder.
    net::ContentInfo info(graph.mod, graph.armyBuilderScenarios, graph.dataPackScenarios, files);
    net::ContentHash& first = info.getContentHashes();
    ASSERT_EQ(first.entries().size(), 15u);
    EXPECT_EQ(first.entries().front().name, "behaviours/ground.json");
    size_t length = 0;
    uint64_t checksum = 0;
    const char* blob = first.serialise(length, checksum);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(std::string(blob, length), testsupport::readFile(root + "all-content.bin"));
    // Compares addresses: the second call must return the very same object, which also keeps the
    // reference taken above good.
    EXPECT_EQ(&info.getContentHashes(), &first);
    // An info over a folder without content keeps an empty list.
    testsupport::TempDir empty;
    engine::FileUtils none(empty.str() + "/");
    net::ContentInfo nothing(graph.mod, graph.armyBuilderScenarios, graph.dataPackScenarios, none);
    EXPECT_TRUE(nothing.getContentHashes().entries().empty());
}

TEST(ContentInfoScenarioDetails, WithoutABaseFileTheLocalScenariosAreListedActive)
{
    ContentInfoTree tree;
    const std::string text = tree.info().getScenarioDetailsJson();
    contentInfoGolden(text, "scenario-details-sample.json");
    const rapidjson::Document document = contentInfoParse(text);
    // The member count is checked as well, so an additional top-level member fails the test even
    // while a new golden file is being recorded.
    ASSERT_TRUE(
        document.IsObject() && document.MemberCount() == 1 && document["UpdateScenarioDetails"].IsArray());
    std::vector<std::string> paths;
    // Paths are gathered in document order, so the comparison that follows checks the sorting too.
    // They start below the data folder, without "data/".
    for (const rapidjson::Value& scenario : document["UpdateScenarioDetails"].GetArray()) {
        paths.push_back(contentInfoMember(scenario, "Path"));
        EXPECT_EQ(contentInfoMember(scenario, "IsActive"), "true") << paths.back();
    }
    EXPECT_EQ(paths,
        (std::vector<std::string> { "campaigns/breakout/day1/state.json",
            "campaigns/breakout/day2/state.json", "campaigns/training/basics/state.json",
            "scenarios/border/001/state.json", "scenarios/border/002/state.json",
            "scenarios/crossroads/state.json", "scenarios/hill-112/state.json" }));
    // Four blanks a level and a blank after each colon.
    EXPECT_NE(text.find("{\n    \"UpdateScenarioDetails\": [\n        {\n            \"ScenarioId\": "),
        std::string::npos);

    // A base file that does not parse gives its warning and the same local-only document.
    testsupport::LogCapture log;
    // Written after the first document was made from the same object, so the second call has to
    // look at the base file again instead of giving back a kept text.
    contentInfoPutBase(tree, "{\"Scenarios\": [");
    EXPECT_EQ(tree.info().getScenarioDetailsJson(), text);
    EXPECT_TRUE(log.contains("ContentInfo: Error parsing")) << testing::PrintToString(log.lines());
}

TEST(ContentInfoScenarioDetails, BaseFileSharedScenariosAndMissingSides)
{
    // The change runs inside the constructor, so the added campaigns and the "Upper" folder are in
    // place when the mod loads. The base file can follow later, as it is needed first when the
    // document is made.
    ContentInfoTree tree(contentInfoSharedScenarios);
    contentInfoPutBase(tree,
        testsupport::readFile(testsupport::fixturePath("content-info/content-info-tessel-ww2-base.json")));
    // Starts after the tree is loaded, so the warning about the unknown side must come from making
    // the document and not from loading the mod.
    testsupport::LogCapture log;
    const std::string text = tree.info().getScenarioDetailsJson();
    contentInfoGolden(text, "scenario-details-cases.json");
    EXPECT_TRUE(log.contains("ContentInfo: Side not found: nobody"));

    const rapidjson::Document document = contentInfoParse(text);
    ASSERT_TRUE(document.IsObject() && document["UpdateScenarioDetails"].IsArray());
    // Each scenario becomes one line of text, so a failure shows path, id, state, campaign, pack
    // and sides together, and the order of rows is compared along with them.
    std::vector<std::string> rows;
    for (const rapidjson::Value& s : document["UpdateScenarioDetails"].GetArray())
        rows.push_back(contentInfoMember(s, "Path") + " id=" + contentInfoMember(s, "ScenarioId")
            + " active=" + contentInfoMember(s, "IsActive") + " campaign=" + contentInfoMember(s, "Campaign")
            + " pack=" + contentInfoMember(s, "ScenarioPack") + " sides=" + contentInfoMember(s, "Side0Name")
            + "/" + contentInfoMember(s, "Side1Name") + "/" + contentInfoMember(s, "Side2Name")
            + " phasing=" + contentInfoMember(s, "InitialPhasingSide"));
    // Nothing after "id=" or "campaign=" means a member with an empty string, as for the training
    // scenario's id, while "<absent>" means no such member. Rows go by byte order, where "U" comes
    // before "b".
    const std::vector<std::string> expected = {
        "campaigns/breakout/day1/state.json id=breakout-1 active=true campaign=Breakout pack=<absent> "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        "campaigns/breakout/day2/state.json id=breakout-2 active=true campaign=Breakout pack=<absent> "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        "campaigns/training/basics/state.json id= active=true campaign=Campaign training pack=<absent> "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        // Written with "data/" in the base file: both forms are listed, both local, in byte
        // order of the path as listed ("data/..." after "campaigns/...").
        "scenarios/hill-112/state.json id=base-hill active=true campaign=<absent> pack=Skirmishes "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        // Upper-case before lower-case; its second side has no specification, so only 0 and 2 are named.
        "scenarios/Upper/state.json id=upper active=true campaign=<absent> pack=Skirmishes "
        "sides=Blue Army/<absent>/Red Army phasing=0",
        // The base file's id wins over the mod's.
        "scenarios/border/001/state.json id=base-outpost active=true campaign=<absent> pack=Border "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        "scenarios/border/002/state.json id=border-ford active=true campaign=<absent> pack=Border "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        // Two campaigns and a pack: the first campaign's id and title, the pack named too.
        "scenarios/crossroads/state.json id=alpha-crossroads active=true campaign=Alpha pack=Skirmishes "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        "scenarios/hill-112/state.json id=base-hill active=true campaign=<absent> pack=Skirmishes "
        "sides=Blue Army/Red Army/<absent> phasing=0",
        // No longer local: inactive, with "Campaign" even when empty.
        "scenarios/packed/state.json id=base-packed active=false campaign=Old campaign pack=Old pack "
        "sides=<absent>/<absent>/<absent> phasing=0",
        "scenarios/retired/state.json id=base-retired active=false campaign= pack=<absent> "
        "sides=Blue Army/Red Army/<absent> phasing=1",
    };
    EXPECT_EQ(rows, expected);
}

TEST(ContentInfoForceBuilder, DocumentsOfTheSampleAndItsVariants)
{
    // One row describes a change to the sample and what the document must then hold. Rows without
    // a golden file are checked by their members alone.
    struct Case {
        const char* name;
        ContentInfoTree::Change change;
        // The golden file, or the members the document must have.
        const char* golden;
        // Compared in document order, so moving a member fails as well.
        std::vector<std::string> members;
        // The era's nations as the document holds them: one string with commas between the codes.
        std::string nations;
        // The expected phasing side; -1 says that the document has no force-builder scenarios to
        // look at.
        int phasing;
    };
    const std::vector<Case> cases = {
        { "sample", {}, "force-builder-sample.json", { "UpdateForceBuilderScenarios", "Eras", "Nations" },
            "bl", 1 },
        // Listed byte-wise, whatever order the file system keeps; only two-letter folders count.
        { "era folders usa, gb, fr",
            [](const fs::path& data) {
                // The new folders are empty and still count as nations. "usa" has three letters
                // and is left out, so "bl" grows to "bl,fr,gb".
                for (const char* name : { "usa", "gb", "fr" })
                    fs::create_directory(data / "armyspecs/ww2" / name);
            },
            nullptr, { "UpdateForceBuilderScenarios", "Eras", "Nations" }, "bl,fr,gb", 1 },
        { "no ps in the turn counter",
            [](const fs::path& data) {
                const fs::path state
                    = data / "data-packs/core/scenarios/meeting-engagement/hilltop/state.json";
                std::string text = testsupport::readFile(state);
                // The 9 characters are the whole text "ps": 1, with its quotes and the blank after
                // the comma, so the JSON stays valid. If the sample loses that text, replace
                // throws and the case fails. Without the member the phasing side comes out as 0
                // instead of 1.
                text.replace(text.find("\"ps\": 1, "), 9, "");
                testsupport::writeFile(state, text);
            },
            nullptr, { "UpdateForceBuilderScenarios", "Eras", "Nations" }, "bl", 0 },
        { "no core data-pack.json",
            [](const fs::path& data) { fs::remove(data / "data-packs/core/data-pack.json"); }, nullptr,
            { "Eras", "Nations" }, "bl", -1 },
    };
    for (const Case& c : cases) {
        // Each case gets a copy of its own, so one change cannot reach the next case.
        ContentInfoTree tree(c.change);
        const std::string text = tree.info().getForceBuilderInfoJson();
        if (c.golden)
            contentInfoGolden(text, c.golden);
        const rapidjson::Document document = contentInfoParse(text);
        ASSERT_TRUE(document.IsObject()) << c.name;
        std::vector<std::string> members;
        for (auto m = document.MemberBegin(); m != document.MemberEnd(); ++m)
            members.push_back(m->name.GetString());
        EXPECT_EQ(members, c.members) << c.name;
        ASSERT_TRUE(document["Eras"].IsArray() && document["Eras"].Size() == 1) << c.name;
        EXPECT_EQ(contentInfoMember(document["Eras"][0], "nations"), c.nations) << c.name;
        // Stays at 6 in each case, also where folders were added to the era: the nations listed
        // here do not follow the era's folders.
        EXPECT_EQ(document["Nations"].Size(), 6u) << c.name;
        // Must come before the lookup below, since rapidjson does not allow indexing an object by
        // a member it lacks, and without the core data pack "UpdateForceBuilderScenarios" is left
        // out altogether.
        if (c.phasing < 0)
            continue;
        const rapidjson::Value& scenarios = document["UpdateForceBuilderScenarios"];
        ASSERT_EQ(scenarios.Size(), 1u) << c.name;
        EXPECT_EQ(contentInfoMember(scenarios[0], "Path"),
            "data-packs/core/scenarios/meeting-engagement/hilltop/state.json")
            << c.name;
        // The member is read as text, so the expected number is turned into text too; a missing
        // member would show as "<absent>" and fail even where 0 is expected.
        EXPECT_EQ(contentInfoMember(scenarios[0], "InitialPhasingSide"), std::to_string(c.phasing)) << c.name;
    }
}
