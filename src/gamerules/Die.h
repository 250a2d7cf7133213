// The one seeded generator behind every die roll of the rules. Peers of a
// network game must draw the same numbers, so its state travels in saved games
// and network turns as decimal text and ends the game-state hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gamerules
{

class Die
{
public:
    // The generator's state lies in 1 .. kMaxState; 0 would stick at 0 for ever.
    static constexpr uint32_t kMaxState = 2147483646u;

    Die() = default;
    Die(const Die&) = delete;
    Die& operator=(const Die&) = delete;

    uint32_t getState() const { return state_; }
    // The state as unsigned decimal digits.
    std::string getStateText() const;
    // Reads a decimal state after any leading blanks; false, leaving the state
    // unchanged, when the text holds no number or one outside 1 .. kMaxState.
    bool setStateText(std::string_view text);

private:
    uint32_t state_ = 1;
};

} // namespace gamerules
