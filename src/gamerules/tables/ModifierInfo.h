// The plain records of the combat modifier tables: one named modifier with its
// amount and text, as the tank, Napoleonic ranged, morale and leadership rules read them.
#pragma once

#include <cstdint>
#include <string>

namespace gamerules
{

// A modifier of the tank-era and Napoleonic morale tables.
struct ModifierInfo {
    int32_t type = 0;
    float amount = 0;
    std::string description;
};

// A modifier of the Napoleonic ranged table, with the icon the shooting analysis shows.
struct RangedModifierInfo {
    int32_t type = 0;
    float amount = 0;
    std::string description;
    std::string icon;

    std::string getIcon() const { return icon; }
};

// A modifier of the leadership table, whose amounts are whole numbers.
struct LeadershipModifierInfo {
    int32_t type = 0;
    int32_t amount = 0;
    std::string description;
};

} // namespace gamerules
