#include "gamerules/RerollProbabilities.h"

#include "gamerules/tables/Die.h"

namespace gamerules
{

namespace
{

// The final face of a first roll i and a second roll j.
constexpr int32_t finalFace(bool rerolls, int32_t i, int32_t j)
{
    if (!rerolls)
        return i;
    return i <= 3 && j < i ? i : j;
}

} // namespace

constexpr RerollProbabilities::RerollProbabilities(uint32_t rerollFaces)
{
    std::array<int32_t, 6> counts {};
    for (size_t f = 0; f < 6; ++f)
        reroll_[f] = (rerollFaces >> f) & 1u;
    for (int32_t i = 1; i <= 6; ++i)
        for (int32_t j = 1; j <= 6; ++j)
            ++counts[static_cast<size_t>(finalFace(reroll_[static_cast<size_t>(i - 1)], i, j) - 1)];
    for (size_t f = 0; f < 6; ++f)
        probability_[f] = static_cast<float>(counts[f]) / 36.0f;
}

namespace
{

constexpr std::array<RerollProbabilities, 64> buildTable()
{
    std::array<RerollProbabilities, 64> table {};
    for (uint32_t faces = 0; faces < 64; ++faces)
        table[faces] = RerollProbabilities(faces);
    return table;
}

// Every set of faces is worked out when the program is built, so lookups
// share one record per set and nothing is built or freed at run time.
constexpr std::array<RerollProbabilities, 64> kTable = buildTable();

} // namespace

const RerollProbabilities& RerollProbabilities::lookup(uint32_t rerollFaces)
{
    return kTable[rerollFaces & 63u];
}

float RerollProbabilities::getProbability(int32_t face) const
{
    if (face < 1 || face > 6)
        return 0.0f;
    return probability_[static_cast<size_t>(face - 1)];
}

float RerollProbabilities::atLeast(int32_t n) const
{
    if (n > 8)
        return 0.0f;
    if (n == 8)
        return probability_[5] * probability_[5];
    if (n == 7)
        return probability_[5] * (probability_[4] + probability_[5]);
    float sum = 0.0f;
    for (int32_t face = n < 1 ? 1 : n; face <= 6; ++face)
        sum += probability_[static_cast<size_t>(face - 1)];
    return sum;
}

RerolledRoll rollD6WithRerolls(uint32_t rerollFaces, Die& die)
{
    const RerollProbabilities& faces = RerollProbabilities::lookup(rerollFaces);
    const int32_t first = die.rollD6();
    if (!faces.rerolls(first))
        return { 0, first };
    const int32_t second = die.rollD6();
    return { first, finalFace(true, first, second) };
}

std::string rerolledRollText(const RerolledRoll& roll)
{
    if (roll.first == 0)
        return std::to_string(roll.result);
    return std::to_string(roll.first) + "r" + std::to_string(roll.result);
}

} // namespace gamerules
