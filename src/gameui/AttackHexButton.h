// The HUD toggle between the ordinary attacks and attacks on a hex (a smoke round, a
// drone): shown while such an attack is offered; its mode is read by the selection.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class CommandManager;
}

namespace gameui
{

class InGameUI;

class AttackHexButton
{
public:
    // Registers "toggleAttackHex" and hides the button.
    AttackHexButton(engine::ui::Button& button, scripting::CommandManager& commands, InGameUI& inGameUI);
    ~AttackHexButton();
    AttackHexButton(const AttackHexButton&) = delete;
    AttackHexButton& operator=(const AttackHexButton&) = delete;

    // Hides the button until the next refresh.
    void setPossibleOrders(orders::PossibleOrders* player);
    // The state comes from the offers, not from the entity.
    void refresh(int32_t entity);
    bool isActive() const { return active_; }
    // The body of "toggleAttackHex": the mode flips and the selection is made again for it.
    void toggle();

    engine::ui::Button& getButton() const { return *button_; }

private:
    engine::RefPtr<engine::ui::Button> button_;
    scripting::CommandManager& commands_;
    InGameUI& inGameUI_;
    orders::PossibleOrders* player_ = nullptr;
    bool active_ = false;
};

} // namespace gameui
