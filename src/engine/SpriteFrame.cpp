/*
 * Builds frames whose measures are kept in texture pixels and turned into points on request by
 * dividing by the content scale: 200 pixels at scale 2 read as 100 points.
 */
#include "engine/SpriteFrame.h"

namespace engine
{

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
    const Vec2& offsetInPixels, const Size& originalSizeInPixels, float contentScaleFactor)
{
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = RefPtr<Texture2D>(texture);
    frame->rectInPixels_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offsetInPixels_ = offsetInPixels;
    frame->originalSizeInPixels_ = originalSizeInPixels;
    // Zero, negative and NaN scales fail this test and become 1, so the getters do not divide by
    // zero.
    frame->contentScaleFactor_ = contentScaleFactor > 0.0f ? contentScaleFactor : 1.0f;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, float contentScaleFactor)
{
    // A null texture gives a frame of zero size rather than a null frame.
    const Size size = texture ? texture->getContentSizeInPixels() : Size::ZERO;
    return create(texture, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size, contentScaleFactor);
}

Rect SpriteFrame::getRect() const
{
    const float s = contentScaleFactor_;
    return Rect(rectInPixels_.origin / s, rectInPixels_.size / s);
}

} // namespace engine
