// One picture of a sprite sheet: a rectangle of a texture, possibly stored turned a
// quarter clockwise and trimmed of its transparent border (then `offset` moves the kept
// rectangle's centre from the untrimmed centre, y up). Sizes exist in pixels of the
// texture and in points (pixels divided by the art's content scale).
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine
{

class SpriteFrame : public Ref
{
public:
    // `rectInPixels` is the frame's place in the texture, with the width and height of
    // the picture as shown (a rotated frame covers height x width texels).
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
        const Vec2& offsetInPixels, const Size& originalSizeInPixels, float contentScaleFactor = 1.0f);
    // The whole texture as one frame.
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, float contentScaleFactor = 1.0f);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    Rect getRect() const;
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    Vec2 getOffset() const { return offsetInPixels_ / contentScaleFactor_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    Size getOriginalSize() const { return originalSizeInPixels_ / contentScaleFactor_; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
    float contentScaleFactor_ = 1.0f;
};

} // namespace engine
