// What a computer player carries from one decision to the next within its side's
// turn: its random source as drawn so far, the walk over its units, the luck drawn,
// the aircraft circled, the morph guard, the count of fruitless decisions, how long
// the turn has lasted and the step timer it waits on. A saved game holds it as one
// line of text, so a game resumed in another process decides as the one never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ai
{

struct AIPlayerState {
    // What the pending step timer runs when it fires.
    enum class Wait : int32_t { None = 0, Decision = 1, Completion = 2 };

    uint64_t seed = 0;
    uint64_t randomSeed = 0;
    uint64_t randomState = 0;
    bool phasing = false;
    // Milliseconds of the turn clock since the side's turn began.
    int64_t turnElapsed = 0;
    uint64_t resumePosition = 0;
    int32_t fruitless = 0;
    Wait wait = Wait::None;
    int32_t waitSteps = 0;
    int32_t queueTurn = -1;
    std::vector<uint32_t> queue;
    // Unit and the bits of its luck (a float), by unit.
    std::vector<std::pair<uint32_t, uint32_t>> luck;
    std::vector<uint32_t> circled;
    uint32_t morphEntity = 0xFFFFFFFFu;
    uint32_t morphCount = 0;

    // One line of words and decimal numbers; the same bytes on every machine.
    std::string toText() const;
    // Empty when the text is not one this version wrote (an older or damaged save):
    // the player then starts from the saved state alone.
    static std::optional<AIPlayerState> fromText(const std::string& text);
};

} // namespace ai
