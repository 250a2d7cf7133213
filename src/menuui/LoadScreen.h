// Loads the sprite sheets of a new scenario over several frames, so that a full
// load never freezes the window for long, then hands the session its callback on
// the main thread. Until the load window is drawn it shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core
{
class ResourceManager;
}
namespace engine
{
class Scheduler;
class SteadyClock;
} // namespace engine

namespace menuui
{

class LoadScreen
{
public:
    // The longest a frame spends loading sheets, in milliseconds.
    static constexpr int64_t kFrameBudgetMs = 100;

    // resources may be null (a run without art): the sheets are then only counted.
    LoadScreen(
        engine::Scheduler& scheduler, const engine::SteadyClock& clock, core::ResourceManager* resources);
    ~LoadScreen();
    LoadScreen(const LoadScreen&) = delete;
    LoadScreen& operator=(const LoadScreen&) = delete;

    // Loads the sheets in order, from the next frame on; once all are loaded, done
    // runs on the main-thread queue. A start while loading replaces that load.
    void start(std::vector<std::string> sheets, std::function<void()> done);
    bool isLoading() const { return loading_; }
    // One frame's share: sheets until the budget is spent (at least one per frame).
    void update();

    // Every sheet loaded so far, oldest first.
    const std::vector<std::string>& getLoadedSheets() const { return loaded_; }
    // The number of frames the last load took.
    size_t getFrameCount() const { return frames_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    engine::Scheduler& scheduler_;
    const engine::SteadyClock& clock_;
    core::ResourceManager* resources_;
    std::vector<std::string> sheets_;
    size_t next_ = 0;
    std::function<void()> done_;
    bool loading_ = false;
    std::vector<std::string> loaded_;
    size_t frames_ = 0;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace menuui
