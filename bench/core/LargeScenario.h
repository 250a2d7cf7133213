// Writes a 100 x 100 scenario with 400 units (rifle squads, tanks and trucks of the
// sample blueprints, half a side each) into a folder that holds the sample mod's data
// beside it, for the session's load and save benchmarks and the map screen's commands.
#pragma once

#include "engine/Math.h"
#include "staticmodel/HexGrid.h"
#include "support/GeneratedWorlds.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace benchsupport
{

constexpr int kLargeSide = 100;
constexpr int kLargeUnits = 400;

inline std::string largeScenarioState()
{
    // A playable game as crossroads is one: the counter's tree begins the first turn, each
    // side has its action points (without them no unit may act) and its camera.
    const engine::Vec2 blueCamera = staticmodel::HexGrid::getHexCentre(19, 48);
    const engine::Vec2 redCamera = staticmodel::HexGrid::getHexCentre(69, 48);
    std::string entities = fmt::format(R"(0, {{"Side": {{"code": "blue", "al": "allies"}}}},
        1, {{"Side": {{"code": "red", "al": "axis"}}}},
        {{"TurnCounter": {{"gt": 1, "ps": 0, "fs": 0}}, "BehaviourTree": {{"t": "turn-counter"}}}},
        {{"ScriptUI": {{"ui": {{}}, "var": {{}}}}}},
        {{"Camera": 1.0, "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": 0}}}},
        {{"Camera": 1.0, "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": 1}}}},
        {{"ActionPoints": {{"s": 0, "i": 6}}, "Allegiance": {{"s": 0}}}},
        {{"ActionPoints": {{"s": 1, "i": 6}}, "Allegiance": {{"s": 1}}}})",
        blueCamera.x, blueCamera.y, redCamera.x, redCamera.y);
    static const char* const kBlueprints[] = { "rifle-squad", "medium-tank", "truck" };
    for (int i = 0; i < kLargeUnits; ++i) {
        // Twenty columns of twenty units, a side's ten columns on each half of the map.
        const int side = i < kLargeUnits / 2 ? 0 : 1;
        const int column = (i / 20) * 2 + (side ? 40 : 10);
        const int row = (i % 20) * 4 + 10;
        const engine::Vec2 at = staticmodel::HexGrid::getHexCentre(column, row);
        entities += fmt::format(R"(,
        {}, {{"blueprint": "{}", "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": {}}}}})",
            100 + i, kBlueprints[i % 3], at.x, at.y, side);
    }
    return R"({"title": "Large", "world": "world.json", "script": "main.script", "aiSides": [1], "entities": [
        )"
        + entities + "\n]}\n";
}

// root/data/ links every folder of the sample data but "scenarios", which holds
// crossroads and "large"; root/art and root/fonts link the build's. Returns root.
inline std::string writeLargeScenarioTree(const std::string& sampleRoot, const std::string& root)
{
    namespace fs = std::filesystem;
    fs::remove_all(root);
    fs::create_directories(root + "data/scenarios/large");
    for (const char* folder : { "art", "fonts" })
        if (fs::exists(sampleRoot + folder))
            fs::create_directory_symlink(sampleRoot + folder, root + folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(sampleRoot + "data"))
        if (entry.path().filename() != "scenarios")
            fs::create_symlink(
                fs::canonical(entry.path()), root + "data/" + entry.path().filename().string());
    fs::create_directory_symlink(
        fs::canonical(sampleRoot + "data/scenarios/crossroads"), root + "data/scenarios/crossroads");
    const std::string folder = root + "data/scenarios/large/";
    std::ofstream(folder + "world.json") << testsupport::hillyWorldJson(kLargeSide, 7, 6, 9);
    std::ofstream(folder + "state.json") << largeScenarioState();
    std::ofstream(folder + "main.script") << "";
    return root;
}

} // namespace benchsupport
