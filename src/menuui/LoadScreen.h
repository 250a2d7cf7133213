// Loads the sprite sheets of a new scenario over several frames, so that a full
// load never freezes the window for long, and shows a progress bar in the window
// scene once a load has run for more than a second. The session's callback runs on
// the frame after the last sheet.
#pragma once

#include "engine/DrawNode.h"
#include "engine/Ref.h"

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
class Node;
class Scheduler;
class SteadyClock;
} // namespace engine
namespace staticmodel
{
class Mod;
}

namespace menuui
{

class LoadScreen
{
public:
    // The longest a frame spends loading sheets (checked after each sheet).
    static constexpr int64_t kFrameBudgetNs = 100000000;
    // A load shows its bar only once it has run longer than this.
    static constexpr int64_t kBarDelayMs = 1000;
    // The update runs after the input handler and before the window manager.
    static constexpr int kUpdatePriority = 1;

    struct BarRect {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    };

    // resources may be null (a run without art): the sheets are then only counted.
    // visibleWidth gives the engine's visible width when a load starts.
    LoadScreen(engine::Scheduler& scheduler, const engine::SteadyClock& clock, engine::Node& scene,
        const staticmodel::Mod& mod, core::ResourceManager* resources, std::function<float()> visibleWidth);
    ~LoadScreen();
    LoadScreen(const LoadScreen&) = delete;
    LoadScreen& operator=(const LoadScreen&) = delete;

    // Loads the sheets in order from the second frame on; once all are loaded, done runs
    // on the next frame. A start while a load runs is refused with a warning (false):
    // replacing it would drop the first caller's completion for good.
    bool start(std::vector<std::string> sheets, std::function<void()> done);
    bool isLoading() const { return static_cast<bool>(done_) || finishing_ || next_ < queue_.size(); }
    // One frame's share of the load.
    void update();

    // Creates the two nodes (once), hides them and lays out the bar for the visible width.
    void prepareProgressBar();

    // The bar's inner rectangle, and the nodes (null before the first load).
    const BarRect& getBarRect() const { return bar_; }
    engine::DrawNode* getOutlineNode() const { return outline_.get(); }
    engine::DrawNode* getBarNode() const { return barNode_.get(); }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    engine::Scheduler& scheduler_;
    const engine::SteadyClock& clock_;
    engine::Node& scene_;
    const staticmodel::Mod& mod_;
    core::ResourceManager* resources_;
    std::function<float()> visibleWidth_;
    std::vector<std::string> queue_;
    size_t next_ = 0;
    std::function<void()> done_;
    engine::RefPtr<engine::DrawNode> outline_;
    engine::RefPtr<engine::DrawNode> barNode_;
    BarRect bar_;
    size_t total_ = 0;
    bool started_ = false;
    bool scheduled_ = false;
    bool finishing_ = false;
    int64_t startMs_ = 0;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace menuui
