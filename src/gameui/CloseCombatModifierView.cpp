/*
 * Combines the modifier rows and the odds strip into one side's panel. The rows are filled first
 * because the strip is handed them, and the strip also draws into the background node, which show
 * clears on every call.
 */
#include "gameui/CloseCombatModifierView.h"

#include "art/Frames.h"
#include "gamerules/CloseCombat.h"
#include "gameui/AnalysisFormats.h"
#include "t2d/utils/Translations.h"

#include <algorithm>

namespace gameui
{

CloseCombatModifierView::CloseCombatModifierView(engine::ui::Layout& panel, art::Frames& frames,
    bool isAttacker, const staticmodel::TroopList& troops, const staticmodel::Mod& mod)
    : isAttacker_(isAttacker)
    , panel_(&panel)
    , rows_(panel, frames, isAttacker, troops, mod)
{
    panel_->setVisible(false);
    // The strip gets the inverse of the sheet's scale: a scale of 2 gives 0.5, and zero or less
    // falls back to 1.
    odds_.findFirstTally(*panel_,
        std::string("spriteClose") + (isAttacker ? "Attacker" : "Defender") + "AttacksTally0",
        frames.getScale() > 0.0f ? 1.0f / frames.getScale() : 1.0f);
    background_ = engine::DrawNode::create();
    // The very low order puts the background behind the panel's other children.
    panel_->addChild(background_.get(), -100000);
}

CloseCombatModifierView::~CloseCombatModifierView()
{
    if (background_)
        background_->removeFromParent();
}

bool CloseCombatModifierView::show(const std::shared_ptr<orders::Order>& order,
    const gamerules::CloseCombat& combat, const staticmodel::World& world, bool detailsLeft)
{
    (void)order;
    (void)world;
    // Cleared before the rows are tried, so a failed fill leaves no old drawing behind.
    background_->clear();
    detailsLeft_ = detailsLeft;
    if (!rows_.fill(combat, detailsLeft)) {
        panel_->setVisible(false);
        return false;
    }
    panel_->setVisible(true);
    // Without tally marks the rows alone still count as a shown panel.
    if (!odds_.hasTallies())
        return true;
    const float chance = OddsStrip::displayChance(
        isAttacker_ ? combat.getAttackerHitChance() : combat.getDefenderHitChance());
    const int attacks = std::max(isAttacker_ ? combat.getAttackerAttacks() : combat.getDefenderAttacks(), 0);
    odds_.show(*panel_, rows_, std::string("textClose") + (isAttacker_ ? "Attacker" : "Defender") + "Summary",
        attacks, chance, summaryText(attacks, chance), detailsLeft, *background_);
    return true;
}

std::string CloseCombatModifierView::summaryText(int attacks, float chance)
{
    // One attack has its own wording; 3 attacks at 0.5 give, untranslated, "3 attacks, each with"
    // above "50% chance of success".
    const std::string first = attacks == 1 ? std::string(t2d::utils::translate("1 attack, with"))
                                           : formatAnalysisInt("%i attacks, each with", false, attacks);
    return first + "\n" + formatAnalysisFloat("%.0f%% chance of success", false, chance * 100.0f);
}

void CloseCombatModifierView::hide()
{
    panel_->setVisible(false);
}

// The panel's own visibility is left alone, so this may be called while it is hidden.
void CloseCombatModifierView::setShowText(bool show)
{
    if (engine::ui::Text* summary = odds_.getSummary())
        summary->setVisible(show);
    rows_.setDetailsVisible(show);
    background_->setVisible(show);
}

float CloseCombatModifierView::getTextWidth() const
{
    const engine::ui::Text* summary = odds_.getSummary();
    if (!summary)
        return 0;
    return std::max(summary->getContentSize().width, rows_.getWidestDetails());
}

} // namespace gameui
