/*
 * Reads the system's steady clock and moves the manual one.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>

namespace engine
{

int64_t SystemSteadyClock::nowNanoseconds() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ManualClock::advanceSeconds(double seconds)
{
    // A step of 1/60 s adds 16,666,667 ns; truncating would lose one.
    now_ += static_cast<int64_t>(std::llround(seconds * 1e9));
}

} // namespace engine
