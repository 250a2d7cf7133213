// A six-sided die whose chosen faces are rolled again: the chance of each final
// face, for the combat analysis, and the roll itself with its text for combat
// logs. Faces are a 6-bit mask, bit f - 1 for face f (the weapons' re-roll faces).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gamerules
{

class Die;

class RerollProbabilities
{
public:
    // The shared record of that set of faces (bits above the sixth are ignored);
    // the same flags always give the same record.
    static const RerollProbabilities& lookup(uint32_t rerollFaces);

    bool rerolls(int32_t face) const
    {
        return face >= 1 && face <= 6 && reroll_[static_cast<size_t>(face - 1)];
    }
    // The chance that the final face is 1 .. 6; 0 for any other face.
    float getProbability(int32_t face) const;
    // The chance of reaching n: faces n .. 6 for n up to 6 (n below 1 counts as
    // 1), a six followed by a further roll of 5 or 6 for 7, two sixes for 8, 0 above.
    float atLeast(int32_t n) const;

    // Built once for all 64 sets of faces.
    constexpr RerollProbabilities() = default;
    constexpr explicit RerollProbabilities(uint32_t rerollFaces);

private:
    std::array<bool, 6> reroll_ {};
    std::array<float, 6> probability_ {};
};

// A roll with re-rolls: first is the roll that was rolled again (0 when none).
struct RerolledRoll {
    int32_t first = 0;
    int32_t result = 0;
};

// One D6; when its face re-rolls, a second D6 decides: the first face stays
// when it is 3 or less and the second is lower, else the second counts.
RerolledRoll rollD6WithRerolls(uint32_t rerollFaces, Die& die);
// "5" for a plain roll, "2r5" for a 2 rolled again into a 5.
std::string rerolledRollText(const RerolledRoll& roll);

} // namespace gamerules
