/*
 * Runs the part of a shooting panel that does not depend on the rules' family, leaving the rows
 * and the summary's wording to virtual methods. finishConstruction must come before show, which
 * uses the background node untested. The target's panel is sized to its rows and laid out here,
 * while the shooter's goes through OddsStrip.
 */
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
    // The panel can outlive this view, so the node added to it is taken out again.
    if (background_)
        background_->removeFromParent();
}

void ShootingModifierView::finishConstruction()
{
    panel_->setVisible(false);
    // The tally gets the inverse of the frames' scale, 0.5 for a scale of 2; a scale of zero or
    // less gives 1 and avoids the division.
    if (isAttacker_)
        odds_.findFirstTally(
            *panel_, "spriteAttacksTally0", frames_.getScale() > 0.0f ? 1.0f / frames_.getScale() : 1.0f);
    background_ = engine::DrawNode::create();
    // Children with a lower order are drawn first, so this places the backgrounds behind the rows
    // and texts.
    panel_->addChild(background_.get(), -100000);
}

bool ShootingModifierView::show(const std::shared_ptr<orders::Order>& order,
    const gamerules::RangedCombat& combat, const staticmodel::World& world, bool detailsLeft)
{
    (void)order;
    (void)world;
    // Drawn shapes stay in the node until cleared; without this the previous combat's backgrounds
    // would remain under the new ones.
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
    if (!odds_.hasTallies())
        return true;
    const float chance = displayChance(odds.chance);
    // Only the summary's count is raised to zero; the strip receives the number of attacks as the
    // family gave it.
    odds_.show(*panel_, r, "textAttackerSummary", odds.attacks, chance,
        summaryLine(std::max(odds.attacks, 0), chance), detailsLeft_, *background_);
    return true;
}

float ShootingModifierView::displayChance(float chance)
{
    return OddsStrip::displayChance(chance);
}

void ShootingModifierView::hide()
{
    panel_->setVisible(false);
}

void ShootingModifierView::setShowText(bool show)
{
    textShown_ = show;
    if (engine::ui::Text* summary = odds_.getSummary())
        summary->setVisible(show);
    rows().setDetailsVisible(show);
    background_->setVisible(show);
}

float ShootingModifierView::getTextWidth() const
{
    const engine::ui::Text* summary = odds_.getSummary();
    if (!summary)
        return 0;
    return std::max(summary->getContentSize().width, rows().getWidestDetails());
}

} // namespace gameui
