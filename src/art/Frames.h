// A sprite factory over the engine's sprite-frame cache: every sprite it makes gets the
// art scale. The composition root builds one for the windows and one for the map.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <string>

namespace engine
{
class Node;
class SpriteFrame;
class SpriteFrameCache;
} // namespace engine

namespace art
{

class Frames
{
public:
    Frames(engine::SpriteFrameCache& spriteFrames, float scale, float generalScale);
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // The frame of that name as a sprite; null without a message when there is none.
    engine::RefPtr<engine::Sprite> createSpriteIfExists(const std::string& name) const;
    // The same, logging "Missing frame: <name>" when there is none.
    engine::RefPtr<engine::Sprite> createSprite(const std::string& name) const;
    // The same, throwing std::runtime_error when there is none.
    engine::RefPtr<engine::Sprite> createSpriteOrThrow(const std::string& name) const;
    // Null for a null frame.
    engine::RefPtr<engine::Sprite> createSpriteFromFrame(engine::SpriteFrame* frame) const;
    // A sprite without a frame, for callers that set one later.
    engine::RefPtr<engine::Sprite> createEmptySprite() const;

    // The scale every sprite made here gets (the content scale factor).
    float getScale() const { return scale_; }
    float getGeneralScale() const { return generalScale_; }
    engine::SpriteFrameCache& getSpriteFrameCache() const { return spriteFrames_; }
    // Sets the node's x and y scale to the art scale.
    void applyScale(engine::Node& node) const;
    // Multiplies the node's x and y scale by the art scale.
    void multiplyScale(engine::Node& node) const;

private:
    engine::RefPtr<engine::Sprite> scaled(engine::RefPtr<engine::Sprite> sprite) const;

    engine::SpriteFrameCache& spriteFrames_;
    float scale_;
    float generalScale_;
};

} // namespace art
