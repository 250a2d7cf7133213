#include "menuui/WindowController.h"

#include "menuui/TooltipCollection.h"
#include "scripting/Timer.h"

namespace menuui
{

WindowController::WindowController() = default;

WindowController::~WindowController()
{
    // A window closed within the frame that queued these would otherwise have them
    // call into a controller that no longer exists. Removing a timer that ran already
    // is harmless.
    for (const auto& [timer, id] : timers_)
        timer->remove(id);
}

bool WindowController::onMouseScroll(const engine::Vec2&, const engine::Vec2&)
{
    return false;
}

void WindowController::onPinch(const engine::Vec2&, float) { }

void WindowController::onWidgetResized(engine::ui::Text*, float, float) { }

void WindowController::onWidgetLayoutChanged(engine::Node*) { }

void WindowController::update(float) { }

uint32_t WindowController::addFrameCallback(
    scripting::Timer& timer, int count, std::function<void()> callback)
{
    const uint32_t id = timer.addFrameCallback(count, std::move(callback));
    keepTimer(timer, id);
    return id;
}

void WindowController::keepTimer(scripting::Timer& timer, uint32_t id)
{
    timers_.emplace_back(&timer, id);
}

} // namespace menuui
