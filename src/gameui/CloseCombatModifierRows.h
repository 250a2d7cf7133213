// The rows of a close-combat panel: for the attacker the troop matchup (or, in
// action-point games, its attacks and minimum roll), then one row per close-combat
// modifier of the side, then the side's modifier total.
#pragma once

#include "gameui/ModifierRows.h"

#include <string>

namespace gamerules
{
class CloseCombat;
}
namespace staticmodel
{
class Mod;
class TroopList;
} // namespace staticmodel

namespace gameui
{

class CloseCombatModifierRows : public ModifierRows
{
public:
    static constexpr const char* kReferenceIcon = "core-ingame-4444-hdonly/modifier-veteran.png";
    static constexpr const char* kActionPointReferenceIcon = "core-ingame-4444-ui/modifier-close.png";
    static constexpr const char* kIconPrefix = "core-ingame-4444-hdonly/modifier-";

    CloseCombatModifierRows(engine::ui::Layout& panel, art::Frames& frames, bool isAttacker,
        const staticmodel::TroopList& troops, const staticmodel::Mod& mod);

    // False (nothing shown) when a control the rows need is missing.
    bool fill(const gamerules::CloseCombat& combat, bool detailsLeft);
    // A whole amount as the rows show it: 0 gives "+0", -2 "-2".
    static std::string amountText(int amount);

    engine::ui::Text* getAttackerType() const { return attackerType_; }
    engine::ui::Text* getDefenderType() const { return defenderType_; }
    engine::ui::Text* getTroopTypes() const { return troopTypes_; }
    engine::ui::Text* getTroopTypesDetails() const { return troopTypesDetails_; }
    engine::ui::Text* getTotal() const { return total_; }
    engine::ui::Text* getAttackerStrength() const { return strength_; }
    engine::ui::Text* getMinimumRoll() const { return minRoll_; }
    engine::ui::Text* getMinimumRollDetails() const { return minRollDetails_; }

private:
    // The frame name of a modifier's icon: hyphenated first, then in lower case; empty
    // when the sheet has neither.
    std::string iconFrame(const std::string& icon) const;

    const staticmodel::TroopList& troops_;
    bool actionPoints_ = false;
    // The matchup row.
    engine::ui::Text* troopTypes_ = nullptr;
    engine::ui::Text* troopTypesDetails_ = nullptr;
    engine::ui::Text* attackerType_ = nullptr;
    engine::ui::Text* defenderType_ = nullptr;
    engine::Sprite* attackerTypeBackground_ = nullptr;
    engine::Sprite* defenderTypeBackground_ = nullptr;
    // The action-point rows.
    engine::ui::Text* strength_ = nullptr;
    engine::ui::Text* strengthDetails_ = nullptr;
    engine::Sprite* strengthIcon_ = nullptr;
    engine::ui::Text* minRoll_ = nullptr;
    engine::ui::Text* minRollDetails_ = nullptr;
    engine::Sprite* minRollIcon_ = nullptr;
    // The total row.
    engine::ui::Text* total_ = nullptr;
    engine::ui::Text* totalDetails_ = nullptr;
    engine::Sprite* totalIcon_ = nullptr;
};

} // namespace gameui
