// What the HUD window's controller and the window factory ask of the in-game interface:
// the wheel over the HUD, a text control grown by a script, a control shown or hidden, and
// a note in the HUD's notifications. The in-game interface implements it and the composition
// root hands it to the factory, which without it makes "map-overlay" a standard window.
#pragma once

#include "engine/Math.h"

#include <string>

namespace engine
{
class Node;
namespace ui
{
class Text;
}
} // namespace engine

namespace wincontrollers
{

class HudHooks
{
public:
    // True when the wheel was used (the event log scrolled).
    virtual bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) = 0;
    virtual void onWidgetResized(engine::ui::Text* control, float newHeight) = 0;
    virtual void onWidgetLayoutChanged(engine::Node* node) = 0;
    // Not written to the game log: saving and loading are no part of the game played.
    virtual void notifyNoLog(const std::string& text) = 0;

protected:
    ~HudHooks() = default;
};

} // namespace wincontrollers
