// The command "selectedUnitInfo" (a HUD button and a key) that opens "unit-info" on the
// selected unit; the HUD's "selectedUnitInfoButton" shows only while a unit is selected and
// a player sits at this device. Built once by the hub; told of every selection.
#pragma once

#include <cstdint>

namespace engine::ui
{
class Button;
}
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

namespace gameui
{

class SelectedUnitInfo
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Registers the command for the object's life.
    SelectedUnitInfo(
        scripting::CommandManager& commands, menuui::WindowManager& windows, state::EntityManager& entities);
    ~SelectedUnitInfo();
    SelectedUnitInfo(const SelectedUnitInfo&) = delete;
    SelectedUnitInfo& operator=(const SelectedUnitInfo&) = delete;

    // -1: nothing selected.
    void setEntity(int32_t entity);
    // The local player's orders, or null when no player sits at this device.
    void setLocalPlayer(orders::PossibleOrders* localPlayer);
    // The layout's "selectedUnitInfoButton", or null.
    void setButton(engine::ui::Button* button);
    // The HUD goes: the button and the local player are forgotten, the unit stays.
    void detach();
    // The command's body: the window opens even with no unit, whose absence it reports.
    void showInfo();

    uint32_t getEntity() const { return entity_; }

private:
    void updateButton();

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    state::EntityManager& entities_;
    engine::ui::Button* button_ = nullptr;
    bool hasLocalPlayer_ = false;
    uint32_t entity_ = kNone;
};

} // namespace gameui
