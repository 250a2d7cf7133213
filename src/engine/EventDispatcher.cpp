/*
 * Keeps one list of listeners and delivers each event to those that match. A dispatch first
 * collects slots: negative fixed priorities, then scene-graph listeners from the topmost node
 * down, then positive fixed priorities. Slots hold references and are checked again just before
 * they are served, so callbacks may add or remove listeners meanwhile. Touches take their own
 * path, where a listener that accepts the start of a touch claims its id and gets the later
 * stages.
 */
#include "engine/EventDispatcher.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <unordered_map>

namespace engine
{

namespace
{

// Tree order of every node under `node` that carries listeners (negative local z first,
// then the node, then the rest), visible or not.
void walk(Node& node, const std::unordered_map<Node*, std::vector<EventListener*>>& byNode,
    std::vector<std::pair<float, EventListener*>>& out)
{
    // The same order in which DrawList lists nodes, so reading the result backwards puts the node
    // drawn last first.
    const auto& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walk(*children[i], byNode, out);
    auto found = byNode.find(&node);
    if (found != byNode.end())
        for (EventListener* l : found->second)
            out.emplace_back(node.getGlobalZOrder(), l);
    for (; i < children.size(); ++i)
        walk(*children[i], byNode, out);
}

} // namespace

EventDispatcher::~EventDispatcher()
{
    for (auto& l : listeners_) {
        // A node may meanwhile point to another dispatcher; that link has to stay.
        if (l->node_ && l->node_->listenerDispatcher_ == this)
            l->node_->listenerDispatcher_ = nullptr;
        l->node_ = nullptr;
        // Callers may still hold the listener; with the flag cleared they can add it to another
        // dispatcher.
        l->registered_ = false;
    }
}

bool EventDispatcher::registerListener(const RefPtr<EventListener>& listener)
{
    if (!listener) {
        logger_log(3, "EventDispatcher: no listener to add");
        return false;
    }
    // The flag sits on the listener itself, so this also refuses one registered with a different
    // dispatcher.
    if (listener->registered_) {
        logger_log(3, "EventDispatcher: listener is already registered");
        return false;
    }
    listener->registered_ = true;
    listener->sequence_ = nextSequence_++;
    listeners_.push_back(listener);
    return true;
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(
    const RefPtr<EventListener>& listener, Node* node)
{
    if (!node) {
        logger_log(3, "EventDispatcher: scene-graph listener without a node");
        return false;
    }
    // Registering comes before any change to the listener: if it is refused because it is in use,
    // its current node and priority stay as they were.
    if (!registerListener(listener))
        return false;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    if (node->listenerDispatcher_ && node->listenerDispatcher_ != this)
        logger_log(
            3, "EventDispatcher: node '%s' has listeners in another dispatcher", node->getName().c_str());
    node->listenerDispatcher_ = this;
    return true;
}

bool EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority)
{
    // collect() takes fixed priorities below 0 and above 0, so a listener at 0 would never be
    // served.
    if (priority == 0) {
        logger_log(3, "EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return false;
    }
    if (!registerListener(listener))
        return false;
    listener->fixedPriority_ = priority;
    return true;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].get() == listener) {
            // The list may hold the last reference. This one keeps the listener alive until its
            // fields are reset and the erase is complete.
            RefPtr<EventListener> keep = listeners_[i];
            // A dispatch in progress may still have a slot for this listener; the cleared flag
            // makes it pass over it.
            listener->registered_ = false;
            listener->node_ = nullptr;
            listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void EventDispatcher::removeEventListenersForTarget(Node* node)
{
    if (!node)
        return;
    // Holds the listeners until the list is consistent again, so that none is destroyed, with
    // whatever its callbacks hold, in the middle of erase_if.
    std::vector<RefPtr<EventListener>> removed;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->node_ != node)
            return false;
        removed.push_back(l);
        return true;
    });
    for (auto& l : removed) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    if (node->listenerDispatcher_ == this)
        node->listenerDispatcher_ = nullptr;
}

