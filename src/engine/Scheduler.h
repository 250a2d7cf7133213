// Per-frame update callbacks in priority order, and the queue of functions that other
// threads hand to the main thread. The director runs both once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine
{

class Scheduler
{
public:
    using UpdateCallback = std::function<void(float dt)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` once every frame with the frame time in seconds. Lower priorities
    // run first; equal priorities run in the order they were scheduled. An owner has at
    // most one update: scheduling it again while it is scheduled changes nothing and
    // returns false. A callback scheduled during an update first runs in the next frame.
    bool scheduleUpdate(const void* owner, int priority, UpdateCallback callback);
    // Removes every callback of the owner; safe from inside any callback, its own
    // included (a removed callback is not called again, not even later in this frame).
    void unscheduleAllForTarget(const void* owner);
    bool isScheduled(const void* owner) const;

    // Queues `function` to run on the main thread at the end of the next update pass,
    // after the per-frame callbacks. Safe to call from any thread; functions run in the
    // order they were queued. One queued while the queue runs waits for the next frame.
    void runOnMainThread(std::function<void()> function);

    // One frame: every live update callback by priority, then the queued functions.
    void update(float dt);

private:
    struct Entry {
        const void* owner;
        int priority;
        uint64_t sequence;
        UpdateCallback callback;
        bool removed = false;
    };

    void insertSorted(Entry entry);
    void flushChanges();

    std::vector<Entry> entries_;
    std::vector<Entry> pendingAdds_;
    uint64_t nextSequence_ = 0;
    bool updating_ = false;
    bool hasRemovals_ = false;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
};

} // namespace engine
