// One ancient close-combat modifier of the mod (armour, shock, terrain, phalanx,
// generals ...), shared by every close combat that applies it.
#pragma once

#include "gamerules/tables/CloseModifier.h"

#include <array>
#include <cstdint>

namespace gamerules
{

// The numbers serve as positions in the name table and in the modifier records, so a new entry
// must go at the same place in both lists. Order carries no rank: Armour1 is 21, while Armour2 is
// 0.
enum class AncientCloseModifierType : int32_t {
    Armour2,
    Armour4,
    Shock1,
    Shock2,
    Fragile1,
    Fragile2,
    TerrainCapable,
    Uphill,
    BehindHexEdgeTerrain,
    AttackingFlank,
    InDitchOrStream,
    PhalanxSpearImpact,
    PhalanxSpearMelee,
    PhalanxPikeImpact,
    PhalanxPikeMelee,
    Levy,
    Raw,
    Veteran,
    Elite,
    AdjacentGeneral,
    WithGeneral,
    Armour1,
    CavalryVsInfantryInBuilding
};
// These strings are also the member names looked up in the mod's data, so respelling one changes
// which entry is read. Too few strings would leave null pointers at the end.
inline constexpr std::array<const char*, 23> kAncientCloseModifierTypeNames
    = { "Armour2", "Armour4", "Shock1", "Shock2", "Fragile1", "Fragile2", "TerrainCapable", "Uphill",
          "BehindHexEdgeTerrain", "AttackingFlank", "InDitchOrStream", "PhalanxSpearImpact",
          "PhalanxSpearMelee", "PhalanxPikeImpact", "PhalanxPikeMelee", "Levy", "Raw", "Veteran", "Elite",
          "AdjacentGeneral", "WithGeneral", "Armour1", "CavalryVsInfantryInBuilding" };

class AncientCloseModifier final : public TypedCloseModifier<AncientCloseModifierType>
{
public:
    using TypedCloseModifier::TypedCloseModifier;

    std::string getTypeName() const override;
};

} // namespace gamerules
