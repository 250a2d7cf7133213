// The HUD button that changes the selected unit's formation; not drawn yet.
#pragma once

#include <cstdint>

namespace logic
{
class EntityInfo;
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
namespace staticmodel
{
class Mod;
}

namespace engine::ui
{
class Button;
}
namespace gameui
{

class FormationButton
{
public:
    FormationButton(
        state::EntityManager&, scripting::CommandManager&, logic::EntityInfo&, const staticmodel::Mod&)
    {
    }
    FormationButton(const FormationButton&) = delete;
    FormationButton& operator=(const FormationButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders*) { }
    void refresh(int32_t) { }
    void forgetButton() { }
    // The layout's "formationButton", or none.
    void setButton(engine::ui::Button*) { }
};

} // namespace gameui
