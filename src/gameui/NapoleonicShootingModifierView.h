// The shooting panel for the Napoleonic family of ranged rules (Ancient, Renaissance,
// Napoleonic, ACW).
#pragma once

#include "gameui/NapoleonicShootingModifierRows.h"
#include "gameui/ShootingModifierView.h"

namespace gameui
{

class NapoleonicShootingModifierView : public ShootingModifierView
{
public:
    NapoleonicShootingModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker,
        logic::EntityInfo& entityInfo, state::EntityManager& entityManager, const staticmodel::Mod& mod);

    const NapoleonicShootingModifierRows& getRows() const { return rows_; }

    // The summary of that many attacks at that chance, through the translated formats.
    static std::string summaryText(int attacks, float chance);

protected:
    bool fillRows(const gamerules::RangedCombat& combat, bool detailsLeft, Odds& odds) override;
    ModifierRows& rows() override { return rows_; }
    const ModifierRows& rows() const override { return rows_; }
    std::string summaryLine(int attacks, float chance) const override { return summaryText(attacks, chance); }

private:
    NapoleonicShootingModifierRows rows_;
};

} // namespace gameui
