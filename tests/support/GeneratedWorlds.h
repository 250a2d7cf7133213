// Generated world files for the tests and benchmarks of the rules.
#pragma once

#include <cstdint>
#include <map>
#include <string>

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
