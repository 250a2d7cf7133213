// Input events as the event dispatcher delivers them: touches (design units, y up),
// mouse events (design units, y down), keys and custom events; plus Touch, one finger.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine
{

class Node;

// One finger. Locations are in design units with the origin at the lower left.
class Touch
{
public:
    Touch() = default;
    // A touch that starts where it is.
    Touch(int id, const Vec2& location) { setTouchInfo(id, location); }

    // Moves the touch; the first call also sets its start.
    void setTouchInfo(int id, const Vec2& location);

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    bool started_ = false;
};

class Event
{
public:
    enum class Type { TOUCH, MOUSE, KEYBOARD, CUSTOM };

    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops the event here: no further listener receives it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being served (null for listeners with a fixed priority).
    Node* getCurrentTarget() const { return currentTarget_; }

protected:
    explicit Event(Type type)
        : type_(type)
    {
    }

private:
    friend class EventDispatcher;
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event
{
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH)
        , code_(code)
        , touches_(std::move(touches))
    {
    }
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

class EventMouse : public Event
{
public:
    enum class MouseEventType { MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    // `location`: the pointer in design units with the origin at the top left (y down).
    EventMouse(MouseEventType type, const Vec2& location, MouseButton button = MouseButton::BUTTON_UNSET)
        : Event(Type::MOUSE)
        , mouseEventType_(type)
        , location_(location)
        , button_(button)
    {
    }

    MouseEventType getMouseEventType() const { return mouseEventType_; }
    MouseButton getMouseButton() const { return button_; }
    const Vec2& getLocation() const { return location_; }
    float getCursorX() const { return location_.x; }
    float getCursorY() const { return location_.y; }
    // Wheel steps: turning the wheel away from the user gives a negative Y, tilting it
    // (or a horizontal wheel) to the right a positive X.
    void setScrollData(float x, float y)
    {
        scrollX_ = x;
        scrollY_ = y;
    }
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }

private:
    MouseEventType mouseEventType_;
    Vec2 location_;
    MouseButton button_;
    float scrollX_ = 0.0f;
    float scrollY_ = 0.0f;
};

class EventKeyboard : public Event
{
public:
    // A key held down repeats its press event; its release comes once.
    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::KEYBOARD)
        , code_(code)
        , pressed_(pressed)
    {
    }
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

class EventCustom : public Event
{
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::CUSTOM)
        , name_(std::move(name))
        , userData_(userData)
    {
    }
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    void* userData_;
};

} // namespace engine
