// Generated world files for the tests and benchmarks of the rules and the map overlays.
#pragma once

#include "t2d/utils/Base64.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{

// columns x rows hexes of open ground; extras: hex index -> members added to that
// hex ("t2" secondary terrain, "s" side terrain over four types: Road, DefensiveWall,
// Palisade, Stream).
inline std::string flatWorldJson(int columns, int rows, const std::map<int, std::string>& extras = {})
{
    std::string json = R"({"map": {"baseterrain": "green", "hsttc": 4, "cols": )" + std::to_string(columns)
        + R"(, "rows": )" + std::to_string(rows) + R"(, "hexes": [)";
    for (int i = 0; i < columns * rows; ++i) {
        const auto extra = extras.find(i);
        json += i ? ", {" : "{";
        if (extra != extras.end())
            json += extra->second;
        json += "}";
    }
    return json + "]}}";
}

// columns x rows hexes of open ground on a base terrain ("water" animates the fog of
// the sample mod), with every one of the fourteen hex-side terrain types codable in "s"
// (sideTerrainMember); extras as above.
inline std::string terrainWorldJson(
    int columns, int rows, const std::map<int, std::string>& extras = {}, const std::string& baseTerrain = "green")
{
    std::string json = R"({"map": {"baseterrain": ")" + baseTerrain + R"(", "hsttc": 14, "cols": )"
        + std::to_string(columns) + R"(, "rows": )" + std::to_string(rows) + R"(, "hexes": [)";
    for (int i = 0; i < columns * rows; ++i) {
        const auto extra = extras.find(i);
        json += i ? ", {" : "{";
        if (extra != extras.end())
            json += extra->second;
        json += "}";
    }
    return json + "]}}";
}

// The "s" member of a hex of terrainWorldJson: (side 0-5, side terrain type 0-13) pairs.
inline std::string sideTerrainMember(const std::vector<std::pair<int, int>>& sides)
{
    constexpr int kTypes = 14;
    std::array<uint8_t, (6 * kTypes + 7) / 8> bits {};
    for (const auto& [side, type] : sides) {
        const int bit = side * kTypes + type;
        bits[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
    }
    return "\"s\": \"" + t2d::utils::encodeBase64(bits.data(), bits.size()) + "\"";
}

// side x side hexes of rolling hills of levels 0 to 3 with woods and dense woods
// over a fifth of the map, the same for a given seed: the line-of-sight tests and
// benchmarks walk it.
// rowStep and columnStep: how many rows and columns one level of the hills spans.
inline std::string hillyWorldJson(int side, uint32_t seed, int rowStep, int columnStep)
{
    std::string json = R"({"map": {"baseterrain": "green", "cols": )" + std::to_string(side) + R"(, "rows": )"
        + std::to_string(side) + R"(, "hexes": [)";
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            seed = seed * 1103515245u + 12345u;
            json += row + column ? ", {" : "{";
            const int wave = (row / rowStep + column / columnStep) % 6;
            json += "\"e\": " + std::to_string(wave < 4 ? wave : 6 - wave);
            if ((seed >> 16) % 5 == 0)
                json += ", \"t2\": " + std::to_string(1 + (seed >> 20) % 2);
            json += "}";
        }
    return json + "]}}";
}

} // namespace testsupport
