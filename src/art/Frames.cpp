/*
 * Turns cached frames into sprites along one path: look the name up, make the sprite, set the art
 * scale. A missing frame travels through as null, and the lookups by name differ only in whether
 * they stay silent, log or throw. The general scale is kept for callers and not applied here.
 */
#include "art/Frames.h"

#include "engine/SpriteFrameCache.h"
#include "t2d/utils/logger.h"

#include <stdexcept>

namespace art
{

Frames::Frames(engine::SpriteFrameCache& spriteFrames, float scale, float generalScale)
    : spriteFrames_(spriteFrames)
    , scale_(scale)
    , generalScale_(generalScale)
{
}

engine::RefPtr<engine::Sprite> Frames::scaled(engine::RefPtr<engine::Sprite> sprite) const
{
    if (sprite)
        sprite->setScale(scale_);
    return sprite;
}

engine::RefPtr<engine::Sprite> Frames::createSpriteIfExists(const std::string& name) const
{
    return createSpriteFromFrame(spriteFrames_.getSpriteFrameByName(name));
}

engine::RefPtr<engine::Sprite> Frames::createSprite(const std::string& name) const
{
    engine::RefPtr<engine::Sprite> sprite = createSpriteIfExists(name);
    if (!sprite)
        logger_log(3, "Missing frame: %s", name.c_str());
    return sprite;
}

engine::RefPtr<engine::Sprite> Frames::createSpriteOrThrow(const std::string& name) const
{
    engine::RefPtr<engine::Sprite> sprite = createSpriteIfExists(name);
    if (!sprite)
        throw std::runtime_error("Missing texture " + name);
    return sprite;
}

engine::RefPtr<engine::Sprite> Frames::createSpriteFromFrame(engine::SpriteFrame* frame) const
{
    if (!frame)
        return nullptr;
    return scaled(engine::Sprite::createWithSpriteFrame(frame));
}

engine::RefPtr<engine::Sprite> Frames::createEmptySprite() const
{
    return scaled(engine::Sprite::create());
}

void Frames::applyScale(engine::Node& node) const
{
    // Overwrites the node's own scale, so repeated calls give the same result.
    node.setScaleX(scale_);
    node.setScaleY(scale_);
}

void Frames::multiplyScale(engine::Node& node) const
{
    // Each call compounds: a node at 2 with an art scale of 0.5 goes to 1, then to 0.5.
    node.setScaleX(node.getScaleX() * scale_);
    node.setScaleY(node.getScaleY() * scale_);
}

} // namespace art
