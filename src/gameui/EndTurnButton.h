// The HUD's end-turn button with its blinking highlight: it ends the local side's turn
// (after asking, when the player wants to be asked and has units left to act), lets idle
// aircraft fly their circle first, and steps off the screen while another side phases.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

#include <memory>

namespace core
{
class Config;
}
namespace logic
{
class PositionInfo;
}
namespace menuui
{
class WindowManager;
}
namespace orders
{
class Order;
class PossibleOrders;
} // namespace orders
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

class InGameUI;
class PulseValue;

class EndTurnButton
{
public:
    // How far a hidden button moves to the left: off any screen, but still drawn, so its
    // layout stays as it was.
    static constexpr float kHiddenOffset = 5000.0f;
    static constexpr const char* kConfirmWindow = "confirm-end-turn";

    // Registers "endTurn" and "endTurnConfirmed"; a game still in (or just out of) its
    // pre-game deployment gets the button disabled until it starts.
    EndTurnButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse,
        scripting::CommandManager& commands, core::Config& config, menuui::WindowManager& windows,
        state::EntityManager& entities, logic::PositionInfo& positions, InGameUI& inGameUI);
    ~EndTurnButton();
    EndTurnButton(const EndTurnButton&) = delete;
    EndTurnButton& operator=(const EndTurnButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    void setEnabled(bool enabled);
    // The highlight says that every unit has acted (or a script wants the turn ended).
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Hidden: moved off the screen to the left, never made invisible.
    void setShown(bool shown);
    void updatePulse();
    // After an action: the end of turn the player asked for while aircraft still had to
    // fly is tried again.
    void resumeRequestedEndTurn();

    // The bodies of the commands of the same names.
    void endTurn();
    void endTurnConfirmed();

    engine::ui::Button& getButton() const { return *button_; }
    engine::Sprite& getHighlight() const { return *highlight_; }
    float getHomeX() const { return homeX_; }

private:
    // Issues the end of turn unless an idle aircraft must fly first.
    void endTurnWithoutAsking();
    std::shared_ptr<orders::Order> findEndTurnOrder() const;

    bool highlighted_ = false;
    scripting::CommandManager& commands_;
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    PulseValue& pulse_;
    core::Config& config_;
    menuui::WindowManager& windows_;
    orders::PossibleOrders* player_ = nullptr;
    float homeX_;
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    InGameUI& inGameUI_;
    // The end-turn order handed on last: a second press (Enter and a click in one frame)
    // finds the same offer and must not end the turn twice.
    std::weak_ptr<orders::Order> issued_;
    // Lets a completion that arrives after the button is gone find nothing to touch.
    std::shared_ptr<EndTurnButton*> self_;
};

} // namespace gameui
