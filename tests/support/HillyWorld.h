// A generated world file of side x side hexes: rolling hills of levels 0 to 3
// with woods and dense woods over a fifth of the map, the same for a given seed.
// The line-of-sight tests and benchmarks walk it.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport
{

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
