// Makes the computer player of a side over the simulation's graph, for the
// player manager: the side's own random source is seeded from the run's seed
// (or the clock without one), and its turn clock is the one handed in.
#pragma once

#include "core/PlayerManager.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace app
{

class SimulationObjects;

struct AIPlayerClocks {
    // Milliseconds for the turn start and the end-turn guard: the step clock
    // without a window, the steady clock with one.
    std::function<int64_t()> clock;
    // Receives each decision's thinking time in milliseconds; may be empty.
    std::function<void(int)> reportThinkingTime;
};

// The seed of one side's random source: the run's seed and the side id mixed by
// a fixed integer function, so each side draws its own sequence and every
// machine derives the same one.
uint64_t aiSideSeed(uint64_t runSeed, uint32_t side);

// A factory that answers null while no world is loaded or the side has no
// possible orders. Without a run seed each side is seeded from the clock.
core::PlayerManager::AIPlayerFactory makeAIPlayerFactory(
    SimulationObjects& sim, AIPlayerClocks clocks, std::optional<uint64_t> runSeed);

// The step clock of a game without a window: steps run so far times the step length.
std::function<int64_t()> stepClock(const SimulationObjects& sim);

} // namespace app
