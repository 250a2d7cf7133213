// Delivers input and custom events to listeners. Order for one event: listeners of a
// negative fixed priority (ascending), then listeners attached to nodes of the running
// scene (scene-graph priority: the node drawn on top first), then listeners of a
// positive fixed priority (ascending); equal priorities keep registration order.
//
// Touches visit the scene-graph listeners once per camera of the running scene, the
// camera drawn last first. During a camera's pass that camera is the visiting camera,
// and only listeners whose node's camera mask holds the camera's flag are served (each
// at most once per touch). Outside those passes there is no visiting camera.
//
// Listeners may be added or removed from inside any callback: an event goes to the
// listeners registered when its dispatch began, minus those removed meanwhile.
#pragma once

#include "engine/EventListener.h"

#include <string>
#include <vector>

namespace engine
{

class Camera;
class Node;
class Scene;

class EventDispatcher
{
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is served while `node` is running in the running scene, and removed
    // with the node when it dies.
    bool addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    // Priority 0 belongs to scene-graph listeners and is refused.
    bool addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
    void removeEventListener(EventListener* listener);
    // Removes the listeners attached to `node` (not those of its children).
    void removeEventListenersForTarget(Node* node);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // The camera whose touch pass is running, or null.
    Camera* getVisitingCamera() const { return visitingCamera_; }

    // The director tells the dispatcher which scene runs.
    void setRunningScene(Scene* scene) { runningScene_ = scene; }

private:
    struct Slot {
        RefPtr<EventListener> listener;
        Camera* camera;
    };

    bool registerListener(const RefPtr<EventListener>& listener);
    // The listeners for the event in dispatch order; with cameras for touch events.
    std::vector<Slot> collect(const Event& event);
    std::vector<EventListener*> sceneGraphListenersTopFirst(const Event& event);
    bool accepts(const EventListener& listener, const Event& event) const;
    void dispatchTouchEvent(EventTouch& event);
    void serve(const Slot& slot, Event& event);

    std::vector<RefPtr<EventListener>> listeners_;
    unsigned long long nextSequence_ = 0;
    Camera* visitingCamera_ = nullptr;
    Scene* runningScene_ = nullptr;
};

} // namespace engine
