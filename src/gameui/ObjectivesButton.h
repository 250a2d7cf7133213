// The HUD button that opens the objectives, with its blinking highlight. Not built yet
// beyond the pulse: the layout's script on the button opens the window.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "gameui/PulseValue.h"

namespace gameui
{

class ObjectivesButton
{
public:
    ObjectivesButton(engine::ui::Button& button, engine::Sprite& highlight, PulseValue& pulse)
        : button_(&button)
        , highlight_(&highlight)
        , pulse_(pulse)
    {
    }
    ObjectivesButton(const ObjectivesButton&) = delete;
    ObjectivesButton& operator=(const ObjectivesButton&) = delete;

    void updatePulse()
    {
        if (highlight_->isVisible())
            highlight_->setOpacity(PulseValue::toOpacity(pulse_.value));
    }

private:
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    PulseValue& pulse_;
};

} // namespace gameui
