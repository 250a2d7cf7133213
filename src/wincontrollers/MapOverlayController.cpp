/*
 * Forwards wheel and layout events of the map overlay window to the HUD hooks and keeps no state
 * that changes after construction.
 */
#include "wincontrollers/MapOverlayController.h"

#include "engine/ui/Text.h"
#include "wincontrollers/HudHooks.h"

namespace wincontrollers
{

MapOverlayController::MapOverlayController(
    engine::ui::Widget* root, menuui::KeyMap* keyMap, bool phoneLayout, bool tabletLayout, HudHooks& hud)
    : root_(root)
    , keyMap_(keyMap)
    , phoneLayout_(phoneLayout)
    , tabletLayout_(tabletLayout)
    , hud_(hud)
{
}

bool MapOverlayController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // The hook's answer is returned unchanged, so the HUD decides the result.
    return hud_.onMouseScroll(position, delta);
}

// The old height is dropped, because the hook takes only the new one.
void MapOverlayController::onWidgetResized(engine::ui::Text* control, float, float newHeight)
{
    hud_.onWidgetResized(control, newHeight);
}

void MapOverlayController::onWidgetLayoutChanged(engine::Node* node)
{
    hud_.onWidgetLayoutChanged(node);
}

} // namespace wincontrollers
