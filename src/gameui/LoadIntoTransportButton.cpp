/*
 * Shows a toggle button while the player's possible orders include a boarding move, and keeps its
 * on/off state. New orders switch it off without touching the button, so setEntity() has to follow
 * to update the visibility.
 */
#include "gameui/LoadIntoTransportButton.h"

#include "engine/ui/Button.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>

namespace gameui
{

LoadIntoTransportButton::LoadIntoTransportButton(
    state::EntityManager&, scripting::CommandManager&, engine::Node* hudRoot)
    : button_(t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "loadIntoTransportButton"))
{
    if (button_)
        button_->setVisible(false);
}

void LoadIntoTransportButton::setPossibleOrders(orders::PossibleOrders* player)
{
    player_ = player;
    active_ = false;
}

bool LoadIntoTransportButton::boardingPossible() const
{
    if (!player_)
        return false;
    const auto& list = player_->getList();
    return std::any_of(list.begin(), list.end(), [](const auto& possible) {
        // The order type must be tested before the cast, since only a move entry may be read as a
        // PossibleMove.
        return possible && possible->order && possible->order->type() == orders::OrderType::Move
            && static_cast<const orders::PossibleMove&>(*possible).moveKind == kBoardingMove;
    });
}

void LoadIntoTransportButton::setEntity(int32_t entity)
{
    if (!button_)
        return;
    if (!player_) {
        button_->setVisible(false);
        active_ = false;
        return;
    }
    // Only a changed selection ends the toggle; refreshing the same entity keeps it on while
    // boarding remains possible.
    if (entity != entity_) {
        entity_ = entity;
        active_ = false;
    }
    if (entity == kNone) {
        button_->setVisible(false);
        return;
    }
    const bool possible = boardingPossible();
    button_->setVisible(possible);
    if (!possible)
        active_ = false;
}

void LoadIntoTransportButton::toggle()
{
    // Checks the offers again, so a press after boarding became impossible switches off instead of
    // on.
    active_ = entity_ != kNone && boardingPossible() ? !active_ : false;
}

} // namespace gameui
