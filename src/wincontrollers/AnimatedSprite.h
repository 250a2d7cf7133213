// A sprite of a window's layout that plays a frame animation while it is visible (a busy
// spinner). The animation is named after the folder the sprite's texture file lies in:
// a sprite drawn from ".../busy/busy.png" plays "busy/". It starts again from its first
// frame after its last, and stands still while the sprite is hidden. Without the sprite,
// its texture or the animation it does nothing. The layout owns the sprite; the owning
// controller calls update from its own.
#pragma once

#include <string>

namespace art
{
class FrameAnimation;
class FrameAnimationManager;
} // namespace art
namespace engine
{
class Node;
class Sprite;
} // namespace engine

namespace wincontrollers
{

class AnimatedSprite
{
public:
    AnimatedSprite(engine::Node* root, const std::string& spriteName, art::FrameAnimationManager& animations);

    void update(float dt);
    void setVisible(bool visible);
    // 0 .. 255.
    void setOpacity(float opacity);

    engine::Sprite* getSprite() const { return sprite_; }
    art::FrameAnimation* getAnimation() const { return animation_; }
    float getTime() const { return time_; }

    // The animation a texture file plays: the name of the folder it lies in, with "/",
    // when the file lies below the directory given; empty otherwise.
    static std::string animationNameFor(
        const std::string& textureFile, const std::string& executableDirectory);

private:
    engine::Sprite* sprite_ = nullptr;
    art::FrameAnimation* animation_ = nullptr;
    float time_ = 0;
};

} // namespace wincontrollers
