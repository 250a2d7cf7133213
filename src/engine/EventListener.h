// Listeners registered with the event dispatcher: one-by-one touches, mouse, keyboard
// and custom events. Callbacks are stored by value; unset callbacks are skipped.
#pragma once

#include "engine/Event.h"
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine
{

class Node;

class EventListener : public Ref
{
public:
    Event::Type getEventType() const { return type_; }
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // The node a scene-graph-priority listener is attached to, else null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Event::Type type)
        : type_(type)
    {
    }

private:
    friend class EventDispatcher;
    Event::Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long sequence_ = 0;
};

class EventListenerTouchOneByOne : public EventListener
{
public:
    static RefPtr<EventListenerTouchOneByOne> create();

    // A touch goes on to moved/ended/cancelled only for the listeners whose began
    // returned true.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps it from every listener after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne()
        : EventListener(Event::Type::TOUCH)
    {
    }
    bool swallow_ = false;
    std::vector<int> claimedTouchIds_;
};

class EventListenerMouse : public EventListener
{
public:
    static RefPtr<EventListenerMouse> create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

private:
    EventListenerMouse()
        : EventListener(Event::Type::MOUSE)
    {
    }
};

class EventListenerKeyboard : public EventListener
{
public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard()
        : EventListener(Event::Type::KEYBOARD)
    {
    }
};

class EventListenerCustom : public EventListener
{
public:
    static RefPtr<EventListenerCustom> create(
        std::string eventName, std::function<void(EventCustom*)> callback);

    const std::string& getEventName() const { return eventName_; }

private:
    friend class EventDispatcher;
    EventListenerCustom(std::string eventName, std::function<void(EventCustom*)> callback)
        : EventListener(Event::Type::CUSTOM)
        , eventName_(std::move(eventName))
        , callback_(std::move(callback))
    {
    }
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

} // namespace engine
