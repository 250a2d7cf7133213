// The shooting panel for the tank family of ranged rules (WW2, and every era without
// a family of its own).
#pragma once

#include "gameui/ShootingModifierView.h"
#include "gameui/TankShootingModifierRows.h"

namespace gameui
{

class TankShootingModifierView : public ShootingModifierView
{
public:
    TankShootingModifierView(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker);

    const TankShootingModifierRows& getRows() const { return rows_; }

    static std::string summaryText(int attacks, float chance);

protected:
    bool fillRows(const gamerules::RangedCombat& combat, bool detailsLeft, Odds& odds) override;
    ModifierRows& rows() override { return rows_; }
    const ModifierRows& rows() const override { return rows_; }
    std::string summaryLine(int attacks, float chance) const override { return summaryText(attacks, chance); }

private:
    TankShootingModifierRows rows_;
};

} // namespace gameui
