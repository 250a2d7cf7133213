// Small saved-game texts for the slots of the load and save windows, written by hand so
// that each shows one case of the slot summary.
#pragma once

#include <string>

namespace savedslotstest
{

// A saved game's text: the title and original state (each left out when empty), the
// phasing side's code, the game turn and the computer side's difficulty name.
inline std::string slotState(const std::string& title, const std::string& originalState,
    const std::string& sideCode = "blue", int turn = 1, const std::string& difficulty = "Standard")
{
    std::string text = "{";
    if (!title.empty())
        text += "\"title\": \"" + title + "\", ";
    if (!originalState.empty())
        text += "\"originalstate\": \"" + originalState + "\", ";
    text += "\"aiSides\": [1], \"entities\": [0, {\"Side\": {\"code\": \"" + sideCode
        + "\"}}, 1, {\"Side\": "
          "{\"code\": \"red\", \"aid\": \""
        + difficulty + "\"}}, {\"TurnCounter\": {\"gt\": " + std::to_string(turn) + ", \"ps\": 0}}]}";
    return text;
}

} // namespace savedslotstest
