// A named set of hexes of a world (an objective, a deployment zone) that scripts,
// deployment and the computer players look up by name.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace staticmodel
{

struct Area {
    std::set<int32_t> hexIndexes;
    // How many areas the world held before this one.
    int32_t number = 0;
    std::string name;
};

} // namespace staticmodel
