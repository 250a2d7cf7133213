// A slider: a bar picture over the content size, a progress picture over the part up to
// the value and a ball at the value. The value is a whole percentage of the maximum
// (100 by default); touching or dragging along the bar sets it and reports the change.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui
{

class Slider : public Widget
{
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<Slider> create(WidgetResources& resources);

    // Each false, with that picture unchanged, when the name finds nothing.
    bool loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // The bar and the progress bar as nine slices.
    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& insets);

    // Clamped to 0..maximum; setting by code reports nothing.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int maximum);
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(SliderCallback callback) { callback_ = std::move(callback); }

    // The bar or the ball.
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Size getVirtualRendererSize() const override { return bar_.getOriginalSize(); }
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit Slider(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    Rect ballRect() const;
    void slideTo(const Vec2& worldPoint);
    void report(EventType type);

    ImageRenderer bar_;
    ImageRenderer progress_;
    ImageRenderer ball_;
    ImageRenderer ballPressed_;
    ImageRenderer ballDisabled_;
    int percent_ = 0;
    int maxPercent_ = 100;
    SliderCallback callback_;
};

} // namespace engine::ui
