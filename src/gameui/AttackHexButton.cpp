/*
 * Shows the button while the player's possible orders hold an attack-hex order, and keeps the flag
 * that the "toggleAttackHex" command flips. The order list comes in through setPossibleOrders, and
 * refresh then reads it to decide on visibility and caption.
 */
#include "gameui/AttackHexButton.h"

#include "gameui/InGameUI.h"
#include "orders/AttackHexOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"

namespace gameui
{

AttackHexButton::AttackHexButton(
    engine::ui::Button& button, scripting::CommandManager& commands, InGameUI& inGameUI)
    : button_(&button)
    , commands_(commands)
    , inGameUI_(inGameUI)
{
    commands_.addCommand(
        "toggleAttackHex", [this] { toggle(); }, {}, this);
    button_->setVisible(false);
}

AttackHexButton::~AttackHexButton()
{
    // The command's lambda holds this, so it must not outlive the button.
    commands_.removeCommands(this);
}

void AttackHexButton::setPossibleOrders(orders::PossibleOrders* player)
{
    player_ = player;
    button_->setVisible(false);
}

void AttackHexButton::refresh(int32_t)
{
    const orders::AttackHexOrder* first = nullptr;
    if (player_)
        for (const auto& offer : player_->getList())
            if (offer && offer->order && offer->order->type() == orders::OrderType::AttackHex) {
                // The type test above is what makes this static cast valid; the first match
                // decides the caption.
                first = static_cast<const orders::AttackHexOrder*>(offer->order.get());
                break;
            }
    if (!first) {
        button_->setVisible(false);
        // With no such order on offer the mode cannot stay on.
        active_ = false;
        return;
    }
    button_->setVisible(true);
    button_->setTitleText(first->isSmoke() ? "Smoke" : "Drone");
}

void AttackHexButton::toggle()
{
    if (!player_)
        return;
    active_ = !active_;
    // Selecting the same entity again passes the new mode on to the in-game UI.
    inGameUI_.selectEntity(player_->getSelected(), false, false);
}

} // namespace gameui
