// The output surface as the engine sees it: the frame (window) size in pixels, the
// design resolution the game lays itself out in, and the viewport that maps one onto
// the other. Also converts frame pixels (y down) into design units.
#pragma once

#include "engine/Types.h"

namespace engine
{

enum class ResolutionPolicy {
    // Uniform scale so that the whole design area is visible; the rest of the frame is a
    // border split evenly on both sides.
    ShowAll,
};

class View
{
public:
    // Until a design resolution is set, it equals the frame size.
    explicit View(const Size& frameSizeInPixels);

    void setFrameSize(const Size& frameSizeInPixels);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that is shown, in design units (all of it under ShowAll).
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels per design unit.
    float getScaleX() const { return scale_; }
    float getScaleY() const { return scale_; }
    // The rectangle of the frame, in pixels from the lower left corner, that shows the
    // design area.
    const Rect& getViewportRect() const { return viewport_; }

    // A frame pixel (origin top left, y down) in design units with y up (touches) or
    // y down (mouse locations).
    Vec2 frameToDesign(const Vec2& framePixel) const;
    Vec2 frameToDesignYDown(const Vec2& framePixel) const;
    // A frame pixel relative to the viewport's top left corner, still in pixels and y down.
    Vec2 frameToViewport(const Vec2& framePixel) const;

private:
    void update();

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    bool designSet_ = false;
    float scale_ = 1.0f;
    Rect viewport_;
};

} // namespace engine
