/*
 * Connects the general shooting panel to the rows of this rules family. It accepts a combat only
 * if it is a NapoleonicCombat, has the rows filled from it and hands the number of attacks and the
 * chance per die back through the odds.
 */
#include "gameui/NapoleonicShootingModifierView.h"

#include "gameui/AnalysisFormats.h"
#include "gamerules/NapoleonicCombat.h"
#include "t2d/utils/Translations.h"

namespace gameui
{

NapoleonicShootingModifierView::NapoleonicShootingModifierView(engine::ui::Layout& panel, art::Frames& frames,
    bool isAttacker, logic::EntityInfo& entityInfo, state::EntityManager& entityManager,
    const staticmodel::Mod& mod)
    : ShootingModifierView(panel, frames, isAttacker)
    , rows_(panel, frames, isAttacker, entityInfo, entityManager, mod)
{
    // Called here because rows_ now exists and virtual calls reach this class's rows(); neither
    // holds while the base constructor runs.
    finishConstruction();
}

bool NapoleonicShootingModifierView::fillRows(const gamerules::RangedCombat& combat, bool detailsLeft, Odds& odds)
{
    const auto* napoleonic = dynamic_cast<const gamerules::NapoleonicCombat*>(&combat);
    // Another family's combat leaves rows and odds untouched.
    if (!napoleonic)
        return false;
    // The rows read a copy, so the caller's combat stays as it was.
    const gamerules::NapoleonicCombat copy = *napoleonic;
    rows_.fill(copy, detailsLeft);
    odds.attacks = copy.getAttacks();
    odds.chance = copy.getChancePerDie();
    return true;
}

// One attack has its own wording, while 0 takes the plural. The chance is a fraction, so 0.25 is
// passed on as 25.
std::string NapoleonicShootingModifierView::summaryText(int attacks, float chance)
{
    const std::string first = attacks == 1 ? std::string(t2d::utils::translate("1 attack, with"))
                                           : formatAnalysisInt("%i attacks, each with", false, attacks);
    return first + "\n" + formatAnalysisFloat("%.0f%% chance of success", false, chance * 100.0f);
}

} // namespace gameui
