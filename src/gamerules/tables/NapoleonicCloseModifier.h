// One Napoleonic close-combat modifier of the mod (terrain, formation, quality,
// generals ...), shared by every close combat that applies it.
#pragma once

#include "gamerules/tables/CloseModifier.h"

#include <array>
#include <cstdint>

namespace gamerules
{

// The values run from 0 without gaps and index both the name list below and the records of
// NapoleonicCloseModifiers, so a new type must take the same place here and in the names.
enum class NapoleonicCloseModifierType : int32_t {
    Uphill,
    InBuilding,
    BehindDefensiveHexEdgeTerrain,
    BehindFarmWall,
    BehindFence,
    BehindHedge,
    AttackingFlank,
    InDitchOrStream,
    Levy,
    Raw,
    Veteran,
    Elite,
    AdjacentGeneral,
    WithGeneral,
    InfantryUnformed,
    CavalryNotInOpen,
    CavalryVsSquare,
    CavalryVsLine,
    ColumnVsSquare,
    ColumnVsLine,
    LineVsSquare,
    CavalryVsInfantryInBuilding,
    WithGeneralPoor,
    WithGeneralVeteran,
    WithGeneralElite,
    AdjacentGeneralVeteran,
    AdjacentGeneralElite,
    General2AwayVeteran,
    General2AwayElite,
    General3AwayElite,
    InWoods
};
// These strings are also the member names looked up in the mod's table, and stand in as
// description and icon where it gives none. One string too few would still compile and leave a
// null pointer at the end.
inline constexpr std::array<const char*, 31> kNapoleonicCloseModifierTypeNames = { "Uphill", "InBuilding",
    "BehindDefensiveHexEdgeTerrain", "BehindFarmWall", "BehindFence", "BehindHedge", "AttackingFlank",
    "InDitchOrStream", "Levy", "Raw", "Veteran", "Elite", "AdjacentGeneral", "WithGeneral",
    "InfantryUnformed", "CavalryNotInOpen", "CavalryVsSquare", "CavalryVsLine", "ColumnVsSquare",
    "ColumnVsLine", "LineVsSquare", "CavalryVsInfantryInBuilding", "WithGeneralPoor", "WithGeneralVeteran",
    "WithGeneralElite", "AdjacentGeneralVeteran", "AdjacentGeneralElite", "General2AwayVeteran",
    "General2AwayElite", "General3AwayElite", "InWoods" };

// Inherits its constructors, which take type, amount, description and icon, and adds only the
// naming of its type.
class NapoleonicCloseModifier final : public TypedCloseModifier<NapoleonicCloseModifierType>
{
public:
    using TypedCloseModifier::TypedCloseModifier;

    std::string getTypeName() const override;
};

} // namespace gamerules
