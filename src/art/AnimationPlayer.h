// Plays one frame animation once at a fixed point of the map (a hit, a miss, an effect
// without particles) on a sprite it keeps; idle again at the end.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace art
{

class FrameAnimation;

class AnimationPlayer
{
public:
    explicit AnimationPlayer(engine::RefPtr<engine::Sprite> sprite);

    // Shows the sprite at the map position and starts from the first frame.
    void start(FrameAnimation* animation, const engine::Vec2& mapPosition);
    // Advances by a tenth of the step time; false (sprite hidden, idle) once it has ended.
    bool update(float stepTime);
    void stop();

    bool isPlaying() const { return animation_ != nullptr; }
    engine::Sprite& getSprite() const { return *sprite_; }

private:
    FrameAnimation* animation_ = nullptr;
    engine::RefPtr<engine::Sprite> sprite_;
    float elapsed_ = 0.0f;
};

} // namespace art
