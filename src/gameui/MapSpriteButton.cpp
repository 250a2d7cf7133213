#include "gameui/MapSpriteButton.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "scripting/CommandManager.h"

#include <cmath>
#include <utility>

namespace gameui
{

MapSpriteButton::MapSpriteButton(engine::Node& parent, std::string command, std::string image,
    std::string pressedImage, const art::Frames& frames, scripting::CommandManager& commands)
    : frames_(frames)
    , commands_(commands)
    , command_(std::move(command))
    , image_(std::move(image))
    , pressedImage_(std::move(pressedImage))
    , sprite_(frames.createSprite(image_))
{
    if (sprite_)
        parent.addChild(sprite_.get());
}

void MapSpriteButton::setPosition(engine::Vec2 artPosition)
{
    if (sprite_)
        sprite_->setPosition(artPosition);
}

void MapSpriteButton::setVisible(bool visible)
{
    if (!sprite_)
        return;
    sprite_->setVisible(visible);
    // Shown again later, it must not come back pressed.
    if (!visible && pressed_) {
        pressed_ = false;
        showFrame(image_);
    }
}

bool MapSpriteButton::isVisible() const
{
    return sprite_ && sprite_->isVisible();
}

bool MapSpriteButton::contains(engine::Vec2 artPoint) const
{
    const engine::Vec2 centre = sprite_->getPosition();
    const engine::Size& size = sprite_->getContentSize();
    const float halfWidth = size.width * sprite_->getScaleX() / 2.0f;
    const float halfHeight = size.height * sprite_->getScaleY() / 2.0f;
    return std::fabs(artPoint.x - centre.x) <= std::fabs(halfWidth)
        && std::fabs(artPoint.y - centre.y) <= std::fabs(halfHeight);
}

bool MapSpriteButton::handleTap(engine::Vec2 artPoint)
{
    if (!isVisible() || !contains(artPoint))
        return false;
    commands_.run(command_);
    return true;
}

void MapSpriteButton::trackTouch(engine::Vec2 artPoint)
{
    if (!isVisible())
        return;
    const bool inside = contains(artPoint);
    if (inside == pressed_)
        return;
    pressed_ = inside;
    showFrame(inside ? pressedImage_ : image_);
}

void MapSpriteButton::showFrame(const std::string& name)
{
    if (engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(name))
        sprite_->setSpriteFrame(frame);
}

} // namespace gameui
