// statecheck run on every state the sample mod names: its campaigns, its
// scenario packs and its data packs, on the era test mods' scenarios, plus a
// state that does not load.
#include "app/HeadlessSimulation.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace
{

int runStatecheck(const std::string& arguments, std::string& output)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / "statecheck").string() + " " + arguments + " 2>&1", &output);
}

// "data/" + folder + state + ".json" for every scenario of the mod's campaigns and packs.
std::vector<std::string> statesTheModNames()
{
    rapidjson::Document mod;
    mod.Parse(testsupport::readFile(testsupport::sourceDir() / "data/mod.json").c_str());
    std::vector<std::string> states;
    for (const char* list : { "campaigns", "scenariopacks" })
        for (const auto& entry : mod[list].GetArray())
            for (const auto& scenario : entry["scenarios"].GetArray())
                states.push_back(std::string("data/") + entry["dir"].GetString()
                    + scenario["state"].GetString() + ".json");
    return states;
}

TEST(Statecheck, EveryStateOfTheSampleModSurvivesASaveAndLoad)
{
    std::vector<std::string> states = statesTheModNames();
    ASSERT_EQ(states.size(), 7u);
    states.push_back("data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json");
    for (const std::string& state : states) {
        std::string output;
        EXPECT_EQ(runStatecheck((testsupport::binaryDir() / state).string(), output), 0) << state << "\n"
                                                                                         << output;
        EXPECT_NE(output.find("OK: "), std::string::npos) << output;
        EXPECT_NE(output.find("reload " + state + ": "), std::string::npos) << output;
    }
}

// Each scenario of the era test mods loads, saves and loads again alike in its own
// mod, with nothing worth a warning.
TEST(Statecheck, EveryStateOfTheEraTestModsSurvivesASaveAndLoad)
{
    namespace fs = std::filesystem;
    size_t checked = 0;
    for (const auto& mod : fs::directory_iterator(testsupport::fixturePath("mods"))) {
        const fs::path scenarios = mod.path() / "data" / "scenarios";
        if (!fs::is_directory(scenarios))
            continue;
        testsupport::TempDir copy;
        fs::copy(mod.path(), copy.path(), fs::copy_options::recursive);
        fs::create_directory_symlink(testsupport::binaryDir() / "art", copy.path() / "art");
        for (const auto& scenario : fs::directory_iterator(scenarios)) {
            const fs::path state = copy.path() / "data" / "scenarios" / scenario.path().filename() / "state.json";
            std::string output;
            EXPECT_EQ(runStatecheck(state.string(), output), 0) << state << "\n" << output;
            EXPECT_NE(output.find("OK: "), std::string::npos) << output;
            EXPECT_EQ(output.find("warning"), std::string::npos) << output;
            ++checked;
        }
    }
    // The Napoleonic and Ancient scenarios at least: a loop that finds none checks nothing.
    EXPECT_GE(checked, 2u);
}

TEST(Statecheck, WritesAContainerAndRefusesWhatDoesNotLoad)
{
    testsupport::TempDir dir;
    const std::string state = (testsupport::binaryDir() / "data/scenarios/hill-112/state.json").string();
    std::string output;
    ASSERT_EQ(runStatecheck(state + " --bin " + dir.str() + "/hill.bin", output), 0) << output;
    std::string again;
    // The sample mod's own folder holds the state, so the container is checked there.
    testsupport::writeFile(dir.path() / "unused", "");
    EXPECT_GT(testsupport::readFile(dir.path() / "hill.bin").size(), 4u);

    EXPECT_EQ(runStatecheck(dir.str() + "/state.json", output), 2) << output;
    EXPECT_NE(output.find("does not lie below a data/ folder"), std::string::npos) << output;
    EXPECT_EQ(runStatecheck("", output), 2);
    EXPECT_NE(output.find("usage: statecheck"), std::string::npos) << output;
    // Asking for help is no mistake: the usage goes to standard output.
    std::string help;
    ASSERT_EQ(
        testsupport::runCommand((testsupport::binaryDir() / "statecheck").string() + " --help", &help), 0);
    EXPECT_EQ(help.find("usage: statecheck"), 0u) << help;
}

TEST(Statecheck, ChecksASavedGameWhereverItLies)
{
    // Saved games as the Library holds them, outside any data/ folder: a plain one that names its
    // scenario, and the packed one statecheck itself writes.
    testsupport::TempDir dir;
    const std::string scenario = "data/scenarios/hill-112/state.json";
    app::HeadlessSimulation objects(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(objects.loadFile((testsupport::binaryDir() / scenario).string(), scenario, true));
    const std::string saved = objects.writeText();
    ASSERT_NE(saved.find("\"originalstate\":\"" + scenario + "\""), std::string::npos);
    testsupport::writeFile(dir.path() / "autosave.json", saved);
    std::string output;
    ASSERT_EQ(
        runStatecheck(
            (testsupport::binaryDir() / scenario).string() + " --bin " + dir.str() + "/hill.bin", output),
        0)
        << output;
    struct Case {
        std::string arguments;
        const char* name;
    };
    for (const Case& c : { Case { dir.str() + "/autosave.json", "autosave.json" },
             Case { dir.str() + "/hill.bin", "hill.bin" },
             Case { "--saved-game " + dir.str() + "/autosave.json", "autosave.json" } }) {
        EXPECT_EQ(runStatecheck(c.arguments, output), 0) << c.arguments << "\n" << output;
        EXPECT_NE(output.find(std::string("reload ") + c.name + ": "), std::string::npos) << output;
        EXPECT_NE(output.find("OK: "), std::string::npos) << output;
    }
    // A scenario's own state outside data/ is still refused: its world lies beside it.
    testsupport::writeFile(
        dir.path() / "state.json", testsupport::readFile(testsupport::binaryDir() / scenario));
    EXPECT_EQ(runStatecheck(dir.str() + "/state.json", output), 2) << output;
}

TEST(Statecheck, NamesTheLineOfEachFindingInAState)
{
    struct Case {
        const char* from;
        const char* to;
        int status;
        const char* finding;
    };
    const std::string state = "data/scenarios/hill-112/state.json";
    for (const Case& c :
        {
            // Read by no one: worth a warning, but the state still checks out.
            Case { "    \"title\"", "    \"weather\": \"rain\",\n    \"title\"", 0,
                "statecheck: warning: data/scenarios/hill-112/state.json: line 2: unknown top-level key "
                "'weather' (no reader uses it)" },
            Case { "\"control-point\"", "\"contrl-point\"", 1,
                "statecheck: error: data/scenarios/hill-112/state.json: line 24: no blueprint 'contrl-point' "
                "(looked for contrl-point.json in data/blueprints/, data/blueprints/weapon-spawn/, "
                "data/blueprints/variants/)" },
            Case { "        11, {", "        10, {", 1,
                "statecheck: error: data/scenarios/hill-112/state.json: line 19: entity id 10 is given twice "
                "(first at line 18)" },
        }) {
        testsupport::TempDir mod;
        std::filesystem::copy(
            testsupport::sourceDir() / "data", mod.path() / "data", std::filesystem::copy_options::recursive);
        std::string text = testsupport::readFile(mod.path() / state);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        testsupport::writeFile(mod.path() / state, text);

        std::string output;
        EXPECT_EQ(runStatecheck((mod.path() / state).string(), output), c.status) << output;
        EXPECT_NE(output.find(c.finding), std::string::npos) << output;
        EXPECT_EQ(output.find("OK: ") != std::string::npos, c.status == 0) << output;
    }
}

} // namespace
