/*
 * Keeps the selected unit, whether a local player exists, and the button. Each setter recomputes
 * the button's visibility, so they may be called in any order. The command reads the unit only
 * when it runs, so it opens the window on the latest selection.
 */
#include "gameui/SelectedUnitInfo.h"

#include "engine/ui/Button.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "wincontrollers/UnitInfoController.h"

namespace gameui
{

SelectedUnitInfo::SelectedUnitInfo(
    scripting::CommandManager& commands, menuui::WindowManager& windows, state::EntityManager& entities)
    : commands_(commands)
    , windows_(windows)
    , entities_(entities)
{
    // The callback captures this, so it must not outlive the object; the last argument is the
    // owner by which the destructor removes it.
    commands_.addCommand(
        "selectedUnitInfo", [this] { showInfo(); }, {}, this);
}

SelectedUnitInfo::~SelectedUnitInfo()
{
    commands_.removeCommands(this);
}

void SelectedUnitInfo::setEntity(int32_t entity)
{
    // The cast turns -1 into 0xFFFFFFFF, which is kNone, so an empty selection needs no branch of
    // its own.
    entity_ = static_cast<uint32_t>(entity);
    updateButton();
}

void SelectedUnitInfo::setLocalPlayer(orders::PossibleOrders* localPlayer)
{
    hasLocalPlayer_ = localPlayer != nullptr;
    updateButton();
}

void SelectedUnitInfo::setButton(engine::ui::Button* button)
{
    button_ = button;
    updateButton();
}

void SelectedUnitInfo::detach()
{
    button_ = nullptr;
    hasLocalPlayer_ = false;
}

void SelectedUnitInfo::updateButton()
{
    if (button_)
        button_->setVisible(entity_ != kNone && hasLocalPlayer_);
}

void SelectedUnitInfo::showInfo()
{
    windows_.showWindow("unit-info");
    if (auto* info = windows_.getWindowController<wincontrollers::UnitInfoController>("unit-info"))
        info->showEntity(entity_ == kNone ? -1 : static_cast<int32_t>(entity_));
}

} // namespace gameui
