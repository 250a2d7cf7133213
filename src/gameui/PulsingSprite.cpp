/*
 * Multiplies a sprite's existing scale once, when constructed, then copies the shared pulse into
 * its opacity on each update while it is visible.
 */
#include "gameui/PulsingSprite.h"

#include "gameui/PulseValue.h"

namespace gameui
{

PulsingSprite::PulsingSprite(engine::Sprite& sprite, PulseValue& pulse, float factor)
    : sprite_(&sprite)
    , pulse_(pulse)
{
    sprite.setScale(sprite.getScaleX() * factor, sprite.getScaleY() * factor);
}

void PulsingSprite::update()
{
    if (sprite_->isVisible())
        sprite_->setOpacity(PulseValue::toOpacity(pulse_.value));
}

} // namespace gameui
