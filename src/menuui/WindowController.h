// What every open window's controller is to the window manager: the scripts that
// Space and Escape run while the window is on top, its tooltips, its opening order,
// and the calls the manager makes while the window is open (closing, wheel, pinch,
// key map, resized texts, changed layouts, the frame update). Derived classes keep
// their root node; the manager removes the commands they registered (with the
// controller as owner) when the window closes.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
class Node;
namespace ui
{
class Text;
class Widget;
} // namespace ui
} // namespace engine
namespace scripting
{
class Timer;
}

namespace menuui
{

class KeyMap;
class TooltipCollection;

class WindowController
{
public:
    WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // Called when the window closes, after its commands were removed and before its
    // root is detached.
    virtual void onClose() { }
    // Removes the timers the controller queued: they would run after it is gone.
    virtual ~WindowController();
    // The wheel over the window: true when the window used it.
    virtual bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta);
    virtual void onPinch(const engine::Vec2& focus, float scale);
    virtual engine::ui::Widget* getRootNode() = 0;
    // The window's own key bindings while it is on top, or none.
    virtual KeyMap* getKeyMap() { return nullptr; }
    // A script's new text changed the height of a Text control.
    virtual void onWidgetResized(engine::ui::Text* control, float oldHeight, float newHeight);
    // A script showed or hid a control.
    virtual void onWidgetLayoutChanged(engine::Node* node);
    virtual void update(float dt);

    std::string continueAction;
    std::string cancelAction;
    std::unique_ptr<TooltipCollection> tooltips;
    int zOrder = 0;

protected:
    // Queues a frame callback on the timer and keeps its id, so that the controller's
    // end removes it when it has not run yet.
    uint32_t addFrameCallback(scripting::Timer& timer, int count, std::function<void()> callback);
    // Keeps a timer id queued some other way, for the same removal.
    void keepTimer(scripting::Timer& timer, uint32_t id);

private:
    std::vector<std::pair<scripting::Timer*, uint32_t>> timers_;
};

} // namespace menuui
