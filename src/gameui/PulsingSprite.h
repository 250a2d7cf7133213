// One highlight sprite of the HUD layout that blinks with the shared pulse. Made at each HUD
// set-up for the highlight names the layout has; kept (with a reference to the sprite, so
// a window closed first leaves nothing dangling) until the HUD is unloaded.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace gameui
{

class PulseValue;

class PulsingSprite
{
public:
    // Multiplies the sprite's scale by the factor (the HUD frames' scale).
    PulsingSprite(engine::Sprite& sprite, PulseValue& pulse, float factor);

    // A shown sprite takes the pulse's opacity; a hidden one keeps its own.
    void update();
    engine::Sprite& getSprite() const { return *sprite_; }

private:
    engine::RefPtr<engine::Sprite> sprite_;
    PulseValue& pulse_;
};

} // namespace gameui
