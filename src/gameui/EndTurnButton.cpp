/*
 * Turns the player's wish to end the turn into one issued order. The command endTurn may first
 * open a confirmation window, whose answer arrives as endTurnConfirmed; both paths meet in
 * endTurnWithoutAsking, which looks up the current offer and hands it to the player's possible
 * orders. A request that has to wait is flagged on the player and picked up again through
 * resumeRequestedEndTurn. The highlight flag both shows the blinking sprite and lets endTurn skip
 * the window.
 */
#include "gameui/EndTurnButton.h"

#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "orders/TurnOrderOffers.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"

namespace gameui
{

EndTurnButton::EndTurnButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse,
    scripting::CommandManager& commands, core::Config& config, menuui::WindowManager& windows,
    state::EntityManager& entities, logic::PositionInfo& positions, InGameUI& inGameUI)
    : commands_(commands)
    , button_(&button)
    , highlight_(&highlight)
    , pulse_(pulse)
    , config_(config)
    , windows_(windows)
    , homeX_(button.getPositionX())
    , entities_(entities)
    , positions_(positions)
    , inGameUI_(inGameUI)
    , self_(std::make_shared<EndTurnButton*>(this))
{
    // The commands capture this, so they are registered under it as owner and the destructor has
    // to take both out again.
    commands_.addCommand(
        "endTurn", [this] { endTurn(); }, {}, this);
    commands_.addCommand(
        "endTurnConfirmed", [this] { endTurnConfirmed(); }, {}, this);
    highlight_->setVisible(false);
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (!counters.empty()) {
        const auto* counter
            = static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
        // During a pregame deployment the button starts disabled, and it stays so until setEnabled
        // is called.
        if (counter->stage == components::TurnCounterStage::Pregame && counter->deploymentStep != 0)
            button_->setEnabled(false);
    }
}

// The completion callback given to issueOrder can outlive the button; it reaches it only through
// this cell, which is emptied before anything else goes.
EndTurnButton::~EndTurnButton()
{
    *self_ = nullptr;
    commands_.removeCommand("endTurn");
    commands_.removeCommand("endTurnConfirmed");
}

void EndTurnButton::setEnabled(bool enabled)
{
    button_->setEnabled(enabled);
}

void EndTurnButton::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    highlight_->setVisible(highlighted);
}

// Hiding slides the button sideways from the position it had at construction, so repeated calls do
// not add up. The highlight comes back only if it was on.
void EndTurnButton::setShown(bool shown)
{
    if (shown) {
        button_->setPositionX(homeX_);
        highlight_->setVisible(highlighted_);
    } else {
        button_->setPositionX(homeX_ - kHiddenOffset);
        highlight_->setVisible(false);
    }
}

void EndTurnButton::updatePulse()
{
    highlight_->setOpacity(PulseValue::toOpacity(pulse_.value));
}

// Needs a player, which the callers check first. If several offers match, the last one wins.
std::shared_ptr<orders::Order> EndTurnButton::findEndTurnOrder() const
{
    std::shared_ptr<orders::Order> found;
    for (const auto& possible : player_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::EndTurn)
            found = possible->order;
    return found;
}

void EndTurnButton::endTurn()
{
    if (!player_ || !findEndTurnOrder())
        return;
    if (config_.getBool(core::SETTING_CONFIRM_END_TURN_ENABLED) && !highlighted_) {
        windows_.showWindow(kConfirmWindow);
        return;
    }
    endTurnWithoutAsking();
}

// The window is closed even when no offer remains, and the offer is looked up afresh because the
// list may have changed while the window stood open.
void EndTurnButton::endTurnConfirmed()
{
    windows_.closeWindow(kConfirmWindow);
    if (player_ && findEndTurnOrder())
        endTurnWithoutAsking();
}

void EndTurnButton::endTurnWithoutAsking()
{
    std::shared_ptr<orders::Order> order = findEndTurnOrder();
    if (!order)
        return;
    // The offer is rebuilt once the turn has ended; until then it is the same object.
    if (issued_.lock() == order)
        return;
    // When this returns true the turn does not end yet: the flag set here lets
    // resumeRequestedEndTurn try again later.
    if (orders::circleIdleAircraft(*player_, entities_, positions_)) {
        player_->setEndTurnRequested(true);
        inGameUI_.clearOrders();
        return;
    }
    // An end of turn refused while an action still runs keeps a pending request, so the
    // completion of that action tries again; an accepted one clears it.
    std::weak_ptr<EndTurnButton*> self = self_;
    const bool handedOn = player_->issueOrder(order, [self](bool dispatched) {
        // A refused end of turn may be asked for again.
        if (auto alive = self.lock(); alive && *alive && !dispatched)
            (*alive)->issued_.reset();
    });
    if (handedOn)
        issued_ = order;
}

// Goes in by the confirmed path, so the player is not asked a second time.
void EndTurnButton::resumeRequestedEndTurn()
{
    if (player_ && player_->isEndTurnRequested())
        endTurnConfirmed();
}

} // namespace gameui
