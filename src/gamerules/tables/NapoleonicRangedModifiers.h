// The Napoleonic ranged-combat modifiers of the mod ("napoleonicrangedmodifiers"
// of "data/mod.json"), one record per NapoleonicRangedModifierType, with the
// number of attacks a unit makes for its strength ("attacksbyhp").
#pragma once

#include "gamerules/tables/ModifierInfo.h"

#include <array>
#include <rapidjson/fwd.h>
#include <vector>

namespace gamerules
{

enum class NapoleonicRangedModifierType : int32_t {
    PartialCover,
    FullCover,
    Levy,
    Raw,
    Veteran,
    Elite,
    AttackingFlank,
    DefenderColumn,
    DefenderOpenOrder,
    DefensiveHexEdgeTerrain,
    FarmWallOrFence,
    LowAmmo,
    LowVisibility,
    InFordOrWaterway,
    InWoods,
    Uphill,
    InBuilding,
    BehindFence,
    BehindEntrenchment
};
inline constexpr std::array<const char*, 19> kNapoleonicRangedModifierTypeNames
    = { "PartialCover", "FullCover", "Levy", "Raw", "Veteran", "Elite", "AttackingFlank", "DefenderColumn",
          "DefenderOpenOrder", "DefensiveHexEdgeTerrain", "FarmWallOrFence", "LowAmmo", "LowVisibility",
          "InFordOrWaterway", "InWoods", "Uphill", "InBuilding", "BehindFence", "BehindEntrenchment" };

class NapoleonicRangedModifiers
{
public:
    // value: the "napoleonicrangedmodifiers" value, or null when the mod has none.
    // A member that is an object must hold "amount" and "description", and
    // "attacksbyhp" must hold numbers only, else ModDataError.
    explicit NapoleonicRangedModifiers(const rapidjson::Value* value);

    // The first record for a type outside the table.
    const RangedModifierInfo& get(int32_t type) const;
    // Attacks at strength s: s itself without a list, 0 below 1, the last entry
    // past the list's end.
    float attacksForStrength(int strength) const;
    const std::vector<float>& getAttacksByHitPoints() const { return attacksByHp_; }

private:
    std::array<RangedModifierInfo, kNapoleonicRangedModifierTypeNames.size()> modifiers_;
    std::vector<float> attacksByHp_;
};

} // namespace gamerules
