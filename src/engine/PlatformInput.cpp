/*
 * Converts raw window input into touch, mouse, keyboard and pinch notifications and hands them on
 * synchronously. Handlers first update the shared state (pointer_, leftDown_, finger_, heldKeys_)
 * and then dispatch, so a listener that queries this object sees the state after the input.
 * Positions are stored as frame pixels and converted when an event is built; without a view they
 * pass through unconverted.
 */
#include "engine/PlatformInput.h"

#include "engine/Director.h"
#include "engine/View.h"

#include <cmath>

namespace engine
{

namespace
{
constexpr float kPinchStep = 1.1f;
}

PlatformInput::PlatformInput(Director& director)
    : director_(director)
{
}

Vec2 PlatformInput::toTouchLocation(const Vec2& framePixel) const
{
    const View* view = director_.getView();
    return view ? view->frameToDesign(framePixel) : framePixel;
}

Vec2 PlatformInput::toMouseLocation(const Vec2& framePixel) const
{
    const View* view = director_.getView();
    return view ? view->frameToDesignYDown(framePixel) : framePixel;
}

void PlatformInput::dispatchTouch(EventTouch::EventCode code)
{
    // The event points at finger_ itself, so its location must be set before this call.
    EventTouch event(code, { &finger_ });
    director_.getEventDispatcher().dispatchEvent(&event);
}

void PlatformInput::dispatchMouse(EventMouse::MouseEventType type, EventMouse::MouseButton button)
{
    EventMouse event(type, toMouseLocation(pointer_), button);
    director_.getEventDispatcher().dispatchEvent(&event);
}

void PlatformInput::handleMouseDown(EventMouse::MouseButton button, const Vec2& framePixel)
{
    pointer_ = framePixel;
    // A repeated press without a release starts no second touch but still sends its mouse event. A
    // new Touch is built here, while moves and the release update that same one.
    if (button == EventMouse::MouseButton::BUTTON_LEFT && !leftDown_) {
        leftDown_ = true;
        finger_ = Touch(0, toTouchLocation(framePixel));
        dispatchTouch(EventTouch::EventCode::BEGAN);
    }
    dispatchMouse(EventMouse::MouseEventType::MOUSE_DOWN, button);
}

void PlatformInput::handleMouseUp(EventMouse::MouseButton button, const Vec2& framePixel)
{
    pointer_ = framePixel;
    // A release with no press on record sends no ENDED, so listeners get one end per begin.
    if (button == EventMouse::MouseButton::BUTTON_LEFT && leftDown_) {
        leftDown_ = false;
        finger_.setTouchInfo(0, toTouchLocation(framePixel));
        dispatchTouch(EventTouch::EventCode::ENDED);
    }
    dispatchMouse(EventMouse::MouseEventType::MOUSE_UP, button);
}

void PlatformInput::handleMouseMove(const Vec2& framePixel)
{
    pointer_ = framePixel;
    if (leftDown_) {
        finger_.setTouchInfo(0, toTouchLocation(framePixel));
        dispatchTouch(EventTouch::EventCode::MOVED);
    }
    dispatchMouse(EventMouse::MouseEventType::MOUSE_MOVE, EventMouse::MouseButton::BUTTON_UNSET);
}

void PlatformInput::handleMouseWheel(float stepsX, float stepsY)
{
    if (isKeyDown(KeyCode::KEY_LEFT_CTRL) || isKeyDown(KeyCode::KEY_RIGHT_CTRL)) {
        // Steps multiply: 2 give 1.21 and -1 gives about 0.91. With ctrl held a purely horizontal
        // step is dropped, as the return below skips scrolling.
        if (stepsY != 0.0f)
            handlePinch(pointer_, std::pow(kPinchStep, stepsY));
        return;
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL, toMouseLocation(pointer_));
    // The vertical sign flips, so a positive event value means turned towards the user.
    event.setScrollData(stepsX, -stepsY);
    director_.getEventDispatcher().dispatchEvent(&event);
}

void PlatformInput::handlePinch(const Vec2& framePixel, float scale)
{
    // The negated test also refuses NaN, along with zero and negative scales.
    if (!pinchHandler_ || !(scale > 0.0f))
        return;
    const View* view = director_.getView();
    pinchHandler_(view ? view->frameToViewport(framePixel) : framePixel, scale);
}

void PlatformInput::handleKeyDown(KeyCode code)
{
    if (code == KeyCode::KEY_NONE)
        return;
    // A set, so key repeat adds nothing and one release clears the key.
    heldKeys_.insert(code);
    TextInput& text = director_.getTextInput();
    // Editing happens before the keyboard event goes out, so listeners find the text already
    // changed.
    if (text.isActive()) {
        if (code == KeyCode::KEY_BACKSPACE)
            text.deleteBackward();
        else if (code == KeyCode::KEY_ENTER || code == KeyCode::KEY_KP_ENTER)
            text.insertText("\n");
    }
    EventKeyboard event(code, true);
    director_.getEventDispatcher().dispatchEvent(&event);
}

void PlatformInput::handleKeyUp(KeyCode code)
{
    if (code == KeyCode::KEY_NONE)
        return;
    heldKeys_.erase(code);
    EventKeyboard event(code, false);
    director_.getEventDispatcher().dispatchEvent(&event);
}

void PlatformInput::handleTextInput(const std::string& utf8)
{
    director_.getTextInput().insertText(utf8);
}

} // namespace engine
