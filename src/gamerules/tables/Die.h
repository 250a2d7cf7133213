// The one seeded generator behind every die roll of the rules. Peers of a
// network game must draw the same numbers, so its state travels in saved games
// and network turns as decimal text and ends the game-state hash. Faces come
// from the drawn value by integer remainders only, never through floating
// point or a library distribution, so every machine maps a draw alike.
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

    // Each draw advances the state by one step and answers the new state.
    uint32_t next();
    // In (0, 1]: exactly 1 only for the largest state.
    double uniform();
    int32_t rollD3() { return static_cast<int32_t>(next() % 3u) + 1; }
    int32_t rollD6() { return static_cast<int32_t>(next() % 6u) + 1; }
    int32_t rollD10() { return static_cast<int32_t>(next() % 10u) + 1; }
    int32_t rollD12() { return static_cast<int32_t>(next() % 12u) + 1; }

    // Reseeds from the steady clock when a scenario starts anew; draws nothing.
    // With a fixed seed, that seed is read in place of the clock.
    void seedFromClock();
    // A run given a seed plays the same dice every time it starts a scenario. The
    // seed is mixed first, so that near seeds start unrelated sequences.
    void setFixedSeed(uint64_t seed);
    // The seeding rule for a clock reading in whole milliseconds.
    void seedFromMilliseconds(int64_t milliseconds);

    uint32_t getState() const { return state_; }
    // The state as unsigned decimal digits.
    std::string getStateText() const;
    // Reads a decimal state after any leading blanks; false, leaving the state
    // unchanged, when the text holds no number or one outside 1 .. kMaxState.
    bool setStateText(std::string_view text);

private:
    uint32_t state_ = 1;
    uint64_t fixedSeed_ = 0;
    bool hasFixedSeed_ = false;
};

// The chance that two six-sided dice total at least n: the value for 2 below 2,
// 0 above 12. Each entry is 0.027777780 added once per pair of faces, so the
// entry for 2 comes to slightly above 1 (1.0000004); combat tables rely on
// these exact values.
float twoD6AtLeastProbability(int32_t n);

} // namespace gamerules
