// The era test mods that carry a scenario, checked as a mod writer checks a mod
// before playing it: modcheck finds every reference, statecheck writes and reads
// the state back alike without a finding, scriptcheck parses the script.
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace
{

struct EraScenarioEraMods {
    const char* mod;
    const char* scenario;
};

const EraScenarioEraMods kEraScenariosEraMods[] = {
    { "space", "outpost" },
    { "modern", "river-crossing" },
};

int runToolEraMods(const char* tool, const std::string& arguments, std::string& output)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / tool).string() + " " + arguments + " 2>&1", &output);
}

// The mod's data as the source tree holds it, with the sample's art beside it.
class EraModFolderEraMods
{
public:
    explicit EraModFolderEraMods(const std::string& mod)
    {
        fs::create_directory_symlink(
            testsupport::sourceDir() / "tests" / "fixtures" / "mods" / mod / "data", dir_.path() / "data");
        fs::create_directory_symlink(testsupport::binaryDir() / "art", dir_.path() / "art");
    }
    std::string str() const { return dir_.str(); }

private:
    testsupport::TempDir dir_;
};

} // namespace

TEST(EraMods, EachScenarioModPassesTheTools)
{
    for (const EraScenarioEraMods& c : kEraScenariosEraMods) {
        SCOPED_TRACE(c.mod);
        const EraModFolderEraMods folder(c.mod);
        const std::string scenario = folder.str() + "/data/scenarios/" + c.scenario + "/";
        std::string output;
        EXPECT_EQ(runToolEraMods("modcheck", folder.str(), output), 0) << output;
        EXPECT_NE(output.find("All references resolve."), std::string::npos) << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << output;

        EXPECT_EQ(runToolEraMods("statecheck", scenario + "state.json", output), 0) << output;
        EXPECT_NE(output.find("OK: "), std::string::npos) << output;
        EXPECT_EQ(output.find("statecheck: "), std::string::npos) << output;

        EXPECT_EQ(runToolEraMods("scriptcheck", scenario + "main.script", output), 0) << output;
        EXPECT_NE(output.find("trigger \"Turn limit\" on StartTurn"), std::string::npos) << output;
    }
}
