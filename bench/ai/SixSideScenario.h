// Writes a 40 x 41 scenario for the sample mod with six sides of fifteen units
// each (rifle squads and medium tanks), seven control points between them and a
// turn limit that always ends the game on score: what the computer players'
// benchmarks play. The woods and hills follow the seed; the units and control
// points stand on open ground.
#pragma once

#include "staticmodel/HexGrid.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace benchsupport
{

constexpr int kSixSideColumns = 40;
constexpr int kSixSideRows = 41;
constexpr int kSixSides = 6;
constexpr int kSixSideUnitsPerSide = 15;
constexpr int kSixSideTurnLimit = 12;

// The side codes of the sample data, side 0 first.
inline constexpr std::array<const char*, kSixSides> kSixSideCodes
    = { "blue", "red", "green", "yellow", "grey", "purple" };

// The first unit's id; side s owns the next fifteen from kSixSideFirstUnit + 100 s.
constexpr uint32_t kSixSideFirstUnit = 100;
constexpr uint32_t kSixSideFirstControlPoint = 20;

// (column, row) of every control point: the centre and a ring around it.
inline constexpr std::array<std::pair<int, int>, 7> kSixSideControlPoints
    = { { { 20, 20 }, { 20, 11 }, { 20, 30 }, { 10, 15 }, { 30, 15 }, { 10, 26 }, { 30, 26 } } };

// (column, row) of a side's unit: three deployment zones along the top edge and
// three along the bottom, each five units wide and three deep, one hex apart.
inline std::pair<int, int> sixSideUnitHex(int side, int unit)
{
    const int zoneColumn = 3 + (side % 3) * 13;
    const int zoneRow = side < 3 ? 1 : kSixSideRows - 6;
    return { zoneColumn + (unit % 5) * 2, zoneRow + (unit / 5) * 2 };
}

inline std::string sixSideWorldJson(uint32_t seed)
{
    std::set<std::pair<int, int>> clear(kSixSideControlPoints.begin(), kSixSideControlPoints.end());
    for (int side = 0; side < kSixSides; ++side)
        for (int unit = 0; unit < kSixSideUnitsPerSide; ++unit)
            clear.insert(sixSideUnitHex(side, unit));
    std::string json = fmt::format(
        R"({{"genre": "temperate", "map": {{"baseterrain": "green", "cols": {}, "rows": {}, "hexes": [)",
        kSixSideColumns, kSixSideRows);
    uint32_t state = seed * 2654435761u + 1u;
    for (int row = 0; row < kSixSideRows; ++row)
        for (int column = 0; column < kSixSideColumns; ++column) {
            state = state * 1103515245u + 12345u;
            json += row + column ? ", {" : "{";
            // Low ridges running across the map, shifted by the seed.
            const int wave = static_cast<int>((static_cast<uint32_t>(row / 5 + column / 7) + seed) % 4);
            json += "\"e\": " + std::to_string(wave < 3 ? wave : 1);
            // Light woods on about one hex in eight, dense woods on one in thirty-two.
            const uint32_t roll = (state >> 16) % 32;
            if (!clear.contains({ column, row }) && roll < 4)
                json += ", \"t2\": " + std::to_string(roll == 0 ? 2 : 1);
            json += "}";
        }
    return json + "]}}\n";
}

inline std::string sixSideStateJson()
{
    std::string entities;
    for (int side = 0; side < kSixSides; ++side) {
        const auto camera = staticmodel::HexGrid::getHexCentre(
            sixSideUnitHex(side, 7).first, sixSideUnitHex(side, 7).second);
        entities += fmt::format(R"({}{}, {{"Side": {{"code": "{}", "aid": "Hard", "al": "{}"}}}},
        {{"Camera": 1.0, "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": {}}}}},
        {{"ActionPoints": {{"s": {}, "i": 6}}, "Allegiance": {{"s": {}}}}})",
            side ? ",\n        " : "", side, kSixSideCodes[static_cast<size_t>(side)],
            kSixSideCodes[static_cast<size_t>(side)], camera.x, camera.y, side, side, side, side);
    }
    entities += R"(,
        {"TurnCounter": {"gt": 1, "ps": 0, "fs": 0}, "BehaviourTree": {"t": "turn-counter"}},
        {"ScriptUI": {"ui": {}, "var": {}}})";
    for (int side = 0; side < kSixSides; ++side)
        for (int unit = 0; unit < kSixSideUnitsPerSide; ++unit) {
            const auto [column, row] = sixSideUnitHex(side, unit);
            const auto at = staticmodel::HexGrid::getHexCentre(column, row);
            // Units face the centre of the map: down from the top edge, up from the bottom.
            entities += fmt::format(R"(,
        {}, {{"blueprint": "{}", "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": {}}}, "Facing": [0.0, {}]}})",
                kSixSideFirstUnit + 100 * static_cast<uint32_t>(side) + static_cast<uint32_t>(unit),
                unit % 4 == 3 ? "medium-tank" : "rifle-squad", at.x, at.y, side, side < 3 ? "1.0" : "-1.0");
        }
    for (size_t point = 0; point < kSixSideControlPoints.size(); ++point) {
        const auto at = staticmodel::HexGrid::getHexCentre(
            kSixSideControlPoints[point].first, kSixSideControlPoints[point].second);
        entities += fmt::format(R"(,
        {}, {{"blueprint": "control-point", "Position": [{:.4f}, {:.4f}, 0.0]}})",
            kSixSideFirstControlPoint + point, at.x, at.y);
    }
    std::string aiSides;
    for (int side = 0; side < kSixSides; ++side)
        aiSides += (side ? ", " : "") + std::to_string(side);
    return R"({"title": "Six sides", "world": "world.json", "script": "main.script", "aiSides": [)" + aiSides
        + R"(], "entities": [
        )"
        + entities + "\n]}\n";
}

inline std::string sixSideScript()
{
    std::string scores;
    for (int side = 0; side < kSixSides; ++side)
        scores += fmt::format("        setScore({0}, controlPointVictoryPoints({0}));\n", side);
    return fmt::format(
        R"(// Six sides: whoever holds the most control points when the turn limit comes wins on score.
trigger("Turn limit", StartTurn) {{
    conditions = {{ return gameTurn() >= {}; }}
    actions = {{
{}        gameOver();
    }}
}}
)",
        kSixSideTurnLimit, scores);
}

// Writes world.json, state.json and main.script into folder (created when
// missing); the seed changes the woods and hills only. False when a file could
// not be written.
inline bool writeSixSideScenario(const std::filesystem::path& folder, uint32_t seed)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    const std::array<std::pair<const char*, std::string>, 3> files
        = { { { "world.json", sixSideWorldJson(seed) }, { "state.json", sixSideStateJson() },
            { "main.script", sixSideScript() } } };
    for (const auto& [name, text] : files) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return true;
}

} // namespace benchsupport
