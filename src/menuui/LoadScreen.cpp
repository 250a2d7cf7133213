#include "menuui/LoadScreen.h"

#include "core/ResourceManager.h"
#include "engine/Clock.h"
#include "engine/Scheduler.h"

#include <utility>

namespace menuui
{

LoadScreen::LoadScreen(
    engine::Scheduler& scheduler, const engine::SteadyClock& clock, core::ResourceManager* resources)
    : scheduler_(scheduler)
    , clock_(clock)
    , resources_(resources)
{
}

LoadScreen::~LoadScreen()
{
    scheduler_.unscheduleAllForTarget(this);
}

void LoadScreen::start(std::vector<std::string> sheets, std::function<void()> done)
{
    if (log_)
        log_->push_back("LoadScreen::start");
    sheets_ = std::move(sheets);
    next_ = 0;
    frames_ = 0;
    done_ = std::move(done);
    loading_ = true;
    scheduler_.scheduleUpdate(this, 0, [this](float) { update(); });
}

void LoadScreen::update()
{
    if (!loading_)
        return;
    ++frames_;
    const int64_t deadline = clock_.nowMilliseconds() + kFrameBudgetMs;
    while (next_ < sheets_.size()) {
        const std::string& sheet = sheets_[next_++];
        if (resources_)
            resources_->addSpriteSheet(sheet);
        loaded_.push_back(sheet);
        if (clock_.nowMilliseconds() >= deadline)
            break;
    }
    if (next_ < sheets_.size())
        return;
    loading_ = false;
    scheduler_.unscheduleAllForTarget(this);
    if (done_)
        scheduler_.runOnMainThread(std::exchange(done_, nullptr));
}

} // namespace menuui
