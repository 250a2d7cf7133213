/*
 * Steps a flash animation on a sprite: start sets the state, each update shows the frame for the
 * time reached, and the first missing frame ends the flash. A null animation pointer means idle.
 */
#include "art/MuzzleFlashPlayer.h"

#include "art/FrameAnimation.h"
#include "staticmodel/Mod.h"

namespace art
{

MuzzleFlashPlayer::MuzzleFlashPlayer(const staticmodel::Mod& mod, engine::RefPtr<engine::Sprite> sprite)
    : mod_(mod)
    , sprite_(std::move(sprite))
{
}

void MuzzleFlashPlayer::start(FrameAnimation* animation, int muzzleIndex, bool fixedAngle, float angle)
{
    animation_ = animation;
    sprite_->setVisible(true);
    elapsed_ = 0.0f;
    muzzleIndex_ = muzzleIndex;
    fixedAngle_ = fixedAngle;
    angle_ = angle;
}

bool MuzzleFlashPlayer::update(const engine::Vec2& mapPosition, float stepTime, float angle)
{
    if (!animation_)
        return false;
    if (fixedAngle_)
        angle = angle_;
    // Time moves on before the lookup, at a tenth of the given step: 0.5 adds 0.05.
    elapsed_ += stepTime / 10.0f;
    engine::SpriteFrame* frame = animation_->getFrameAtTime(elapsed_);
    if (!frame) {
        sprite_->setVisible(false);
        animation_ = nullptr;
        return false;
    }
    sprite_->setSpriteFrame(frame);
    sprite_->setPosition(mapPosition);
    shownAngle_ = angle;
    const engine::Vec2 anchor = sprite_->getAnchorPointInPoints();
    const float tileWidth = mod_.getTileSize().x;
    // A hex spacing of 90 over a tile width of 60 stretches by 1.5.
    const float stretch = tileWidth != 0.0f ? mod_.getHexSpacing().x / tileWidth : 1.0f;
    // The rightmost matrix acts first: the anchor moves to the origin, then come the turn, the
    // stretch and the way back. Stretching after the turn works along the map's y axis, not the
    // flash's own.
    sprite_->setAdditionalTransform(engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
        * engine::Mat4::createScale(1.0f, stretch, 1.0f) * engine::Mat4::createRotationZ(angle)
        * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f));
    return true;
}

void MuzzleFlashPlayer::stop()
{
    animation_ = nullptr;
    sprite_->setVisible(false);
    elapsed_ = 0.0f;
}

} // namespace art
