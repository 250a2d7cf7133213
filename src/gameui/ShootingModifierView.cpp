#include "gameui/ShootingModifierView.h"

#include "art/Frames.h"
#include "gameui/ModifierRows.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

ShootingModifierView::ShootingModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker)
    : frames_(frames)
    , isAttacker_(isAttacker)
    , panel_(&panel)
{
}

ShootingModifierView::~ShootingModifierView()
{
    if (background_)
        background_->removeFromParent();
}

void ShootingModifierView::finishConstruction()
{
    panel_->setVisible(false);
    if (isAttacker_) {
        if (auto* first = t2d::utils::findOptionalControl<engine::Sprite>(panel_.get(), "spriteAttacksTally0"))
            tallies_.push_back(first);
        else
            logger_log(3, "Missing control '%s'", "spriteAttacksTally0");
    }
    background_ = engine::DrawNode::create();
    panel_->addChild(background_.get(), -100000);
}

bool ShootingModifierView::show(const std::shared_ptr<orders::Order>& order,
    const gamerules::RangedCombat& combat, const staticmodel::World& world, bool detailsLeft)
{
    (void)order;
    (void)world;
    background_->clear();
    detailsLeft_ = detailsLeft;
    Odds odds;
    if (!fillRows(combat, detailsLeft, odds)) {
        panel_->setVisible(false);
        return false;
    }
    panel_->setVisible(true);
    ModifierRows& r = rows();
    if (!isAttacker_) {
        panel_->setContentSize(engine::Size(panel_->getContentSize().width, r.getHeight()));
        r.layout(0, background_.get());
        return true;
    }
    if (tallies_.empty())
        return true;

    summary_ = t2d::utils::findOptionalControl<engine::ui::Text>(panel_.get(), "textAttackerSummary");
    engine::Sprite* first = tallies_.front();
    frames_.applyScale(*first);
    chanceToHitBar_ = t2d::utils::findOptionalControl<engine::Sprite>(panel_.get(), "chanceToHitBar");
    chanceToHitBarBackground_
        = t2d::utils::findOptionalControl<engine::Sprite>(panel_.get(), "chanceToHitBarBackground");
    if (chanceToHitBar_)
        frames_.applyScale(*chanceToHitBar_);
    if (chanceToHitBarBackground_)
        frames_.applyScale(*chanceToHitBarBackground_);

    const float chance = displayChance(odds.chance);
    const int attacks = std::max(odds.attacks, 0);
    // Marks made by an earlier show for fewer attacks keep their places; new ones follow the last.
    engine::Vec2 p = tallies_.back()->getPosition();
    const float width = first->getContentSize().width;
    while (tallies_.size() < static_cast<size_t>(attacks)) {
        engine::RefPtr<engine::Sprite> mark = frames_.createEmptySprite();
        if (!mark || !first->getParent())
            break;
        first->getParent()->addChild(mark.get());
        createdTallies_.push_back(mark);
        tallies_.push_back(mark.get());
        p.x += std::ceil(width * 1.1f);
        // One wider gap groups the marks by four.
        if (tallies_.size() == 5)
            p.x += std::ceil(width * 0.7f);
        mark->setPosition(p);
        mark->setSpriteFrame(first->getSpriteFrame());
        mark->setAnchorPoint(first->getAnchorPoint());
    }
    for (size_t i = 0; i < tallies_.size(); ++i)
        tallies_[i]->setVisible(i < static_cast<size_t>(attacks));

    const float s = frames_.getScale();
    const float h = first->getContentSize().height;
    panel_->setContentSize(
        engine::Size(panel_->getContentSize().width, r.getHeight() + r.getRowGap() + s * h));
    r.layout(r.getRowGap() + s * h, background_.get());

    if (chanceToHitBarBackground_ && chanceToHitBar_ && summary_) {
        chanceToHitBar_->setScaleY(s * chance);
        summary_->setString(summaryLine(attacks, chance));
        if (!detailsLeft_) {
            summary_->setPositionX(panel_->getContentSize().width + 6.0f);
            summary_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
        } else {
            summary_->setPositionX(-6.0f - summary_->getContentSize().width);
            summary_->setTextHorizontalAlignment(engine::TextHAlignment::RIGHT);
        }
        t2d::utils::drawTextBackground(summary_, background_.get());
    }
    return true;
}

float ShootingModifierView::displayChance(float chance)
{
    return std::isfinite(chance) ? std::clamp(chance, 0.0f, 1.0f) : 0.0f;
}

void ShootingModifierView::hide()
{
    panel_->setVisible(false);
}

void ShootingModifierView::setShowText(bool show)
{
    textShown_ = show;
    if (summary_)
        summary_->setVisible(show);
    rows().setDetailsVisible(show);
    background_->setVisible(show);
}

float ShootingModifierView::getTextWidth() const
{
    if (!summary_)
        return 0;
    return std::max(summary_->getContentSize().width, rows().getWidestDetails());
}

} // namespace gameui
