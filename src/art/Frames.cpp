#include "art/Frames.h"

namespace art
{

Frames::Frames(engine::SpriteFrameCache& spriteFrames, float scale, float generalScale)
    : spriteFrames_(spriteFrames)
    , scale_(scale)
    , generalScale_(generalScale)
{
}

} // namespace art
