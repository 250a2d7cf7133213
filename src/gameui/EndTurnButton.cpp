#include "gameui/EndTurnButton.h"

#include "gameui/PulseValue.h"

namespace gameui
{

EndTurnButton::EndTurnButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse)
    : button_(&button)
    , highlight_(&highlight)
    , pulse_(pulse)
{
    highlight_->setVisible(false);
}

void EndTurnButton::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    highlight_->setVisible(highlighted && button_->isVisible());
}

void EndTurnButton::setShown(bool shown)
{
    button_->setVisible(shown);
    highlight_->setVisible(shown && highlighted_);
}

void EndTurnButton::updatePulse()
{
    if (highlight_->isVisible())
        highlight_->setOpacity(PulseValue::toOpacity(pulse_.value));
}

} // namespace gameui
