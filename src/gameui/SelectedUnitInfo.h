// The HUD button that opens the selected unit's information; not drawn yet.
#pragma once

#include <cstdint>

namespace menuui
{
class WindowManager;
}
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}

namespace engine::ui
{
class Button;
}
namespace gameui
{

class SelectedUnitInfo
{
public:
    SelectedUnitInfo(scripting::CommandManager&, menuui::WindowManager&, state::EntityManager&) { }
    SelectedUnitInfo(const SelectedUnitInfo&) = delete;
    SelectedUnitInfo& operator=(const SelectedUnitInfo&) = delete;

    void setEntity(int32_t) { }
    void setLocalPlayer(orders::PossibleOrders*) { }
    void detach() { }
    // The layout's "selectedUnitInfoButton", or none.
    void setButton(engine::ui::Button*) { }
};

} // namespace gameui
