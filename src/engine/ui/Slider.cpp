/*
 * Turns a touch's position along the bar into a whole number from 0 to the maximum, and draws the
 * bar, the filled part and the ball from that number. Each touch handler lets Widget do its part
 * first, then moves the value through slideTo or reports its own event. Changes made by touch
 * reach the callback; setPercent and setMaxPercent alter the same field silently.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui
{

Slider::Slider(WidgetResources& resources)
    : Widget(resources)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

RefPtr<Slider> Slider::create(WidgetResources& resources)
{
    return RefPtr<Slider>(new Slider(resources));
}

bool Slider::loadBarTexture(const std::string& name, TextureResType type)
{
    // The bar is the one picture that adapts the size, since getVirtualRendererSize measures it;
    // the other loaders leave the content size alone.
    return loadPicture(bar_, name, type, true);
}

bool Slider::loadProgressBarTexture(const std::string& name, TextureResType type)
{
    return loadPicture(progress_, name, type, false);
}

bool Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type)
{
    return loadPicture(ball_, name, type, false);
}

bool Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type)
{
    return loadPicture(ballPressed_, name, type, false);
}

bool Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type)
{
    return loadPicture(ballDisabled_, name, type, false);
}

void Slider::setScale9Enabled(bool enabled)
{
    bar_.setScale9Enabled(enabled);
    progress_.setScale9Enabled(enabled);
}

void Slider::setCapInsets(const Rect& insets)
{
    bar_.setCapInsets(insets);
    progress_.setCapInsets(insets);
}

void Slider::setPercent(int percent)
{
    percent_ = std::clamp(percent, 0, maxPercent_);
}

void Slider::setMaxPercent(int maximum)
{
    // At least 1, because ballRect and draw divide by the maximum.
    maxPercent_ = std::max(1, maximum);
    // A raised maximum keeps the number, so the ball moves: 50 of 100 stands halfway, 50 of 200 at
    // a quarter.
    percent_ = std::min(percent_, maxPercent_);
}

Rect Slider::ballRect() const
{
    const Size ball = ball_.getOriginalSize();
    // The ball's centre: on a bar 200 wide, 25 of 100 gives x = 50. At either end half of the ball
    // hangs over the bar.
    const float x = getContentSize().width * static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    return Rect(
        x - ball.width * 0.5f, (getContentSize().height - ball.height) * 0.5f, ball.width, ball.height);
}

bool Slider::hitTest(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    // The ball is tested as well because it can reach beyond the content rectangle.
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(local) || ballRect().containsPoint(local);
}

void Slider::slideTo(const Vec2& worldPoint)
{
    const float width = getContentSize().width;
    if (width <= 0)
        return;
    const float x = convertToNodeSpace(worldPoint).x;
    // Rounded to the nearest step, then clamped for fingers beyond the ends: with width 200 and
    // maximum 100, x = 51.5 gives 25.75 and so 26, while x = -30 gives 0.
    const int percent = std::clamp(
        static_cast<int>(std::lround(x / width * static_cast<float>(maxPercent_))), 0, maxPercent_);
    // Movement within one step reports nothing.
    if (percent == percent_)
        return;
    percent_ = percent;
    report(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::report(EventType type)
{
    if (callback_) {
        // The reference keeps the slider alive if the callback releases it, and the copy lets the
        // callback install another listener while it runs.
        RefPtr<Slider> keep(this);
        SliderCallback callback = callback_;
        callback(this, type);
    }
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    // Reported ahead of slideTo, so a listener hears of the press before the change of value it
    // causes.
    report(EventType::ON_SLIDEBALL_DOWN);
    slideTo(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    if (touch)
        slideTo(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    // The base call reports ENDED or CANCELED depending on the highlight; ON_SLIDEBALL_UP follows
    // in both cases.
    Widget::onTouchEnded(touch, event);
    report(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    report(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::draw(Renderer& renderer, const DrawItem& item)
{
    const Size size = getContentSize();
    const Color4B tint = tintOf(item);
    bar_.draw(renderer, item, Rect(Vec2::ZERO, size), tint);
    const float filled = size.width * static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    progress_.draw(renderer, item, Rect(0, 0, filled, size.height), tint);
    const ImageRenderer* ball = &ball_;
    // Disabled wins over pressed, and a state without a picture falls back to the normal ball.
    // ballRect takes its size from the normal ball whichever picture is drawn.
    if (!isEnabled() && ballDisabled_.hasPicture())
        ball = &ballDisabled_;
    else if (isHighlighted() && ballPressed_.hasPicture())
        ball = &ballPressed_;
    ball->draw(renderer, item, ballRect(), tint);
}

RefPtr<Widget> Slider::createCloneInstance() const
{
    return create(getResources());
}

void Slider::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    if (const auto* slider = dynamic_cast<const Slider*>(&model)) {
        bar_ = slider->bar_;
        progress_ = slider->progress_;
        ball_ = slider->ball_;
        ballPressed_ = slider->ballPressed_;
        ballDisabled_ = slider->ballDisabled_;
        percent_ = slider->percent_;
        maxPercent_ = slider->maxPercent_;
        // The clone calls the same listener, with itself as the sender.
        callback_ = slider->callback_;
    }
}

} // namespace engine::ui
