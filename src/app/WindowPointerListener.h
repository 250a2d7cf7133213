// Hands the pointer's moves, the wheel and pinches to the window manager in design
// units with y up, until the in-game input handler takes this over. Installed by the
// composition root; removed when destroyed.
#pragma once

#include "engine/EventListener.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine
{
class Director;
class EventMouse;
class PlatformInput;
} // namespace engine
namespace menuui
{
class WindowManager;
}

namespace app
{

class WindowPointerListener
{
public:
    // The input handler's place among the fixed-priority listeners.
    static constexpr int kListenerPriority = 1;

    WindowPointerListener(
        engine::Director& director, engine::PlatformInput& input, menuui::WindowManager& windows);
    ~WindowPointerListener();
    WindowPointerListener(const WindowPointerListener&) = delete;
    WindowPointerListener& operator=(const WindowPointerListener&) = delete;

private:
    // A mouse event's location (design units, y down) with y up.
    engine::Vec2 toDesignYUp(const engine::Vec2& designYDown) const;
    void onMouse(engine::EventMouse* event);

    engine::Director& director_;
    engine::PlatformInput& input_;
    menuui::WindowManager& windows_;
    engine::RefPtr<engine::EventListenerMouse> listener_;
};

} // namespace app
