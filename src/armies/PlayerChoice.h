// The army of one side as the windows hand it to the army session, in a list
// indexed by side number: a saved army of the local player, or a specification the
// computer draws a random army from. Copied by value.
#pragma once

#include <cstdint>
#include <string>

namespace armies
{

struct PlayerChoice {
    // A saved army of the local player: the side is played by the local human with it.
    std::string choiceName;
    // Used when choiceName is empty: the side is the computer's, with a random army
    // from this specification under aiPoints. Both empty: no army from the list.
    std::string aiSpec;
    int32_t aiPoints = 0;
};

} // namespace armies
