// The computer player's own source of random choices: seeded, so that a game
// played again from the same seed makes the same choices, and apart from the
// rules' die, so that the computer's whims touch neither the state nor replays.
// Integer maths only: every machine draws the same numbers.
#pragma once

#include <cstdint>

namespace ai
{

class AIRandom
{
public:
    explicit AIRandom(uint64_t seed);
    // The source as it stood after some draws (getState), for a resumed game.
    AIRandom(uint64_t seed, uint64_t state);

    // A uniform integer in 0 ... 2^31 - 1.
    uint32_t draw();

    uint64_t getSeed() const { return seed_; }
    uint64_t getState() const { return state_; }

private:
    uint64_t seed_;
    uint64_t state_;
};

} // namespace ai
