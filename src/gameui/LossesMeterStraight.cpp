#include "gameui/LossesMeterStraight.h"

#include "art/Frames.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/WidgetResources.h"

#include <cmath>

namespace gameui
{

LossesMeterStraight::LossesMeterStraight(
    const art::Frames& frames, engine::ui::Layout& container, int index, int orientation, engine::Vec2 offset)
    : container_(&container)
    // The sheet's frames are in pixels of the art's resolution; the HUD is laid out in
    // design points, so the bars are drawn at the inverse of the art's scale.
    , scale_(frames.getScale() > 0 ? 1.0f / frames.getScale() : 1.0f)
    , uiScale_(frames.getGeneralScale())
    , orientation_(orientation)
    , index_(index)
    , offset_(offset)
{
    engine::SpriteFrame* backFrame = frames.getSpriteFrameCache().getSpriteFrameByName(kBackgroundFrame);
    engine::SpriteFrame* foreFrame = frames.getSpriteFrameCache().getSpriteFrameByName(kForegroundFrame);
    // Without its art the meter stays empty.
    if (!backFrame || !foreFrame)
        return;
    background_ = frames.createSpriteFromFrame(backFrame);
    foreground_ = engine::Sprite::createWithSpriteFrame(foreFrame);
    if (!background_ || !foreground_) {
        background_.reset();
        foreground_.reset();
        return;
    }
    frameSize_ = backFrame->getOriginalSize();
    const float s = scale_;
    const float w = frameSize_.width;
    const float h = frameSize_.height;
    const engine::Size& k = container.getContentSize();
    const float sign = index == 0 ? -1.0f : 1.0f;
    engine::Vec2 position;
    if (orientation == 1)
        position = engine::Vec2(std::nearbyint(w * 0.5f * s),
            sign * offset.y / 2 + (k.height - static_cast<float>(index) * h * s) - std::nearbyint(h * 0.5f * s));
    else
        position = engine::Vec2(
            sign * offset.x / 2 + k.width + static_cast<float>(index) * w * s - std::nearbyint(w * 0.5f * s),
            std::nearbyint(h * 0.5f * s));
    for (engine::Sprite* sprite : { background_.get(), foreground_.get() }) {
        sprite->setPosition(position);
        sprite->setScale(s, s);
        container.addChild(sprite);
    }
    limitBar_ = engine::ui::Layout::create(container.getResources());
    limitBar_->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    limitBar_->setBackGroundColor(engine::Color3B(255, 150, 0));
    limitBar_->setBackGroundColorOpacity(255);
    limitBar_->setAnchorPoint(engine::Vec2(0, 0.5f));
    limitBar_->setVisible(false);
    container.addChild(limitBar_.get(), 100000);
}

LossesMeterStraight::~LossesMeterStraight()
{
    for (engine::Node* node :
        { static_cast<engine::Node*>(background_.get()), static_cast<engine::Node*>(foreground_.get()),
            static_cast<engine::Node*>(limitBar_.get()) })
        if (node)
            node->removeFromParent();
}

float LossesMeterStraight::sideBySideShift() const
{
    if (orientation_ != 0)
        return 0.0f;
    const float sign = index_ == 0 ? -1.0f : 1.0f;
    return sign * offset_.x / 2 + static_cast<float>(index_) * frameSize_.width * scale_;
}

void LossesMeterStraight::setColour(const engine::Color3B& colour)
{
    if (background_)
        background_->setColor(colour);
}

void LossesMeterStraight::setLevels(float level, float limit)
{
    if (!background_)
        return;
    const float s = scale_;
    const float v = background_->getContentSize().width;
    foreground_->setPosition(engine::Vec2(
        (v - std::nearbyint(v * level * 0.5f)) * s + sideBySideShift(), background_->getPositionY()));
    foreground_->setScale(s * level, s);
    if (limit < 0) {
        limitBar_->setVisible(false);
        return;
    }
    // The HUD is laid out in design points, so the mark is four interface points wide.
    const float width = 4.0f * uiScale_;
    limitBar_->setContentSize(engine::Size(width, foreground_->getContentSize().height * s));
    limitBar_->setPosition(
        engine::Vec2(std::nearbyint((1.0f - limit) * (v - width) * s) + sideBySideShift(), foreground_->getPositionY()));
    limitBar_->setVisible(true);
}

} // namespace gameui
