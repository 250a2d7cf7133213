/*
 * Runs update callbacks from a list sorted by priority, then the functions queued for the main
 * thread. While update walks entries_, removals only set a flag and additions wait in
 * pendingAdds_; flushChanges applies both after the walk. The mutex guards mainThreadQueue_ alone,
 * so runOnMainThread is the one call meant for other threads.
 */
#include "engine/Scheduler.h"

#include "t2d/utils/logger.h"

#include <algorithm>

namespace engine
{

bool Scheduler::scheduleUpdate(const void* owner, int priority, UpdateCallback callback)
{
    if (!callback) {
        logger_log(3, "Scheduler: refused an empty update callback");
        return false;
    }
    // Entries marked as removed do not count, so an owner unscheduled during a pass can be
    // scheduled again in that same pass.
    if (isScheduled(owner))
        return false;
    Entry entry { owner, priority, nextSequence_++, std::move(callback) };
    if (updating_)
        pendingAdds_.push_back(std::move(entry));
    else
        insertSorted(std::move(entry));
    return true;
}

void Scheduler::unscheduleAllForTarget(const void* owner)
{
    for (Entry& e : entries_)
        if (e.owner == owner && !e.removed) {
            // Marking keeps the callback object alive, as it may be the one running now.
            e.removed = true;
            hasRemovals_ = true;
        }
    // Pending entries can be erased at once, since update does not walk this list.
    std::erase_if(pendingAdds_, [owner](const Entry& e) { return e.owner == owner; });
    if (!updating_)
        flushChanges();
}

bool Scheduler::isScheduled(const void* owner) const
{
    for (const Entry& e : entries_)
        if (e.owner == owner && !e.removed)
            return true;
    for (const Entry& e : pendingAdds_)
        if (e.owner == owner)
            return true;
    return false;
}

void Scheduler::runOnMainThread(std::function<void()> function)
{
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(function));
}

void Scheduler::update(float dt)
{
    // Nested updates (a callback driving a frame by hand) are refused: the entry list is
    // being walked and must not change under the outer pass.
    if (updating_) {
        logger_log(3, "Scheduler: update called from inside an update");
        return;
    }
    updating_ = true;
    // Entries are only marked while updating, never erased or inserted, so indices stay valid.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed)
            continue;
        entries_[i].callback(dt);
    }
    updating_ = false;
    flushChanges();

    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping under the lock and running after it lets a queued function call runOnMainThread
        // without deadlock; what it adds waits for the next update.
        queued.swap(mainThreadQueue_);
    }
    for (auto& function : queued)
        function();
}

void Scheduler::insertSorted(Entry entry)
{
    // With priorities 0, 0 and 5 in the list, a new 0 has the highest sequence and lands just
    // before the 5.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.sequence < b.sequence;
    });
    entries_.insert(at, std::move(entry));
}

// Shifts the elements of entries_, so it must run only when updating_ is false.
void Scheduler::flushChanges()
{
    if (hasRemovals_) {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        hasRemovals_ = false;
    }
    std::vector<Entry> adds;
    adds.swap(pendingAdds_);
    for (Entry& e : adds)
        insertSorted(std::move(e));
}

} // namespace engine
