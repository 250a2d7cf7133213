// Plays one muzzle-flash animation once at a muzzle of a firing unit: the emitter system
// gives it the muzzle's map position and the unit's angle every step, unless the flash
// keeps the angle it started with.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace staticmodel
{
class Mod;
}

namespace art
{

class FrameAnimation;

class MuzzleFlashPlayer
{
public:
    MuzzleFlashPlayer(const staticmodel::Mod& mod, engine::RefPtr<engine::Sprite> sprite);

    // angle in radians; with fixedAngle it replaces the angles of the updates.
    void start(FrameAnimation* animation, int muzzleIndex, bool fixedAngle, float angle);
    // Shows the frame of this step at the position, turned by the angle and stretched to
    // the hex spacing; false (sprite hidden, idle) once the animation has ended.
    bool update(const engine::Vec2& mapPosition, float stepTime, float angle);
    void stop();

    int getMuzzleIndex() const { return muzzleIndex_; }
    bool isPlaying() const { return animation_ != nullptr; }
    engine::Sprite& getSprite() const { return *sprite_; }
    // The angle of the last update, for the tests.
    float getShownAngle() const { return shownAngle_; }

private:
    const staticmodel::Mod& mod_;
    FrameAnimation* animation_ = nullptr;
    engine::RefPtr<engine::Sprite> sprite_;
    float elapsed_ = 0.0f;
    int muzzleIndex_ = -1;
    bool fixedAngle_ = false;
    float angle_ = 0.0f;
    float shownAngle_ = 0.0f;
};

} // namespace art
