// The simulation's graph over the sample mod with some of its mod.json keys
// replaced by a fixture's (a patch object such as {"actionPoints": false}):
// a temporary folder holds the patched mod.json beside links to every other
// piece of the sample's data and art, so the blueprints, sides and models stay
// those of the sample.
#pragma once

#include "app/HeadlessSimulation.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>

namespace testsupport
{

class SampleModVariant
{
public:
    // patch: a fixture path under tests/fixtures; "" keeps the sample's mod.json.
    explicit SampleModVariant(const std::string& patch)
        : headless_(prepare(folder_, patch))
    {
        if (!headless_.isModLoaded())
            throw std::runtime_error("the patched sample mod did not load");
    }

    app::HeadlessSimulation& headless() { return headless_; }
    app::SimulationObjects& graph() { return headless_.objects(); }

    // Loads a state whose world lies in the same fixture folder and tells the systems, as the session does.
    bool load(const std::string& fixtureFolder, const std::string& stateName, bool newScenario = false)
    {
        const std::string folder = fixturePath(fixtureFolder).string() + "/";
        if (!headless_.loadText(readFile(folder + stateName), stateName, "data/scenarios/test/state.json",
                folder, newScenario))
            return false;
        graph().systemManager.scenarioLoaded(*graph().getWorld(), nullptr);
        return true;
    }

private:
    static std::string prepare(const TempDir& folder, const std::string& patchName)
    {
        namespace fs = std::filesystem;
        const fs::path data = folder.path() / "data";
        fs::create_directories(data);
        for (const auto& entry : fs::directory_iterator(binaryDir() / "data"))
            if (entry.path().filename() != "mod.json")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        fs::create_directory_symlink(binaryDir() / "art", folder.path() / "art");
        // The labels' fonts, for the drawing that writes text.
        fs::create_directory_symlink(binaryDir() / "fonts", folder.path() / "fonts");

        rapidjson::Document mod;
        mod.Parse(readFile(binaryDir() / "data" / "mod.json").c_str());
        if (mod.HasParseError())
            throw std::runtime_error("the sample's mod.json does not parse");
        if (!patchName.empty()) {
            rapidjson::Document patch(&mod.GetAllocator());
            patch.Parse(readFile(fixturePath(patchName)).c_str());
            if (patch.HasParseError() || !patch.IsObject())
                throw std::runtime_error(patchName + " does not parse");
            setMembers(mod, patch);
        }
        writeFile(data / "mod.json", jsonText(mod));
        return folder.str() + "/";
    }

    TempDir folder_;
    app::HeadlessSimulation headless_;
};

} // namespace testsupport
