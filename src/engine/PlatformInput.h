// Turns a platform's raw input into engine events. Backends feed it window pixels (origin
// top left, y down) and key codes; tests feed it the same way.
//
// - The left mouse button is one finger: touch id 0 begins, moves and ends with it,
//   located in design units with y up. The touch event goes out before the mouse event.
// - Every button, move and wheel step is also a mouse event located in design units with
//   y down.
// - The wheel with a ctrl key held is a pinch instead, at the pointer: a scale of 1.1 per
//   step turned away from the user (spreading fingers), 1 / 1.1 per step towards.
// - Key presses and releases become keyboard events; while a text-input delegate is
//   attached, Backspace deletes and Enter types "\n" as well.
#pragma once

#include "engine/Event.h"
#include "engine/KeyCode.h"
#include "engine/Math.h"

#include <functional>
#include <set>
#include <string>

namespace engine
{

class Director;

class PlatformInput
{
public:
    // The pinch: location in view pixels from the viewport's top left corner (y down), and
    // the scale change since the previous call.
    using PinchHandler = std::function<void(const Vec2& locationInView, float scale)>;

    explicit PlatformInput(Director& director);

    void handleMouseDown(EventMouse::MouseButton button, const Vec2& framePixel);
    void handleMouseUp(EventMouse::MouseButton button, const Vec2& framePixel);
    void handleMouseMove(const Vec2& framePixel);
    // Wheel steps as platforms report them: y > 0 is turned away from the user, x > 0 to
    // the right.
    void handleMouseWheel(float stepsX, float stepsY);
    // A two-finger pinch from a touch screen or touchpad, at a frame pixel.
    void handlePinch(const Vec2& framePixel, float scale);
    void handleKeyDown(KeyCode code);
    void handleKeyUp(KeyCode code);
    void handleTextInput(const std::string& utf8);

    void setPinchHandler(PinchHandler handler) { pinchHandler_ = std::move(handler); }
    bool isKeyDown(KeyCode code) const { return heldKeys_.count(code) != 0; }
    const Vec2& getPointerFramePixel() const { return pointer_; }

private:
    Vec2 toTouchLocation(const Vec2& framePixel) const;
    Vec2 toMouseLocation(const Vec2& framePixel) const;
    void dispatchTouch(EventTouch::EventCode code);
    void dispatchMouse(EventMouse::MouseEventType type, EventMouse::MouseButton button);

    Director& director_;
    PinchHandler pinchHandler_;
    std::set<KeyCode> heldKeys_;
    Vec2 pointer_;
    bool leftDown_ = false;
    Touch finger_;
};

} // namespace engine
