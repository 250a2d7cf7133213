// What every benchmark of the simulation shares.
#pragma once

#include "t2d/utils/logger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport
{

// Calls of the global operator new so far (array forms included), in the whole process.
size_t allocationCount();

// Runs the game executable beside the benchmark once with the arguments, the
// process's environment plus the extra entries, and its console output dropped;
// false when it did not exit with 0.
bool runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment);

// A plain linear congruential step: the same maps and hex pairs on every run.
inline uint32_t nextSeed(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The mod logs what it misses (art); only errors matter while timing.
struct QuietLogger {
    QuietLogger()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
    }
};

} // namespace benchsupport
