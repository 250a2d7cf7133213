/*
 * Turns the bytes of received steps into order messages and holds them in a map keyed by step
 * index. Both ways of storing go through the single-step one, which decodes before it touches the
 * map, so a copy that fails to decode leaves an earlier good one in place.
 */
#include "replay/RemoteStepQueue.h"

#include "t2d/utils/logger.h"

namespace replay
{

RemoteStepQueue::RemoteStepQueue(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

bool RemoteStepQueue::store(int32_t step, const uint8_t* bytes, size_t size)
{
    orders::OrderMessage message;
    if (!orders::OrderMessage::decode(bytes, size, weapons_, message)) {
        logger_log(3, "RemoteStepQueue got invalid step %d", step);
        return false;
    }
    // The old entry has to go first, since emplace keeps an existing key's value and would drop
    // the new message.
    if (steps_.erase(step) > 0)
        logger_log(2, "RemoteStepQueue got duplicate step %d", step);
    steps_.emplace(step, std::move(message));
    logger_log(1, "RemoteStepQueue stored step %d", step);
    return true;
}

size_t RemoteStepQueue::store(const std::vector<net::StepMessage>& steps)
{
    size_t stored = 0;
    for (const net::StepMessage& step : steps)
        if (store(step.stepIndex, step.content.data(), step.content.size()))
            ++stored;
    return stored;
}

const orders::OrderMessage* RemoteStepQueue::find(int32_t step) const
{
    auto it = steps_.find(step);
    return it == steps_.end() ? nullptr : &it->second;
}

void RemoteStepQueue::clear()
{
    if (steps_.empty())
        return;
    logger_log(1, "RemoteStepQueue clearing all %zu items", steps_.size());
    steps_.clear();
}

} // namespace replay
