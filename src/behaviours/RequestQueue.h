// A fixed queue of 256 requests, filled by action nodes during a step and
// drained whole by the system that carries them out. A request beyond a full
// queue is dropped: the producer sees false (and lets its action fail) and the
// drop is logged once per step and queue.
#pragma once

#include "t2d/utils/logger.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace behaviours
{

template <class Entry> class RequestQueue
{
public:
    static constexpr size_t kCapacity = 256;

    explicit RequestQueue(const char* name)
        : name_(name)
    {
    }
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    bool push(const Entry& entry)
    {
        if (count_ < kCapacity) {
            entries_[count_++] = entry;
            return true;
        }
        if (!dropLogged_) {
            logger_log(3, "BehaviourTreeSystem: the %s queue is full, a request was dropped", name_);
            dropLogged_ = true;
        }
        return false;
    }

    std::span<const Entry> entries() const { return { entries_.data(), static_cast<size_t>(count_) }; }
    uint64_t count() const { return count_; }
    // The consumer has carried every request out (or the game moved on).
    void clear() { count_ = 0; }
    // A new step may log a drop again.
    void startStep() { dropLogged_ = false; }
    const char* name() const { return name_; }

private:
    std::array<Entry, kCapacity> entries_ {};
    uint64_t count_ = 0;
    const char* name_;
    bool dropLogged_ = false;
};

} // namespace behaviours
