// A sprite factory over the engine's sprite-frame cache: the scale it gives
// every sprite it makes and the general art scale. The composition root builds
// one for the windows and one for the map; window code reads their scales.
#pragma once

namespace engine
{
class SpriteFrameCache;
}

namespace art
{

class Frames
{
public:
    Frames(engine::SpriteFrameCache& spriteFrames, float scale, float generalScale);
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // The scale every sprite made here gets (the content scale factor).
    float getScale() const { return scale_; }
    float getGeneralScale() const { return generalScale_; }
    engine::SpriteFrameCache& getSpriteFrameCache() const { return spriteFrames_; }

private:
    engine::SpriteFrameCache& spriteFrames_;
    float scale_;
    float generalScale_;
};

} // namespace art
