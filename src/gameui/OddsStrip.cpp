/*
 * Draws the odds of a shooting panel: one tally mark per attack, a bar scaled by the chance and a
 * summary text beside the panel. findFirstTally has to succeed before show does anything, because
 * the mark it finds is the pattern for all the others. Marks are kept and reused from one show to
 * the next.
 */
#include "gameui/OddsStrip.h"

#include "gameui/ModifierRows.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

void scaleBy(engine::Sprite& sprite, float factor)
{
    sprite.setScaleX(sprite.getScaleX() * factor);
    sprite.setScaleY(sprite.getScaleY() * factor);
}

} // namespace

// A scale of zero or less is taken as 1. The mark's existing scale is multiplied, so each further
// call on the same sprite scales it again.
bool OddsStrip::findFirstTally(engine::ui::Layout& panel, const std::string& tallyName, float pointScale)
{
    tallies_.clear();
    pointScale_ = pointScale > 0.0f ? pointScale : 1.0f;
    if (auto* first = t2d::utils::findOptionalControl<engine::Sprite>(&panel, tallyName)) {
        scaleBy(*first, pointScale_);
        tallies_.push_back(first);
        return true;
    }
    logger_log(3, "Missing control '%s'", tallyName.c_str());
    return false;
}

// NaN and infinities become 0, and 1.3 becomes 1.
float OddsStrip::displayChance(float chance)
{
    return std::isfinite(chance) ? std::clamp(chance, 0.0f, 1.0f) : 0.0f;
}

void OddsStrip::show(engine::ui::Layout& panel, ModifierRows& rows, const std::string& summaryName,
    int attacks, float chance, const std::string& summaryText, bool detailsLeft, engine::DrawNode& background)
{
    if (tallies_.empty())
        return;
    summary_ = t2d::utils::findOptionalControl<engine::ui::Text>(&panel, summaryName);
    // The bar and its background are brought to points the first time they are met.
    engine::Sprite* bar = t2d::utils::findOptionalControl<engine::Sprite>(&panel, "chanceToHitBar");
    // The pointer comparison keeps the bar from being scaled again at each show. barScaleY_
    // records its full height before any chance is applied.
    if (bar && bar != bar_) {
        scaleBy(*bar, pointScale_);
        barScaleY_ = bar->getScaleY();
    }
    bar_ = bar;
    engine::Sprite* barBackground
        = t2d::utils::findOptionalControl<engine::Sprite>(&panel, "chanceToHitBarBackground");
    if (barBackground && barBackground != barBackground_)
        scaleBy(*barBackground, pointScale_);
    barBackground_ = barBackground;

    engine::Sprite* first = tallies_.front();
    attacks = std::max(attacks, 0);
    // Marks made by an earlier show for fewer attacks keep their places; new ones follow the last.
    engine::Vec2 p = tallies_.back()->getPosition();
    const float width = first->getContentSize().width * first->getScaleX();
    while (tallies_.size() < static_cast<size_t>(attacks)) {
        engine::RefPtr<engine::Sprite> mark = engine::Sprite::create();
        if (!mark || !first->getParent())
            break;
        first->getParent()->addChild(mark.get());
        created_.push_back(mark);
        tallies_.push_back(mark.get());
        // Steps are rounded up to whole units: a mark 12 wide moves the next by 14. The fifth gets
        // a further 9, which sets it apart from the first four; later marks continue from there at
        // the normal step.
        p.x += std::ceil(width * 1.1f);
        if (tallies_.size() == 5)
            p.x += std::ceil(width * 0.7f);
        mark->setPosition(p);
        mark->setSpriteFrame(first->getSpriteFrame());
        mark->setAnchorPoint(first->getAnchorPoint());
        mark->setScaleX(first->getScaleX());
        mark->setScaleY(first->getScaleY());
    }
    // Surplus marks are hidden, not removed, and with 0 attacks the first is hidden too.
    for (size_t i = 0; i < tallies_.size(); ++i)
        tallies_[i]->setVisible(i < static_cast<size_t>(attacks));

    const float h = first->getContentSize().height * first->getScaleY();
    // Makes room for the marks: rows 80 high, a gap of 4 and marks 20 high give 104. The rows must
    // be filled beforehand, as their height is read here.
    panel.setContentSize(engine::Size(panel.getContentSize().width, rows.getHeight() + rows.getRowGap() + h));
    rows.layout(rows.getRowGap() + h, &background);

    if (barBackground_ && bar_ && summary_) {
        // Computed from the stored full scale, so repeated shows do not compound: a chance of 0.25
        // gives a quarter of the full height.
        bar_->setScaleY(barScaleY_ * chance);
        summary_->setString(summaryText);
        if (!detailsLeft) {
            summary_->setPositionX(panel.getContentSize().width + 6.0f);
            summary_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
        } else {
            // Positions are relative to the panel, so a text 90 wide starts at -96 and ends 6
            // units left of its edge.
            summary_->setPositionX(-6.0f - summary_->getContentSize().width);
            summary_->setTextHorizontalAlignment(engine::TextHAlignment::RIGHT);
        }
        t2d::utils::drawTextBackground(summary_, &background);
    }
}

} // namespace gameui
