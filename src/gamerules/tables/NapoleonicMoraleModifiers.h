// The Napoleonic morale modifiers of the mod ("napoleonicmoralemodifiers" of
// "data/mod.json"): one record per NapoleonicMoraleModifierType, built once with the mod.
#pragma once

#include "gamerules/tables/ModifierInfo.h"

#include <array>
#include <rapidjson/fwd.h>

namespace gamerules
{

enum class NapoleonicMoraleModifierType : int32_t {
    InWaterway,
    InWoods,
    Uphill,
    InBuilding,
    BehindFence,
    BehindEntrenchment,
    Elite,
    WithGeneral
};
inline constexpr std::array<const char*, 8> kNapoleonicMoraleModifierTypeNames = { "InWaterway", "InWoods",
    "Uphill", "InBuilding", "BehindFence", "BehindEntrenchment", "Elite", "WithGeneral" };

class NapoleonicMoraleModifiers
{
public:
    // value: the "napoleonicmoralemodifiers" value, or null when the mod has none.
    // A member that is an object must hold "amount" and "description", else ModDataError.
    explicit NapoleonicMoraleModifiers(const rapidjson::Value* value);

    // The first record for a type outside the table.
    const ModifierInfo& get(int32_t type) const;

private:
    std::array<ModifierInfo, kNapoleonicMoraleModifierTypeNames.size()> modifiers_;
};

} // namespace gamerules
