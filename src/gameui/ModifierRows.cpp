#include "gameui/ModifierRows.h"

#include "art/Frames.h"
#include "engine/DrawNode.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

ModifierRows::ModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker,
    const char* referenceFrame, const char* controlPrefix)
    : panel_(&panel)
    , frames_(frames)
    , isAttacker_(isAttacker)
{
    if (engine::SpriteFrame* reference = frames_.getSpriteFrameCache().getSpriteFrameByName(referenceFrame)) {
        const engine::Size size = reference->getOriginalSize();
        const float scale = frames_.getScale() > 0.0f ? frames_.getScale() : 1.0f;
        iconWidth_ = size.width / scale;
        iconHeight_ = size.height / scale;
    }
    const std::string sideName = std::string(controlPrefix) + side();
    engine::Sprite* icon0 = findSprite("sprite" + sideName + "ModifierIcon0");
    if (icon0) {
        margin_ = icon0->getPositionX();
        if (engine::Sprite* modified = findSprite("sprite" + sideName + "ModifiedStrength"))
            rowGap_ = (icon0->getPositionY() - modified->getPositionY()) - iconHeight_;
        if (engine::ui::Text* amount0 = findText("text" + sideName + "ModifierAmount0"))
            textOffset_ = amount0->getPositionY() - icon0->getPositionY();
        toPoints(icon0);
    }
    engine::ui::Text* amount = findText("text" + sideName + "ModifierAmount0");
    engine::ui::Text* details = findText("text" + sideName + "ModifierDetails0");
    if (amount)
        amountTexts_.emplace_back(amount);
    if (icon0)
        iconSprites_.emplace_back(icon0);
    if (details)
        detailsTexts_.emplace_back(details);
}

engine::ui::Text* ModifierRows::findText(const std::string& name) const
{
    return t2d::utils::findOptionalControl<engine::ui::Text>(panel_.get(), name);
}

engine::Sprite* ModifierRows::findSprite(const std::string& name) const
{
    return t2d::utils::findOptionalControl<engine::Sprite>(panel_.get(), name);
}

engine::Sprite* ModifierRows::findPointSprite(const std::string& name) const
{
    engine::Sprite* sprite = findSprite(name);
    toPoints(sprite);
    return sprite;
}

void ModifierRows::toPoints(engine::Sprite* sprite) const
{
    if (!sprite || !(frames_.getScale() > 0.0f))
        return;
    sprite->setScaleX(sprite->getScaleX() / frames_.getScale());
    sprite->setScaleY(sprite->getScaleY() / frames_.getScale());
}

bool ModifierRows::hasFrame(const std::string& name) const
{
    return frames_.getSpriteFrameCache().getSpriteFrameByName(name) != nullptr;
}

bool ModifierRows::setFrameIfExists(engine::Sprite* sprite, const std::string& name) const
{
    engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(name);
    if (!frame)
        return false;
    if (sprite)
        sprite->setSpriteFrame(frame);
    return true;
}

void ModifierRows::templateRow(
    size_t i, engine::Sprite*& icon, engine::ui::Text*& amount, engine::ui::Text*& details)
{
    // Rows beyond the layout's are clones of the last one, a row lower each, kept for later fills.
    while (iconSprites_.size() <= i) {
        const float step = std::rint(iconHeight_ * 1.15f);
        engine::ui::Text* lastAmount = amountTexts_.back().get();
        engine::ui::Text* lastDetails = detailsTexts_.back().get();
        engine::Sprite* lastIcon = iconSprites_.back().get();
        engine::RefPtr<engine::ui::Text> newAmount(
            dynamic_cast<engine::ui::Text*>(lastAmount->clone().get()));
        engine::RefPtr<engine::ui::Text> newDetails(
            dynamic_cast<engine::ui::Text*>(lastDetails->clone().get()));
        engine::RefPtr<engine::Sprite> newIcon = engine::Sprite::create();
        if (!newAmount || !newDetails || !newIcon)
            break;
        newIcon->setScaleX(lastIcon->getScaleX());
        newIcon->setScaleY(lastIcon->getScaleY());
        newIcon->setAnchorPoint(lastIcon->getAnchorPoint());
        newAmount->setPosition(lastAmount->getPosition() - engine::Vec2(0, step));
        newDetails->setPosition(lastDetails->getPosition() - engine::Vec2(0, step));
        newIcon->setPosition(lastIcon->getPosition() - engine::Vec2(0, step));
        if (engine::Node* parent = lastAmount->getParent())
            parent->addChild(newAmount.get());
        if (engine::Node* parent = lastDetails->getParent())
            parent->addChild(newDetails.get());
        if (engine::Node* parent = lastIcon->getParent())
            parent->addChild(newIcon.get());
        amountTexts_.push_back(newAmount);
        detailsTexts_.push_back(newDetails);
        iconSprites_.push_back(newIcon);
    }
    const size_t k = std::min(i, iconSprites_.size() - 1);
    icon = iconSprites_[k].get();
    amount = amountTexts_[std::min(k, amountTexts_.size() - 1)].get();
    details = detailsTexts_[std::min(k, detailsTexts_.size() - 1)].get();
}

void ModifierRows::hideTemplatesFrom(size_t first)
{
    for (size_t i = first; i < iconSprites_.size(); ++i)
        iconSprites_[i]->setVisible(false);
    for (size_t i = first; i < amountTexts_.size(); ++i)
        amountTexts_[i]->setVisible(false);
    for (size_t i = first; i < detailsTexts_.size(); ++i)
        detailsTexts_[i]->setVisible(false);
}

void ModifierRows::clearActive()
{
    activeIcons_.clear();
    activeAmounts_.clear();
    activeDetails_.clear();
}

void ModifierRows::appendActive(engine::Sprite* icon, engine::ui::Text* amount, engine::ui::Text* details)
{
    activeIcons_.push_back(icon);
    activeAmounts_.push_back(amount);
    activeDetails_.push_back(details);
}

void ModifierRows::layout(float base, engine::DrawNode* background)
{
    if (activeIcons_.empty() || activeIcons_.size() != activeAmounts_.size()
        || activeIcons_.size() != activeDetails_.size())
        return;
    const float panelWidth = panel_->getContentSize().width;
    float y = margin_ + base;
    for (size_t n = activeIcons_.size(); n-- > 0;) {
        engine::Sprite* icon = activeIcons_[n];
        engine::ui::Text* amount = activeAmounts_[n];
        engine::ui::Text* details = activeDetails_[n];
        if (icon)
            icon->setPositionY(y);
        if (amount)
            amount->setPositionY(y + textOffset_);
        if (details) {
            details->setPositionY(y + textOffset_);
            if (detailsLeft_) {
                details->setPositionX(-6.0f - details->getContentSize().width);
                details->setTextHorizontalAlignment(engine::TextHAlignment::RIGHT);
            } else {
                details->setPositionX(panelWidth + 6.0f);
                details->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
            }
            if (drawDetailsBackgrounds_ && background)
                t2d::utils::drawTextBackground(details, background);
        }
        y += rowGap_ + iconHeight_;
    }
}

void ModifierRows::setDetailsVisible(bool visible)
{
    for (engine::ui::Text* details : activeDetails_)
        if (details)
            details->setVisible(visible && !detailsAlwaysHidden_);
}

float ModifierRows::getWidestDetails() const
{
    float widest = 0;
    for (engine::ui::Text* details : activeDetails_)
        if (details)
            widest = std::max(widest, details->getContentSize().width);
    return widest;
}

} // namespace gameui
