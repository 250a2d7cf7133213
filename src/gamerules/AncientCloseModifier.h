// One ancient close-combat modifier of the mod (armour, shock, terrain, phalanx,
// generals ...), shared by every close combat that applies it.
#pragma once

#include "gamerules/CloseModifier.h"

#include <array>
#include <cstdint>

namespace gamerules
{

// The values count from 0 in the order written, and that number selects both the name below and
// the record that addQualityModifier asks the table for: Levy is 15, Elite 18. An enumerator put
// in the middle would shift all the later ones.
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
// Runs parallel to the enumeration, entry for entry. The size is fixed at 23, so a name too many
// fails to compile, but a name too few compiles and leaves a null pointer at the end.
inline constexpr std::array<const char*, 23> kAncientCloseModifierTypeNames
    = { "Armour2", "Armour4", "Shock1", "Shock2", "Fragile1", "Fragile2", "TerrainCapable", "Uphill",
          "BehindHexEdgeTerrain", "AttackingFlank", "InDitchOrStream", "PhalanxSpearImpact",
          "PhalanxSpearMelee", "PhalanxPikeImpact", "PhalanxPikeMelee", "Levy", "Raw", "Veteran", "Elite",
          "AdjacentGeneral", "WithGeneral", "Armour1", "CavalryVsInfantryInBuilding" };

class AncientCloseModifier final : public CloseModifier
{
public:
    AncientCloseModifier(
        AncientCloseModifierType type, int amount, std::string description, std::string icon);

    int getAmount() const override { return amount_; }
    const std::string& getDescription() const override { return description_; }
    std::string getTypeName() const override;
    std::string getIcon() const override { return icon_; }
    // CloseCombatRecord deduces its ModifierType from this return type.
    AncientCloseModifierType getType() const { return type_; }

private:
    AncientCloseModifierType type_;
    int amount_;
    std::string description_;
    std::string icon_;
};

} // namespace gamerules
