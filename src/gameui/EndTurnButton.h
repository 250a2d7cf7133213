// The HUD's end-turn button with its blinking highlight. This first version only shows
// and hides the button and its highlight and blinks the highlight with the pulse; the
// button's confirmation and the turn's end come with the HUD's action buttons.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

namespace orders
{
class PossibleOrders;
}

namespace gameui
{

class PulseValue;

class EndTurnButton
{
public:
    EndTurnButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse);
    EndTurnButton(const EndTurnButton&) = delete;
    EndTurnButton& operator=(const EndTurnButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    // The highlight says that every unit has acted.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    void setShown(bool shown);
    void updatePulse();

    // Minimal form until the button ends turns: it keeps whether it is enabled and how
    // often a requested end of turn was resumed.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void resumeRequestedEndTurn() { ++resumed_; }
    int getResumeCount() const { return resumed_; }

    engine::ui::Button& getButton() const { return *button_; }
    engine::Sprite& getHighlight() const { return *highlight_; }

private:
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    PulseValue& pulse_;
    orders::PossibleOrders* player_ = nullptr;
    bool highlighted_ = false;
    bool enabled_ = false;
    int resumed_ = 0;
};

} // namespace gameui
