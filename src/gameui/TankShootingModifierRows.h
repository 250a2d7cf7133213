// The rows of a tank-family shooting panel: the shooter's effectiveness or the
// target's armour (or defence), one row per tank modifier, the modified value when it
// differs, and for the shooter the attacks lost to indirect fire or moving.
#pragma once

#include "gameui/ModifierRows.h"

#include <cstdint>

namespace gamerules
{
class TankCombat;
}

namespace gameui
{

class TankShootingModifierRows : public ModifierRows
{
public:
    static constexpr const char* kReferenceIcon
        = "core-ingame-4444-hdonly/status-ranged-modified-attack-effectiveness.png";
    static constexpr const char* kUnknownType = "[Unknown TankModifierType]";

    TankShootingModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker);

    void fill(const gamerules::TankCombat& combat, bool detailsLeft);

    // A modifier's fraction as its row shows it: -0.25 gives "-25%".
    static std::string amountText(float amount);
    // The name of a modifier type, kUnknownType outside the table.
    static const char* typeName(int32_t type);
    // The attacks the shooter would have without the indirect-fire or moving penalty.
    static int32_t attacksBeforePenalty(const gamerules::TankCombat& combat);
    // The effectiveness with the shooter's modifiers, and the armour (or defence) with the target's.
    static float modifiedEffectiveness(const gamerules::TankCombat& combat);

private:
    engine::ui::Text* modifiedStrength_ = nullptr;
    engine::ui::Text* strengthDetails_ = nullptr;
    engine::ui::Text* modifiedStrengthDetails_ = nullptr;
    engine::Sprite* strengthIcon_ = nullptr;
    engine::ui::Text* strength_ = nullptr;
    engine::Sprite* modifiedStrengthIcon_ = nullptr;
    engine::Sprite* penaltyIcon_ = nullptr;
    engine::ui::Text* penalty_ = nullptr;
    engine::ui::Text* penaltyDetails_ = nullptr;
};

} // namespace gameui
