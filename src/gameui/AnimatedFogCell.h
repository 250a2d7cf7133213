// One hex (or border hex) of animated fog of war: its sprite, the looping animation it
// plays and how far into it, how far the hex lies from what the viewing side sees, and
// the small offset that breaks the grid far from the visible area. Held by HeightFogLayer.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace art
{
class FrameAnimation;
}

namespace gameui
{

struct AnimatedFogCell {
    // Hex steps to the nearest visible hex: 0 visible, 1 next to one, 2 two away, farther.
    static constexpr int kVisible = 0;
    static constexpr int kNextToVisible = 1;
    static constexpr int kTwoFromVisible = 2;
    static constexpr int kFar = 100;

    // None until the cell is first shown.
    engine::RefPtr<engine::Sprite> sprite;
    // None until one is chosen; owned by the frame animation manager.
    art::FrameAnimation* animation = nullptr;
    // Seconds into the animation.
    float time = 0.0f;
    int distanceClass = kVisible;
    // Hex cells: the animation came from the far list. Border cells: the cell is shown.
    bool flag = false;
    // Hex-grid units, each in [-0.15, 0.15).
    float jitterX = 0.0f;
    float jitterY = 0.0f;

    // Draws both offsets from the presentation source.
    void freshJitter();
};

} // namespace gameui