bool EventDispatcher::accepts(const EventListener& listener, const Event& event) const
{
    if (listener.type_ != event.getType())
        return false;
    // Custom events also need an equal name. The casts rely on the type check above.
    if (event.getType() == Event::Type::CUSTOM)
        return static_cast<const EventListenerCustom&>(listener).eventName_
            == static_cast<const EventCustom&>(event).getEventName();
    return true;
}

std::vector<EventListener*> EventDispatcher::sceneGraphListenersTopFirst(const Event& event)
{
    // Grouped by node so that a single walk of the scene finds them all.
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    for (auto& l : listeners_)
        if (l->node_ && accepts(*l, event))
            byNode[l->node_].push_back(l.get());
    std::vector<EventListener*> result;
    if (byNode.empty() || !runningScene_)
        return result;
    std::vector<std::pair<float, EventListener*>> ordered;
    // The walk reaches only nodes under the running scene, so listeners on detached nodes drop out
    // here.
    walk(*runningScene_, byNode, ordered);
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Reversing puts the highest global z-order first and, on a tie, the node latest in tree
    // order. Two listeners on one node also swap: the one registered last is served first.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        result.push_back(it->second);
    return result;
}

std::vector<EventDispatcher::Slot> EventDispatcher::collect(const Event& event)
{
    std::vector<RefPtr<EventListener>> fixed;
    for (auto& l : listeners_)
        if (!l->node_ && accepts(*l, event))
            fixed.push_back(l);
    // Ascending, with equal priorities in order of registration. Priorities 5, -1 and -3 are
    // served as -3, -1, the scene graph, then 5.
    std::stable_sort(
        fixed.begin(), fixed.end(), [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
            return a->fixedPriority_ < b->fixedPriority_;
        });

    std::vector<Slot> slots;
    for (auto& l : fixed)
        if (l->fixedPriority_ < 0)
            slots.push_back({ l, nullptr });

    std::vector<EventListener*> sceneGraph = sceneGraphListenersTopFirst(event);
    if (!sceneGraph.empty()) {
        if (event.getType() == Event::Type::TOUCH) {
            // runningScene_ is set here, since without it the scene-graph list would be empty.
            const std::vector<Camera*>& cameras = runningScene_->getCameras();
            // Each listener gets one slot even if several cameras see its node. With cameras of
            // flags 1 and 2 in that order, a node with mask 3 is served for the second, as the
            // list is read from the back.
            std::vector<EventListener*> served;
            for (auto c = cameras.rbegin(); c != cameras.rend(); ++c) {
                Camera* camera = *c;
                if (!camera->isVisible())
                    continue;
                const auto flag = static_cast<unsigned short>(camera->getCameraFlag());
                for (EventListener* l : sceneGraph) {
                    if (!(l->node_->getCameraMask() & flag))
                        continue;
                    if (std::find(served.begin(), served.end(), l) != served.end())
                        continue;
                    served.push_back(l);
                    slots.push_back({ RefPtr<EventListener>(l), camera });
                }
            }
        } else {
            // Other events ignore camera masks and visibility and carry no camera.
            for (EventListener* l : sceneGraph)
                slots.push_back({ RefPtr<EventListener>(l), nullptr });
        }
    }

    for (auto& l : fixed)
        if (l->fixedPriority_ > 0)
            slots.push_back({ l, nullptr });
    return slots;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!event)
        return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch&>(*event));
        return;
    }
    // The slots are collected once, so a listener added by a callback does not get this event.
    for (const Slot& slot : collect(*event)) {
        serve(slot, *event);
        if (event->isStopped())
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // The event lives on the stack, so a callback must not keep the pointer it receives.
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::serve(const Slot& slot, Event& event)
{
    EventListener& l = *slot.listener;
    // An earlier callback of the same dispatch may have removed or disabled this listener.
    if (!l.registered_ || !l.enabled_)
        return;
    // Keeps the node alive if the callback removes it from the tree.
    RefPtr<Node> node(l.node_);
    if (node && !node->isRunning())
        return;
    // Put back afterwards, so that a callback which dispatches the same event again finds its own
    // target unchanged.
    Node* previousTarget = event.currentTarget_;
    event.currentTarget_ = node.get();
    switch (event.getType()) {
    case Event::Type::MOUSE: {
        auto& mouse = static_cast<EventMouse&>(event);
        auto& listener = static_cast<EventListenerMouse&>(l);
        switch (mouse.getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (listener.onMouseDown)
                listener.onMouseDown(&mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (listener.onMouseUp)
                listener.onMouseUp(&mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (listener.onMouseMove)
                listener.onMouseMove(&mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (listener.onMouseScroll)
                listener.onMouseScroll(&mouse);
            break;
        }
        break;
    }
    case Event::Type::KEYBOARD: {
        auto& key = static_cast<EventKeyboard&>(event);
        auto& listener = static_cast<EventListenerKeyboard&>(l);
        // The reference stays valid even if the callback removes its own listener, because the
        // slot still holds it.
        auto& callback = key.isPressed() ? listener.onKeyPressed : listener.onKeyReleased;
        if (callback)
            callback(key.getKeyCode(), &event);
        break;
    }
    case Event::Type::CUSTOM: {
        auto& listener = static_cast<EventListenerCustom&>(l);
        if (listener.callback_)
            listener.callback_(static_cast<EventCustom*>(&event));
        break;
    }
    // dispatchEvent() sends touches to dispatchTouchEvent(), so this case has nothing to do.
    case Event::Type::TOUCH:
        break;
    }
    event.currentTarget_ = previousTarget;
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event)
{
    const EventTouch::EventCode code = event.getEventCode();
    for (Touch* touch : event.getTouches()) {
        if (!touch)
            continue;
        const int id = touch->getId();
        // Collected anew for each touch, so changes made by the callbacks of one touch count for
        // the next.
        for (const Slot& slot : collect(event)) {
            // The cast requires every listener of type TOUCH to be an EventListenerTouchOneByOne.
            auto& l = static_cast<EventListenerTouchOneByOne&>(*slot.listener);
            if (!l.registered_ || !l.enabled_)
                continue;
            RefPtr<Node> node(l.node_);
            if (node && !node->isRunning())
                continue;
            auto claimed = std::find(l.claimedTouchIds_.begin(), l.claimedTouchIds_.end(), id);
            // Only the start of a touch is offered to everyone. If a listener claimed touch 3, the
            // moves and the end of touch 3 go to it and to other claimants alone.
            if (code != EventTouch::EventCode::BEGAN && claimed == l.claimedTouchIds_.end())
                continue;

            // Saved because a callback may dispatch another touch, which sets its own camera.
            Camera* previousCamera = visitingCamera_;
            visitingCamera_ = slot.camera;
            event.currentTarget_ = node.get();
            bool took = false;
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (l.onTouchBegan && l.onTouchBegan(touch, &event)) {
                    took = true;
                    // Searched again because the callback may have changed the claims; an id is
                    // listed once at most.
                    if (std::find(l.claimedTouchIds_.begin(), l.claimedTouchIds_.end(), id)
                        == l.claimedTouchIds_.end())
                        l.claimedTouchIds_.push_back(id);
                }
                break;
            case EventTouch::EventCode::MOVED:
                // A claim counts as taking the touch even without a callback, so a swallowing
                // listener still keeps it from those behind.
                took = true;
                if (l.onTouchMoved)
                    l.onTouchMoved(touch, &event);
                break;
            case EventTouch::EventCode::ENDED:
            case EventTouch::EventCode::CANCELLED: {
                took = true;
                // The claim goes before the callback runs, so a touch with the same id begun
                // inside the callback keeps its new claim.
                std::erase(l.claimedTouchIds_, id);
                auto& callback = code == EventTouch::EventCode::ENDED ? l.onTouchEnded : l.onTouchCancelled;
                if (callback)
                    callback(touch, &event);
                break;
            }
            }
            visitingCamera_ = previousCamera;
            event.currentTarget_ = nullptr;
            // Stopping ends the whole event, including touches not yet handled, whereas swallowing
            // below ends only the current touch.
            if (event.isStopped())
                return;
            if (took && l.swallow_)
                break;
        }
    }
}

} // namespace engine
