/*
 * Fits the design area into the frame. The constructor and the setters end in update, which
 * derives the scale and the centred viewport that the conversions then read. A refused design size
 * leaves everything as it was.
 */
#include "engine/View.h"

#include "t2d/utils/logger.h"

#include <algorithm>

namespace engine
{

View::View(const Size& frameSizeInPixels)
    : frameSize_(frameSizeInPixels)
    , designSize_(frameSizeInPixels)
{
    update();
}

void View::setFrameSize(const Size& frameSizeInPixels)
{
    frameSize_ = frameSizeInPixels;
    if (!designSet_)
        designSize_ = frameSize_;
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.0f || height <= 0.0f) {
        logger_log(3, "View: design resolution %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    designSet_ = true;
    update();
}

void View::update()
{
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f) {
        scale_ = 1.0f;
        viewport_ = Rect(Vec2::ZERO, frameSize_);
        return;
    }
    // The smaller ratio fits both axes: a 1280x720 design in a 1920x1200 frame has ratios 1.5 and
    // 1.67, so scale 1.5, a 1920x1080 viewport and 60 pixels of border above and below.
    scale_ = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    // A frame of no size would give 0, by which frameToDesignYDown divides.
    if (scale_ <= 0.0f)
        scale_ = 1.0f;
    const float w = designSize_.width * scale_;
    const float h = designSize_.height * scale_;
    viewport_ = Rect((frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h);
}

Vec2 View::frameToViewport(const Vec2& framePixel) const
{
    // The border is split evenly, so the top border equals the bottom one.
    return Vec2(framePixel.x - viewport_.origin.x, framePixel.y - viewport_.origin.y);
}

Vec2 View::frameToDesignYDown(const Vec2& framePixel) const
{
    return frameToViewport(framePixel) / scale_;
}

Vec2 View::frameToDesign(const Vec2& framePixel) const
{
    Vec2 p = frameToDesignYDown(framePixel);
    return Vec2(p.x, designSize_.height - p.y);
}

} // namespace engine
