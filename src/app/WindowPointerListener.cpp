/*
 * Turns raw pointer input into calls on the window manager. Mouse moves and wheel turns arrive
 * through one listener and are told apart by event type, while pinches arrive through a separate
 * handler. Each path passes its position through the same flip to y up before a window sees it.
 * Both registrations last from construction to destruction.
 */
#include "app/WindowPointerListener.h"

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "menuui/WindowManager.h"

namespace app
{

WindowPointerListener::WindowPointerListener(
    engine::Director& director, engine::PlatformInput& input, menuui::WindowManager& windows)
    : director_(director)
    , input_(input)
    , windows_(windows)
    , listener_(engine::EventListenerMouse::create())
{
    listener_->onMouseMove = [this](engine::EventMouse* event) { onMouse(event); };
    listener_->onMouseScroll = [this](engine::EventMouse* event) { onMouse(event); };
    director_.getEventDispatcher().addEventListenerWithFixedPriority(listener_, kListenerPriority);
    // Pinch positions come in view units, so they are divided by the view's scale first: x 300 at
    // scale 1.5 becomes 200. Without a view, or with a scale not above 0, 1 is used, which avoids
    // a division by zero.
    input_.setPinchHandler([this](const engine::Vec2& locationInView, float scale) {
        const engine::View* view = director_.getView();
        const float scaleX = view && view->getScaleX() > 0.0f ? view->getScaleX() : 1.0f;
        const float scaleY = view && view->getScaleY() > 0.0f ? view->getScaleY() : 1.0f;
        windows_.handlePinch(
            toDesignYUp(engine::Vec2(locationInView.x / scaleX, locationInView.y / scaleY)), scale);
    });
}

WindowPointerListener::~WindowPointerListener()
{
    // Both callbacks hold this object's address, so they must be gone before it is.
    input_.setPinchHandler(nullptr);
    director_.getEventDispatcher().removeEventListener(listener_.get());
}

// With a design height of 768, y 100 becomes 668. Without a view the height counts as 0 and y is
// merely negated.
engine::Vec2 WindowPointerListener::toDesignYUp(const engine::Vec2& designYDown) const
{
    const engine::View* view = director_.getView();
    const float height = view ? view->getDesignResolutionSize().height : 0.0f;
    return engine::Vec2(designYDown.x, height - designYDown.y);
}

void WindowPointerListener::onMouse(engine::EventMouse* event)
{
    const engine::Vec2 pointer = toDesignYUp(event->getLocation());
    if (event->getMouseEventType() == engine::EventMouse::MouseEventType::MOUSE_MOVE) {
        windows_.handleMouseMove(pointer);
    } else if (event->getMouseEventType() == engine::EventMouse::MouseEventType::MOUSE_SCROLL) {
        // Scroll data are y down; the windows take y up, as the input handler will give them.
        if (windows_.handleMouseScroll(pointer, engine::Vec2(event->getScrollX(), -event->getScrollY())))
            event->stopPropagation();
    }
}

} // namespace app
