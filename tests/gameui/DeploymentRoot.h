// A game folder for the deployment panel's tests: the sample's data with the test's
// blueprints (a guard and its leader variant) and a scenario that starts with a deployment
// on crossroads' map ("data/scenarios/pregame/state.json"), and the build's art, fonts and
// windows.
#pragma once

#include "support/TestSupport.h"

#include <filesystem>
#include <string>

namespace testsupport
{

class DeploymentRoot
{
public:
    DeploymentRoot()
    {
        namespace fs = std::filesystem;
        const fs::path sample = binaryDir() / "data";
        const fs::path fixture = fixturePath("deployment-view/data");
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data);
        // The files the game reads from here are copied: a link would lead out of the data folder.
        for (const auto& entry : fs::directory_iterator(sample)) {
            const fs::path name = entry.path().filename();
            if (name == "blueprints")
                fs::copy(entry.path(), data / name, fs::copy_options::recursive);
            else if (name != "scenarios")
                fs::create_symlink(entry.path(), data / name);
        }
        fs::copy(fixture / "blueprints", data / "blueprints", fs::copy_options::recursive);
        const fs::path scenario = data / "scenarios" / "pregame";
        fs::create_directories(scenario);
        fs::copy_file(fixture / "scenarios" / "pregame" / "state.json", scenario / "state.json");
        fs::copy_file(sample / "scenarios" / "crossroads" / "world.json", scenario / "world.json");
        for (const char* linked : { "art", "fonts", "cs" })
            fs::create_directory_symlink(binaryDir() / linked, folder_.path() / linked);
    }
    // With a closing slash.
    std::string root() const { return folder_.str() + "/"; }

private:
    TempDir folder_;
};

} // namespace testsupport
