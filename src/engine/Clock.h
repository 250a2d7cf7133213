// The steady clock the engine and the game read (frame times, long presses, load
// budgets), with a real implementation and one that tests and headless runs drive.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine
{

class SteadyClock
{
public:
    virtual ~SteadyClock() = default;
    // Monotonic time in nanoseconds from an arbitrary start.
    virtual int64_t nowNanoseconds() const = 0;
    // Nanoseconds divided by 1,000,000, truncated.
    int64_t nowMilliseconds() const { return nowNanoseconds() / 1000000; }
    double nowSeconds() const { return static_cast<double>(nowNanoseconds()) * 1e-9; }
};

// std::chrono::steady_clock.
class SystemSteadyClock : public SteadyClock
{
public:
    int64_t nowNanoseconds() const override;
};

// Time moves only when told: tests advance it, the headless backend advances it by one
// frame interval per frame so that a headless run never waits and always repeats.
// Reading and advancing are safe from any thread.
class ManualClock : public SteadyClock
{
public:
    explicit ManualClock(int64_t startNanoseconds = 0)
        : now_(startNanoseconds)
    {
    }
    int64_t nowNanoseconds() const override { return now_.load(); }
    void advanceNanoseconds(int64_t ns) { now_ += ns; }
    void advanceMilliseconds(int64_t ms) { now_ += ms * 1000000; }
    // Rounded to the nearest nanosecond.
    void advanceSeconds(double seconds);

private:
    std::atomic<int64_t> now_;
};

} // namespace engine
