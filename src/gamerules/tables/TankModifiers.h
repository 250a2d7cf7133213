// The tank-era ranged-combat modifiers of the mod ("tankmodifiers" of
// "data/mod.json"): one record per TankModifierType, built once with the mod.
#pragma once

#include "gamerules/tables/ModifierInfo.h"

#include <array>
#include <rapidjson/fwd.h>

namespace gamerules
{

enum class TankModifierType : int32_t { PartialCover, FullCover, Levy, Raw, Veteran, Elite, CoverFromHills };
inline constexpr std::array<const char*, 7> kTankModifierTypeNames
    = { "PartialCover", "FullCover", "Levy", "Raw", "Veteran", "Elite", "CoverFromHills" };

class TankModifiers
{
public:
    // value: the "tankmodifiers" value, or null when the mod has none. A present
    // table must hold every type, else ModDataError.
    explicit TankModifiers(const rapidjson::Value* value);

    // The first record for a type outside the table.
    const ModifierInfo& get(int32_t type) const;

private:
    std::array<ModifierInfo, kTankModifierTypeNames.size()> modifiers_;
};

} // namespace gamerules
