// Writes a 100 x 100 scenario whose two sides each have two deployment areas (a front
// and a rear of eight columns by twenty rows), with a company entity group of sixty
// units worth 400 points in all, into a folder that holds the sample mod's data beside
// it: what the deployer's benchmark deploys.
#pragma once

#include "support/GeneratedWorlds.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace benchsupport
{

constexpr int kDeploymentSide = 100;

// The hexes of columns [firstColumn, firstColumn + 8) in rows [40, 60), as a JSON array.
inline std::string deploymentAreaJson(int firstColumn)
{
    std::string json = "[";
    for (int row = 40; row < 60; ++row)
        for (int column = firstColumn; column < firstColumn + 8; ++column)
            json += (json.size() > 1 ? ", " : "") + std::to_string(row * kDeploymentSide + column);
    return json + "]";
}

inline std::string deploymentWorldJson()
{
    std::string world = testsupport::hillyWorldJson(kDeploymentSide, 5, 7, 9);
    world.pop_back();
    return world + R"(, "areas": {"deploy0-front": )" + deploymentAreaJson(30)
        + R"(, "deploy0-rear": )" + deploymentAreaJson(10) + R"(, "deploy1-front": )" + deploymentAreaJson(62)
        + R"(, "deploy1-rear": )" + deploymentAreaJson(82) + "}}";
}

// Fifteen units of 100 points: five trucks (6 each), each followed by two squads (7 each) that board it.
inline std::string companyEntityGroupJson()
{
    std::string json = R"({"entities": [)";
    for (int i = 0; i < 5; ++i)
        json += std::string(i ? ", " : "") + R"({"blueprint": "truck", "VictoryPoints": {"v": 1, "ap": 6}}, )"
            + R"({"blueprint": "rifle-squad", "VictoryPoints": {"v": 1, "ap": 7}}, )"
            + R"({"blueprint": "rifle-squad", "VictoryPoints": {"v": 1, "ap": 7}})";
    return json + "]}\n";
}

// Four such companies, two at the front and two in the rear: 60 units, 400 points.
inline const char* kDeploymentArmyGroups = R"([
    {"name": "First", "entities": "bench-company", "deploymentArea": "front"},
    {"name": "Second", "entities": "bench-company", "deploymentArea": "front"},
    {"name": "Third", "entities": "bench-company", "deploymentArea": "rear"},
    {"name": "Fourth", "entities": "bench-company", "deploymentArea": "rear"}])";

// root/data/ links every folder of the sample data but "scenarios" and "entitygroups";
// the sample's entity groups are copied beside the company's. root/art and root/fonts
// link the build's. Returns the state's path from root on.
inline std::string writeDeploymentScenarioTree(const std::string& sampleRoot, const std::string& root)
{
    namespace fs = std::filesystem;
    fs::remove_all(root);
    fs::create_directories(root + "data/scenarios/deployment");
    for (const char* folder : { "art", "fonts" })
        if (fs::exists(sampleRoot + folder))
            fs::create_directory_symlink(sampleRoot + folder, root + folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(sampleRoot + "data")) {
        const std::string name = entry.path().filename().string();
        if (name != "scenarios" && name != "entitygroups")
            fs::create_symlink(fs::canonical(entry.path()), root + "data/" + name);
    }
    fs::copy(fs::canonical(sampleRoot + "data/entitygroups"), root + "data/entitygroups");
    std::ofstream(root + "data/entitygroups/bench-company.json") << companyEntityGroupJson();
    const std::string folder = root + "data/scenarios/deployment/";
    std::ofstream(folder + "world.json") << deploymentWorldJson();
    std::ofstream(folder + "state.json") << R"({"title": "Deployment", "world": "world.json", "script": "main.script",
    "aiSides": [1], "entities": [
        0, {"Side": {"code": "blue", "al": "allies"}},
        1, {"Side": {"code": "red", "al": "axis"}},
        {"TurnCounter": {"gt": 1, "ps": 0, "fs": 0}},
        {"ScriptUI": {"ui": {}, "var": {}}}
    ]}
)";
    std::ofstream(folder + "main.script") << "";
    return "data/scenarios/deployment/state.json";
}

} // namespace benchsupport
