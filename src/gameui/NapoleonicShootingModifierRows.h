// The rows of a Napoleonic-family shooting panel: base strength, weapon effectiveness
// (or the minimum roll in action-point games), the move-and-shoot penalty for the
// shooter, then one row per ranged modifier; a target without modifiers shows "None".
#pragma once

#include "gameui/ModifierRows.h"

namespace gamerules
{
class NapoleonicCombat;
}
namespace logic
{
class EntityInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class NapoleonicShootingModifierRows : public ModifierRows
{
public:
    static constexpr const char* kReferenceIcon = "core-ingame-4444-hdonly/status-ranged-flank.png";

    NapoleonicShootingModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker,
        logic::EntityInfo& entityInfo, state::EntityManager& entityManager, const staticmodel::Mod& mod);

    void fill(const gamerules::NapoleonicCombat& combat, bool detailsLeft);
    int getModifierCount() const { return modifierCount_; }
    // A modifier's amount as its row shows it: 2 gives "+2", -1 "-1", 0 "+0".
    static std::string amountText(float amount);

private:
    // The translated formation name when the shooter's effectiveness at the range
    // depends on its formation, else empty.
    std::string formationDependence(const gamerules::NapoleonicCombat& combat) const;

    logic::EntityInfo& entityInfo_;
    state::EntityManager& entityManager_;
    const staticmodel::Mod& mod_;
    int modifierCount_ = 0;
    float noneX_ = 0;
    engine::ui::Text* strengthDetails_ = nullptr;
    engine::Sprite* baseStrengthIcon_ = nullptr;
    engine::ui::Text* baseStrength_ = nullptr;
    engine::ui::Text* baseStrengthDetails_ = nullptr;
    engine::Sprite* weaponIcon_ = nullptr;
    engine::ui::Text* attackStrength_ = nullptr;
    engine::Sprite* moveAndShootIcon_ = nullptr;
    engine::ui::Text* moveAndShoot_ = nullptr;
    engine::ui::Text* moveAndShootDetails_ = nullptr;
};

} // namespace gameui
