// The worked example of docs/modding.md, run as a reader would run it: its shell steps,
// in order, in a folder laid out as the game's (tessel and modcheck beside a copy of the
// sample's data/, the art and the fonts). modcheck must pass on the new scenario, the
// computer must play it to its end, and every edit must have landed (a sed that matches
// nothing would pass silently).
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The shell blocks after the heading, each without the indentation of its fence.
std::string exampleScript(const std::string& guide, const std::string& heading)
{
    const size_t at = guide.find(heading);
    if (at == std::string::npos)
        return "";
    std::istringstream in(guide.substr(at));
    std::string script;
    std::string indent;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        const size_t fence = line.find("```");
        if (!inBlock && fence != std::string::npos && line.compare(fence, 5, "```sh") == 0) {
            inBlock = true;
            indent = line.substr(0, fence);
        } else if (inBlock && fence != std::string::npos && line.find_first_not_of(' ') == fence) {
            inBlock = false;
        } else if (inBlock) {
            script += (line.compare(0, indent.size(), indent) == 0 ? line.substr(indent.size()) : line) + "\n";
        }
    }
    return script;
}

void linkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error)
        fs::copy_file(from, to);
}

TEST(ModdingExample, BuildsChecksAndPlaysANewScenarioFromCrossroads)
{
    const std::string guide = testsupport::readFile(testsupport::sourceDir() / "docs" / "modding.md");
    const std::string script = exampleScript(guide, "## A worked example");
    ASSERT_NE(script.find("./modcheck ."), std::string::npos) << script;

    testsupport::TempDir game;
    testsupport::TempDir home;
    for (const char* tool : { "tessel", "modcheck" })
        linkOrCopy(testsupport::binaryDir() / tool, game.path() / tool);
    fs::copy(testsupport::sourceDir() / "data", game.path() / "data", fs::copy_options::recursive);
    for (const char* folder : { "art", "fonts" })
        fs::create_directory_symlink(testsupport::binaryDir() / folder, game.path() / folder);
    testsupport::writeFile(home.path() / "example.sh", "set -e\n" + script);

    std::string output;
    const int status = testsupport::runCommand("GAME='" + game.str() + "' XDG_DATA_HOME='" + home.str()
            + "' bash '" + (home.path() / "example.sh").string() + "' 2>&1",
        &output);
    EXPECT_EQ(status, 0) << script << "\n" << output;
    EXPECT_NE(output.find("No faults found."), std::string::npos) << output;
    EXPECT_NE(output.find("result:"), std::string::npos) << output;

    const fs::path scenario = game.path() / "data" / "scenarios" / "river-crossing";
    struct Edit {
        fs::path file;
        const char* text;
    };
    for (const Edit& edit : {
             Edit { scenario / "state.json", "\"title\": \"River crossing\"" },
             Edit { scenario / "world.json", "{\"spec\": \"windmill\", \"pos\": [12.1244, 3, 0]}" },
             Edit { scenario / "state.json", "10, {\"blueprint\": \"rifle-squad\", \"Position\": [2.3094, 4.0, 0.0]" },
             Edit { scenario / "state.json", "\n        28, {\"blueprint\": \"medium-tank\"" },
             Edit { scenario / "main.script", "gameTurn() == 3" },
             Edit { scenario / "main.script", "trigger(\"Second tank lost\", EntityDestroyed)" },
             Edit { game.path() / "data" / "mod.json", "{ \"state\": \"river-crossing/state\"" },
         })
        EXPECT_NE(testsupport::readFile(edit.file).find(edit.text), std::string::npos)
            << edit.file << ": " << edit.text;
}

} // namespace
