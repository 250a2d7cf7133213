/*
 * Steps a borrowed animation through time and puts the current frame on the sprite; a null frame
 * from the animation ends the playback.
 */
#include "art/AnimationPlayer.h"

#include "art/FrameAnimation.h"

namespace art
{

AnimationPlayer::AnimationPlayer(engine::RefPtr<engine::Sprite> sprite)
    : sprite_(std::move(sprite))
{
}

void AnimationPlayer::start(FrameAnimation* animation, const engine::Vec2& mapPosition)
{
    // Borrowed, not owned: the animation must stay alive until playback ends or stop is called.
    animation_ = animation;
    sprite_->setVisible(true);
    sprite_->setPosition(mapPosition);
    elapsed_ = 0.0f;
}

bool AnimationPlayer::update(float stepTime)
{
    if (!animation_)
        return false;
    // A step of 0.5 adds 0.05 seconds, which at 30 frames per second is the second frame (index
    // 1).
    elapsed_ += stepTime / 10.0f;
    if (engine::SpriteFrame* frame = animation_->getFrameAtTime(elapsed_)) {
        sprite_->setSpriteFrame(frame);
        return true;
    }
    sprite_->setVisible(false);
    animation_ = nullptr;
    return false;
}

void AnimationPlayer::stop()
{
    animation_ = nullptr;
    sprite_->setVisible(false);
    elapsed_ = 0.0f;
}

} // namespace art
