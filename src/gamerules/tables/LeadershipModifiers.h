// The Napoleonic leadership-test modifiers of the mod ("leadershipmodifiers" of
// "data/mod.json"): one record per LeadershipModifierType, built once with the mod.
#pragma once

#include "gamerules/tables/ModifierInfo.h"

#include <array>
#include <rapidjson/fwd.h>

namespace gamerules
{

enum class LeadershipModifierType : int32_t {
    WithFriendlyGeneral,
    AdjacentToFriendlyGeneral,
    CurrentStrengthPointLoss,
    InBuildings,
    HitFromShooting,
    NetHitFromMelee,
    FootAttackedByMounted,
    AttemptToFormSquare,
    ChargedByLancers,
    ChargedFrom2Hexes,
    ChargedFrom4Hexes,
    ChargedFrom5Hexes,
    WithGeneralPoor,
    WithGeneralVeteran,
    WithGeneralElite,
    AdjacentGeneralVeteran,
    AdjacentGeneralElite,
    General2AwayVeteran,
    General2AwayElite,
    General3AwayElite
};
inline constexpr std::array<const char*, 20> kLeadershipModifierTypeNames
    = { "WithFriendlyGeneral", "AdjacentToFriendlyGeneral", "CurrentStrengthPointLoss", "InBuildings",
          "HitFromShooting", "NetHitFromMelee", "FootAttackedByMounted", "AttemptToFormSquare",
          "ChargedByLancers", "ChargedFrom2Hexes", "ChargedFrom4Hexes", "ChargedFrom5Hexes",
          "WithGeneralPoor", "WithGeneralVeteran", "WithGeneralElite", "AdjacentGeneralVeteran",
          "AdjacentGeneralElite", "General2AwayVeteran", "General2AwayElite", "General3AwayElite" };

class LeadershipModifiers
{
public:
    // value: the "leadershipmodifiers" value, or null when the mod has none. A
    // present table must hold every type, each object with "amount" (a whole
    // number when it is a number) and "description", else ModDataError.
    explicit LeadershipModifiers(const rapidjson::Value* value);

    // The first record for a type outside the table.
    const LeadershipModifierInfo& get(int32_t type) const;

private:
    std::array<LeadershipModifierInfo, kLeadershipModifierTypeNames.size()> modifiers_;
};

} // namespace gamerules
