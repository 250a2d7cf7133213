/*
 * Fills the shooting panel from a tank combat. fillRows passes the combat to the rows and returns
 * its attacks and chance through odds, and summaryText turns such a pair into two lines of text.
 */
#include "gameui/TankShootingModifierView.h"

#include "gameui/AnalysisFormats.h"
#include "gamerules/TankCombat.h"
#include "t2d/utils/Translations.h"

namespace gameui
{

TankShootingModifierView::TankShootingModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker)
    : ShootingModifierView(panel, frames, isAttacker)
    , rows_(panel, frames, isAttacker)
{
    // Called from the body, when rows_ is already built and rows() can hand it out.
    finishConstruction();
}

bool TankShootingModifierView::fillRows(const gamerules::RangedCombat& combat, bool detailsLeft, Odds& odds)
{
    // A combat of another family gives null, and the false return leaves the rows and odds
    // untouched.
    const auto* tank = dynamic_cast<const gamerules::TankCombat*>(&combat);
    if (!tank)
        return false;
    const gamerules::TankCombat copy = *tank;
    rows_.fill(copy, detailsLeft);
    odds.attacks = copy.getAttacks();
    odds.chance = copy.getChancePerAttack();
    return true;
}

std::string TankShootingModifierView::summaryText(int attacks, float chance)
{
    const std::string first = attacks == 1 ? std::string(t2d::utils::translate("1 attack, with"))
                                           : formatAnalysisInt("{} attacks, each with", true, attacks);
    return first + "\n" + formatAnalysisFloat("{:.0f}% chance of success", true, chance * 100.0f);
}

} // namespace gameui
