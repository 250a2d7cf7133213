// Finds a state of the game die whose next draws come out as a test needs, so
// a dice procedure can be run from a fixed, known die state.
#pragma once

#include "gamerules/RangedCombat.h"
#include "gamerules/tables/Die.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport
{

// One draw: a face of a D6 or D3, a uniform below / at or above a threshold, or
// next() modulo a count giving a value.
struct Draw {
    enum class Kind { D6, D6AtLeast, D6AtMost, D3, UniformBelow, UniformAtLeast, NextModulo };
    Kind kind;
    int32_t value = 0;
    float threshold = 0;
    uint32_t modulus = 1;

    static Draw d6(int32_t face) { return { Kind::D6, face }; }
    static Draw d6AtLeast(int32_t face) { return { Kind::D6AtLeast, face }; }
    static Draw d6AtMost(int32_t face) { return { Kind::D6AtMost, face }; }
    static Draw d3(int32_t face) { return { Kind::D3, face }; }
    static Draw below(float threshold) { return { Kind::UniformBelow, 0, threshold }; }
    static Draw atLeast(float threshold) { return { Kind::UniformAtLeast, 0, threshold }; }
    static Draw pick(int32_t value, uint32_t modulus) { return { Kind::NextModulo, value, 0, modulus }; }
};

inline void setDieState(gamerules::Die& die, uint32_t state)
{
    ASSERT_TRUE(die.setStateText(std::to_string(state)));
}

inline bool drawsMatch(uint32_t state, const std::vector<Draw>& draws)
{
    gamerules::Die die;
    if (!die.setStateText(std::to_string(state)))
        return false;
    for (const Draw& draw : draws) {
        switch (draw.kind) {
        case Draw::Kind::D6:
            if (die.rollD6() != draw.value)
                return false;
            break;
        case Draw::Kind::D6AtLeast:
            if (die.rollD6() < draw.value)
                return false;
            break;
        case Draw::Kind::D6AtMost:
            if (die.rollD6() > draw.value)
                return false;
            break;
        case Draw::Kind::D3:
            if (die.rollD3() != draw.value)
                return false;
            break;
        case Draw::Kind::UniformBelow:
            if (!(static_cast<float>(die.uniform()) < draw.threshold))
                return false;
            break;
        case Draw::Kind::UniformAtLeast:
            if (!(static_cast<float>(die.uniform()) >= draw.threshold))
                return false;
            break;
        case Draw::Kind::NextModulo:
            if (die.next() % draw.modulus != static_cast<uint32_t>(draw.value))
                return false;
            break;
        }
    }
    return true;
}

// The first state (from a spread of starting points) whose draws match.
inline uint32_t dieStateGiving(const std::vector<Draw>& draws)
{
    for (uint32_t state = 1; state < 60000000u; state += 7u)
        if (drawsMatch(state, draws))
            return state;
    ADD_FAILURE() << "no die state gives the wanted draws";
    return 1;
}

// The state a die from that state has after the given number of draws.
inline uint32_t stateAfterDraws(uint32_t state, int32_t draws)
{
    gamerules::Die die;
    die.setStateText(std::to_string(state));
    for (int32_t i = 0; i < draws; ++i)
        die.next();
    return die.getState();
}

// The losses of a dice resolution on twelve, worked out again from a twin of
// the game die: a roll per attack, each at least neededRoll a hit, then the
// hits smoothed (smoothing on) towards the expected losses.
inline int32_t twinLossesOnTwelve(gamerules::Die& twin, int32_t attacks, int32_t neededRoll, float expected)
{
    int32_t hits = 0;
    for (int32_t i = 0; i < attacks; ++i)
        hits += twin.rollD12() >= neededRoll ? 1 : 0;
    return gamerules::smoothLosses(hits, expected, false, twin);
}

} // namespace testsupport
