// What the player chose for a new game before it starts: the computer's sides
// and difficulties, the loss-smoothing switch and the network game, if any.
// The state builder applies it once the scenario's state has been read.
#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace state
{

class ChallengeStatus;

struct NewGameSetup {
    // side -> AI difficulty for every side the set-up decides.
    std::map<uint32_t, uint32_t> difficulties;
    // The sides the computer plays.
    std::set<uint32_t> aiSides;
    // The turn counter's "dls" flag.
    bool disableLossSmoothing = false;
    // The open network game's challenge; null for a local game.
    const ChallengeStatus* challenge = nullptr;
};

} // namespace state
