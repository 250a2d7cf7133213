/*
 * Wraps one sprite of a layout as a stretchable line. The line is stretched through the sprite's
 * texture rect while its scale stays as set, so placing converts the wanted width into unscaled
 * units. Clones become siblings in the layout tree and must be placed themselves, since position
 * and rect are not copied.
 */
#include "wincontrollers/HorizontalLine.h"

#include "art/Frames.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>

namespace wincontrollers
{

HorizontalLine::HorizontalLine(engine::Node* root, const std::string& name, const art::Frames& frames)
    : sprite_(t2d::utils::findOptionalControl<engine::Sprite>(root, name))
    , contentScale_(frames.getScale())
{
    if (sprite_)
        sprite_->setScale(frames.getScale());
}

HorizontalLine::HorizontalLine(engine::Sprite* sprite, float contentScale)
    : sprite_(sprite)
    , contentScale_(contentScale)
{
}

void HorizontalLine::place(const engine::Vec2& position, const engine::Size& size)
{
    if (!sprite_)
        return;
    sprite_->setPosition(position);
    float height = 0.0f;
    if (const engine::Texture2D* texture = sprite_->getTexture())
        height = static_cast<float>(texture->getPixelsHigh()) / (contentScale_ > 0.0f ? contentScale_ : 1.0f);
    // The sprite is scaled to the art's density: the rect is in the sprite's own units.
    const float scaleX = std::abs(sprite_->getScaleX());
    // A width of 300 at scale 0.5 needs a rect 600 wide, which is drawn 300 wide. The absolute
    // value keeps the width positive for a mirrored sprite, and a zero scale skips the division.
    const engine::Rect rect(0.0f, 0.0f, scaleX > 0.0f ? size.width / scaleX : size.width, height);
    sprite_->setTextureRect(rect, false, rect.size);
}

std::unique_ptr<HorizontalLine> HorizontalLine::clone() const
{
    if (!sprite_ || !sprite_->getParent())
        return std::unique_ptr<HorizontalLine>(new HorizontalLine(nullptr, contentScale_));
    engine::RefPtr<engine::Sprite> copy = engine::Sprite::createWithTexture(sprite_->getTexture());
    copy->setScale(sprite_->getScaleX(), sprite_->getScaleY());
    copy->setAnchorPoint(sprite_->getAnchorPoint());
    copy->setColor(sprite_->getColor());
    copy->setOpacity(sprite_->getOpacity());
    // The parent's reference keeps the copy alive once the local one ends; the new line holds only
    // a plain pointer.
    sprite_->getParent()->addChild(copy.get(), sprite_->getLocalZOrder());
    return std::unique_ptr<HorizontalLine>(new HorizontalLine(copy.get(), contentScale_));
}

void HorizontalLine::setVisible(bool visible)
{
    if (sprite_)
        sprite_->setVisible(visible);
}

} // namespace wincontrollers
