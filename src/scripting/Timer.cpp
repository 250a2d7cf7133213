#include "scripting/Timer.h"

#include "scripting/CommandManager.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace scripting
{

Timer::Timer(CommandManager& commands)
    : commands_(commands)
{
}

uint32_t Timer::takeId()
{
    uint32_t id = nextId_;
    nextId_ = id >= kNoTimer - 1 ? 1 : id + 1;
    return id;
}

uint32_t Timer::addStepCallback(int count, std::function<void()> callback)
{
    uint32_t id = takeId();
    stepList_.push_back(Entry { count, std::move(callback), {}, id });
    return id;
}

uint32_t Timer::addFrameCallback(int count, std::function<void()> callback)
{
    uint32_t id = takeId();
    frameList_.push_back(Entry { count, std::move(callback), {}, id });
    return id;
}

uint32_t Timer::addFrameScript(int count, std::string commandText)
{
    uint32_t id = takeId();
    frameList_.push_back(Entry { count, {}, std::move(commandText), id });
    return id;
}

void Timer::remove(uint32_t id)
{
    for (std::vector<Entry>* list : { &frameList_, &stepList_ }) {
        auto it = std::find_if(list->begin(), list->end(), [id](const Entry& e) { return e.id == id; });
        if (it != list->end())
            list->erase(it);
    }
}

int32_t Timer::getStepsLeft(uint32_t id) const
{
    for (const Entry& entry : stepList_)
        if (entry.id == id)
            return entry.count < 1 ? 1 : entry.count;
    return -1;
}

void Timer::tickStep()
{
    tick(stepList_);
}

void Timer::tickFrame()
{
    tick(frameList_);
}

void Timer::tick(std::vector<Entry>& list)
{
    // Due entries leave the list before any of them fires, so a callback may add or remove timers
    // freely: what it adds waits for a later tick, and what it removes of this tick's due entries
    // still fires.
    std::vector<Entry> due;
    for (Entry& entry : list) {
        // A due entry stops at 0, so even the lowest count cannot overflow.
        if (entry.count <= 1) {
            entry.count = 0;
            due.push_back(std::move(entry));
        } else {
            entry.count -= 1;
        }
    }
    if (due.empty())
        return;
    std::erase_if(list, [](const Entry& e) { return e.count <= 0; });
    for (Entry& entry : due) {
        if (entry.callback) {
            entry.callback();
        } else if (!entry.commandText.empty()) {
            std::string error;
            if (!commands_.run(entry.commandText, &error))
                logger_log(3, "Can't parse timer callback: %s", error.c_str());
        }
    }
}

} // namespace scripting
