// One animated level of a placed static item (a windmill's sails): the sprite, its
// animation and the animation clock. It plays once, stays hidden for the pause, and
// starts again. Made by the builder, advanced by the world representation.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace art
{
class FrameAnimation;
}

namespace staticview
{

struct AnimatedStatic {
    engine::RefPtr<engine::Sprite> sprite;
    // Owned by the frame animation manager.
    art::FrameAnimation* animation = nullptr;
    // Seconds of animation time.
    float time = 0.0f;
    float pause = 0.0f;
};

} // namespace staticview
