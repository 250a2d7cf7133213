#include "wincontrollers/MapOverlayController.h"

#include "engine/ui/Text.h"
#include "gameui/InGameUI.h"

namespace wincontrollers
{

MapOverlayController::MapOverlayController(engine::ui::Widget* root, menuui::KeyMap* keyMap, bool phoneLayout,
    bool tabletLayout, gameui::InGameUI& inGameUI)
    : root_(root)
    , keyMap_(keyMap)
    , phoneLayout_(phoneLayout)
    , tabletLayout_(tabletLayout)
    , inGameUI_(inGameUI)
{
}

bool MapOverlayController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return inGameUI_.onMouseScroll(position, delta);
}

void MapOverlayController::onWidgetResized(engine::ui::Text* control, float, float newHeight)
{
    inGameUI_.onWidgetResized(control, newHeight);
}

void MapOverlayController::onWidgetLayoutChanged(engine::Node* node)
{
    inGameUI_.onWidgetLayoutChanged(node);
}

} // namespace wincontrollers
