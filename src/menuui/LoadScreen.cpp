/*
 * Works through a queue of sheets from a scheduled update, a time slice per frame, and redraws the
 * bar after each slice. start fills the queue and update drains it, then passes the callback to
 * the main-thread queue. The update stays scheduled between loads and returns at once while no
 * callback is waiting.
 */
#include "menuui/LoadScreen.h"

#include "drawing/ResourceManager.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <utility>

namespace menuui
{

LoadScreen::LoadScreen(engine::Scheduler& scheduler, const engine::SteadyClock& clock, engine::Node& scene,
    const staticmodel::Mod& mod, core::ResourceManager* resources, std::function<float()> visibleWidth)
    : scheduler_(scheduler)
    , clock_(clock)
    , scene_(scene)
    , mod_(mod)
    , resources_(resources)
    , visibleWidth_(std::move(visibleWidth))
{
}

LoadScreen::~LoadScreen()
{
    // The scheduled function holds a pointer to this object and must not outlive it. The nodes are
    // taken out by hand because the scene holds them as children too.
    scheduler_.unscheduleAllForTarget(this);
    if (outline_)
        outline_->removeFromParent();
    if (barNode_)
        barNode_->removeFromParent();
}

bool LoadScreen::start(std::vector<std::string> sheets, std::function<void()> done)
{
    if (isLoading()) {
        logger_log(3, "LoadScreen: a load is already running; the new one is refused");
        return false;
    }
    if (log_)
        log_->push_back("LoadScreen::start");
    queue_ = std::move(sheets);
    next_ = 0;
    done_ = std::move(done);
    prepareProgressBar();
    startMs_ = clock_.nowMilliseconds();
    total_ = queue_.size();
    return true;
}

void LoadScreen::prepareProgressBar()
{
    if (!outline_) {
        outline_ = engine::DrawNode::create(2.0f);
        barNode_ = engine::DrawNode::create(2.0f);
        scene_.addChild(outline_.get());
        scene_.addChild(barNode_.get());
    }
    outline_->setVisible(false);
    barNode_->setVisible(false);

    const float v = visibleWidth_ ? visibleWidth_() : 0.0f;
    // At a visible width of 1920 the line is 2 thick and the outline runs from 192 to 1728 and
    // from 10 to 39. The bar, set in by three thicknesses, fills 198 to 1722 and 16 to 33.
    const float e = std::ceil(v * 0.001f);
    const float left = std::nearbyint(v * 0.1f);
    const float right = v - left;
    const float bottom = std::nearbyint(v * 0.005f);
    const float top = bottom + std::nearbyint(v * 0.015f);
    outline_->clear();
    barNode_->clear();
    outline_->drawRect(engine::Vec2(left, bottom), engine::Vec2(right, top),
        engine::Color4F(mod_.getLoadProgressColour()), e);
    bar_ = BarRect { left + 3 * e, right - 3 * e, bottom + 3 * e, top - 3 * e };

    started_ = false;
    if (!scheduled_) {
        scheduled_ = true;
        scheduler_.scheduleUpdate(this, kUpdatePriority, [this](float) { update(); });
    }
}

void LoadScreen::update()
{
    if (next_ >= queue_.size()) {
        if (!done_)
            return;
        queue_.clear();
        next_ = 0;
        outline_->clear();
        barNode_->clear();
        // Through the main-thread queue, so the session's work runs once this frame's
        // updates are over; isLoading stays true until then.
        finishing_ = true;
        // Taking the callback out of done_ keeps the next update from queuing it twice.
        scheduler_.runOnMainThread([this, done = std::exchange(done_, nullptr)] {
            // Cleared before the call, so that the callback can itself start another load.
            finishing_ = false;
            done();
        });
        return;
    }
    if (!started_) {
        started_ = true;
        return;
    }
    const int64_t from = clock_.nowNanoseconds();
    // At least one sheet is loaded per frame, so a sheet slower than the budget cannot stall the
    // queue.
    do {
        const std::string& sheet = queue_[next_++];
        if (resources_)
            resources_->addSpriteSheet(sheet);
    } while (next_ < queue_.size() && clock_.nowNanoseconds() - from < kFrameBudgetNs);

    const size_t remaining = queue_.size() - next_;
    // The queue is not empty here, so total_ is not zero. With 3 of 4 sheets loaded the fraction
    // is 0.75.
    const float fraction = 1.0f - static_cast<float>(remaining) / static_cast<float>(total_);
    barNode_->clear();
    barNode_->drawSolidRect(engine::Vec2(bar_.left, bar_.bottom),
        engine::Vec2(bar_.left + std::nearbyint(fraction * (bar_.right - bar_.left)), bar_.top),
        engine::Color4F(mod_.getLoadProgressColour()));
    if (clock_.nowMilliseconds() - startMs_ > kBarDelayMs) {
        outline_->setVisible(true);
        barNode_->setVisible(true);
    }
}

} // namespace menuui
