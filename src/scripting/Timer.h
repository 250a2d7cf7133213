// Runs something later, once: a callable after a number of simulation steps or of frames, or a
// command string after a number of frames. Every timer gets an id by which it can be cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scripting
{

class CommandManager;

class Timer
{
public:
    // The id callers keep to mean that no timer is pending; never given out.
    static constexpr uint32_t kNoTimer = 0xFFFFFFFFu;

    struct Entry {
        int32_t count; // ticks left
        std::function<void()> callback;
        std::string commandText; // used when there is no callback
        uint32_t id;
    };

    explicit Timer(CommandManager& commands);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // A count of n >= 1 fires at the n-th tick of its list after the add; 0 or less at the next one.
    uint32_t addStepCallback(int count, std::function<void()> callback);
    uint32_t addFrameCallback(int count, std::function<void()> callback);
    uint32_t addFrameScript(int count, std::string commandText);
    // Cancels the first entry with that id in each list; an unknown id changes nothing.
    void remove(uint32_t id);
    // The ticks a step entry still waits (1: it fires at the next step); -1 for an unknown id.
    int32_t getStepsLeft(uint32_t id) const;

    // Called after every simulation step, and once per frame after that frame's steps.
    void tickStep();
    void tickFrame();

protected:
    // Ids run 0, 1, 2, ... across both lists; after 4294967294 they go on at 1.
    uint32_t nextId_ = 0;

private:
    uint32_t takeId();
    void tick(std::vector<Entry>& list);

    CommandManager& commands_;
    std::vector<Entry> stepList_;
    std::vector<Entry> frameList_;
};

} // namespace scripting
